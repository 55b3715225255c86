#include "support/samefile.h"

#include <QFile>

#include <algorithm>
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

bool isAmong(const QString& path, const QStringList& paths) {
    return std::ranges::any_of(paths,
                               [&](const QString& other) { return isSameFile(path, other); });
}
