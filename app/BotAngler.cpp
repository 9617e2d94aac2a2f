/*
 * Plays the game through its own input: a PointerDriver presses the buttons on screen, and key and
 * axis states stand in for keyboard and mouse. LateUpdate drives it: it releases tapped keys,
 * advances the pointer, notices scene changes, clears windows in the way and then runs the step
 * for state_. The steps read the game's objects, start a gesture and move on with Enter, which
 * restarts the inState_ clock behind their delays and timeouts. Menu steps lead into a location,
 * where a trip runs from walking and casting to landing and leaving, with the results gathered in
 * counts.
 */
#include "app/BotAngler.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "core/GameManager.h"
#include "fishing/ScriptsHandler.h"
#include "fishing/BoatRules.h"
#include "fishing/CastPanel.h"
#include "fishing/CatchFishInfoPanel.h"
#include "fishing/MainPlayer.h"
#include "fishing/ReelRollPanel.h"
#include "fishing/Rod.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Time.h"
#include "platform/engine/World.h"
#include "platform/input/InputSystem.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/PointerDriver.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "gameui/EscapeClose.h"
#include "gameui/Warningsinfo.h"
#include "fishing/FirstTripGuide.h"
#include "progression/LevelUp.h"
#include "progression/QuestButton.h"
#include "progression/QuestInGame.h"
#include "progression/QuestRules.h"
#include "progression/QuestsUI.h"
#include "progression/Spinner.h"
#include "gameui/MessageBox.h"
#include "world/BoatParking.h"
#include "world/BoatParkingUI.h"
#include "world/LocationMap.h"
#include "world/MainScene.h"
#include "world/MapLocationDetails.h"

namespace lakeside {

namespace {

// A descendant by name that a player could see (active in the hierarchy).
GameObject* ActiveChild(GameObject* root, std::string_view name) {
    // The search goes depth first and returns the first match in child order. Hidden branches are
    // skipped whole, and the root's own name is not tested.
    if (!root || !root->activeInHierarchy()) return nullptr;
    for (int i = 0; i < root->transform.childCount(); ++i) {
        GameObject* g = root->transform.GetChild(i)->gameObject;
        if (!g->activeInHierarchy() || g->isPendingDestroy()) continue;
        if (g->name == name) return g;
        if (GameObject* deeper = ActiveChild(g, name)) return deeper;
    }
    return nullptr;
}

// An object without a Button counts as pressable; only a missing object or a disabled button does
// not.
bool Interactable(GameObject* g) {
    if (!g) return false;
    auto* b = g->GetComponent<Button>();
    return !b || b->IsInteractable();
}

std::string Fixed(float v, int decimals) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, static_cast<double>(v));
    return buf;
}

std::string Percent(float v) { return std::to_string(static_cast<int>(std::lround(v * 100))) + "%"; }

// Null outside a fishing location, where there is no ScriptsHandler, so callers have to check.
MainPlayer* Angler() {
    ScriptsHandler* hub = ScriptsHandler::Instance();
    return hub ? hub->mainPlayer : nullptr;
}

InputState& BotInput(World& w) { return InputSystem::Install(w)->state; }

ReelRollPanel* ReelPanel() {
    ScriptsHandler* hub = ScriptsHandler::Instance();
    return hub ? hub->reelRollPanel : nullptr;
}

}  // namespace

BotAngler* BotAngler::Spawn(World& world) {
    GameObject* g = world.CreateObject("BotAngler");
    // The bot outlives scene loads, which lets its counters and state carry on from the menu into
    // a location and back.
    world.DontDestroyOnLoad(g);
    return g->AddComponent<BotAngler>();
}

BotAngler::BotAngler() = default;
BotAngler::~BotAngler() = default;

const char* BotAngler::StateName(State s) {
    switch (s) {
        case State::Starting: return "starting";
        case State::Consent: return "consent";
        case State::Menu: return "menu";
        case State::Map: return "map";
        case State::Arriving: return "arriving";
        case State::Walking: return "walking";
        case State::Ready: return "ready";
        case State::Casting: return "casting";
        case State::Flight: return "flight";
        case State::Waiting: return "waiting";
        case State::Striking: return "striking";
        case State::Fighting: return "fighting";
        case State::Landing: return "landing";
        case State::ReelingIn: return "reeling in";
        case State::Leaving: return "leaving";
        case State::ToStage: return "to the landing stage";
        case State::Boarding: return "boarding";
        case State::Rowing: return "rowing";
        case State::Done: return "done";
    }
    return "?";
}

// The quest, wheel and boat parts appear only when they apply: a quest map was set, a wheel was
// spun, or boat trips are on.
std::string BotAngler::Summary() const {
    const Counts& c = counts;
    return std::to_string(c.trips) + " trips, " + std::to_string(c.casts) + " casts (" + std::to_string(c.failedCasts) +
           " failed), " + std::to_string(c.bites) + " bites, " + std::to_string(c.hooked) + " hooked, " +
           std::to_string(c.catches) + " catches (" + std::to_string(c.sold) + " sold, " + std::to_string(c.released) +
           " released), " + std::to_string(c.losses) + " lost, " + std::to_string(c.missedStrikes) +
           " missed strikes, " + std::to_string(c.reelIns) + " reeled in unbitten, " + std::to_string(c.messages) +
           " messages closed" +
           (questMap >= 0 ? ", " + std::to_string(c.questsDone) + " quest tasks done, " + std::to_string(c.questsFailed) +
                                " not"
                          : "") +
           (c.spins > 0 ? ", " + std::to_string(c.spins) + " wheel spins" : "") +
           (boat ? ", " + std::to_string(c.boatTrips) + " from a boat" : "");
}

// One line of the bot's whole situation for the log. Each part is added only if its object exists,
// so it can be asked for in the menu as well as in a location.
std::string BotAngler::Describe() const {
    std::string s = std::string("state ") + StateName(state_) + " for " + Fixed(inState_, 1) + " s in scene '" + scene_ +
                    "', " + Fixed(sinceTrip_, 1) + " s since the last trip ended";
    if (MainPlayer* p = Angler()) {
        Vector3 at = p->transform->position();
        s += "; angler mode " + std::to_string(static_cast<int>(p->playerMode)) + " at (" + Fixed(at.x, 1) + ", " +
             Fixed(at.y, 1) + ", " + Fixed(at.z, 1) + ")";
        if (Rod* r = p->currentRodHandle)
            s += ", rod state " + std::to_string(static_cast<int>(r->rod_state)) + (r->fish ? ", a fish on" : "") +
                 (r->isTake ? ", a bite" : "");
    }
    if (ReelRollPanel* reel = ReelPanel())
        s += "; drag " + Percent(reel->brake_value) + ", tension " + Fixed(reel->shownLoads().lineTension, 2);
    if (pointer_ && pointer_->busy()) s += "; pointer busy with '" + clicking_ + "'";
    if (EscapeClose* top = EscapeClose::Top()) s += "; window on top: '" + top->gameObject->name + "'";
    s += "; " + Summary();
    return s;
}

