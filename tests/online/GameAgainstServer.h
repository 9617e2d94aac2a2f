#pragma once
// The real game, in this process, against a real server with a clock the test sets; with
// LAKESIDE_SCREENSHOT_DIR set and a display, in a real window that saves the screens' pictures.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <thread>

#include "app/GameSetup.h"
#include "app/desktop/DesktopBackend.h"
#include "core/GameManager.h"
#include "online/ServerManager.h"
#include "platform/engine/World.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Text.h"
#include "server/ServerFixture.h"

namespace lakeside::test {

class GameAgainstServer : public ServerFixture {
protected:
    std::unique_ptr<World> world;
    GameSetup setup;
    std::unique_ptr<DesktopBackend> desk;
    std::string shots;

    void TearDown() override {
        if (world) setup.Shutdown();
        desk.reset();
        world.reset();
        ServerFixture::TearDown();
    }

    void StartGame() {
        world = std::make_unique<World>();
        GameSetup::Options o;
        o.dataDir = dir.file("game");
        o.serverUrl = url();
        o.seed = 3;
        std::string error;
        ASSERT_TRUE(setup.Start(*world, o, error)) << error;
        GameManager::Instance()->_playerData.spinner = int(now.load());  // no prize wheel over the screens
        // The device agrees with the test server's clock, so its answers count.
        if (ServerManager* sm = ServerManager::Instance()) sm->localClock = [this] { return now.load(); };
        if (const char* d = std::getenv("LAKESIDE_SCREENSHOT_DIR"); d && *d && DesktopBackend::Available(error)) {
            shots = d;
            std::filesystem::create_directories(shots);
            DesktopOptions opts;
            opts.width = 1920;
            opts.height = 1080;
            opts.vsync = false;
            desk = std::make_unique<DesktopBackend>(*world, opts);
            ASSERT_TRUE(desk->Init(error)) << error;
        } else {
            EventSystem::Install(*world)->SetScreenSize(1920, 1080);
        }
        PlayerPrefs::SetString("PrivatePolicy", "Accept");
        world->LoadScene("MainScene");
    }
    PlayerData& pd() { return GameManager::Instance()->_playerData; }
    void Frame() {
        if (desk) desk->StepAndDraw(1.f / 60.f);
        else world->Step(1.f / 60.f);
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
    }
    bool StepUntil(const std::function<bool()>& done, int frames = 900) {
        for (int i = 0; i < frames && !done(); ++i) Frame();
        return done();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    void Shot(const std::string& name) {
        if (!desk) return;
        // The daily free spin is another screen's picture.
        if (GameObject* wheel = world->Find("SpinnerWindow")) world->Destroy(wheel);
        Frames(40);
        std::string error;
        EXPECT_TRUE(desk->SaveScreenshot((std::filesystem::path(shots) / name).string(), error)) << error;
    }
    template <class T>
    T* Find() {
        return world->FindObjectOfType<T>();
    }
    static std::string TextOf(Text* t) { return t ? t->plainText() : std::string(); }
};


}  // namespace lakeside::test
