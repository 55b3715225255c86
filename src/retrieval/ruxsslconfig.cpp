/*
 * Starts from Qt's default TLS configuration and replaces its list of authorities with the
 * system's roots and the extra ones found in a folder, which is read again for each object.
 */
#include "retrieval/ruxsslconfig.h"

#include "app/ruxsettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QSslCertificate>

ruxSslConfig::ruxSslConfig() : QSslConfiguration(defaultConfiguration()) {
    // Qt loads the system's roots on demand only while no certificate is set, so they are named.
    static const QList<QSslCertificate> systemRoots = systemCaCertificates();

    const QString configured = ruxSettings().path("sslCaCertPath");
    const QDir folder(configured.isEmpty() ? defaultPath() : configured);
    QList<QSslCertificate> certificates = systemRoots;
    for (const QString& name : folder.entryList({"*.crt"}, QDir::Files)) {
        // A file that cannot be opened is skipped, and a missing folder lists nothing, so the
        // system's roots remain.
        if (QFile file(folder.filePath(name)); file.open(QIODevice::ReadOnly)) {
            certificates += QSslCertificate::fromDevice(&file);
        }
    }
    setCaCertificates(certificates);
}

QString ruxSslConfig::defaultPath() {
    return QDir::homePath() + "/.config/" + QCoreApplication::organizationName();
}