void BotAngler::Enter(State s) {
    // A key held for the last state is let go, but for the cast it starts and a tap.
    if (spaceHeld_ && !spaceTap_ && s != State::Casting) HoldSpace(false);
    // The clock restarts even when the state stays the same. StepMenu relies on this: entering
    // Menu again after a click gives the next panel its time to open.
    state_ = s;
    inState_ = 0;
}

// Zero clears the axis override instead of setting it to 0, so the bot holds the axis only while
// it moves.
void BotAngler::SetWalk(float v) {
    if (v == 0) BotInput(world()).ClearAxis("Vertical");
    else BotInput(world()).SetAxis("Vertical", v);
}

void BotAngler::SetTurn(float v) {
    if (v == 0) BotInput(world()).ClearAxis("Mouse X");
    else BotInput(world()).SetAxis("Mouse X", v);
}

// Lets go of the axes, the pointer, Esc and Space. Called on a scene change, where a held press
// would refer to the old scene, and before Done.
void BotAngler::ReleaseInputs() {
    SetWalk(0);
    SetTurn(0);
    if (pointer_) pointer_->Cancel();
    clickWhat_.clear();
    if (escapeDown_) {
        BotInput(world()).SetKey(KeyCode::Escape, false);
        escapeDown_ = false;
    }
    HoldSpace(false);
}

// A change of the key also drops spaceTap_, so a tap must call HoldSpace(true) first and set
// spaceTap_ after it.
void BotAngler::HoldSpace(bool down) {
    if (down == spaceHeld_) return;
    BotInput(world()).SetKey(KeyCode::Space, down);
    spaceHeld_ = down;
    spaceTap_ = false;
}

// Keeps a newcomer in step with the guide: the action waits until the guide shows exactly that
// step. Without a guide, or once the guide has finished, nothing is held back.
bool BotAngler::HintAllows(int step) const {
    if (!newcomer) return true;
    MainPlayer* p = Angler();
    auto* guide = p ? p->GetComponent<FirstTripGuide>() : nullptr;
    if (!guide || guide->stepsDone() >= static_cast<int>(FirstTripStep::Done)) return true;
    return guide->shown() == static_cast<FirstTripStep>(step);
}

// True means the gesture has begun, not that the press landed; LateUpdate carries it on over the
// next frames. The text in what is logged only when the click succeeds, and a null leaves it
// unlogged.
bool BotAngler::Click(const std::string& name, GameObject* element, const char* what) {
    if (!element || pointer_->busy()) return false;
    if (!pointer_->BeginClick(element)) return false;
    clicking_ = name;
    clickWhat_ = what ? what : "";
    return true;
}

// Begins a press that stays down until LetGo or Cancel. The pointer reports holding() once the
// press has landed, which StepCasting waits for.
bool BotAngler::Hold(GameObject* element) {
    if (!element || pointer_->busy()) return false;
    if (!pointer_->BeginHold(element)) return false;
    clicking_ = element->name;
    clickWhat_.clear();
    return true;
}

void BotAngler::LateUpdate() {
    if (!pointer_) pointer_ = std::make_unique<PointerDriver>(world());
    const float dt = Time::deltaTime();
    inState_ += dt;
    sinceTrip_ += dt;
    clock_ += dt;
    // A strike tap set in the last frame ends here, so Space was down for one frame.
    if (spaceTap_) HoldSpace(false);
    // A tapped key is held through one whole frame, then let go.
    if (tapping_ && ++tapFrames_ >= 2) {
        // TapKey in frame N leads to a count of 1 in N+1 and 2 in N+2, where the key goes up.
        BotInput(world()).SetKey(tapped_, false);
        tapping_ = false;
        tapFrames_ = 0;
    }
    if (dragCooldown_ > 0) dragCooldown_ -= dt;

    // Esc goes up one frame after it was pressed, and the rest of the frame is skipped so the
    // window can react before the bot looks again.
    if (escapeDown_) {
        BotInput(world()).SetKey(KeyCode::Escape, false);
        escapeDown_ = false;
        return;
    }
    if (state_ == State::Done) return;

    // One gesture at a time; a held button (cast, reel) leaves the states free to decide.
    if (pointer_->busy()) {
        PointerDriver::Result r = pointer_->Tick();
        if (r == PointerDriver::Result::Clicked && !clickWhat_.empty()) Log::Info("bot: {}", clickWhat_);
        if (r == PointerDriver::Result::Clicked) {
            // A press that lands ends the run of misses, so only blocked presses without a success
            // between them add up to three.
            misses_ = 0;
            if (clicking_ == "OkButton") ++counts.messages;
        }
        if (r == PointerDriver::Result::Missed) {
            GameObject* target = pointer_->target();
            GameObject* blocker = target ? PointerDriver::Blocker(world(), target) : nullptr;
            Log::Debug("bot: the press on '{}' did not land{}", clicking_,
                       blocker ? " ('" + blocker->name + "' is in the way)" : "");
            // Two blocked presses are put down to bad timing; the third tries to remove what is in
            // the way. A miss without a blocker is not counted.
            if (blocker && ++misses_ >= 3) {
                misses_ = 0;
                ClearWindow(blocker, target);
            }
        }
    }
    // Handled before any step, so that no step runs with the state of the previous scene.
    if (world().sceneName() != scene_) OnSceneChanged(world().sceneName());
    // Tested again because the scene change may just have ended the last trip. While another scene
    // is pending the bot does nothing.
    if (state_ == State::Done || !world().pendingScene().empty()) return;
    // A click under way blocks the steps until it is over; a held press does not, as casting and
    // reeling have to decide when to release it.
    if (pointer_->busy() && !pointer_->holding()) return;
    // A window takes precedence over the current step, and Space is released so a newcomer does
    // not go on reeling behind it.
    if (HandleInterruptions()) {
        HoldSpace(false);
        return;
    }

    switch (state_) {
        case State::Consent: StepConsent(); break;
        case State::Menu:
        case State::Map: StepMenu(); break;
        default:
            if (inLocation_) StepLocation();
            break;
    }
}

