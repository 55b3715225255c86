/*
 * Runs a broadcast port against loopback clients on a free port number. The tests follow a client
 * from connecting to being dropped or closed, and compare the reports, which reach them through
 * the callback given to the port. Since waitUntil() runs the event loop, the port makes progress
 * while a test waits.
 */
#include "support/broadcastport.h"
#include "tests/support/apptest.h"
#include "tests/support/loopback.h"

#include <optional>

using BroadcastPort = AppTest;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::MatchesRegex;

namespace {

/// A port that keeps what it reports.
struct t_reportingPort {
    t_reportingPort()
        : port("sync port", [this](const std::string& text) { reports.push_back(text); }) {}

    // Declared ahead of the port, so that it exists before the callback can run and outlives the
    // port. The callback holds this, so the object has to stay where it was made.
    std::vector<std::string> reports;
    t_broadcastPort port;
};

} // namespace

TEST_F(BroadcastPort, DropsAStalledClientWithoutHoldingUpTheOthers) {
    t_reportingPort reporting;
    t_broadcastPort& port = reporting.port;
    int numClients = 0;
    QObject::connect(&port, &t_broadcastPort::newClient, [&](int count) { numClients = count; });
    const int number = freePort();
    ASSERT_TRUE(port.listen(number));
    EXPECT_FALSE(t_broadcastPort().listen(number));
    // Cut to 16 bits, 65536 + 5000 would be 5000, a free port, and listening would succeed.
    EXPECT_FALSE(t_broadcastPort().listen(65536 + freePort()));

    t_portClient reading(number);
    t_portClient stalled(number);
    ASSERT_TRUE(waitUntil([&] { return numClients == 2; }));
    reading.send("ignored");

    const std::string text(1 << 20, 'x');
    std::size_t sent = 0;
    while (sent < 2 * t_broadcastPort::kMaxBacklogBytes) {
        port.send(text);
        sent += text.size();
        // Waiting for each block keeps the reading client's backlog small, while that of the
        // stalled one grows from block to block. The total is twice the limit because the system's
        // own buffers take a share before the backlog counts.
        ASSERT_TRUE(waitUntil([&] { return reading.received().size() == sent; }));
    }
    EXPECT_TRUE(waitUntil([&] { return stalled.isClosed(); }));
    EXPECT_LT(stalled.received().size(), sent);
    EXPECT_FALSE(reading.isClosed());
    // One report, even if blocks were still sent after the drop.
    ASSERT_EQ(reporting.reports.size(), 1);
    EXPECT_THAT(reporting.reports.front(),
                MatchesRegex("Dropped client 127\\.0\\.0\\.1:[0-9]+ of sync port " +
                             std::to_string(number) + ", which fell more than 16 MB behind"));
}

TEST_F(BroadcastPort, SaysWhyItCannotListen) {
    t_broadcastPort holder;
    const int number = freePort();
    ASSERT_TRUE(holder.listen(number));
    t_reportingPort taken;
    EXPECT_FALSE(taken.port.listen(number));
    EXPECT_FALSE(taken.port.listen(70000));
    EXPECT_THAT(taken.reports, ElementsAre("Cannot listen on sync port " + std::to_string(number) +
                                               ": The bound address is already in use",
                                           "Cannot listen on sync port 70000: not in 1-65535"));
}

TEST_F(BroadcastPort, ReportsAClientThatTakesNothingAtTheEnd) {
    // Declared before the drain, because the report is added while the drain is being destroyed,
    // when the port is already gone.
    std::vector<std::string> reports;
    const int number = freePort();
    // Connects inside the block below but must outlive the port, hence the optional.
    std::optional<t_portClient> stalled;
    std::optional<t_portDrain> end(std::in_place);
    {
        t_broadcastPort port("sync port",
                             [&](const std::string& text) { reports.push_back(text); });
        ASSERT_TRUE(port.listen(number));
        stalled.emplace(number);
        ASSERT_TRUE(waitUntil([&] { return port.hasClients(); }));
        // More than the system holds for it, and less than would drop it at once.
        port.send(std::string(t_broadcastPort::kMaxBacklogBytes / 2, 'x'));
    }
    // Destroying the port neither waits nor reports while a drain exists; both happen when the
    // drain ends.
    EXPECT_THAT(reports, IsEmpty());
    end.reset();
    EXPECT_THAT(reports,
                ElementsAre(MatchesRegex("Dropped client 127\\.0\\.0\\.1:[0-9]+ of sync port " +
                                         std::to_string(number) +
                                         ", which took nothing for 1 s at the end of the run")));
    EXPECT_TRUE(stalled->isClosed());
}

TEST_F(BroadcastPort, SendsWhatIsQueuedBeforeItCloses) {
    auto port = std::make_unique<t_broadcastPort>();
    const int number = freePort();
    ASSERT_TRUE(port->listen(number));
    t_portClient client(number);
    ASSERT_TRUE(waitUntil([&] { return port->hasClients(); }));

    port->send("last words");
    port.reset();
    // The text is complete only once the connection has closed, so this wait comes before the
    // comparison.
    EXPECT_TRUE(waitUntil([&] { return client.isClosed(); }));
    EXPECT_EQ(client.received(), "last words");
}
