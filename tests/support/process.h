#pragma once

#include "tests/support/files.h"

#include <QProcess>

#include <string>
#include <utility>
#include <vector>

struct t_processResult {
    int status = -1; ///< the exit status; -1 after a crash, a hang or a failure to start
    std::string out;
    std::string err;
};

/// Where a program's standard output and error go in place of files of their own, such as a FIFO.
/// What goes there is not in the result of wait().
struct t_standardPaths {
    QString output;
    QString error;
};

/// A program running in the background, without a display. It is killed with the object.
class t_process {
public:
    /// `environment` holds "NAME=value" entries to add.
    t_process(const QString& program, const QStringList& arguments,
              const QStringList& environment = {}, const t_standardPaths& paths = {});
    ~t_process();

    qint64 pid() const { return _process.processId(); }
    void sendSignal(int signal) const;
    t_processResult wait();
    /// Sends Ctrl-C and waits.
    t_processResult interrupt();

private:
    t_tempDir _output;
    QProcess _process;
};

t_processResult runProcess(const QString& program, const QStringList& arguments,
                           const QStringList& environment = {});

using t_keys = std::vector<std::pair<QString, QString>>;

/// The path of the built program.
QString ruxProgram();
/// "--nw", the configuration file "rux.conf" in the folder (it need not exist) and the keys.
QStringList ruxArguments(const t_tempDir& dir, const t_keys& keys = {});
/// Runs the program without a window until it ends.
t_processResult runRux(const t_tempDir& dir, const t_keys& keys = {});
/// Replays a raw stream file.
t_processResult replay(const t_tempDir& dir, const QString& rawFile, const t_keys& keys = {});
