#pragma once

#include <optional>
#include <string>
#include <string_view>

/// Picks the GGA sentences out of all that a receiver sends, in blocks of any size.
///
/// A sentence goes into a request header, so it must be printable throughout and have the right
/// checksum. Any talker will do: "$GPGGA", "$GNGGA" and so on.
class t_ggaFinder {
public:
    /// The last sentence that the block completes, from its "$" through its checksum.
    std::optional<std::string> feed(std::string_view block);

private:
    std::string _sentence; ///< begun but not yet complete
};
