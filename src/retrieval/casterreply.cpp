/*
 * Reads a broadcaster's answer to a request from blocks that may be cut anywhere, and words
 * refusals for messages. t_replyHead collects the lines of a head and leaves what follows in the
 * block; t_httpBody is then built from that head and strips the framing from the rest.
 * t_ntrip1Reply does without them: it judges the reply line by line, and after acceptance hands on
 * the stream. The three keep their state between calls, so blocks must be fed in the order in
 * which they came.
 */
#include "retrieval/casterreply.h"

#include "support/numbertext.h"
#include "support/qtbytes.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <utility>

namespace {

constexpr auto npos = std::string_view::npos;
constexpr int kUnauthorized = 401;
constexpr int kNotFound = 404;

bool contains(std::string_view text, std::string_view part) {
    return text.find(part) != npos;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return toByteArray(a).compare(toByteArray(b), Qt::CaseInsensitive) == 0;
}

/// The text before the first of the separators, trimmed.
std::string_view before(std::string_view text, std::string_view separators) {
    // Without a separator the whole text is taken.
    return trimmed(text.substr(0, text.find_first_of(separators)));
}

std::string_view afterFirstWord(std::string_view text) {
    return trimmed(columns(text, text.find(' ')));
}

template <typename Unsigned>
std::optional<Unsigned> parseUnsigned(std::string_view text, int base = 10) {
    Unsigned value = 0;
    const char* end = text.data() + text.size();
    // The whole text must be digits that fit the type: an empty text, a sign, "12x" or 70000 for
    // 16 bits gives nothing.
    const auto [last, error] = std::from_chars(text.data(), end, value, base);
    return error == std::errc() && last == end ? std::optional(value) : std::nullopt;
}

/// The characters of a field name (RFC 9110, section 5.6.2).
bool isTokenChar(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
           std::string_view("!#$%&'*+-.^_`|~").find(c) != npos;
}

/// The length, with its line end, of the header field that the text begins with; 0 when it begins
/// with something else, and npos while what has come could still be the start of one.
std::size_t fieldLineLength(std::string_view text, std::string_view lineEnd) {
    std::size_t i = 0;
    while (i < text.size() && isTokenChar(text[i])) {
        ++i;
    }
    // So far this may be a name whose colon is still to come. That holds for an empty text too.
    if (i == text.size()) {
        return npos;
    }
    if (i == 0 || text[i] != ':') {
        return 0;
    }
    for (++i; i < text.size(); ++i) {
        const std::string_view rest = text.substr(i);
        // "Via: 1.1 x" and its CR LF give 10 + 2 = 12.
        if (rest.starts_with(lineEnd)) {
            return i + lineEnd.size();
        }
        // A CR at the end of the text may be half of CR LF, so it must not yet be judged as a
        // control character.
        if (lineEnd.starts_with(rest)) {
            return npos;
        }
        // Such a byte does not belong in a field value, so the text is data that happened to begin
        // like a name.
        if (const char c = text[i]; c != '\t' && (c < ' ' || c > '~')) {
            return 0;
        }
    }
    return npos;
}

int statusCodeOf(std::string_view statusLine) {
    return parseInt(before(afterFirstWord(statusLine), " ")).value_or(0);
}

/// Takes the text through the next line feed, or all of it, off the front of the block.
std::string_view takeLinePiece(std::string_view& block) {
    const std::size_t lineFeed = block.find('\n');
    // npos + 1 would wrap to 0 and take nothing, and the callers, which loop until the block is
    // empty, would never finish.
    const std::string_view piece = block.substr(0, lineFeed == npos ? npos : lineFeed + 1);
    block.remove_prefix(piece.size());
    return piece;
}

} // namespace

