#pragma once

#include <QStringList>

/// Starts a user's script detached, through "nohup", so that it outlives the program. No shell
/// sees the arguments. False when the script is no executable file or could not be started.
bool startScript(const QString& script, const QStringList& arguments);
