#pragma once

#include <QStringList>

#include <string>

/// Starts a user's script detached, through "nohup", so that it outlives the program. No shell
/// sees the arguments.
///
/// Gives why the script is no executable file or could not be started, the first time that it
/// fails, and nothing at the failures that follow, so that the caller says it once. Once it has
/// started, a new failure is told again. Empty when it started.
std::string startScript(const QString& script, const QStringList& arguments);