// A scene counts as a fishing location when it has a ScriptsHandler, whatever its name. Arriving
// resets the trip's own values; coming back from a location closes the trip.
void BotAngler::OnSceneChanged(const std::string& scene) {
    const bool wasInLocation = inLocation_;
    scene_ = scene;
    ReleaseInputs();
    inLocation_ = ScriptsHandler::Instance() != nullptr;
    if (inLocation_) {
        tripCasts_ = 0;
        tripCaught_ = false;
        aimOffset_ = 0;
        // Stays -1 on an ordinary trip, which is how EndTrip knows there is no quest result to
        // count.
        questTask_ = -1;
        if (GameManager* gm = GameManager::Instance();
            gm && gm->_playerData.CurrentLocationInfo.locationType == PlayerData::CCurrentLocation::Quest) {
            questTask_ = gm->_playerData.CurrentLocationInfo.taskID;
            Log::Info("bot: quest task {} of map {}", questTask_ + 1, gm->_playerData.CurrentLocationInfo.questID);
        }
        Log::Info("bot: arrived at {}", scene);
        Enter(State::Arriving);
        return;
    }
    if (wasInLocation) EndTrip();
    // EndTrip may have set Done after the last trip, and the Enter below would start the bot
    // again.
    if (state_ == State::Done) return;
    Enter(scene == "FirstScene" ? State::Consent : State::Menu);
}

void BotAngler::EndTrip() {
    ++counts.trips;
    if (GameManager* gm = GameManager::Instance(); gm && questTask_ >= 0) {
        int quest = gm->_playerData.CurrentLocationInfo.questID;
        // The task number was kept on arrival, and whether it was reached is read from the
        // player's data only now that the trip is over.
        bool done = gm->_playerData.checkIsQuestTaskReached(quest, questTask_);
        ++(done ? counts.questsDone : counts.questsFailed);
        Log::Info("bot: quest task {} of map {} {}", questTask_ + 1, quest, done ? "completed" : "not completed");
        questTask_ = -1;
    }
    sinceTrip_ = 0;
    Log::Info("bot: trip {} over: {} cast{}, {}; {}", counts.trips, tripCasts_, tripCasts_ == 1 ? "" : "s",
              tripCaught_ ? "a catch" : "no catch", Summary());
    // A maxTrips of 0 or less sets no limit. With a limit of 3, the return from the third trip
    // ends the run.
    if (maxTrips > 0 && counts.trips >= maxTrips) {
        Log::Info("bot: done after {} trips", counts.trips);
        ReleaseInputs();
        Enter(State::Done);
        if (quitWhenDone) world().Quit();
    }
}

bool BotAngler::HandleInterruptions() {
    // A player takes in the screen a few times a second, not every frame.
    if (!handlingWindow_) {
        // Looks every 0.1 s, about each sixth frame at 60 frames a second. Once a window is found
        // the test runs every frame until none is left.
        lookAround_ -= Time::deltaTime();
        if (lookAround_ > 0) return false;
        lookAround_ = 0.1f;
    }
    handlingWindow_ = FindInterruption();
    return handlingWindow_;
}

// Returns true while a window needs attention, which keeps the current step from running. Message
// boxes come first, then the level-up panel, the prize wheel and at last whatever else Esc can
// close.
bool BotAngler::FindInterruption() {
    // A message box in front: read it, press its button.
    for (MessageBox* box : world().FindObjectsOfType<MessageBox>()) {
        if (box->isClosing || box->isWaiting()) continue;
        // There is one pointer, so a held cast or reel press must be let go and finished before a
        // button can be clicked.
        if (pointer_->holding()) pointer_->LetGo();
        if (pointer_->busy()) return true;
        GameObject* ok = ActiveChild(box->gameObject, "OkButton");
        // A box whose button is not visible yet still blocks the step; the bot waits for the
        // button.
        if (!ok) return true;
        std::string what;
        if (box->messageType == MessageBox::ItemDamaged && box->itemDamageHeadline)
            what = box->itemDamageHeadline->plainText();
        else if (box->messageType == MessageBox::ItemOutOfAmount && box->itemOutHeadline)
            what = box->itemOutHeadline->plainText();
        else
            what = "message " + std::to_string(static_cast<int>(box->messageType));
        // StepStriking uses this to tell a fish lost through broken tackle from a missed strike.
        if (box->messageType == MessageBox::ItemDamaged) sawDamage_ = true;
        // The click waits until the button can be reached, for example while another panel still
        // covers it.
        if (PointerDriver::Reaches(world(), ok)) Click("OkButton", ok, ("closing the message box (" + what + ")").c_str());
        return true;
    }
    // The level-up celebration: a click anywhere takes it away.
    if (LevelUp* lu = world().FindObjectOfType<LevelUp>()) {
        if (pointer_->holding()) pointer_->LetGo();
        if (!pointer_->busy()) Click("LevelUpPanel", lu->gameObject, "level up! closing the celebration");
        return true;
    }
    if (HandleSpinner()) return true;
    // Any other window on top that the bot did not open: Esc closes it, as a player would.
    if (EscapeClose* top = EscapeClose::Top()) {
        // The landing stage's panel is the one the bot came for.
        if ((state_ == State::ToStage || state_ == State::Boarding) && top->GetComponent<BoatParkingUI>()) return false;
        if (pointer_->holding()) pointer_->LetGo();
        if (pointer_->busy()) return true;
        Log::Info("bot: closing the window '{}' with Esc", top->gameObject->name);
        BotInput(world()).SetKey(KeyCode::Escape, true);
        // LateUpdate lets the key go in the next frame. If the window is still open after that,
        // Esc is pressed again.
        escapeDown_ = true;
        return true;
    }
    return false;
}

void BotAngler::ClearWindow(GameObject* blocker, GameObject* wanted) {
    // The window each belongs to: the branch of the canvas that holds it. Within the same
    // window the cover is part of what is wanted (an opening animation): just try again.
    auto windowOf = [](GameObject* g) {
        while (g && g->transform.parent() && g->transform.parent()->parent()) g = g->transform.parent()->gameObject;
        return g;
    };
    // Climbs to the child directly below the root: for Canvas/Shop/Panel/Icon with Canvas at the
    // top that is Shop.
    GameObject* window = windowOf(blocker);
    if (!window || window == windowOf(wanted)) return;
    // A close button is preferred to an OK button. Esc is the last resort, for a window that shows
    // neither.
    for (const char* name : {"CloseButton", "OkButton"})
        if (GameObject* close = ActiveChild(window, name)) {
            std::string what = "'" + window->name + "' is in the way; closing it";
            Click(name, close, what.c_str());
            return;
        }
    Log::Info("bot: '{}' is in the way; trying Esc", window->name);
    BotInput(world()).SetKey(KeyCode::Escape, true);
    escapeDown_ = true;
}

