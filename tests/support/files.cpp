/*
 * File and text helpers for the tests: reading and writing whole files, splitting and counting
 * text, and readable Qt strings in failure messages.
 */
#include "tests/support/files.h"

#include "support/numbertext.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

QStringList t_tempDir::names(const QString& pattern) const {
    return QDir(path()).entryList({pattern}, QDir::Files | QDir::CaseSensitive, QDir::Name);
}

QString t_tempDir::write(const QString& name, std::string_view content) const {
    writeFile(path(name), content);
    return path(name);
}

std::string t_tempDir::read(const QString& pattern) const {
    const QStringList matches = names(pattern);
    // Names come sorted, so the first in name order is read; no match looks the same as an empty
    // file.
    return matches.isEmpty() ? std::string() : readFile(path(matches.front()));
}

std::string readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
}

void writeFile(const QString& path, std::string_view content) {
    QFile file(path);
    // A failed assertion leaves only this function, so the caller carries on with the test marked
    // as failed.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(file.write(content.data(), std::ssize(content)), std::ssize(content));
}

std::vector<std::string> splitLines(std::string_view text) {
    std::vector<std::string_view> lines = splitFields(text, '\n');
    // A final newline ends a line and starts none: "a\nb\n" gives two lines, while "a\n\n" keeps
    // its empty second one.
    if (lines.back().empty()) {
        lines.pop_back();
    }
    return {lines.begin(), lines.end()};
}

int countOf(std::string_view text, std::string_view part) {
    int count = 0;
    // Matches do not overlap: "aa" counts once in "aaa".
    for (auto at = text.find(part); at != std::string_view::npos;
         at = text.find(part, at + part.size())) {
        ++count;
    }
    return count;
}

// GoogleTest finds this overload through the argument's type.
void PrintTo(const QString& text, std::ostream* out) {
    *out << testing::PrintToString(text.toStdString());
}

void PrintTo(const QByteArray& bytes, std::ostream* out) {
    *out << testing::PrintToString(bytes.toStdString());
}
