#include "support/script.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

bool startScript(const QString& script, const QStringList& arguments) {
    // nohup itself always starts, so look for the script the way it will.
    const QFileInfo file(script.contains('/') ? script : QStandardPaths::findExecutable(script));
    return file.isFile() && file.isExecutable() &&
           QProcess::startDetached("nohup", QStringList{script} + arguments);
}
