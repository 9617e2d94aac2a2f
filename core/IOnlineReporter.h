#pragma once
#include <string>

namespace lakeside {

// What the game's rules tell the game server, and the two flags they read back. The server
// connection implements it and registers itself while it exists; with no connection (offline,
// or in a test) Current() is null and the reports are simply not sent.
class IOnlineReporter {
public:
    static IOnlineReporter* Current() { return current; }

    virtual bool IsLogged() const = 0;
    virtual bool IsBanned() const = 0;
    virtual void SendRankingPoint(int points, bool isAwards) = 0;
    virtual void SendRankingFish(float fishWeight) = 0;
    virtual void sendFishForDailyRecord(int fishId, float fishWeight, int baitId, int mapId) = 0;
    virtual void GetRecords() = 0;
    virtual void SendAllPlayerSaveData() = 0;
    virtual void CheckPlayerName(const std::string& newName) = 0;

protected:
    ~IOnlineReporter() = default;
    static void Register(IOnlineReporter* reporter) { current = reporter; }
    static void Unregister(IOnlineReporter* reporter) {
        if (current == reporter) current = nullptr;
    }

private:
    static inline IOnlineReporter* current = nullptr;
};

}  // namespace lakeside
