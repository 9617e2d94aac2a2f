#include "ServerFixture.h"
#include "RawPeer.h"

using namespace lakeside;
using namespace lakeside::test;

namespace {

// Short pings, so many cycles pass in a few seconds.
class ServerPings : public ServerFixture {
protected:
    ServerPings() {
        options.pingIntervalMs = 200;
        options.pingTimeoutMs = 150;
    }
};

}  // namespace

// The game's client expects a ping within interval + timeout of the last one: the server must
// ping a whole interval after each answer, not after the timeout ran out as well.
TEST_F(ServerPings, AnAnsweringClientStaysConnectedThroughManyPings) {
    TestClient c(url());
    ASSERT_TRUE(c.client->connected());
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(20 * (200 + 150) + 500);
    while (std::chrono::steady_clock::now() < end && c.client->connected())
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_TRUE(c.client->connected());
    EXPECT_EQ(c.client->connectionCount(), 1u);
    EXPECT_EQ(logged().find("ping timeout"), std::string::npos) << logged();
    c.Sync();
}

// A peer that stops answering is dropped a timeout after its ping, while the ones that answer,
// on the same loops and the same heartbeat timer, stay.
TEST_F(ServerPings, APeerThatStopsAnsweringIsDroppedAndTheOthersStay) {
    std::vector<std::unique_ptr<TestClient>> answering;
    for (int i = 0; i < 4; ++i) answering.push_back(std::make_unique<TestClient>(url()));
    RawPeer silent(options.port);
    auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(silent.WaitClosed(std::chrono::seconds(3)));
    auto took = std::chrono::steady_clock::now() - start;
    // A whole interval, then the ping and its timeout.
    EXPECT_GE(took, std::chrono::milliseconds(200 + 150 - 20));
    EXPECT_NE(logged().find("ping timeout"), std::string::npos) << logged();
    std::this_thread::sleep_for(std::chrono::milliseconds(3 * (200 + 150)));
    for (auto& c : answering) EXPECT_TRUE(c->client->connected());
    EXPECT_EQ(srv->connectionCount(), answering.size());
}
