/*
 * Sets up the small world the fight tests run in: a catalog with two entries for each kind of
 * tackle, a preferences store in a temporary folder, physics, a lake bank, and the panels and
 * angler made from templates. SetUp comes first, because Build instantiates the templates
 * registered there and adds its objects to the world made there. Build leaves a rod in hand,
 * CastOut brings the rig to the water, and HookFish puts a fish on that rod. Time moves only when
 * a test steps the world, in frames of 1/64 s.
 */
#include "FightScene.h"

#include "core/LevelManager.h"
#include "core/GameManager.h"
#include "core/Inventory.h"
#include "fishing/FishingTemplates.h"
#include "platform/engine/Random.h"
#include "platform/engine/Template.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Canvas.h"
#include "support/TestBank.h"

namespace lakeside::test {

void StandInFish::Awake() {
    controlPoint = world().CreateObject("FishControlPoint");
    controlPoint->transform.SetPosition(transform->position());
}

void StandInFish::OnDestroy() {
    // The control point is an object of its own in the world, so it has to be removed along with
    // the fish.
    if (controlPoint) world().Destroy(controlPoint.get());
}

void StandInFish::ConnectToHook(GameObject* body) {
    transform->SetPosition(body->transform.position());
    // The line pulls on the control point, not on the fish's transform, so both have to start at
    // the hook.
    controlPoint->transform.SetPosition(body->transform.position());
}

namespace {

Catalogs TestCatalog() {
    Catalogs c;
    GameRods rod;
    rod.name = "Test Rod";
    rod.model = "rod_universal";
    rod.maxRange = 30;
    rod.strength = 10;
    // Id 1 copies id 0, so a test can own a second piece beside the starter one and change that
    // entry alone, as the bullet-proof rod test does.
    c.gameRods = {rod, rod};
    GameReels reel;
    reel.model = "reel_spinning";
    reel.strength = 8;
    c.gameReels = {reel, reel};
    GameLines line;
    line.model = "line_mono";
    line.strength = 3;
    c.gameLines = {line, line};
    GameHooks hook;
    hook.model = "hook_bait";
    hook.weightFishAccept = {0, 12};
    c.gameHooks = {hook, hook};
    GameFloats fl;
    fl.model = "float_waggler";
    c.gameFloats = {fl, fl};
    GameBaits worm;
    worm.model = "bait_earthworm";
    worm.acceptFishId = {0};
    worm.efficacy = 100;
    GameBaits lure;
    lure.model = "lure_spoon";
    lure.isNaturalBait = false;
    lure.acceptFishId = {0};
    lure.efficacy = 100;
    lure.typeOfLure = GameBaits::TypeLure::Crankbait;
    c.gameBaits = {worm, lure};
    GameFish fish;
    fish.name = "Test Fish";
    fish.model = {"test/fish"};
    c.gameFish = {fish};
    c.LevelsExp = {0, 50, 80};
    c.LevelsRankingPoints = {0, 1, 2};
    c.fishLocation.resize(1);
    c.gameQuests.resize(1);
    c.locationsData.resize(1);
    return c;
}

}  // namespace

void FightScene::SetUp() {
    RegisterFishingTemplates();
    // The name equals the catalog fish's model, which is how a strike comes to produce a
    // StandInFish.
    Template::Register(Template("test/fish", [](World& w, Transform*) {
        GameObject* g = w.CreateObject("TestFish");
        g->AddComponent<StandInFish>();
        return g;
    }));
    Random::InitState(11);
    store = PreferencesStore::Open(dir.file("preferences.db"));
    PlayerPrefs::Use(store.get());
    world = std::make_unique<World>();
    world->AddSystem(std::make_unique<PhysicsWorld>());
    InputSystem::Install(*world);
}

void FightScene::TearDown() {
    // The world goes first, while PlayerPrefs still has a store to write to; only then is the
    // store detached and closed.
    world.reset();
    PlayerPrefs::Use(nullptr);
    store.reset();
}

void FightScene::Build(bool spinning) {
    gm = world->CreateObject("GameManager")->AddComponent<GameManager>(TestCatalog());

    BuildTestBank(*world, kWater);

    GameObject* canvas = world->CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    GameObject* hubObject = world->CreateObject("ScriptsHandler");
    auto* level = hubObject->AddComponent<LevelManager>();
    hub = hubObject->AddComponent<ScriptsHandler>();

    castPanel = Template::Find("CastPanel").Instantiate(&canvas->transform)->GetComponent<CastPanel>();
    Template::Find("ReelRollPanel").Instantiate(&canvas->transform);
    Template::Find("TakePanelContainer").Instantiate(&canvas->transform);
    GameObject* angler = Template::Find("MainPlayer").Instantiate();
    angler->transform.localPosition = Vector3(0, 0.9f, 4);
    player = angler->GetComponent<MainPlayer>();
    Step(1.f);
    if (spinning) {
        pd().PlayerBaits[0].isActive = false;
        // Bait id 1 is the spoon: 5 pieces, unique id 77, condition 100, active. ReLoadRod then
        // rebuilds the rig with it in place of the worm.
        pd().PlayerBaits.push_back({1, 5, 77, 100, true});
        player->ReLoadRod();
        Step(1.f);
    }
    // Packs that last, so a lost fish does not also use up the starter pieces.
    for (int category : {3, 4, 5})
        pd().WithList(category, [](auto& list) {
            // Lists 3, 4 and 5 hold hooks, floats and baits; the lure's 5 pieces become 50 here
            // too.
            for (auto& it : list) it.Ilosc = 50;
        });
    OnlyFish(1.f);
}

void FightScene::Step(float seconds) {
    // Rounds to the nearest whole frame: 0.1 s is 6.4 frames and runs 6, and less than half a
    // frame runs none.
    int n = static_cast<int>(seconds / kFrame + 0.5f);
    for (int i = 0; i < n; ++i) world->Step(kFrame);
}

void FightScene::CastOut(float power) {
    // A failed ASSERT here leaves CastOut only; the calling test carries on after it.
    ASSERT_TRUE(StepUntil([&] { return player->playerMode == MainPlayer::READY_FISHING; }, 3.f));
    castPanel->OutPower = power;
    ASSERT_TRUE(StepUntil([&] { return rod() && rod()->rod_state == Rod::FISHING; }, 10.f));
    // The bite panel comes with the first step in the water.
    Step(0.05f);
}

void FightScene::OnlyFish(float weight) { hub->levelManager->normalFish = {{0, {weight, weight}}}; }

void FightScene::PlaceRig(Vector3 floatAt, Vector3 baitAt) {
    Rod* r = rod();
    for (auto [body, at] : {std::pair{r->fishingFloat.get(), floatAt}, std::pair{r->fishingBait.get(), baitAt}}) {
        body->transform.SetPosition(at);
        // The body gets the same target as the transform, so the next physics step does not work
        // from the old place.
        if (auto* rb = body->GetComponent<Rigidbody>()) rb->MovePosition(at);
    }
    r->virtual_rope_point = floatAt;
}

StandInFish* FightScene::HookFish(float weight) {
    Rod* r = rod();
    r->isTake = true;
    r->fishTakeID = 0;
    r->fishTakeWeight = weight;
    r->TakeFish();
    // Null when the strike left no fish on the rod, so a test that needs the fish has to check the
    // result.
    return r->fish ? r->fish->GetComponent<StandInFish>() : nullptr;
}

int FightScene::ActiveUid(int category) const { return Inventory::getUniqueIdActiveItem(GameManager::Instance()->_playerData, static_cast<ItemCategory>(category)); }

PlayerData::CItem* FightScene::Owned(int category, int uid) {
    // The result points into the profile's own list: writes through it change the profile, and
    // adding or removing items can invalidate it, so look the item up again afterwards. It stays
    // null for an unknown id.
    PlayerData::CItem* found = nullptr;
    pd().WithList(category, [&](auto& list) {
        for (auto& it : list)
            if (it.uniqueId == uid) found = &it;
    });
    return found;
}

}  // namespace lakeside::test
