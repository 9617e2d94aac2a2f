/*
 * Builds a small lake around one angler and gives the tests shortcuts into the middle of a catch.
 * SetUp registers the templates, opens a throwaway preferences store and assembles world, game
 * manager, bank, canvas, hub and player in that order, since later objects are made from the
 * templates and catalogs set up before them. Tests then advance time through Step, hook a fish by
 * writing the rod's state directly, and read the panel or the remaining gear. Player data lives in
 * the game manager, so the helpers are usable only between SetUp and TearDown.
 */
#include "FishScene.h"

#include "core/LevelManager.h"
#include "fishing/FishingTemplates.h"
#include "progression/ProgressionTemplates.h"
#include "platform/engine/Random.h"
#include "platform/engine/Template.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Canvas.h"
#include "support/TestBank.h"

namespace lakeside::test {

namespace {

Catalogs TestCatalog() {
    Catalogs c;
    GameRods rod;
    rod.model = "rod_universal";
    rod.maxRange = 30;
    rod.strength = 10;
    c.gameRods = {rod};
    GameReels reel;
    reel.model = "reel_spinning";
    reel.strength = 8;
    c.gameReels = {reel};
    GameLines line;
    line.model = "line_mono";
    line.strength = 3;
    c.gameLines = {line};
    GameHooks hook;
    hook.model = "hook_bait";
    // The range reaches past the species' 10 kg maximum, so the hook covers the heaviest fish as
    // well.
    hook.weightFishAccept = {0, 12};
    c.gameHooks = {hook};
    GameFloats fl;
    fl.model = "float_waggler";
    c.gameFloats = {fl};
    GameBaits worm;
    worm.model = "bait_earthworm";
    // Id 0 is the index of the single entry in gameFish, the same id HookFish and OpenPanel pass.
    worm.acceptFishId = {0};
    c.gameBaits = {worm};
    GameFish fish;
    fish.name = "Test Fish";
    fish.name_language_key = "TEST_FISH";
    fish.model = {"test/fish_small", "test/fish_big"};
    fish.ModelTypeWeight = {2};
    fish.speciesExp = 40;
    fish.speciesCoins = 4;
    fish.maxGameWeight = 10;
    fish.image = Sprite("fish/0");
    fish.weightLengthCurve = AnimationCurve({{0, 0}, {10, 10}});
    c.gameFish = {fish};
    // Levels far apart, so rewards land in the purse without a level-up in between.
    c.LevelsExp = {0, 100000, 200000};
    c.LevelsRankingPoints = {0, 1, 2};
    c.fishLocation.resize(1);
    c.gameQuests.resize(1);
    c.locationsData.resize(1);
    return c;
}

}  // namespace

void FishScene::SetUp() {
    RegisterProgressionTemplates();  // the record toast
    RegisterFishingTemplates();
    CatchFishInfoPanel::RegisterTemplate();
    // A fixed seed makes the random swings and jumps repeat from run to run.
    Random::InitState(5);
    store = PreferencesStore::Open(dir.file("preferences.db"));
    PlayerPrefs::Use(store.get());
    world = std::make_unique<World>();
    world->AddSystem(std::make_unique<PhysicsWorld>());
    InputSystem::Install(*world);

    Catalogs catalog = TestCatalog();
    // This must come before the next statement, which moves the catalog into the game manager and
    // leaves nothing dependable here to register from.
    Fish::RegisterTemplates(catalog.gameFish);
    gm = world->CreateObject("GameManager")->AddComponent<GameManager>(std::move(catalog));

    BuildTestBank(*world, kWater);

    GameObject* canvas = world->CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    GameObject* hubObject = world->CreateObject("ScriptsHandler");
    hubObject->AddComponent<LevelManager>();
    hub = hubObject->AddComponent<ScriptsHandler>();
    hub->catchFishInfoPanelPrefab = Template::Find(CatchFishInfoPanel::kTemplate);
    hub->waterPluskPrefab = Template::Find(Fish::kSplash);

    Template::Find("ReelRollPanel").Instantiate(&canvas->transform);
    Template::Find("TakePanelContainer").Instantiate(&canvas->transform);
    GameObject* angler = Template::Find("MainPlayer").Instantiate();
    angler->transform.localPosition = Vector3(0, 0.9f, 4);
    player = angler->GetComponent<MainPlayer>();
    Step(1.f);
    // Packs that last, so a landing never runs a piece out.
    for (int category : {2, 3, 4, 5})
        pd().WithList(category, [](auto& list) {
            for (auto& it : list) it.Ilosc = 50;
        });
}

// The world goes first, so objects being destroyed still find the store in place. PlayerPrefs then
// drops its raw pointer before the store itself is freed; the other way round it would point at a
// dead object.
void FishScene::TearDown() {
    world.reset();
    PlayerPrefs::Use(nullptr);
    store.reset();
}

void FishScene::Step(float seconds) {
    // Rounds to the nearest whole frame: 0.05 s is 3.2 frames and runs 3, 0.1 s is 6.4 and runs 6.
    // Anything under half a frame runs none.
    int n = static_cast<int>(seconds / kFrame + 0.5f);
    for (int i = 0; i < n; ++i) world->Step(kFrame);
}

// Skips the cast and the bite by setting the state they would leave behind, then calls the rod's
// own CatchFish. The result is null when there is no rod, no bait on it, or CatchFish produced no
// fish, so callers assert on it first.
Fish* FishScene::HookFish(float weight, Vector3 at) {
    Rod* r = rod();
    if (!r || !r->fishingBait) return nullptr;
    r->rod_state = Rod::FISHING;
    player->playerMode = MainPlayer::FISHING;
    // Bait and float are moved together with the rope point below, so the rig does not start out
    // stretched between two places. Either body may be missing or lack a rigidbody.
    for (GameObject* body : {r->fishingBait.get(), r->fishingFloat.get()}) {
        if (!body) continue;
        body->transform.SetPosition(at);
        if (auto* rb = body->GetComponent<Rigidbody>()) rb->MovePosition(at);
    }
    r->virtual_rope_point = at;
    r->isTake = true;
    r->fishTakeID = 0;
    r->fishTakeWeight = weight;
    r->CatchFish();
    return r->fish ? r->fish->GetComponent<Fish>() : nullptr;
}

CatchFishInfoPanel* FishScene::Panel() const {
    GameObject* canvas = world->Find("Canvas");
    // An object marked destroyed may still hang under the canvas, so both the panel and its object
    // are checked before one counts as open.
    for (auto* p : canvas->GetComponentsInChildren<CatchFishInfoPanel>(true))
        if (!p->IsDestroyed() && !p->gameObject->IsDestroyed()) return p;
    return nullptr;
}

CatchFishInfoPanel* FishScene::OpenPanel(float weight) {
    hub->ShowFishCatchPanel(0, weight);
    return Panel();
}

// Reads the active pack, or the first one when none is active. An empty list gives -1, which
// cannot be confused with a pack that has run down to 0.
int FishScene::BaitsLeft() const {
    for (auto& b : pd().PlayerBaits)
        if (b.isActive) return b.Ilosc;
    return pd().PlayerBaits.empty() ? -1 : pd().PlayerBaits[0].Ilosc;
}

int FishScene::LineLeft() const {
    for (auto& l : pd().PlayerLines)
        if (l.isActive) return l.Ilosc;
    return pd().PlayerLines.empty() ? -1 : pd().PlayerLines[0].Ilosc;
}

}  // namespace lakeside::test