void BotAngler::StepConsent() {
    GameObject* accept = world().Find("AcceptButton");
    if (accept && inState_ > 0.5f) Click("AcceptButton", accept, "accepting the privacy policy (first run)");
}

// True as long as a wheel exists, so the bot waits out the spin between the two clicks: the spin
// button before it starts, the window itself once it can be closed.
bool BotAngler::HandleSpinner() {
    Spinner* wheel = world().FindObjectOfType<Spinner>();
    if (!wheel) return false;
    if (pointer_->holding()) pointer_->LetGo();
    if (pointer_->busy()) return true;
    if (!wheel->isStartSpinn && wheel->SpinnButton && wheel->SpinnButton->gameObject->activeInHierarchy()) {
        if (Click("SpinButton", wheel->SpinnButton->gameObject, "the daily prize wheel: spinning it")) ++counts.spins;
    } else if (wheel->closable()) {
        std::string prize = wheel->resultText ? wheel->resultText->plainText() : "";
        Click("SpinnerWindow", wheel->gameObject, ("closing the prize wheel (" + prize + ")").c_str());
    }
    return true;
}

// Returns true when the quests own the menu in this frame, also while it only waits. False sends
// StepMenu on to an ordinary trip: no quest map set, an index out of range, no licence for that
// map or no open task left.
bool BotAngler::StepQuests() {
    GameManager* gm = GameManager::Instance();
    if (questMap < 0 || !gm || static_cast<size_t>(questMap) >= gm->gameQuests.size()) return false;
    if (!gm->_playerData.checkPlayerLicense(questMap)) return false;
    int task = QuestRules::FirstOpenTask(gm->_playerData, questMap, gm->gameQuests[static_cast<size_t>(questMap)]);
    if (task < 0) return false;
    // The list object shows whether the quest screen is open; if not, its button is pressed first.
    auto* list = world().FindObjectOfType<QuestsUI>();
    if (!list) {
        if (GameObject* quests = world().Find("QuestsButton"))
            if (Click("QuestsButton", quests, "to the quests")) Enter(State::Menu);
        return true;
    }
    if (inState_ < 1.2f) return true;  // the list selects the last task itself after a second
    // Start is pressed only when the list has the wanted map and task selected; until then each
    // pass clicks that task's button.
    if (list->quest_ID != questMap || list->task_ID != task) {
        if (QuestButton* b = list->ButtonFor(questMap, task))
            Click("QuestTask", b->gameObject,
                  ("choosing task " + std::to_string(task + 1) + " of the " + gm->gameQuests[static_cast<size_t>(questMap)].country +
                   " quest")
                      .c_str());
        return true;
    }
    if (list->startButton && Interactable(list->startButton->gameObject))
        if (Click("StartButton", list->startButton->gameObject, "starting the quest task")) Enter(State::Map);
    return true;
}

// Serves both Menu and Map and goes by what is on screen: quests first, then a place's details,
// the map, the play button and finally the way back.
void BotAngler::StepMenu() {
    if (inState_ < 0.7f || pointer_->busy()) return;  // let the menu's panels finish opening
    GameManager* gm = GameManager::Instance();
    if (!gm) return;
    if (StepQuests()) return;
    auto* details = world().FindObjectOfType<MapLocationDetails>();
    // Comes before the map test, so an open details panel is dealt with before another pin is
    // chosen.
    if (details) {
        GameObject* enter = details->buttonEnter ? details->buttonEnter->gameObject : nullptr;
        if (enter && Interactable(enter)) {
            const auto& rows = gm->locationsData;
            std::string name = details->mapId >= 0 && static_cast<size_t>(details->mapId) < rows.size()
                                   ? rows[static_cast<size_t>(details->mapId)].name
                                   : std::to_string(details->mapId);
            if (Click("Enter", enter, ("entering " + name + " (map " + std::to_string(details->mapId) + ")").c_str()))
                Enter(State::Map);
        } else if (GameObject* close = ActiveChild(details->gameObject, "CloseButton")) {
            Click("CloseButton", close, "that place is locked; closing its details");
        }
        return;
    }
    if (LocationMap* map = world().FindObjectOfType<LocationMap>()) {
        // The map gets a longer wait than the other panels, 1.2 s in place of 0.7 s.
        if (inState_ < 1.2f) return;
        std::vector<int> open;
        for (size_t i = 0; i < gm->locationsData.size(); ++i)
            if (gm->_playerData.checkPlayerLicense(static_cast<int>(i))) open.push_back(static_cast<int>(i));
        // Place 0 is the fallback when no licence is found, so the list is never empty for the
        // random pick.
        if (open.empty()) open.push_back(0);
        // The upper bound is the size of the list, so the index depends on Range leaving that
        // value out.
        int pick = open[static_cast<size_t>(Random::Range(0, static_cast<int>(open.size())))];
        GameObject* holder = ActiveChild(map->gameObject, "Pointer" + std::to_string(pick));
        if (GameObject* pin = ActiveChild(holder, "Pin")) {
            Click("Pin", pin, nullptr);
            Enter(State::Map);
        }
        return;
    }
    if (GameObject* play = world().Find("PlayButton")) {
        if (Click("PlayButton", play, "to the map")) {
            // Only the first press of Play is timed; StepLanding measures the first fish from it.
            if (playAt_ < 0) playAt_ = clock_;
            Enter(State::Menu);
        }
        return;
    }
    // Somewhere else in the menu (a panel with a back button): go back to the start menu.
    if (inState_ > 3 && Click("BackButton", world().Find("BackButton"), "back to the start menu")) Enter(State::Menu);
}

void BotAngler::StepLocation() {
    MainPlayer* p = Angler();
    // The steps below use Angler() without a test of their own and rely on this one.
    if (!p) return;
    switch (state_) {
        case State::Arriving:
            // The scene gets 1.5 s to settle. With boat set and a landing stage in the scene the
            // trip starts there, otherwise on the bank.
            if (inState_ > 1.5f) {
                if (boat && world().FindObjectOfType<BoatParking>()) {
                    Log::Info("bot: walking to the landing stage");
                    onStage_ = false;
                    Enter(State::ToStage);
                    break;
                }
                Log::Info("bot: walking to the water's edge");
                Enter(State::Walking);
            }
            break;
        case State::Walking: StepWalking(); break;
        case State::Ready: StepReady(); break;
        case State::Casting: StepCasting(); break;
        case State::Flight: StepFlight(); break;
        case State::Waiting: StepWaiting(); break;
        case State::Striking: StepStriking(); break;
        case State::Fighting: StepFighting(); break;
        case State::Landing: StepLanding(); break;
        case State::ReelingIn: StepReelingIn(); break;
        case State::Leaving: StepLeaving(); break;
        case State::ToStage: StepToStage(); break;
        case State::Boarding: StepBoarding(); break;
        case State::Rowing: StepRowing(); break;
        default: break;
    }
}