std::string escapedText(std::string_view text, std::size_t maxChars) {
    constexpr char kHexDigits[] = "0123456789ABCDEF";
    std::string shown;
    for (const char c : text) {
        // A plain char may be negative, which would break the comparisons and the digit indices
        // below.
        const auto byte = static_cast<unsigned char>(c);
        std::string piece(1, c);
        if (c == '\\' || c == '"') {
            piece = {'\\', c};
        } else if (c == '\r' || c == '\n' || c == '\t') {
            piece = {'\\', c == '\r' ? 'r' : c == '\n' ? 'n' : 't'};
        } else if (byte < ' ' || byte > '~') {
            // Beyond ASCII too, where NEL (C2 85) and U+2028 would break the line for some readers.
            piece = {'\\', 'x', kHexDigits[byte >> 4], kHexDigits[byte & 0xF]};
        }
        // The cut falls between pieces, so an escape is never split. The dots come on top of
        // maxChars: with 3, "ab" and a line feed give "ab...", since the escape takes two
        // characters.
        if (shown.size() + piece.size() > maxChars) {
            return shown + "...";
        }
        shown += piece;
    }
    return shown;
}

std::string quotedReply(std::string_view reply, const t_secrets& secrets) {
    std::string line(reply.substr(0, reply.find('\n')));
    if (line.ends_with('\r')) {
        line.pop_back();
    }
    // The longest first, so that a short one inside a longer one leaves none of the longer.
    std::vector<std::string_view> longestFirst(secrets.begin(), secrets.end());
    std::ranges::sort(longestFirst, std::greater{},
                      [](std::string_view secret) { return secret.size(); });
    for (const std::string_view secret : longestFirst) {
        // An empty secret would be found at every position, and the loop would go on inserting
        // stars.
        for (std::size_t at = 0; !secret.empty() && (at = line.find(secret, at)) != npos;) {
            line.replace(at, secret.size(), "*****");
        }
    }
    // Escaping comes last. Done earlier, it would change a secret that has a backslash or quote in
    // it, so that the search missed it, or cut one in half and leave its beginning to be shown.
    return '"' + escapedText(line) + '"';
}

std::string refusalText(const t_refusal& refusal, const t_secrets& secrets) {
    const std::string_view statusLine = refusal.reply.substr(0, refusal.reply.find('\n'));
    const int code = statusCodeOf(statusLine);
    // The first cause that fits wins. A closed connection comes last, because a status that was
    // received says more.
    std::string cause;
    if (code == kUnauthorized) {
        cause = "the account was refused (401)";
    } else if (refusal.sentTable || before(statusLine, " ") == "SOURCETABLE") {
        cause = "the caster has no such mountpoint and sent its source table";
    } else if (code == kNotFound) {
        cause = "the caster has no such mountpoint (404)";
    } else if (refusal.closed) {
        cause = "the caster closed the connection";
    }
    // Without a reply there is nothing to quote, and unless the connection was closed or a table
    // was sent, the text is empty.
    if (refusal.reply.empty()) {
        return cause;
    }
    const std::string quote = quotedReply(refusal.reply, secrets);
    return cause.empty() ? quote : cause + ": " + quote;
}

bool t_replyHead::read(std::string_view& block) {
    while (!_ended && !block.empty()) {
        // Going line by line leaves the bytes behind the empty line in the block, for the caller
        // to read as the body.
        std::string_view piece = takeLinePiece(block);
        _size += piece.size();
        if (_size > kMaxReplyHeadBytes) {
            // With its lines gone, a head that is too long has status code 0 and no fields, so
            // nobody acts on a part of it.
            _lines.clear();
            _ended = true;
            _tooLong = true;
        } else if (const auto line = _splitter.next(piece)) {
            _ended = line->empty();
            if (!_ended) {
                _lines.emplace_back(*line);
            }
        }
    }
    return _ended;
}

std::string_view t_replyHead::statusLine() const {
    // The view points into _lines, as do those of field() and the others built on it, so it must
    // not outlive the head or a further read().
    return _lines.empty() ? std::string_view() : _lines.front();
}

std::string_view t_replyHead::protocol() const {
    return before(statusLine(), " ");
}

