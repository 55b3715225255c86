/*
 * Splits a pattern at its last slash and matches only the part behind it, so a wildcard in a
 * directory name is not expanded.
 */
#include "reqc/filelist.h"

#include <QDir>

bool isFilePattern(const QString& name) {
    return name.contains('*') || name.contains('?');
}

QStringList matchingFiles(const QString& pattern) {
    const int nameStart = pattern.lastIndexOf('/') + 1;
    const QString directory = nameStart > 0 ? pattern.left(nameStart) : "./";
    QStringList paths = QDir(directory).entryList({pattern.mid(nameStart)},
                                                  QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot,
                                                  QDir::Name | QDir::IgnoreCase);
    for (QString& path : paths) {
        path.prepend(directory);
    }
    return paths;
}