// Turns towards the water's centre, shifted by aimOffset_, and returns true once the error is
// within the tolerance. With no water to aim at, or a direction too short to measure, it also
// returns true so the caller is not stuck.
bool BotAngler::FaceWater(float toleranceDeg) {
    MainPlayer* p = Angler();
    ScriptsHandler* hub = ScriptsHandler::Instance();
    if (!p || !hub || !hub->water) return true;
    Vector3 to = hub->water->transform.position() - p->transform->position();
    Vector3 fwd = p->transform->forward();
    to.y = fwd.y = 0;
    if (glm::length(to) < 1e-3f || glm::length(fwd) < 1e-3f) return true;
    to = glm::normalize(to);
    fwd = glm::normalize(fwd);
    // The signed angle on the ground plane: facing +z with the water towards +x gives +90 degrees.
    // An offset of 30 makes that 120.
    float err = std::atan2(glm::cross(fwd, to).y, glm::dot(fwd, to)) * Mathf::Rad2Deg + aimOffset_;
    // The offset can push the angle past half a turn, so 205 becomes -155 and the bot turns the
    // shorter way.
    if (err > 180) err -= 360;
    if (err < -180) err += 360;
    if (std::fabs(err) <= toleranceDeg) {
        SetTurn(0);
        return true;
    }
    // The look axis turns a few degrees a frame at full deflection; slow down near the target.
    SetTurn(Mathf::Clamp(err / 6.f, -1.f, 1.f));
    return false;
}

void BotAngler::StepWalking() {
    MainPlayer* p = Angler();
    // The game decides when the angler stands at the water; the bot only walks until the mode
    // changes.
    if (p->playerMode == MainPlayer::READY_FISHING) {
        SetWalk(0);
        SetTurn(0);
        Log::Info("bot: at the water's edge");
        Enter(State::Ready);
        return;
    }
    if (p->playerMode != MainPlayer::IDLE) {
        // Still coming back from the last cast or catch.
        SetWalk(0);
        SetTurn(0);
        return;
    }
    // Now and then something is in the way (a tree, a rock): head off at an angle for a while.
    if (inState_ > 20 && std::fmod(inState_, 20.f) < Time::deltaTime()) {
        // The remainder by 20 is smaller than one frame's time only just after 20, 40, 60 s and so
        // on, so a new angle is drawn once per 20 s and not every frame.
        aimOffset_ = Random::Range(-70.f, 70.f);
        Log::Info("bot: the way to the water is blocked; trying {} degrees off", static_cast<int>(aimOffset_));
    }
    // Turns on the spot first and walks only when the heading is within 6 degrees.
    if (!FaceWater(6)) {
        SetWalk(0);
        return;
    }
    // Short steps with a pause: the angler only gets ready to cast when standing still.
    walkClock_ += Time::deltaTime();
    float phase = std::fmod(walkClock_, 0.6f);
    // Walks for 0.3 s of each 0.6 s and stands for the rest.
    SetWalk(phase < 0.3f ? 1.f : 0.f);
}

void BotAngler::StepReady() {
    MainPlayer* p = Angler();
    Rod* rod = p->currentRodHandle;
    if (p->playerMode == MainPlayer::IDLE) {
        Enter(State::Walking);
        return;
    }
    if (p->playerMode != MainPlayer::READY_FISHING) return;
    // A quest trip lasts as long as its task runs; the tracker's end takes the bot home.
    QuestInGame* quest = world().FindObjectOfType<QuestInGame>();
    // An ordinary trip ends after a catch or castsPerTrip casts. While a quest tracker exists
    // neither limit applies.
    if (!quest && (tripCaught_ || tripCasts_ >= castsPerTrip)) {
        Enter(State::Leaving);
        return;
    }
    // The rod must be back at rest, and 0.6 s must have passed, before the next cast.
    if (!rod || rod->rod_state != Rod::IDLE || inState_ < 0.6f) return;
    // A tighter aim than for walking, 3 degrees instead of 6, since the cast follows this heading.
    if (!FaceWater(3)) return;
    ScriptsHandler* hub = ScriptsHandler::Instance();
    GameObject* button = hub && hub->castPanel ? hub->castPanel->castButton.get() : nullptr;
    if (!button || !button->activeInHierarchy()) return;
    if (newcomer) {
        if (!HintAllows(static_cast<int>(FirstTripStep::Cast))) return;
        power_ = Random::Range(0.5f, 0.9f);
        Log::Info("bot: holding Space to cast at power {}", Fixed(power_, 2));
        // Space goes down before Enter, which leaves the key alone only when the next state is
        // Casting.
        HoldSpace(true);
        Enter(State::Casting);
        return;
    }
    power_ = Random::Range(0.55f, 0.95f);
    // If the press cannot begin, the state stays Ready and the next pass tries again with a new
    // power.
    if (Hold(button)) {
        Log::Info("bot: casting at power {}", Fixed(power_, 2));
        Enter(State::Casting);
    }
}

// Holds until the power bar reaches power_, then lets go and counts the cast. A newcomer does it
// with Space, the others with the pointer on the cast button.
void BotAngler::StepCasting() {
    ScriptsHandler* hub = ScriptsHandler::Instance();
    CastPanel* panel = hub ? hub->castPanel : nullptr;
    if (newcomer) {
        bool reached = panel && panel->isDownButton && panel->currentPower >= power_;
        // After 1.8 s the key is released anyway, so a bar that never reaches the chosen power
        // cannot hold up the trip.
        if (reached || inState_ > 1.8f) {
            HoldSpace(false);
            ++tripCasts_;
            ++counts.casts;
            Enter(State::Flight);
        }
        return;
    }
    if (!pointer_->busy()) {
        // The press never landed (something covered the button).
        Enter(State::Ready);
        return;
    }
    // The press has begun but has not landed yet.
    if (!pointer_->holding()) return;
    // Let go on the way up once the bar reaches the chosen power.
    bool reached = panel && panel->isDownButton && panel->currentPower >= power_;
    if (reached || inState_ > 1.8f) {
        pointer_->LetGo();
        ++tripCasts_;
        ++counts.casts;
        Enter(State::Flight);
    }
}

