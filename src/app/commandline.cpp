#include "app/commandline.h"

#include "support/numbertext.h"

t_commandLine t_commandLine::parse(const QStringList& arguments) {
    t_commandLine line;
    for (int i = 0; i < arguments.size(); ++i) {
        const auto isOption = [&](const QString& name, int numValues) {
            return (arguments[i] == "-" + name || arguments[i] == "--" + name) &&
                   i + numValues < arguments.size();
        };
        if (isOption("help", 0)) {
            line.help = true;
        } else if (isOption("nw", 0)) {
            line.window = false;
        } else if (isOption("display", 0)) {
            line.display = true;
        } else if (isOption("conf", 1)) {
            line.confFileName = arguments[i + 1];
        } else if (isOption("file", 1)) {
            line.rawFileName = arguments[i + 1];
            line.window = false;
        } else if (isOption("key", 2)) {
            line.keys.emplace_back(arguments[i + 1], arguments[i + 2]);
        }
    }
    if (arguments.size() == 1 && line.window) {
        line.confFileName = arguments.front();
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
