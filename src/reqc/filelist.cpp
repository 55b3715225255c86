#include "reqc/filelist.h"

#include <QDir>

#include <filesystem>

namespace {

std::filesystem::path canonicalPath(const QString& name) {
    const std::filesystem::path path = QFile::encodeName(name).toStdString();
    std::error_code error;
    const auto canonical =
        std::filesystem::weakly_canonical(std::filesystem::absolute(path, error), error);
    return error ? path : canonical;
}

} // namespace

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

bool isSameFile(const QString& first, const QString& second) {
    if (first.isEmpty() || second.isEmpty()) {
        return false;
    }
    const std::filesystem::path one = canonicalPath(first);
    const std::filesystem::path other = canonicalPath(second);
    std::error_code error;
    if (std::filesystem::is_other(one, error)) {
        return false;
    }
    return one == other || std::filesystem::equivalent(one, other, error);
}
