#pragma once

#include "support/portnumber.h"

#include <QString>
#include <QStringList>

#include <string>

/// A mountpoint of a broadcaster that takes a stream from us.
struct t_uploadTarget {
    QString host;
    int port = 0;
    QString mountpoint;
    QString password;

    /// Without a mountpoint there is no upload, and nothing to say about it.
    bool isSet() const { return !mountpoint.isEmpty(); }
    /// What keeps an upload that is set from connecting, or nothing. An empty setting gives the
    /// port 0.
    std::string problem() const {
        if (host.trimmed().isEmpty()) {
            return "no host given";
        }
        return portProblem(port);
    }
};

/// Sets the port of an upload that is set from its text, as a row or the settings write it, and
/// gives what keeps it from connecting; nothing when it can, or when it is not set.
std::string readPort(t_uploadTarget& target, const QString& portText);

/// One row of the upload table ("uploadMountpointsOut"): host, port, mountpoint, password,
/// reference system, centre of mass, SP3 file, clock RINEX file, provider ID, solution ID and
/// issue of data, each followed by a comma as the window writes them. Older rows end after the SP3
/// file.
struct t_uploadEntry {
    t_uploadTarget target;
    QString system; ///< the reference frame: a built-in one, or "Custom" for the keys "trafo_*"
    bool centreOfMass = false;
    QString sp3FileName;
    QString clockFileName;
    int providerID = 0; ///< RTCM 10403.3, DF414
    int solutionID = 0; ///< DF415
    int iodSSR = 0;     ///< DF413
    /// Why the row cannot be used, quoting none of its fields, since a comma in a password moves
    /// the rest of it into the fields that follow; empty when it can. The row then serves nothing.
    QString problem = {};

    static t_uploadEntry fromString(const QString& text);
    /// Why a row cannot be used; empty when it can.
    static QString problemOf(const QString& text) { return fromString(text).problem; }
    /// The reference systems that a row may name, the first of them empty.
    static const QStringList& systems();
};
