#pragma once

#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

/// What the arguments ask for. Each option takes one or two dashes; anything else is ignored.
struct t_commandLine {
    bool help = false;
    bool window = true;
    bool display = false;                          ///< an X display was named
    QString confFileName;                          ///< empty: the default
    std::optional<QString> rawFileName;            ///< the recording to replay
    std::vector<std::pair<QString, QString>> keys; ///< settings to override, in order

    /// `arguments` are those behind the program's name.
    static t_commandLine parse(const QStringList& arguments);
    static std::string usage();

    bool needsWidgets() const { return window || display; }
};
