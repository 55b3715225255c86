#pragma once

// What broadcasters answer, read from blocks of any size and in bounded memory.

#include "support/lines.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

/// The most that is read of a reply before its data begin.
constexpr std::size_t kMaxReplyHeadBytes = 64 * 1024;
/// The most that a one-shot request takes; the largest public source tables have about 1 MB.
constexpr int kMaxDownloadBytes = 16 * 1024 * 1024;
/// The most characters that a message shows of what a broadcaster sent, before "...".
constexpr std::size_t kMaxQuotedChars = 100;

/// The parts of an account as a broadcaster may repeat them: user name, password, their Base64.
using t_secrets = std::vector<std::string>;

/// Outside text as a message may show it, on its one line: control characters, the backslash, the
/// double quote and all bytes beyond ASCII escaped ("\r", "\x01"), and cut short with "...".
std::string escapedText(std::string_view text, std::size_t maxChars = kMaxQuotedChars);

/// The first line of a reply in double quotes, escaped, with each secret as "*****".
std::string quotedReply(std::string_view reply, const t_secrets& secrets);

/// What a broadcaster answered when it did not give the stream.
struct t_refusal {
    std::string_view reply; ///< from its status line on; may be empty
    bool sentTable = false; ///< its head announced a source table
    bool closed = false;    ///< it closed the connection before its head ended
};

/// The refusal as a message gives it: its cause, where it is a common one, and the status line
/// quoted, as in `the account was refused (401): "HTTP/1.1 401 Unauthorized"`.
std::string refusalText(const t_refusal& refusal, const t_secrets& secrets);

/// The status line and the header fields of an HTTP or RTSP reply.
class t_replyHead {
public:
    /// Takes the head's bytes off the front of `block`. True once the head has ended: with its
    /// empty line, or at the size limit, which leaves it without status.
    bool read(std::string_view& block);
    bool hasEnded() const { return _ended; }
    /// Whether it ended at the size limit.
    bool isTooLong() const { return _tooLong; }

    std::string_view statusLine() const;
    /// The parts of "HTTP/1.1 200 OK" or "SOURCETABLE 200 OK": empty or 0 where they are missing.
    std::string_view protocol() const;
    int statusCode() const;
    std::string_view reasonPhrase() const;
    /// The value of the first field of that name, in whatever case; empty when there is none.
    std::string_view field(std::string_view name) const;

    /// A broadcaster sends its source table, with status 200, for a mountpoint that it lacks.
    bool announcesSourceTable() const;
    bool isChunked() const;
    /// The "Session" field without its parameters, and the same as a number, or else 0.
    std::string_view session() const;
    std::uint32_t sessionNumber() const;
    /// The UDP port from which an RTSP server will send; 0 when it names none.
    std::uint16_t serverPort() const;

private:
    t_lineSplitter _splitter{kMaxReplyHeadBytes};
    std::vector<std::string> _lines;
    std::size_t _size = 0;
    bool _ended = false;
    bool _tooLong = false;
};

/// The reply to an NTRIP version 1 stream request, with or without a proxy's header before it.
class t_ntrip1Reply {
public:
    enum class e_verdict { pending, accepted, refused };

    /// Gives the stream's bytes in the block: none until the broadcaster has accepted.
    std::string feed(std::string_view block);
    e_verdict verdict() const { return _verdict; }
    /// Whether it was refused for passing the size limit before the broadcaster accepted.
    bool isTooLong() const { return _tooLong; }
    /// The lines of a refusal, each with its own line end.
    const std::string& refusal() const { return _refusal; }
    /// The refusal, or while there is none, the line that has begun to come.
    std::string_view received() const { return _refusal.empty() ? _line : _refusal; }

private:
    void judge(const std::string& line);
    std::string withoutHeaderFields(std::string_view block);

    e_verdict _verdict = e_verdict::pending;
    std::size_t _size = 0;
    std::string _line;
    std::string _refusal;
    bool _inProxyHeader = false;
    bool _tooLong = false;
    std::string_view _lineEnd; ///< of "ICY 200 OK", while fields and an empty line may follow
};

/// The body of an HTTP/1.1 reply, freed of its framing (RFC 9112, sections 6.3 and 7.1).
class t_httpBody {
public:
    t_httpBody() = default;
    explicit t_httpBody(const t_replyHead& head);

    /// Gives the body's bytes in the block.
    std::string feed(std::string_view block);
    /// Whether the announced length or the last chunk has come.
    bool isComplete() const { return _expecting == e_part::nothing; }
    /// Whether the chunks make no sense; nothing more is given then.
    bool isBroken() const { return _expecting == e_part::broken; }
    /// Whether the body has no framing, so that only the end of the connection ends it.
    bool endsWithConnection() const { return _expecting == e_part::everything; }

private:
    enum class e_part { everything, content, chunkSize, chunk, chunkEnd, nothing, broken };
    static constexpr std::size_t kMaxChunkLine = 1024;

    void takeFraming(std::string_view line);

    e_part _expecting = e_part::everything;
    std::uint64_t _remaining = 0; ///< bytes of the content or the chunk
    t_lineSplitter _splitter{kMaxChunkLine};
};
