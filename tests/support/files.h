#pragma once

#include <QStringList>
#include <QTemporaryDir>

#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

/// A folder of its own for one test, removed with the object.
class t_tempDir {
public:
    QString path() const { return _dir.path(); }
    QString path(const QString& name) const { return _dir.filePath(name); }
    /// The names of the files that match a wildcard pattern, sorted.
    QStringList names(const QString& pattern = "*") const;
    /// Writes a file and gives its path.
    QString write(const QString& name, std::string_view content) const;
    /// The content of the first file that matches; empty when there is none.
    std::string read(const QString& pattern) const;

private:
    QTemporaryDir _dir;
};

/// Empty when the file cannot be read.
std::string readFile(const QString& path);
void writeFile(const QString& path, std::string_view content);
/// Without their line feeds.
std::vector<std::string> splitLines(std::string_view text);
int countOf(std::string_view text, std::string_view part);

// So that GoogleTest shows Qt's strings as text.
void PrintTo(const QString& text, std::ostream* out);
void PrintTo(const QByteArray& bytes, std::ostream* out);
