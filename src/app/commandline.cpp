#include "app/commandline.h"

#include "support/numbertext.h"

namespace {

/// The options, each with what its values are called in a usage error.
struct t_option {
    const char* name;
    std::initializer_list<const char*> values;
};
constexpr t_option kOptions[] = {
    {"help", {}},
    {"nw", {}},
    {"display", {"a display name"}},
    {"conf", {"a configuration file name"}},
    {"file", {"a raw file name"}},
    {"key", {"a key name", "a value"}},
};

/// Qt's own options, which reach it as they stand, as do their values: those of QGuiApplication
/// and QApplication, and those of X11. Its "-display" is ours too.
struct t_toolkitOption {
    const char* name;
    bool takesValue;
    bool takesEquals = false; ///< the value may also follow a "="
};
constexpr t_toolkitOption kToolkitOptions[] = {
    {"platform", true},
    {"platformpluginpath", true},
    {"platformtheme", true},
    {"plugin", true},
    {"qmljsdebugger", true, true},
    {"qwindowgeometry", true},
    {"qwindowicon", true},
    {"qwindowtitle", true},
    {"reverse", false},
    {"session", true},
    {"style", true, true},
    {"stylesheet", true, true},
    {"widgetcount", false},
    // X11
    {"geometry", true},
    {"title", true},
    {"icon", true},
    {"name", true},
    {"visual", true},
    {"sync", false},
    {"nograb", false},
    {"dograb", false},
    // X11, as older scripts still pass them
    {"fn", true},
    {"font", true},
    {"bg", true},
    {"fg", true},
    {"btn", true},
    {"ncols", true},
    {"cmap", false},
    {"graphicssystem", true},
};

/// The name without its one or two dashes; empty for an argument without dashes.
QString dashedName(const QString& argument) {
    if (argument.startsWith("--")) {
        return argument.mid(2);
    }
    return argument.startsWith('-') ? argument.mid(1) : QString();
}

/// Takes one or two dashes; a value behind a "=" is no further argument.
const t_toolkitOption* findToolkitOption(const QString& argument, bool& valueBehindEquals) {
    const QString name = dashedName(argument);
    for (const t_toolkitOption& option : kToolkitOptions) {
        valueBehindEquals = option.takesEquals && name.startsWith(QString(option.name) + '=');
        if (name == option.name || valueBehindEquals) {
            return &option;
        }
    }
    return nullptr;
}

/// Takes one or two dashes.
const t_option* findOption(const QString& argument) {
    for (const t_option& option : kOptions) {
        if (argument == QString("-") + option.name || argument == QString("--") + option.name) {
            return &option;
        }
    }
    return nullptr;
}

std::string quoted(const QString& text) {
    return '"' + text.toStdString() + '"';
}

} // namespace

t_commandLine t_commandLine::parse(const QStringList& arguments) {
    t_commandLine line;
    // Alone, a name that is no option opens the window with that configuration file.
    if (arguments.size() == 1 && !arguments.front().startsWith('-')) {
        line.confFileName = arguments.front();
        return line;
    }
    for (int i = 0; i < arguments.size() && line.usageError.empty(); ++i) {
        const t_option* option = findOption(arguments[i]);
        bool valueBehindEquals = false;
        if (const t_toolkitOption* toolkit =
                option ? nullptr : findToolkitOption(arguments[i], valueBehindEquals)) {
            if (!toolkit->takesValue || valueBehindEquals) {
                continue;
            }
            if (i + 1 >= arguments.size()) {
                line.usageError = quoted(arguments[i]) + " needs a value";
                break;
            }
            if (QString(toolkit->name) == "platform") {
                line.platform = arguments[i + 1];
            }
            ++i;
            continue;
        }
        if (!option) {
            line.usageError = arguments[i].startsWith('-')
                                  ? quoted(arguments[i]) + " is no option"
                                  : quoted(arguments[i]) + " belongs to no option";
            break;
        }
        const int numValues = static_cast<int>(option->values.size());
        if (i + numValues >= arguments.size()) {
            line.usageError = quoted(arguments[i]) + " needs " +
                              *(option->values.begin() + (arguments.size() - 1 - i));
            break;
        }
        const QString name = option->name;
        if (name == "help") {
            line.help = true;
        } else if (name == "nw") {
            line.window = false;
        } else if (name == "display") {
            line.display = arguments[i + 1];
        } else if (name == "conf") {
            line.confFileName = arguments[i + 1];
        } else if (name == "file") {
            line.rawFileName = arguments[i + 1];
            line.window = false;
        } else {
            line.keys.emplace_back(arguments[i + 1], arguments[i + 2]);
        }
        i += numValues;
    }
    return line;
}

std::string t_commandLine::usage() {
    constexpr std::size_t kLineWidth = 38;
    std::string text;
    for (const char* line :
         {"Usage: rux --nw", "           --display <XXX>", "           --conf <confFileName>",
          "           --file <rawFileName>", "           --key  <keyName> <keyValue>"}) {
        appendField(text, line, kLineWidth);
        text += '\n';
    }
    return text;
}
