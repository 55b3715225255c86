#pragma once

#include "retrieval/eventwait.h"

#include <QHostAddress>
#include <QList>

/// The addresses of a host, the preferred one first. None when it is unknown, or when the deadline
/// or a stop comes first.
///
/// Qt's sockets must be given addresses, not names: the application cannot end while one of Qt's
/// own lookups waits for a name server that is down.
QList<QHostAddress> lookUpHost(const QString& host, t_eventWait& eventWait,
                               const t_deadline& deadline);
