/*
 * Brings up the game on a virtual display and takes it down again. Start goes in a fixed order: X
 * server, environment variables, game setup, then the desktop backend that opens the window.
 * EnterLocation and Shot need a Start that returned Ready.
 */
#include "support/GameWindow.h"

#include <algorithm>
#include <cstdlib>

#include "core/GameManager.h"

namespace lakeside::test {

GameWindow::Outcome GameWindow::Start(uint64_t seed, float quitAfterSeconds, std::string& error) {
    // The virtual screen is at least 1280x720: an 800x600 window still gets "1280x720x24".
    const std::string screen = std::to_string(std::max(width, 1280)) + "x" + std::to_string(std::max(height, 720)) + "x24";
    // Matches the exact text XvfbServer sets; rewording it there would turn skipped tests into
    // failed ones.
    if (!x_.Start(error, screen)) return error == "Xvfb is not installed" ? Outcome::NoXvfb : Outcome::Failed;
    // Both variables must be in place before Init below opens the window.
    setenv("DISPLAY", x_.display().c_str(), 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);  // no sound card on test machines

    GameSetup::Options options;
    options.dataDir = dir_.path().string();
    options.offline = true;
    options.seed = seed;
    if (newcomerBot) {
        options.bot = true;
        options.botTrips = 1;
        options.botNewcomer = true;
    }
    if (!setup_.Start(world_, options, error)) return Outcome::Failed;
    started_ = true;
    DesktopOptions desk;
    desk.dataDir = setup_.dataDir();
    desk.contentDir = setup_.contentDir();
    desk.quitAfterSeconds = quitAfterSeconds;
    desk.vsync = false;
    desk.width = width;
    desk.height = height;
    backend_ = std::make_unique<DesktopBackend>(world_, desk);
    return backend_->Init(error) ? Outcome::Ready : Outcome::Failed;
}

GameWindow::~GameWindow() {
    // Shutdown runs only if setup succeeded, and while the backend still exists.
    if (started_) setup_.Shutdown();
    backend_.reset();  // the window goes before the world it draws
}

void GameWindow::EnterLocation(int mapID, int weather, int day) {
    GameManager* gm = GameManager::Instance();
    auto& trip = gm->_playerData.CurrentLocationInfo;
    trip.mapID = mapID;
    trip.locationType = PlayerData::CCurrentLocation::Normal;
    if (weather >= 0) trip.weatherType = static_cast<PlayerData::CCurrentLocation::WeatherType>(weather);
    if (day >= 0) trip.dayType = static_cast<PlayerData::CCurrentLocation::DayType>(day);
    // mapID is used directly as an index, so it must be within locationsData.
    world_.LoadScene(gm->locationsData[static_cast<size_t>(mapID)].sceneName);
}

bool GameWindow::Shot(const std::string& folder, const std::string& file, std::string& error) {
    return backend_->SaveScreenshot(folder + "/" + file, error);
}

const char* GameWindow::PictureFolder() { return std::getenv("LAKESIDE_SCREENSHOT_DIR"); }

}  // namespace lakeside::test
