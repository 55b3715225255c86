#pragma once

// Keeps a run from writing over its own inputs.

#include <QStringList>

/// Whether writing one would overwrite the other, through whatever links. Neither need exist yet. A
/// device, such as /dev/null, is the same as nothing.
bool isSameFile(const QString& first, const QString& second);

/// Whether `path` is the same file as one of `paths`.
bool isAmong(const QString& path, const QStringList& paths);
