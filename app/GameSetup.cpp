/*
 * Brings the game up in a fixed order: random seed, data folder and preferences store, content,
 * window templates and scenes, the long-lived objects, then the server connection and the optional
 * sign-in and bot. Start reports a failing data folder, store or content to its caller, while a
 * bad settings.json or a server that will not start is only logged and the game goes on.
 * LoadFirstScene needs the scenes that Start registers, and Shutdown saves the profile and stops
 * the server that StartOnline may have started.
 */
#include "app/GameSetup.h"

#include "app/BotAngler.h"
#include "app/CodeSignIn.h"
#include "ads/AdsManager.h"
#include "app/desktop/DemoScene.h"
#include "fishing/FishingTemplates.h"
#include "progression/HelpPanel.h"
#include "progression/PrizePool.h"
#include "progression/ProgressionTemplates.h"
#include "settings/GameSettings.h"
#include "world/FirstScene.h"
#include "world/GameIcons.h"
#include "world/MainScene.h"
#include "world/MapGeography.h"
#include "world/WorldContent.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/CatalogLoader.h"
#include "core/ContentError.h"
#include "core/GameManager.h"
#include "localisation/LanguageManager.h"
#include "online/PrivateTournamentManager.h"
#include "online/ServerManager.h"
#include "platform/json/JsonCodec.h"
#include "online/OnlineTemplates.h"
#include "server/EmbeddedServer.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/World.h"
#include "platform/services/DataDirectory.h"
#include "platform/services/DeviceId.h"
#include "platform/services/ProjectLinks.h"
#include "platform/services/SystemBrowser.h"
#include "platform/store/PlayerPrefs.h"

namespace lakeside {

namespace fs = std::filesystem;

GameSetup::GameSetup() = default;
// PlayerPrefs holds a plain pointer to the store owned here, so it is detached before the store is
// destroyed. The comparison leaves it alone when another store has been put in use since.
GameSetup::~GameSetup() {
    if (PlayerPrefs::store() == store_.get()) PlayerPrefs::Use(nullptr);
}

// An override or the environment variable is returned unchecked, even if the folder does not
// exist. Otherwise the places around the executable are tried: for /opt/game/bin/lakeside these
// are /opt/game/bin/content, /opt/game/content and /opt/game/share/lakeside/content. A folder
// counts only if it holds "catalog".
std::string GameSetup::FindContentDir(const std::string& override) {
    if (!override.empty()) return override;
    if (const char* env = std::getenv("LAKESIDE_CONTENT_DIR"); env && *env) return env;
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        for (fs::path candidate : {exe.parent_path() / "content", exe.parent_path().parent_path() / "content",
                                   exe.parent_path().parent_path() / "share" / "lakeside" / "content"})
            if (fs::exists(candidate / "catalog", ec)) return candidate.string();
    }
#ifdef LAKESIDE_SOURCE_CONTENT
    return LAKESIDE_SOURCE_CONTENT;
#else
    return "content";
#endif
}

bool GameSetup::Start(World& world, const Options& options, std::string& error) {
    // Seeding comes before everything else, so that whatever draws random numbers during the
    // set-up repeats too.
    if (options.seed) Random::InitState(*options.seed);

    dataDir_ = DataDirectory::Resolve(options.dataDir);
    if (!DataDirectory::Ensure(dataDir_, error)) return false;
    try {
        store_ = PreferencesStore::Open((fs::path(dataDir_) / "preferences.db").string());
    } catch (const StoreError& e) {
        error = e.what();
        return false;
    }
    PlayerPrefs::Use(store_.get());

    contentDir_ = FindContentDir(options.contentDir);
    Catalogs catalogs;
    try {
        catalogs = CatalogLoader::Load(contentDir_);
        MapGeography::Load(contentDir_);
        // Needs the catalogs while they are still here: they are moved into the GameManager
        // further down.
        PrizePool::Use(contentDir_, catalogs);
    } catch (const ContentError& e) {
        error = std::string("the game content cannot be used: ") + e.what();
        return false;
    }
    Log::Info("content from {}, data in {}", contentDir_, dataDir_);

    // Templates first: the game-state object looks its windows up when it wakes.
    RegisterProgressionTemplates();
    RegisterOnlineTemplates();
    RegisterFishingTemplates();
    DemoScene::Register(world);
    world.RegisterScene("FirstScene", [](World& w) { FirstScene::Build(w); });
    world.RegisterScene("MainScene", [](World& w) { MainScene::Build(w); });

    LanguageManager::Spawn(world, contentDir_);
    GameObject* state = world.CreateObject("GameManager");
    auto* gm = state->AddComponent<GameManager>(std::move(catalogs));
    gm->_playerData.deviceIdentifier = DeviceId::Get();
    RegisterGameIcons(*gm);
    RegisterWorldContent(world, contentDir_);
    HelpPanel::Spawn(world);
    GameSettings::Spawn(world);
    AdsManager::Spawn(world);
    ApplyFileLinks();
    StartOnline(world, options);
    // The sign-in object waits by itself for the account service, so it can be created before any
    // connection is up.
    if (!options.signInCode.empty()) CodeSignIn::Spawn(world, options.signInCode);
    if (options.bot) {
        BotAngler* bot = BotAngler::Spawn(world);
        bot->maxTrips = options.botTrips;
        bot->newcomer = options.botNewcomer;
        bot->boat = options.botBoat;
        bot->questMap = options.botQuest;
        bot_ = bot;
        Log::Info("bot angler on{}", options.botTrips > 0 ? " for " + std::to_string(options.botTrips) + " trips" : "");
    }
    return true;
}

