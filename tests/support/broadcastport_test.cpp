#include "support/broadcastport.h"
#include "tests/support/apptest.h"
#include "tests/support/loopback.h"

using BroadcastPort = AppTest;

TEST_F(BroadcastPort, DropsAStalledClientWithoutHoldingUpTheOthers) {
    t_broadcastPort port;
    int numClients = 0;
    QObject::connect(&port, &t_broadcastPort::newClient, [&](int count) { numClients = count; });
    const int number = freePort();
    ASSERT_TRUE(port.listen(number));
    EXPECT_FALSE(t_broadcastPort().listen(number));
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
        ASSERT_TRUE(waitUntil([&] { return reading.received().size() == sent; }));
    }
    EXPECT_TRUE(waitUntil([&] { return stalled.isClosed(); }));
    EXPECT_LT(stalled.received().size(), sent);
    EXPECT_FALSE(reading.isClosed());
}

TEST_F(BroadcastPort, SendsWhatIsQueuedBeforeItCloses) {
    auto port = std::make_unique<t_broadcastPort>();
    const int number = freePort();
    ASSERT_TRUE(port->listen(number));
    t_portClient client(number);
    ASSERT_TRUE(waitUntil([&] { return port->hasClients(); }));

    port->send("last words");
    port.reset();
    EXPECT_TRUE(waitUntil([&] { return client.isClosed(); }));
    EXPECT_EQ(client.received(), "last words");
}
