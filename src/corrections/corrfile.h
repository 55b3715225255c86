#pragma once

#include "app/prn.h"
#include "app/ruxtime.h"
#include "support/lines.h"

#include <QList>
#include <QObject>

#include <map>

/// Plays a file of correction lines back, in step with the epochs of a post-processing run.
class t_corrFile : public QObject {
    Q_OBJECT

public:
    /// Environment variables in the name are expanded.
    explicit t_corrFile(const QString& fileName);

    /// Emits the lines up to the first one that is later than `tt`, which waits for a later call.
    void syncRead(const ruxTime& tt);
    /// For each satellite, the IOD of the latest orbit correction emitted.
    const std::map<t_prn, int>& corrIODs() const { return _corrIODs; }
    /// Why the file could not be opened or read, with its name; empty while all is well.
    const std::string& error() const { return _reader.error(); }

signals:
    /// In file order, without comments and empty lines.
    void newCorrections(const QList<QString>& lines);

private:
    t_lineReader _reader;
    std::map<t_prn, int> _corrIODs;
};
