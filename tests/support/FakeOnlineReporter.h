/*
 * Keeps the ranking points and daily-record fish it is sent in plain vectors, so a test can read
 * them back in the order they came. The other sends do nothing, and nobody is ever banned.
 */
#pragma once
#include <string>
#include <vector>

#include "core/IOnlineReporter.h"

namespace lakeside::test {

// Stands in for the server connection while it exists: logged in or not, and it keeps what
// the rules reported.
class FakeOnlineReporter : public IOnlineReporter {
public:
    struct DailyFish {
        int fishId;
        float weight;
        int baitId, mapId;
    };

    // In `logged(logged)` the outer name is the member and the inner one the parameter.
    explicit FakeOnlineReporter(bool logged) : logged(logged) { Register(this); }
    ~FakeOnlineReporter() { Unregister(this); }
    FakeOnlineReporter(const FakeOnlineReporter&) = delete;
    FakeOnlineReporter& operator=(const FakeOnlineReporter&) = delete;

    // Read afresh by IsLogged, so a test may flip it partway through.
    bool logged;
    std::vector<int> rankingPoints;
    std::vector<DailyFish> dailyFish;

    bool IsLogged() const override { return logged; }
    bool IsBanned() const override { return false; }
    // The bool is dropped; only the points are kept.
    void SendRankingPoint(int points, bool) override { rankingPoints.push_back(points); }
    void SendRankingFish(float) override {}
    void sendFishForDailyRecord(int fishId, float fishWeight, int baitId, int mapId) override {
        dailyFish.push_back({fishId, fishWeight, baitId, mapId});
    }
    void GetRecords() override {}
    void SendAllPlayerSaveData() override {}
    void CheckPlayerName(const std::string&) override {}
};

}  // namespace lakeside::test
