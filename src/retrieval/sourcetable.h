#pragma once

// One-shot downloads from broadcasters and web servers. They may be called from any thread, and
// block it while handling its events. A request on the stop signal makes them fail at once.

#include "support/stopsignal.h"

#include <QStringList>
#include <QUrl>

#include <optional>

/// Fetches a URL: by NTRIP version 2 for the versions "2" and "2s" and for every "https" URL, which
/// gives the body; otherwise by version 1, which gives the reply with its status line and header.
/// Nothing unless the status is 200.
std::optional<QByteArray> download(const QString& ntripVersion, const QUrl& url,
                                   const t_stopSignal& stop);

/// The lines of the reply to an anonymous request for a broadcaster's source table. A table that
/// does not end with "ENDSOURCETABLE" was cut short: it is reported, and gives nothing.
std::optional<QStringList> downloadSourceTable(const QString& ntripVersion,
                                               const QString& casterHost, int casterPort,
                                               const t_stopSignal& stop);

/// The same, but the table is kept for each broadcaster, host and port, in place of the one
/// before. Unless `alwaysRead` is set, the last kept is given without asking the broadcaster.
std::optional<QStringList> getFullTable(const QString& ntripVersion, const QString& casterHost,
                                        int casterPort, bool alwaysRead, const t_stopSignal& stop);

/// The same, but all callers within a minute share one table: the download of the first, or the
/// table that getFullTable() kept. Hundreds of streams look for their skeletons at the same moment,
/// and their data wait meanwhile. A table cut short goes only to those that waited for it.
std::optional<QStringList> getRecentTable(const QString& ntripVersion, const QString& casterHost,
                                          int casterPort, const t_stopSignal& stop);
