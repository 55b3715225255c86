#pragma once

#include <QStringList>

#include <optional>
#include <string>
#include <utility>
#include <vector>

/// What the arguments ask for. Each option takes one or two dashes. Qt's own options pass, and
/// are left in the arguments for Qt.
struct t_commandLine {
    std::string
        usageError; ///< why the arguments make no sense, naming the culprit; empty if they do
    bool help = false;
    bool window = true;
    std::optional<QString> display;                ///< the X display that was named
    std::optional<QString> platform;               ///< Qt's platform, as named by "-platform"
    QString confFileName;                          ///< empty: the default
    std::optional<QString> rawFileName;            ///< the recording to replay
    std::vector<std::pair<QString, QString>> keys; ///< settings to override, in order

    /// `arguments` are those behind the program's name.
    static t_commandLine parse(const QStringList& arguments);
    static std::string usage();

    bool needsWidgets() const { return window || display.has_value(); }
};
