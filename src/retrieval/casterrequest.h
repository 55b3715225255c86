#pragma once

// The pieces that the requests of all NTRIP transports share. Each line ends with CR LF.

#include "app/version.h"
#include "retrieval/casterreply.h"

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

/// "Host", without the port, as an NTRIP version 1 request has it.
QByteArray hostLine(const QUrl& url);
/// "Host" with the port, unless it is the scheme's default one (RFC 9110, section 7.2).
QByteArray hostLine(const QUrl& url, int defaultPort);
/// Basic authentication; empty when the URL has neither user name nor password.
QByteArray authorizationLine(const QUrl& url);
/// What no message may show of the URL's account, in the forms a request sends it.
t_secrets accountParts(const QUrl& url);
/// "Ntrip-GGA"; empty without a sentence.
QByteArray ggaLine(const QByteArray& gga);