void BotAngler::StepFlight() {
    MainPlayer* p = Angler();
    Rod* rod = p->currentRodHandle;
    if (pointer_->busy()) return;
    // FISHING means the float has reached the water. The distance is for the log only.
    if (p->playerMode == MainPlayer::FISHING) {
        float d = 0;
        if (rod && rod->fishingFloat) d = glm::distance(rod->fishingFloat->transform.position(), p->transform->position());
        Log::Info("bot: the float is in the water {} m out; waiting for a bite", Fixed(d, 1));
        waitedForBite_ = 0;
        Enter(State::Waiting);
        return;
    }
    // A failed cast shows as an idle angler, or after 1.5 s as a resting rod with no throw target.
    // Failing both, 10 s is the limit.
    bool back = p->playerMode == MainPlayer::IDLE ||
                (inState_ > 1.5f && rod && rod->rod_state == Rod::IDLE && rod->throwPointDst == Vector3(0));
    if (back || inState_ > 10) {
        ++counts.failedCasts;
        // The new angle stays for the casts that follow, until another failure, a blocked walk or
        // the next trip replaces it.
        aimOffset_ = Random::Range(-35.f, 35.f);
        Log::Info("bot: the cast did not reach the water; trying again {} degrees off", static_cast<int>(aimOffset_));
        Enter(p->playerMode == MainPlayer::READY_FISHING ? State::Ready : State::Walking);
    }
}

void BotAngler::StepWaiting() {
    MainPlayer* p = Angler();
    Rod* rod = p->currentRodHandle;
    ReelRollPanel* reel = ReelPanel();
    if (p->playerMode != MainPlayer::FISHING || !rod) {
        Enter(State::Walking);
        return;
    }
    // A fish may be on without the bot's strike; the fight then starts directly.
    if (rod->fish) {
        Enter(State::Fighting);
        return;
    }
    // Kept apart from inState_, which restarts after a missed strike: the patience for one cast
    // runs on across several bites.
    waitedForBite_ += Time::deltaTime();
    if (newcomer && rod->isTake) {
        if (!HintAllows(static_cast<int>(FirstTripStep::Strike))) return;
        Log::Info("bot: the float went under! striking with Space");
        HoldSpace(true);
        // Set after HoldSpace, which clears it, and before Enter, which would otherwise release
        // the key at once.
        spaceTap_ = true;
        ++counts.bites;
        sawDamage_ = false;
        Enter(State::Striking);
        return;
    }
    if (rod->isTake) {
        if (GameObject* strike = p->ManualTakeButton.get(); strike && strike->activeInHierarchy())
            if (Click("ManualTakeButton", strike, "a bite! striking")) {
                ++counts.bites;
                // Cleared at the strike, so only a damage message that comes after it counts as
                // tackle breaking.
                sawDamage_ = false;
                Enter(State::Striking);
            }
        return;
    }
    // Set the reel once, the way a player settles in: a brisk retrieve, the drag near 80%.
    if (reel && !tuned_ && !newcomer && inState_ > 0.5f && !pointer_->busy()) {
        GameObject* root = reel->gameObject;
        // One click per pass, each followed by a return, until speed reaches 0.79 and the drag
        // lies between 0.74 and 0.86. The speed is set only with pull controls.
        if (reel->reelingType == ReelRollPanel::PULL && reel->speed < 0.79f) {
            Click("SpeedUp", ActiveChild(root, "SpeedUp"), nullptr);
            return;
        }
        if (reel->brake_value < 0.74f) {
            Click("DragUp", ActiveChild(root, "DragUp"), nullptr);
            return;
        }
        if (reel->brake_value > 0.86f) {
            Click("DragDown", ActiveChild(root, "DragDown"), nullptr);
            return;
        }
        // Stays set, so later casts keep this tuning and it is not repeated.
        tuned_ = true;
        if (reel->reelingType == ReelRollPanel::ROLL) Log::Info("bot: crank controls, drag {}", Percent(reel->brake_value));
        else Log::Info("bot: reel speed {}, drag {}", Percent(reel->speed), Percent(reel->brake_value));
    }
    if (waitedForBite_ > noBiteSeconds && !pointer_->busy()) {
        // An open drag lets nothing come back: close it a little first.
        if (reel && reel->brake_value < 0.3f) {
            Click("DragUp", ActiveChild(reel->gameObject, "DragUp"), nullptr);
            return;
        }
        Log::Info("bot: nothing biting for {} s; reeling in", static_cast<int>(waitedForBite_));
        ++counts.reelIns;
        Enter(State::ReelingIn);
    }
}

void BotAngler::StepStriking() {
    MainPlayer* p = Angler();
    Rod* rod = p->currentRodHandle;
    // The hook-up is looked for before the pointer test, so it is noticed even while the click is
    // still finishing.
    if (rod && rod->fish) {
        ++counts.hooked;
        Log::Info("bot: fish on!");
        fightWarned_ = false;
        lastLoad_ = 0;
        Enter(State::Fighting);
        return;
    }
    if (pointer_->busy()) return;
    if (sawDamage_) {
        // Worn-out tackle gave way the moment the fish took.
        ++counts.hooked;
        ++counts.losses;
        Log::Info("bot: lost the fish as it was hooked");
    } else if (inState_ > 1.5f) {
        ++counts.missedStrikes;
        Log::Info("bot: missed the strike");
    } else {
        return;
    }
    // After a miss the float may still be in the water; then the wait goes on without a new cast.
    Enter(p->playerMode == MainPlayer::FISHING ? State::Waiting : State::Walking);
}

