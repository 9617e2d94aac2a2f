#pragma once
#include <string>

namespace lakeside {

// What the screens shown over a location need from it: the angler's message locks, the quest
// clock's pause and the level-up panel. The location's scene hub implements it and registers
// itself while it exists; in the menu Current() is null.
class ILocationSession {
public:
    static ILocationSession* Current() { return current; }

    virtual bool HasAngler() const = 0;
    virtual void SetQuestTimePaused(bool paused) = 0;
    virtual bool QuestTimePaused() const = 0;
    // A closed message box lets the angler show the next one.
    virtual void ReleaseMessageLock() = 0;
    // A closed level-up panel lets the angler show the other windows again.
    virtual void ReleaseOtherWindowsLock() = 0;
    virtual void ShowLevelUpPanel() = 0;
    // The settings window: the reel panel's control layout, and leaving for another scene.
    virtual void ChangeReelType(int reelType) = 0;
    virtual void LoadScene(const std::string& name) = 0;

protected:
    ~ILocationSession() = default;
    static void Register(ILocationSession* session) {
        if (!current) current = session;
    }
    static void Unregister(ILocationSession* session) {
        if (current == session) current = nullptr;
    }

private:
    static inline ILocationSession* current = nullptr;
};

}  // namespace lakeside