int t_replyHead::statusCode() const {
    return statusCodeOf(statusLine());
}

std::string_view t_replyHead::reasonPhrase() const {
    // Dropping two words of "HTTP/1.1 404 Not Found" leaves "Not Found".
    return afterFirstWord(afterFirstWord(statusLine()));
}

std::string_view t_replyHead::field(std::string_view name) const {
    for (const std::string_view line : _lines) {
        const std::size_t colon = line.find(':');
        if (colon != npos && equalsIgnoringCase(line.substr(0, colon), name)) {
            return trimmed(line.substr(colon + 1));
        }
    }
    return {};
}

bool t_replyHead::announcesSourceTable() const {
    // NTRIP version 1 says it in the first word, version 2 in the content type, which may carry
    // parameters behind a semicolon.
    return protocol() == "SOURCETABLE" ||
           equalsIgnoringCase(before(field("Content-Type"), ";"), "gnss/sourcetable");
}

bool t_replyHead::isChunked() const {
    return equalsIgnoringCase(field("Transfer-Encoding"), "chunked");
}

std::string_view t_replyHead::session() const {
    // "4711;timeout=60" gives "4711".
    return before(field("Session"), ";");
}

std::uint32_t t_replyHead::sessionNumber() const {
    return parseUnsigned<std::uint32_t>(session()).value_or(0);
}

std::uint16_t t_replyHead::serverPort() const {
    constexpr std::string_view kParameter = "server_port=";
    for (const std::string_view line : _lines) {
        // The first line with the parameter decides, whichever field it is in, even if its number
        // is unusable and gives 0.
        if (const std::size_t start = line.find(kParameter); start != npos) {
            // RFC 2326 allows a pair, "5000-5001", whose first port carries the data.
            const std::string_view port = before(line.substr(start + kParameter.size()), "-;");
            return parseUnsigned<std::uint16_t>(port).value_or(0);
        }
    }
    return 0;
}

std::string t_ntrip1Reply::feed(std::string_view block) {
    while (_verdict == e_verdict::pending && !block.empty()) {
        const std::string_view piece = takeLinePiece(block);
        _size += piece.size();
        // The size runs over all blocks up to the verdict, which bounds many short lines as well
        // as one that never ends.
        if (_size > kMaxReplyHeadBytes) {
            _verdict = e_verdict::refused;
            _tooLong = true;
        } else if (_line += piece; _line.ends_with('\n')) {
            // judge() sees whole lines with their line ends. The exchange empties _line, which
            // withoutHeaderFields() uses afterwards to hold back text.
            judge(std::exchange(_line, {}));
        }
    }
    // What is left of the block behind the accepting line already belongs to the stream or to the
    // fields before it. Later blocks skip the loop and come straight here.
    return _verdict == e_verdict::accepted ? withoutHeaderFields(block) : std::string();
}

void t_ntrip1Reply::judge(const std::string& line) {
    const bool saysOk = contains(line, "200 OK");
    if (trimmed(line).empty()) {
        // An empty line first closes a proxy's header, and the broadcaster's own answer follows.
        // Otherwise it ends the reply: refused if lines were gathered, accepted if none were.
        if (!std::exchange(_inProxyHeader, false)) {
            _verdict = _refusal.empty() ? e_verdict::accepted : e_verdict::refused;
        }
    } else if (contains(line, "Unauthorized")) {
        // This is tested before the proxy header, so "HTTP/1.1 401 Unauthorized" refuses at once
        // and does not wait for an empty line.
        _refusal += line;
        _verdict = e_verdict::refused;
    } else if (_inProxyHeader || (saysOk && contains(line, "HTTP") && !contains(line, "ICY 200"))) {
        // "HTTP/1.1 200 OK" is a proxy's word, not the broadcaster's. Its lines are skipped up to
        // the empty line, and then "ICY 200 OK" can accept.
        _inProxyHeader = true;
    } else if (saysOk && !contains(line, "SOURCETABLE")) {
        _verdict = e_verdict::accepted;
        // Setting this makes withoutHeaderFields() look for fields. Acceptance by an empty line
        // leaves it unset, and the data follow at once.
        _lineEnd = line.ends_with("\r\n") ? "\r\n" : "\n";
    } else {
        // "SOURCETABLE 200 OK" lands here, as does an error text. The verdict stays pending until
        // an empty line comes, and received() shows the text meanwhile.
        _refusal += line;
    }
}

