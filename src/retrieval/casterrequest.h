#pragma once

// The pieces that the requests of all NTRIP transports share. Each line ends with CR LF.

#include "app/version.h"

#include <QByteArray>
#include <QUrl>

constexpr char kUserAgentLine[] = "User-Agent: NTRIP " RUX_NAME "/" RUX_VERSION "\r\n";
constexpr char kNtripVersionLine[] = "Ntrip-Version: Ntrip/2.0\r\n";

constexpr int kHttpPort = 80;
constexpr int kHttpsPort = 443;
constexpr int kHttpOk = 200;

/// The percent-encoded path, for a request line.
QByteArray requestPath(const QUrl& url);
/// The whole URL without user name and password, as proxies and RTSP servers want it.
QByteArray absoluteUrl(QUrl url, const QString& scheme);

/// "Host", without the port.
QByteArray hostLine(const QUrl& url);
/// Basic authentication; empty when the URL has neither user name nor password.
QByteArray authorizationLine(const QUrl& url);
/// "Ntrip-GGA"; empty without a sentence.
QByteArray ggaLine(const QByteArray& gga);