void BotAngler::StepFighting() {
    MainPlayer* p = Angler();
    Rod* rod = p->currentRodHandle;
    ReelRollPanel* reel = ReelPanel();
    // Tested before the fish pointer, so a fish that has reached the bank is not counted as lost
    // if the rod no longer holds it.
    if (p->playerMode == MainPlayer::SHOW_FISH_HAND || p->playerMode == MainPlayer::SHOW_FISH_PLAYER ||
        (rod && rod->rod_state == Rod::GETFISH)) {
        if (pointer_->holding()) pointer_->LetGo();
        Log::Info("bot: the fish is at the bank; landing it");
        Enter(State::Landing);
        return;
    }
    if (!rod || !rod->fish) {
        if (pointer_->holding()) pointer_->LetGo();
        ++counts.losses;
        Log::Info("bot: lost the fish");
        Enter(p->playerMode == MainPlayer::FISHING ? State::Waiting : State::Walking);
        // A new wait begins; the time spent before the bite does not count towards noBiteSeconds.
        waitedForBite_ = 0;
        return;
    }
    if (!reel) return;
    if (inState_ > 240 && !fightWarned_) {
        fightWarned_ = true;
        Log::Warn("bot: this fight has lasted {} s", static_cast<int>(inState_));
    }
    if (newcomer) {
        // As the hint says: reel, and let go while a warning blinks.
        bool warned = Warningsinfo::isLineWarning || Warningsinfo::isRodWarning || Warningsinfo::isReelWarning;
        WorkReel(!warned);
        return;
    }
    // How close the gear is to its limits: 1 is where the line, rod or reel starts to suffer.
    const FightLoads& shown = reel->shownLoads();
    // The worst of the three decides, with rod and reel scaled so that 0.8 counts as 1. Tension
    // 0.6, rod 0.72 and reel 0.4 give 0.6, 0.9 and 0.5, so the load is 0.9.
    float load = std::max({shown.lineTension, shown.rodLoad / 0.8f, shown.reelLoad / 0.8f});
    lastLoad_ = load;
    int drag = 0;
    // Between 0.55 and 0.85 the bot goes on with what it is doing, so it does not switch back and
    // forth around a single limit. Above 0.85 it stops reeling, below 0.55 it reels.
    bool wantReel = pointer_->holding();
    if (load > 0.85f) {
        wantReel = false;
        if (reel->brake_value > 0.35f) drag = -1;
    } else if (load < 0.55f) {
        wantReel = true;
        if (load < 0.3f && reel->brake_value < 0.75f) drag = +1;
    }
    GameObject* root = reel->gameObject;
    if (drag != 0 && dragCooldown_ <= 0) {
        // The reel press has to end before the drag button can be clicked; the click follows in a
        // later frame, while the load still asks for it.
        if (pointer_->holding()) {
            pointer_->LetGo();
            return;
        }
        if (pointer_->busy()) return;
        GameObject* button = ActiveChild(root, drag < 0 ? "DragDown" : "DragUp");
        // Worked out for the log only, taking a click as 5 points: from 80% one step down reads
        // 75%. The button makes the real change.
        float next = Mathf::Clamp01(reel->brake_value + 0.05f * static_cast<float>(drag));
        std::string what = drag < 0 ? "easing the drag to " + Percent(next) + " (load " + Fixed(load, 2) + ")"
                                    : "tightening the drag to " + Percent(next);
        // At most one drag click per 0.25 s; in between the bot goes on reeling or resting.
        if (Click(drag < 0 ? "DragDown" : "DragUp", button, what.c_str())) dragCooldown_ = 0.25f;
        return;
    }
    WorkReel(wantReel);
}

// Starts, keeps up or stops the retrieve, and is called each frame. A newcomer uses Space, pull
// controls use the reel button, and roll controls use the crank.
void BotAngler::WorkReel(bool reeling) {
    ReelRollPanel* reel = ReelPanel();
    if (!reel) return;
    if (newcomer) {
        HoldSpace(reeling);
        return;
    }
    if (!reeling) {
        if (pointer_->holding()) pointer_->LetGo();
        return;
    }
    GameObject* root = reel->gameObject;
    if (reel->reelingType != ReelRollPanel::ROLL) {
        if (!pointer_->busy()) Hold(ActiveChild(root, "ReelButton"));
        return;
    }
    // The crank: press on the wheel and go round its rim at a brisk, steady pace.
    if (!pointer_->busy()) {
        GameObject* wheel = ActiveChild(root, "CrankWheel");
        if (wheel && Hold(wheel)) {
            // Taken when the press begins: the circle runs at 35% of the wheel's shorter side, so
            // 200 by 160 gives a radius of 56.
            Rect r = RectTransform::Of(wheel)->screenRect();
            crankCentre_ = r.center();
            crankRadius_ = 0.35f * std::min(r.width, r.height);
            crankAngle_ = 0;
        }
        return;
    }
    // The crank turns only after the press has landed.
    if (!pointer_->holding()) return;
    crankAngle_ += 400.f * Time::deltaTime();  // 80 degrees per 0.2 s: 80% of full speed
    float a = crankAngle_ * Mathf::Deg2Rad;
    // Angle 0 points along +y and a quarter turn along +x, hence sine before cosine.
    pointer_->MoveHeld(crankCentre_ + crankRadius_ * Vector2(std::sin(a), std::cos(a)));
}

void BotAngler::StepLanding() {
    MainPlayer* p = Angler();
    auto* panel = world().FindObjectOfType<CatchFishInfoPanel>();
    if (!panel) {
        if (p->playerMode == MainPlayer::IDLE || p->playerMode == MainPlayer::READY_FISHING) {
            // landedWeight_ is above 0 only after Sell or Release was clicked, so it tells a
            // finished catch from a fish that escaped. The catch is counted here, once the panel
            // has gone and the angler is free again.
            if (landedWeight_ > 0) {
                ++counts.catches;
                (sold_ ? counts.sold : counts.released)++;
                tripCaught_ = true;
                landedWeight_ = 0;
            } else {
                ++counts.losses;
                Log::Info("bot: the fish got away at the bank");
            }
            Enter(State::Walking);
        } else if (inState_ > 30) {
            Log::Warn("bot: no catch panel {} s after the landing began", static_cast<int>(inState_));
            // Back to Fighting, which looks at the angler and rod afresh and picks the right
            // state.
            Enter(State::Fighting);
        }
        return;
    }
    // Recorded once per run, and logged only if the bot itself pressed Play.
    if (firstFishAt_ < 0) {
        firstFishAt_ = clock_;
        if (playAt_ >= 0) Log::Info("bot: first fish landed {} s after pressing Play", Fixed(firstFishAt_ - playAt_, 1));
    }
    // The choice has already been clicked, or a gesture is still running; a second click must not
    // follow.
    if (landedWeight_ > 0 || pointer_->busy()) return;
    if (panel->viewStage != CatchFishInfoPanel::Done || !panel->sellButton || !panel->sellButton->IsInteractable())
        return;
    if (inState_ < 0.5f) return;
    const float kg = panel->fishWeight;
    // A fish of exactly releaseBelowKg is sold.
    const bool sell = kg >= releaseBelowKg;
    GameObject* button = ActiveChild(panel->gameObject, sell ? "SellButton" : "ReleaseButton");
    std::string what = "landed " + Fixed(kg, 2) + " kg, " + (sell ? "selling" : "releasing");
    if (Click(sell ? "SellButton" : "ReleaseButton", button, what.c_str())) {
        landedWeight_ = kg;
        sold_ = sell;
    }
}