// Some broadcasters send an empty line behind "ICY 200 OK" and some the data at once. An HTTP
// proxy puts fields of its own between, "Via" for one, and ends them with an empty line. Data never
// look like a field, and any of it may come in a later block.
std::string t_ntrip1Reply::withoutHeaderFields(std::string_view block) {
    if (_lineEnd.empty()) {
        return std::string(block);
    }
    // Text is held back in _line until it is clear what it is. "Via: x", CR LF, CR LF, "DATA"
    // loses 8 bytes for the field and 2 for the empty line, and "DATA" is given.
    _line += block;
    for (;;) {
        if (_line.starts_with(_lineEnd)) {
            _line.erase(0, _lineEnd.size());
            break;
        }
        // Nothing or a lone CR has come, which may still become the empty line.
        if (_lineEnd.starts_with(_line)) {
            return {};
        }
        const std::size_t length = fieldLineLength(_line, _lineEnd);
        if (length == npos && _size + _line.size() <= kMaxReplyHeadBytes) {
            return {};
        }
        // It is no field, or the size limit is reached while it could be one. Either way the text
        // held back is given as data, none of it lost.
        if (length == 0 || length == npos || _size + length > kMaxReplyHeadBytes) {
            break;
        }
        _size += length;
        _line.erase(0, length);
    }
    // From now on blocks pass through untouched, even if the data hold something like a field.
    _lineEnd = {};
    return std::exchange(_line, {});
}

t_httpBody::t_httpBody(const t_replyHead& head) {
    // Chunks come before a length, as HTTP/1.1 demands when a reply has both. With neither, or
    // with a length that is no number, the body lasts until the connection ends.
    if (head.isChunked()) {
        _expecting = e_part::chunkSize;
    } else if (const auto length = parseUnsigned<std::uint64_t>(head.field("Content-Length"))) {
        _remaining = *length;
        _expecting = _remaining > 0 ? e_part::content : e_part::nothing;
    }
}

std::string t_httpBody::feed(std::string_view block) {
    if (endsWithConnection()) {
        return std::string(block);
    }
    std::string body;
    // Bytes behind the end of the body are dropped.
    while (!block.empty() && !isComplete() && !isBroken()) {
        if (_remaining > 0) {
            // The smaller of the two always fits std::size_t, though _remaining may not.
            const std::size_t count = std::min<std::uint64_t>(_remaining, block.size());
            body += block.substr(0, count);
            block.remove_prefix(count);
            _remaining -= count;
            if (_remaining == 0) {
                // A chunk has a line end of its own behind its data, which must be taken before
                // the next size; content has none.
                _expecting = _expecting == e_part::chunk ? e_part::chunkEnd : e_part::nothing;
            }
        } else if (const auto line = _splitter.next(block)) {
            takeFraming(*line);
        }
    }
    return body;
}

void t_httpBody::takeFraming(std::string_view line) {
    // "4", "abcd", an empty line and "0" take the state through chunkSize, chunk, chunkEnd,
    // chunkSize and nothing. Text where the empty line should be means that the sizes do not fit
    // the data.
    if (_expecting == e_part::chunkEnd) {
        _expecting = line.empty() ? e_part::chunkSize : e_part::broken;
    } else if (const auto size = parseUnsigned<std::uint32_t>(before(line, ";"), 16)) {
        _remaining = *size;
        _expecting = _remaining > 0 ? e_part::chunk : e_part::nothing;
    } else {
        _expecting = e_part::broken;
    }
}
