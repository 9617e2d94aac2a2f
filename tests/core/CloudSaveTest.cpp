/*
 * Drives the cloud-save object against a games service controlled by the test, to pin down when it
 * may read, apply and write the saved copy. StandInService holds each read until the test calls
 * Answer, so the state can be checked while a restore is still pending, and it keeps every
 * committed text. The FORCE_LOAD preference carries the outcome between scene starts: while it is
 * 0 a signed-in start reads the copy, and once it is 1 the start writes the profile instead. The
 * last test calls ProfileCheck directly, without a service.
 */
#include <gtest/gtest.h>

#include "core/CloudSaveManager.h"
#include "core/ProfileCheck.h"
#include "platform/json/JsonCodec.h"
#include "support/CoreFixture.h"

using namespace lakeside;

namespace {

// A games service whose answers the test gives by hand.
struct StandInService : IGamesService {
    // Registration lasts exactly as long as the object, so no pointer to it stays registered after
    // the test that owns it.
    StandInService() { Register(this); }
    ~StandInService() { Unregister(this); }
    bool signedIn = true;
    bool openOk = true;
    // Read callbacks not yet answered, oldest first.
    std::vector<ReadDone> reads;
    std::vector<std::string> commits;
    bool IsSignedIn() const override { return signedIn; }
    void Authenticate(SignInDone done) override { done(signedIn ? SignInStatus::Success : SignInStatus::Failed); }
    std::string UserId() const override { return "0123456789abcdef01234567"; }
    std::string UserDisplayName() const override { return "Ann"; }
    // Opening answers at once, inside the call, unlike reading, which waits for Answer.
    void OpenSavedGame(const std::string& name, OpenDone done) override { done(openOk, SavedGame{name}); }
    void ReadSavedGame(const SavedGame&, ReadDone done) override { reads.push_back(std::move(done)); }
    void CommitSavedGame(const SavedGame& g, const std::string& data, const std::string& description,
                         CommitDone done) override {
        // rfind with position 0 can match only at the start, so this is a prefix test; whatever
        // follows the prefix is free to vary.
        EXPECT_EQ(description.rfind("Saved playerdata json ", 0), 0u);
        commits.push_back(data);
        done(true, g);
    }
    void DeleteSavedGame(const std::string&, DeleteDone done) override { done(true); }
    // Answers the oldest pending read. The callback is moved out and erased before it runs, so a
    // callback that starts another read does not disturb the one being executed. at() throws if
    // nothing is pending, which exposes a read that was never made.
    void Answer(bool ok, const std::string& data) {
        auto done = std::move(reads.at(0));
        reads.erase(reads.begin());
        done(ok, data);
    }
};

class CloudSave : public test::CoreFixture {
protected:
    // Being a member, the service is built and registered before SetUp makes the game.
    StandInService service;
    // The object made by the latest EnterScene; a further call replaces the pointer without
    // destroying the earlier object.
    CloudSaveManager* cloud = nullptr;
    GameObject* cover = nullptr;

    void SetUp() override {
        CoreFixture::SetUp();
        MakeGame();
        Step(0.001f);
    }
    // The scene start of the cloud-save object.
    void EnterScene() {
        // The cover starts hidden, so finding it active later proves that the cloud-save object
        // showed it. It is assigned before Step so that it is in place for the object's first
        // frame.
        cover = world->CreateObject("Cover");
        cover->SetActive(false);
        cloud = world->CreateObject("CloudSaveManager")->AddComponent<CloudSaveManager>();
        cloud->LoadingSavedDataMaskPanel = cover;
        Step(0.02f);
    }
    // A missing key reads as 0, the same as a restore not yet settled.
    int ForceLoad() { return store->GetInt("FORCE_LOAD", 0); }

