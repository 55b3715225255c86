#pragma once

// What the headers of all RINEX files share: 60 columns of content, a label, and who made the file.

#include <string>
#include <string_view>
#include <vector>

constexpr std::size_t kRnxContentWidth = 60;

/// The versions that the program declares.
constexpr double kRnxVersion2 = 2.11;
constexpr double kRnxVersion3 = 3.01;

/// From this version on a file has the layouts of version 3.
constexpr bool isRnxV3(double version) {
    return version >= 3.0;
}

/// The label of a header line, trimmed.
std::string_view rnxLabel(std::string_view line);

/// Appends one header line. The content is padded or cut to its 60 columns, and control characters
/// become blanks.
void appendRnxLine(std::string& out, std::string_view content, std::string_view label);

/// Who makes a file, and what they have to say about it.
struct t_rnxOrigin {
    std::string program;
    std::string runBy;
    std::string comment; ///< the two characters backslash and "n" separate its lines
};

/// Appends the "PGM / RUN BY / DATE" line with the clock's UTC, then a "COMMENT" line for each of
/// `comments` and for each line of the origin's comment.
void appendRnxOrigin(std::string& out, const t_rnxOrigin& origin, double version,
                     const std::vector<std::string>& comments = {});
