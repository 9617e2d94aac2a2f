#pragma once
#include <memory>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/input/KeyCode.h"

namespace lakeside {

class PointerDriver;
class World;

// A player made of code, for soak runs and as a demo: it plays the real game only through
// the input state and the user interface (keys, axes, the pointer on buttons), and reads the
// game's state to decide, never calling the fishing rules itself. A trip runs from the map to
// a free place, to the water's edge, casts, strikes, fights, lands, sells or releases, and
// back to the map after a catch or a few casts.
class BotAngler : public Component {
public:
    struct Counts {
        int trips = 0;
        int casts = 0;
        int failedCasts = 0;
        int bites = 0;
        int missedStrikes = 0;
        int hooked = 0;
        int catches = 0;
        int sold = 0;
        int released = 0;
        int losses = 0;
        int reelIns = 0;
        int messages = 0;
        int questsDone = 0;
        int questsFailed = 0;
        int spins = 0;
        int boatTrips = 0;  // trips fished from a boat
    };

    enum class State {
        Starting,
        Consent,
        Menu,
        Map,
        Arriving,
        Walking,
        Ready,
        Casting,
        Flight,
        Waiting,
        Striking,
        Fighting,
        Landing,
        ReelingIn,
        Leaving,
        ToStage,   // with a boat: walking to the landing stage
        Boarding,  // the stage's panel: licence, then board
        Rowing,    // out onto the lake, then stop to fish
        Done,
    };

    // Trips to play before stopping; below 1, it keeps fishing.
    int maxTrips = -1;
    // Ask the program to quit once maxTrips are done.
    bool quitWhenDone = true;
    // A trip ends after a catch or after this many casts.
    int castsPerTrip = 3;
    // With no bite for this long the rig is reeled in and cast again.
    float noBiteSeconds = 40;
    // Fish under this weight go back into the water; the rest are sold.
    float releaseBelowKg = 0.25f;
    // Plays as someone on their first trip: only what the hints on screen say (Space to cast,
    // strike and reel, letting go while a warning blinks), never touching the reel settings.
    bool newcomer = false;
    // A map whose quest the bot plays from the quest list, task after task, instead of
    // fishing the map's places; -1 none. A quest trip lasts until its task has ended.
    int questMap = -1;
    // Takes a boat from the nearest landing stage, rows out and fishes from it; the restart
    // button brings the boat back to its stage before the bot leaves.
    bool boat = false;

    Counts counts;

    // Creates the bot on an object that survives scene loads.
    static BotAngler* Spawn(World& world);

    BotAngler();
    ~BotAngler() override;

    void LateUpdate() override;

    bool done() const { return state_ == State::Done; }
    State state() const { return state_; }
    static const char* StateName(State s);
    // The counts on one line.
    std::string Summary() const;
    // Where the bot is and what it sees, for a report when it gets stuck.
    std::string Describe() const;
    // Simulated seconds since the last trip ended (or the bot started).
    float secondsSinceTrip() const { return sinceTrip_; }
    // Simulated seconds from the first press of Play to the first fish landed; below 0 until then.
    float secondsToFirstFish() const { return firstFishAt_ < 0 || playAt_ < 0 ? -1.f : firstFishAt_ - playAt_; }

private:
    void Enter(State s);
    void OnSceneChanged(const std::string& scene);
    bool HandleInterruptions();
    bool FindInterruption();
    // Something covers what the bot wants to press: close the window it belongs to.
    void ClearWindow(GameObject* blocker, GameObject* wanted);
    void StepConsent();
    void StepMenu();
    // The quest list: the first open task of questMap, then its start; false when the bot
    // has no quest to play.
    bool StepQuests();
    // The prize wheel in front: spin it, wait for the prize, close it.
    bool HandleSpinner();
    void StepLocation();
    void StepWalking();
    void StepReady();
    void StepCasting();
    void StepFlight();
    void StepWaiting();
    void StepStriking();
    void StepFighting();
    void StepLanding();
    void StepReelingIn();
    void StepLeaving();
    void StepToStage();
    void StepBoarding();
    void StepRowing();
    // Presses a key for one frame.
    void TapKey(KeyCode key);
    bool Click(const std::string& name, GameObject* element, const char* what);
    bool Hold(GameObject* element);
    // Works the reel as the panel offers it: holding the reel button, or turning the crank.
    void WorkReel(bool reeling);
    // Turns toward the water (plus the aim offset); true once facing it.
    bool FaceWater(float toleranceDeg);
    void SetWalk(float v);
    void SetTurn(float v);
    void ReleaseInputs();
    void HoldSpace(bool down);
    // A newcomer acts on a step only once its hint is up (or the hints are over).
    bool HintAllows(int step) const;
    void EndTrip();

    std::unique_ptr<PointerDriver> pointer_;
    State state_ = State::Starting;
    std::string scene_;
    float inState_ = 0;
    float sinceTrip_ = 0;
    float walkClock_ = 0;
    float crankAngle_ = 0, crankRadius_ = 0;
    Vector2 crankCentre_{0, 0};
    float aimOffset_ = 0;
    float power_ = 0.8f;
    float waitedForBite_ = 0;
    float dragCooldown_ = 0;
    float lastLoad_ = 0;
    float landedWeight_ = 0;
    bool sold_ = false;
    bool tripCaught_ = false;
    bool inLocation_ = false;
    bool escapeDown_ = false;
    bool spaceHeld_ = false;
    bool spaceTap_ = false;  // let go of Space on the next frame
    float clock_ = 0;
    float playAt_ = -1, firstFishAt_ = -1;
    bool tuned_ = false;
    bool fightWarned_ = false;
    bool handlingWindow_ = false;  // a window is being dealt with: look every frame
    float lookAround_ = 0;
    int misses_ = 0;
    bool sawDamage_ = false;  // a damage message came up since the last strike
    int tripCasts_ = 0;
    int questTask_ = -1;  // the quest task this trip plays, or -1
    KeyCode tapped_{};
    bool tapping_ = false;
    int tapFrames_ = 0;
    bool onStage_ = false;  // past the foot of the landing stage
    std::string clicking_;
    std::string clickWhat_;
};

}  // namespace lakeside