namespace {
// Settings the player (or an operator) keeps beside the profile, e.g. {"server":"http://host:3000"}.
struct FileSettings {
    std::string server;
    std::string serverCa;  // a certificate authority file for an https server of its own
    // The project's page (rate, share, follow) and the tutorial video page; empty keeps the build's.
    std::string projectPage;
    std::string tutorialPage;
    LK_FIELDS(server, serverCa, projectPage, tutorialPage)
};

// A missing file is normal and gives empty fields, which callers take as "not set". Text that does
// not parse is logged and treated the same way, so a typing mistake does not stop the game.
FileSettings ReadSettings(const std::string& dataDir) {
    std::ifstream in(fs::path(dataDir) / "settings.json");
    if (!in) return {};
    std::stringstream text;
    text << in.rdbuf();
    try {
        return json::FromText<FileSettings>(text.str());
    } catch (const JsonError& e) {
        Log::Error("settings.json in {} is not valid ({}); using the defaults", dataDir, e.what());
        return {};
    }
}
}  // namespace

void GameSetup::ApplyFileLinks() {
    FileSettings file = ReadSettings(dataDir_);
    ProjectLinks& links = ProjectLinks::Current();
    // Each pair ties a setting to the link it replaces, as pointers, so that the assignment below
    // changes the shared ProjectLinks itself.
    for (auto [value, target] : {std::pair{&file.projectPage, &links.projectPage}, std::pair{&file.tutorialPage, &links.tutorialPage}}) {
        if (value->empty()) continue;
        if (SystemBrowser::IsWebAddress(*value)) *target = *value;
        else Log::Error("settings.json: \"{}\" is not a web address; keeping {}", *value, *target);
    }
}

// The address comes from the options, then settings.json, then a server started in this process.
// The certificate authority is chosen separately by the same order, so an address from the command
// line can go with a serverCa from the file. When the built-in server fails, serverUrl_ stays
// empty and no online objects are created.
void GameSetup::StartOnline(World& world, const Options& options) {
    if (options.offline) {
        ServerManager::defaultServerUrl.clear();
        Log::Info("offline: no game server");
        return;
    }
    FileSettings file = ReadSettings(dataDir_);
    serverUrl_ = options.serverUrl.empty() ? file.server : options.serverUrl;
    ServerManager::defaultServerCa = options.serverCa.empty() ? file.serverCa : options.serverCa;
    if (serverUrl_.empty()) {
        std::string why;
        auto url = server::EmbeddedServer::Start((fs::path(dataDir_) / "server.db").string(), why, contentDir_);
        if (!url) {
            Log::Error("cannot start the built-in game server ({}); playing offline", why);
            return;
        }
        serverUrl_ = *url;
        // Remembered so that Shutdown stops only a server started here, not one reached by
        // address.
        embedded_ = true;
        Log::Info("built-in game server at {}", serverUrl_);
    }
    ServerManager::defaultServerUrl = serverUrl_;
    world.CreateObject("ServerManager")->AddComponent<ServerManager>();
    world.CreateObject("PrivateTournamentManager")->AddComponent<PrivateTournamentManager>();
}

// Loads the first of these names that is registered and ignores the rest; if none is, nothing is
// loaded.
void GameSetup::LoadFirstScene(World& world) {
    for (const char* name : {"FirstScene", "MainScene", DemoScene::kLake})
        if (world.HasScene(name)) {
            world.LoadScene(name);
            return;
        }
}

// The profile is saved before the server stops. Clearing embedded_ means a second call does not
// stop the server again.
void GameSetup::Shutdown() {
    if (GameManager* gm = GameManager::Instance()) gm->SavePlayerPrefs();
    if (embedded_) server::EmbeddedServer::Stop();
    embedded_ = false;
}

}  // namespace lakeside
