#pragma once

#include <QSslConfiguration>

/// The TLS settings of a request: the system's root certificates, and those of the "*.crt" files
/// in the folder "sslCaCertPath".
class ruxSslConfig : public QSslConfiguration {
public:
    ruxSslConfig();

    /// The folder that is read while "sslCaCertPath" is empty: ~/.config/VKT.
    static QString defaultPath();
};