void BotAngler::StepReelingIn() {
    MainPlayer* p = Angler();
    Rod* rod = p->currentRodHandle;
    // A fish can still take the bait on the way in, which turns the retrieve into a fight.
    if (rod && rod->fish) {
        Enter(State::Fighting);
        return;
    }
    if (p->playerMode != MainPlayer::FISHING || !rod || rod->rod_state == Rod::IDLE) {
        if (pointer_->holding()) pointer_->LetGo();
        Enter(State::Walking);
        return;
    }
    WorkReel(true);
    if (inState_ > 90) {
        Log::Warn("bot: the rig does not come back; giving up reeling");
        if (pointer_->holding()) pointer_->LetGo();
        // Without this reset StepWaiting would find its patience used up and send the bot straight
        // back to reeling.
        waitedForBite_ = 0;
        Enter(State::Waiting);
    }
}

// Only presses the key; LateUpdate counts the frames and releases it.
void BotAngler::TapKey(KeyCode key) {
    BotInput(world()).SetKey(key, true);
    tapped_ = key;
    tapping_ = true;
}

namespace {
// Null when the scene has no stage. Of two at the same distance the first found is kept.
BoatParking* NearestStage(World& w, Vector3 from) {
    BoatParking* best = nullptr;
    float bestDistance = 0;
    for (BoatParking* s : w.FindObjectsOfType<BoatParking>()) {
        float d = glm::distance(s->transform->position(), from);
        if (!best || d < bestDistance) best = s, bestDistance = d;
    }
    return best;
}
}  // namespace

void BotAngler::StepToStage() {
    MainPlayer* p = Angler();
    BoatParking* stage = NearestStage(world(), p->transform->position());
    // Also the way out when the angler gets stuck: after 60 s the trip goes on from the bank.
    if (!stage || inState_ > 60) {
        SetWalk(0);
        SetTurn(0);
        Log::Info("bot: no way onto the landing stage; fishing from the bank ({})", Describe());
        Enter(State::Walking);
        return;
    }
    // The stage has opened its panel, which is the sign that the angler has arrived.
    if (stage->uiCurrentPanel) {
        SetWalk(0);
        SetTurn(0);
        Log::Info("bot: on the landing stage");
        Enter(State::Boarding);
        return;
    }
    // Along the bank to the foot of the stage, then out along its deck: the straight way
    // would cross the water.
    Transform* foot = stage->transform->parent();
    Vector3 target = stage->spawnPlayerTerrain->position();
    // Heads for the foot until it is within 1.2 on the ground plane. onStage_ then stays true, or
    // walking out along the deck would turn the angler back to the foot.
    if (foot && !onStage_) {
        Vector3 d = foot->position() - p->transform->position();
        d.y = 0;
        if (glm::length(d) < 1.2f) onStage_ = true;
        else target = foot->position();
    }
    Vector3 to = target - p->transform->position();
    Vector3 fwd = p->transform->forward();
    to.y = fwd.y = 0;
    if (glm::length(to) < 1e-3f) return;
    float err = std::atan2(glm::cross(glm::normalize(fwd), glm::normalize(to)).y, glm::dot(glm::normalize(fwd), glm::normalize(to))) *
                Mathf::Rad2Deg;
    // Errors up to 4 degrees are left alone, and 6 or more give full turn. Below 20 degrees the
    // angler walks while turning: at 12 it does both.
    SetTurn(std::fabs(err) > 4 ? Mathf::Clamp(err / 6.f, -1.f, 1.f) : 0.f);
    SetWalk(std::fabs(err) < 20 ? 1.f : 0.f);
}

void BotAngler::StepBoarding() {
    ScriptsHandler* hub = ScriptsHandler::Instance();
    if (hub && hub->BoardObject) {
        Log::Info("bot: in the boat; rowing out");
        ++counts.boatTrips;
        Enter(State::Rowing);
        return;
    }
    MainPlayer* p = Angler();
    BoatParking* stage = NearestStage(world(), p->transform->position());
    // No stage, a closed panel or 20 s without a boat ends the attempt, and the trip continues on
    // the bank.
    if (!stage || !stage->uiCurrentPanel || inState_ > 20) {
        Log::Info("bot: no boat to be had; fishing from the bank");
        Enter(State::Walking);
        return;
    }
    if (pointer_->busy() || inState_ < 0.5f) return;
    GameObject* panel = stage->uiCurrentPanel.get();
    // The licence comes first: while BuyVisit is visible it is handled, and a later pass finds
    // UseBoatButton.
    if (GameObject* buy = ActiveChild(panel, "BuyVisit")) {
        GameManager* gm = GameManager::Instance();
        if (gm && gm->_playerData.playerGoldCoins < BoatRules::kOneVisitPrice) {
            Log::Info("bot: too few gold coins for a boat licence; fishing from the bank");
            // The click goes on after the change to Walking, because LateUpdate advances the
            // pointer in whatever state the bot is.
            if (GameObject* close = ActiveChild(panel, "CloseButton")) Click("CloseButton", close, "closing the landing stage");
            Enter(State::Walking);
            return;
        }
        Click("BuyVisit", buy, "a boat licence for this visit");
    }
    else if (GameObject* use = ActiveChild(panel, "UseBoatButton"))
        Click("UseBoatButton", use, "boarding the boat");
}

void BotAngler::StepRowing() {
    ScriptsHandler* hub = ScriptsHandler::Instance();
    if (!hub || !hub->BoardObject) {
        Enter(State::Walking);
        return;
    }
    // Rows straight ahead for 12 s to get away from the stage.
    if (inState_ < 12) {
        SetWalk(1);
        return;
    }
    SetWalk(0);
    // V is tapped until the game reports that the boat is no longer being steered; only then does
    // the fishing start.
    if (hub->isBoatControlPlayer) {
        TapKey(KeyCode::V);
        return;
    }
    Log::Info("bot: out on the lake; stopping to fish");
    Enter(State::Walking);
}

void BotAngler::StepLeaving() {
    // A boat goes back to its stage first, the angler with it.
    if (ScriptsHandler* hub = ScriptsHandler::Instance(); hub && hub->BoardObject && !tapping_) {
        // Not pressed again while a tap is running, so the key gets its release before the next
        // try.
        TapKey(KeyCode::R);
        return;
    }
    MainPlayer* p = Angler();
    if (p->playerMode == MainPlayer::IDLE) return;  // the pointer is looking around; stand still
    if (pointer_->busy() || inState_ < 0.5f) return;
    // The trip is not closed here: OnSceneChanged does that once the location has been left.
    if (GameObject* leave = world().Find("LeaveButton"))
        Click("LeaveButton", leave, tripCaught_ ? "a fish in the bag; back to the map" : "no luck here; back to the map");
}

}  // namespace lakeside
