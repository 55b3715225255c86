/*
 * Builds and reads the parts that RINEX headers have in common: the label after the content,
 * single header lines, and the lines that tell who made the file. All lines written here go
 * through appendRnxLine(), which keeps the label in its column.
 */
#include "output/rnxheaderline.h"

#include "app/ruxutils.h"
#include "support/numbertext.h"

#include <algorithm>

std::string_view rnxLabel(std::string_view line) {
    return trimmed(columns(line, kRnxContentWidth));
}

void appendRnxLine(std::string& out, std::string_view content, std::string_view label) {
    appendField(out, content, kRnxContentWidth);
    // Only the 60 columns just added are touched, so earlier line feeds in `out` stay. Taken as
    // signed, the bytes of non-ASCII letters would compare below the blank and be lost.
    std::replace_if(
        out.end() - kRnxContentWidth, out.end(), [](unsigned char c) { return c < ' '; }, ' ');
    out += label;
    out += '\n';
}

void appendRnxOrigin(std::string& out, const t_rnxOrigin& origin, double version,
                     const std::vector<std::string>& comments) {
    constexpr std::size_t kFieldWidth = 20;
    std::string content;
    appendField(content, origin.program, kFieldWidth);
    appendField(content, trimmed(origin.runBy), kFieldWidth);
    content += dateTimeText(currentDateAndTimeUTC(),
                            isRnxV3(version) ? u"yyyyMMdd hhmmss 'UTC'" : u"dd-MMM-yy hh:mm");
    appendRnxLine(out, content, "PGM / RUN BY / DATE");

    for (const std::string& comment : comments) {
        appendRnxLine(out, trimmed(comment), "COMMENT");
    }
    constexpr std::string_view kSeparator = "\\n";
    // The text A\nB, with a backslash and an "n", gives two lines. An empty piece between two
    // separators gives none.
    for (std::string_view rest = origin.comment; !rest.empty();) {
        const std::string_view comment = rest.substr(0, rest.find(kSeparator));
        if (!comment.empty()) {
            appendRnxLine(out, trimmed(comment), "COMMENT");
        }
        rest = columns(rest, comment.size() + kSeparator.size());
    }
}