    // A cloud copy: another player's progress, as its own game wrote it.
    std::string CloudCopy() {
        // Works on a copy, so the running profile is untouched. The added rod joins the starter
        // rod, giving two after a restore, and the time of 5 is there to be noticed if a restore
        // wrongly takes it over.
        PlayerData other = pd();
        other.playerName = "Анна";
        other.playerSilverCoins = 4321;
        other.playerLevel = 3;
        other.PlayerRods.push_back({1, 1, 7, 60, false});
        other.PlayerLicense.push_back({1, "Germany"});
        other.PlayerQuest.push_back({0, 1, true});
        other.PlayerPersonalRecords.push_back({1, 2.5f, 1, 0});
        other.currentTimeUnix = 5;
        return json::ToText(other);
    }
};

}  // namespace

TEST_F(CloudSave, TheFirstSignInRestoresTheCopyStoresEveryKeyAndKeepsTheRunningState) {
    // These three values belong to the running game and differ from those in the cloud copy or
    // would be lost with a plain overwrite; they are checked again after the restore.
    pd().currentTimeUnix = 1'800'000'000;
    pd().CurrentLocationInfo.mapID = 2;
    pd().PlayerMessges.push_back({});
    EnterScene();
    EXPECT_TRUE(cover->activeSelf());
    EXPECT_TRUE(service.commits.empty());  // nothing written before the restore settles
    EXPECT_EQ(ForceLoad(), 0);

    // The callback runs inside Answer, so the results can be checked without another Step.
    service.Answer(true, CloudCopy());
    EXPECT_FALSE(cover->activeSelf());
    EXPECT_EQ(ForceLoad(), 1);
    EXPECT_EQ(pd().playerName, "Анна");
    EXPECT_EQ(pd().playerSilverCoins, 4321);
    EXPECT_EQ(pd().PlayerRods.size(), 2u);
    EXPECT_EQ(pd().playerID, service.UserId());
    // The running state stays, and so do the catalogs.
    EXPECT_EQ(pd().currentTimeUnix, 1'800'000'000);
    EXPECT_EQ(pd().CurrentLocationInfo.mapID, 2);
    EXPECT_EQ(pd().PlayerMessges.size(), 1u);
    // Compares addresses, not contents: the restored profile must still refer to the game
    // manager's own catalogs.
    EXPECT_EQ(&pd().catalogs(), static_cast<const Catalogs*>(gm));
    // Every stored key at once, in UTF-8.
    EXPECT_NE(Stored("PlayerData").find("\"playerName\":\"Анна\""), std::string::npos);
    EXPECT_NE(Stored("PlayerRods").find("\"uniqueId\":7"), std::string::npos);
    EXPECT_NE(Stored("PlayerLicence").find("Germany"), std::string::npos);
    EXPECT_NE(Stored("PlayerQuests").find("\"isReched\":true"), std::string::npos);
    EXPECT_NE(Stored("PlayerPersonalRecords").find("\"weight\":2.5"), std::string::npos);

    // The next scene start writes the profile and reads nothing.
    EnterScene();
    // FORCE_LOAD is now 1, so the same scene start that read before takes the writing path.
    EXPECT_TRUE(service.reads.empty());
    ASSERT_EQ(service.commits.size(), 1u);
    EXPECT_NE(service.commits[0].find("Анна"), std::string::npos);
}

TEST_F(CloudSave, AFailedReadOrOpenSettlesNothingAndWritesNothing) {
    // With the open refused, no read is queued, so the first Answer below belongs to the second
    // scene start.
    service.openOk = false;
    EnterScene();
    EXPECT_FALSE(cover->activeSelf());  // hidden when the open fails too
    EXPECT_EQ(ForceLoad(), 0);

    service.openOk = true;
    EnterScene();
    service.Answer(false, "");
    EXPECT_FALSE(cover->activeSelf());
    EXPECT_EQ(cloud->statusText, "Blad zaladowanie danych");
    EXPECT_EQ(ForceLoad(), 0);
    EnterScene();  // tries again, and still writes nothing over the cloud copy
    EXPECT_TRUE(service.commits.empty());
    service.Answer(true, "");  // an empty slot settles it
    EXPECT_EQ(ForceLoad(), 1);
}

TEST_F(CloudSave, AnUnusableCopyIsRefusedAndTheLocalProfileKept) {
    pd().playerSilverCoins = 50;
    pd().playerID = service.UserId();  // the identity sign-in gives
    // Taken after playerID is set; otherwise the ID assigned at sign-in would make the texts
    // differ although the copy was refused.
    std::string local = json::ToText(pd());
    PlayerData broken = pd();
    broken.PlayerRods[0].uniqueId = 4;  // the starter rod is gone
    // The first copy has a number where the rods belong; the second is well formed but breaks a
    // profile rule. Both must end in the same refusal.
    for (const std::string& copy : {std::string("{\"PlayerRods\":7}"), json::ToText(broken)}) {
        // Makes each round start with a read, whatever the round before left in the flag.
        PlayerPrefs::SetInt("FORCE_LOAD", 0);
        EnterScene();
        service.Answer(true, copy);
        EXPECT_EQ(cloud->statusText, "The saved game cannot be used") << copy;
        EXPECT_EQ(json::ToText(pd()), local);
        EXPECT_FALSE(cover->activeSelf());
    }
}

TEST_F(CloudSave, NotSignedInReadsAndWritesNothing) {
    service.signedIn = false;
    // With the flag at 1 a signed-in start would write, so the empty commits list shows that the
    // failed sign-in stops it.
    PlayerPrefs::SetInt("FORCE_LOAD", 1);
    EnterScene();
    EXPECT_TRUE(service.reads.empty());
    EXPECT_TRUE(service.commits.empty());
    EXPECT_EQ(cloud->statusText, "Sign-in did not succeed");
}

TEST(ProfileCheckTest, RefusesWhatTheRulesCannotRunOn) {
    Catalogs c;
    // Two rods make 0 and 1 the known rod types, so the case with type 2 is unknown. Likewise the
    // three level entries end at level 2, so level 3 is out of range.
    c.gameRods.resize(2);
    c.LevelsExp = {0, 100, 200};
    PlayerData good;
    for (auto* list : {&good.PlayerRods}) list->push_back({0, 1, 0, 100, true});
    good.PlayerReels = {{0, 1, 0, 100, true}};
    good.PlayerLines = {{0, 150, 0, 100, true}};
    good.PlayerHooks = {{0, 1, 0, 100, true}};
    good.PlayerFloats = {{0, 1, 0, 100, true}};
    good.PlayerBaits = {{0, 1, 0, 100, true}};
    // The unspoiled profile has to pass first, or the cases below could be refused for a reason
    // they do not name.
    EXPECT_EQ(ProfileCheck::Problem(good, c), "");
    struct Case {
        const char* what;
        void (*spoil)(PlayerData&);
    } cases[] = {
        {"no starter", [](PlayerData& p) { p.PlayerReels.clear(); }},
        {"wear", [](PlayerData& p) { p.PlayerLines[0].wear = 101; }},
        {"amount", [](PlayerData& p) { p.PlayerHooks[0].Ilosc = -1; }},
        {"unknown rod", [](PlayerData& p) { p.PlayerRods.push_back({2, 1, 3, 100, false}); }},
        {"twin ids", [](PlayerData& p) { p.PlayerRods.push_back({1, 1, 0, 100, false}); }},
        {"level", [](PlayerData& p) { p.playerLevel = 3; }},
        {"coins", [](PlayerData& p) { p.playerGoldCoins = -5; }},
    };
    for (auto& k : cases) {
        // A fresh copy for each case, so exactly one thing is wrong at a time. The twin rod, for
        // example, repeats ID 0 of the starter rod.
        PlayerData p = good;
        k.spoil(p);
        EXPECT_NE(ProfileCheck::Problem(p, c), "") << k.what;
    }
}
