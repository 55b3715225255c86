#pragma once

// The file names that a user gives to the editing and the quality check.

#include <QStringList>

/// Whether a name holds "*" or "?".
bool isFilePattern(const QString& name);

/// The entries of the pattern's directory that match it, in the order of their names. Case plays no
/// part, and the directory is taken as it is written.
QStringList matchingFiles(const QString& pattern);
