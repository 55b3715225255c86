#include "retrieval/casterreply.h"
#include "retrieval/casterrequest.h"
#include "tests/retrieval/peers.h"
#include "tests/support/testdata.h"

namespace {

template <typename Reader>
std::string feedInPieces(Reader& reader, std::string_view bytes, std::size_t pieceSize) {
    std::string data;
    for (std::size_t start = 0; start < bytes.size(); start += pieceSize) {
        data += reader.feed(bytes.substr(start, pieceSize));
    }
    return data;
}

t_replyHead headOf(std::string_view text) {
    t_replyHead head;
    head.read(text);
    return head;
}

constexpr std::size_t kPieceSizes[] = {1, 2, 5, 1 << 20};

TEST(Ntrip1Reply, GivesTheStreamFromItsFirstByteHoweverItIsSplit) {
    const struct {
        std::string head;
        std::string data;
    } cases[] = {
        {"ICY 200 OK\r\n\r\n", "\r\nab\n"},
        {"ICY 200 OK\r\n", "\xD3\x01\nab"},
        {"ICY 200 OK\r\n", "\rab\n"},
        {"ICY 200 OK\r\n", "\nab"},
        {"ICY 200 OK\n\n", "ab"},
        {"HTTP/1.0 200 OK\r\nVia: proxy\r\n\r\nICY 200 OK\r\n\r\n", "ab"},
        {"ICY 200 OK\r\nVia: 1.0 proxy (tiny/1.1)\r\n\r\n", "\xD3\x01\r\n"},
        {"ICY 200 OK\r\nServer: x\r\n", "\xD3\x01:\r\n"},
        {"ICY 200 OK\r\n", "$GPGGA,1:2\r\n"},
        {"ICY 200 OK\r\n", "Via: \x01\r\n"},
        {"ICY 200 OK\r\n", std::string(kMaxReplyHeadBytes + 1, 'a')},
    };
    for (const auto& [head, data] : cases) {
        for (const std::size_t pieceSize : kPieceSizes) {
            t_ntrip1Reply reply;
            EXPECT_EQ(feedInPieces(reply, head + data, pieceSize), data) << head << pieceSize;
        }
    }
}

TEST(Ntrip1Reply, RefusesWithTheBroadcastersWords) {
    const std::pair<std::string, std::string> cases[] = {
        {"HTTP/1.0 401 Unauthorized\r\nServer: x\r\n", "HTTP/1.0 401 Unauthorized\r\n"},
        {"SOURCETABLE 200 OK\r\nServer: x\r\n\r\nSTR;", "SOURCETABLE 200 OK\r\nServer: x\r\n"},
        {"HTTP/1.0 200 OK\r\n\r\nHTTP/1.0 404 Not Found\r\n\r\n", "HTTP/1.0 404 Not Found\r\n"},
        {"junk\n" + std::string(kMaxReplyHeadBytes, 'x'), "junk\n"},
    };
    for (const auto& [text, refusal] : cases) {
        t_ntrip1Reply reply;
        EXPECT_EQ(feedInPieces(reply, text, 3), "");
        EXPECT_EQ(reply.verdict(), t_ntrip1Reply::e_verdict::refused);
        EXPECT_EQ(reply.refusal(), refusal);
    }
}

TEST(ReplyHead, ReadsFieldsInAnyCaseAndEndsAtItsLimit) {
    const t_replyHead head = headOf("RTSP/1.0 404 Not Found\nsession:  4000000000;timeout=9\r\n"
                                    "Transport: a;server_port=5000-5001\r\n\r\nSession: 1\r\n");
    EXPECT_EQ(head.statusCode(), 404);
    EXPECT_EQ(head.reasonPhrase(), "Not Found");
    EXPECT_EQ(head.sessionNumber(), 4000000000U);
    EXPECT_EQ(head.serverPort(), 5000);
    EXPECT_EQ(headOf("RTSP/1.0 200 OK\nSession: 12ab\n\n").sessionNumber(), 0U);

    const t_replyHead endless = headOf("HTTP/1.1 200 OK\n" + std::string(kMaxReplyHeadBytes, 'x'));
    EXPECT_TRUE(endless.hasEnded());
    EXPECT_EQ(endless.statusCode(), 0);
}

TEST(Refusal, QuotesTheStatusLineEscapedBoundedAndWithoutTheAccount) {
    const t_secrets secrets = {"a", "xay"};
    const std::string longLine = "HTTP/1.1 500 " + std::string(86, 'x');
    const struct {
        std::string reply;
        bool sentTable;
        bool closed;
        std::string text;
    } cases[] = {
        {"ICY 401 xay a\r\nServer: a\r\n", false, false,
         R"(the account was refused (401): "ICY 401 ***** *****")"},
        {"HTTP/1.1 200 OK\r\n", true, false,
         R"(the caster has no such mountpoint and sent its source table: "HTTP/1.1 200 OK")"},
        {"SOURCETABLE 200 OK\n", false, true,
         R"(the caster has no such mountpoint and sent its source table: "SOURCETABLE 200 OK")"},
        {"", false, true, "the caster closed the connection"},
        {"HTTP/1.1 403\r\n", false, true, R"(the caster closed the connection: "HTTP/1.1 403")"},
        {"ERR\t\\\"\x01\x7F\xC2\x85\r\r\n", false, false, R"("ERR\t\\\"\x01\x7F\xC2\x85\r")"},
        // An escape is not cut in two.
        {longLine + "\x01", false, false, '"' + longLine + "...\""},
        {longLine + "y", false, false, '"' + longLine + "y\""},
    };
    for (const auto& [reply, sentTable, closed, text] : cases) {
        const t_refusal refusal = {.reply = reply, .sentTable = sentTable, .closed = closed};
        EXPECT_EQ(refusalText(refusal, secrets), text) << reply;
    }
}

TEST(CasterRequest, HostCarriesThePortUnlessItIsTheSchemesOwn) {
    const std::tuple<const char*, int, const char*> cases[] = {
        {"http://caster.example:2102/M", kHttpPort, "Host: caster.example:2102\r\n"},
        {"http://caster.example:80/M", kHttpPort, "Host: caster.example\r\n"},
        {"//caster.example/M", kHttpPort, "Host: caster.example\r\n"},
        {"https://caster.example:443/M", kHttpsPort, "Host: caster.example\r\n"},
        {"https://caster.example:80/M", kHttpsPort, "Host: caster.example:80\r\n"},
        {"//[::1]:2101/M", kHttpPort, "Host: [::1]:2101\r\n"},
    };
    for (const auto& [url, defaultPort, line] : cases) {
        EXPECT_EQ(hostLine(QUrl(url), defaultPort), line);
    }
    EXPECT_EQ(hostLine(QUrl("//caster.example:2102/M")), "Host: caster.example\r\n");
}

TEST(HttpBody, RemovesTheFramingHoweverItIsSplit) {
    const std::string data = binaryData(300);
    const struct {
        std::string head;
        std::string sent;
        std::string body;
        bool complete;
        bool broken;
    } cases[] = {
        {kChunkedOk, chunk(data) + "2;a=b\r\nxy\r\n0\r\n\r\n", data + "xy", true, false},
        {kChunkedOk, chunk(data) + "-1\r\nxy\r\n", data, false, true},
        {kChunkedOk, "2\r\nxyz\r\n" + chunk(data), "xy", false, true},
        {"HTTP/1.1 200 OK\r\nContent-Length: 300\r\n\r\n", data + "more", data, true, false},
        {"HTTP/1.1 200 OK\r\n\r\n", data, data, false, false},
    };
    for (const auto& test : cases) {
        for (const std::size_t pieceSize : kPieceSizes) {
            t_httpBody body(headOf(test.head));
            EXPECT_EQ(feedInPieces(body, test.sent, pieceSize), test.body);
            EXPECT_EQ(body.isComplete(), test.complete);
            EXPECT_EQ(body.isBroken(), test.broken);
        }
    }
}

TEST(HttpBody, UnpacksARealBroadcastersChunks) {
    REQUIRE_TEST_DATA();
    t_httpBody body(headOf(kChunkedOk));
    const std::string data = feedInPieces(body, readFile(testData("streams/msm7_2024.chunked")), 7);
    EXPECT_EQ(data.size(), 62960U);
    EXPECT_EQ(countOf(readFile(testData("streams/msm7_2024.rtcm3")), data), 1);
}

} // namespace
