/*
 * Fills the panel for one map location, sells its licence and starts the trip there. Start hides
 * the map's items, writes the texts and pictures, and sets off two repeating timers that change
 * the proposed weather and day stage. CheckLevelAndLicense decides between the enter button and
 * the licence offer, and runs again after a purchase. EnterToLocation copies the weather and day
 * stage then proposed into the player's trip and loads the scene. Close waits for its delay before
 * the panel is destroyed and the map's items return.
 */
#include "world/MapLocationDetails.h"

#include <string>

#include "core/GameManager.h"
#include "fishing/ScriptsHandler.h"
#include "equipment/BuyButton.h"
#include "localisation/LanguageManager.h"
#include "platform/anim/Animator.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "gameui/MessageBox.h"
#include "world/LocationMap.h"
#include "world/MapLocationPointer.h"

namespace lakeside {

namespace {

std::string Upper(const std::string& s) { return LanguageManager::ToUpper(s); }

// Null without a game manager or for an id outside the catalog, and callers must test for it. The
// pointer reaches into the manager's vector, so methods look the row up afresh instead of storing
// it. The negative test precedes the cast, which would turn -1 into a huge index.
const LocationsData* Row(int mapId) {
    GameManager* gm = GameManager::Instance();
    if (!gm || mapId < 0 || size_t(mapId) >= gm->locationsData.size()) return nullptr;
    return &gm->locationsData[size_t(mapId)];
}

// Prefers the Text on the child named "Label" and otherwise takes one found among the button's
// children. A null button is ignored.
void SetLabel(Button* b, const std::string& text) {
    if (!b) return;
    if (Transform* t = b->transform->Find("Label"))
        if (auto* label = t->gameObject->GetComponent<Text>()) {
            label->text = text;
            return;
        }
    if (auto* label = b->gameObject->GetComponentInChildren<Text>(true)) label->text = text;
}

}  // namespace

const char* MapLocationDetails::DayLabelKey(int day) {
    switch (day) {
        case Sunset: return "SUNSET";
        case Noon: return "NOON";
        case Dusk: return "DUSK";
        default: return "NOON";
    }
}

void MapLocationDetails::Start() {
    // A map assigned beforehand is kept; otherwise it is looked up among the parents.
    if (!mainScene) mainScene = gameObject->GetComponentInParent<LocationMap>();
    const LocationsData* row = Row(mapId);
    if (!mainScene || !row) {
        if (!row) Log::Error("map details asked for map {}, which the catalog does not have", mapId);
        // Leaving here, before the map's items are hidden, means nothing has to be shown again.
        world().Destroy(gameObject);
        return;
    }
    // DestroyByTime reverses this, so the panel should go away through Close.
    mainScene->showHideMapItems(false);
    if (bacgroundImage) bacgroundImage->sprite = row->locationMapPanelImage;
    if (nameText) nameText->text = Upper(GameManager::Instance() ? GameManager::Instance()->LocationName(mapId) : row->name);
    if (descText) descText->text = GameManager::GetText(row->desc_language_key);
    // Only the text is set here; CheckLevelAndLicense decides whether it is visible.
    if (unlockLevelInfoText)
        unlockLevelInfoText->text = row->priceLicenceSilver <= 0
                                        ? std::string()
                                        : GameManager::GetText("UNLOCK_LEVEL_BUY_LICENSE") + " " + std::to_string(row->levelReq);
    CheckLevelAndLicense();
    WeatcherChange();
    DayStageChange();
    putFishIcons();
}

// Can be called repeatedly: it sets the controls from the player's current licence and level. With
// a licence the offer is hidden and entering is enabled; without one it is the other way round.
void MapLocationDetails::CheckLevelAndLicense() {
    GameManager* gm = GameManager::Instance();
    const LocationsData* row = Row(mapId);
    if (!gm || !row) return;
    const PlayerData& pd = gm->_playerData;
    Image* enterImage = buttonEnter ? buttonEnter->GetComponent<Image>() : nullptr;
    if (pd.checkPlayerLicense(mapId)) {
        if (unlockLevelInfoText) unlockLevelInfoText->gameObject->SetActive(false);
        if (buyLicensePanel) buyLicensePanel->SetActive(false);
        if (buttonEnter) buttonEnter->interactable = true;
        SetLabel(buttonEnter, Upper(GameManager::GetText("ENTER")));
        if (enterImage && buttonEnterSprites.size() > 1) enterImage->sprite = buttonEnterSprites[1];
        return;
    }
    bool levelShort = pd.playerLevel < row->levelReq;
    if (unlockLevelInfoText) unlockLevelInfoText->gameObject->SetActive(levelShort);
    // The level holds back the silver purchase alone. At level 3 with 5 required, button 0 is
    // locked while button 1, for gold, stays open.
    if (buyButtons[0]) buyButtons[0]->isLocked = levelShort;
    if (buyButtons[1]) buyButtons[1]->isLocked = false;
    if (buyLicensePanel) buyLicensePanel->SetActive(true);
    if (buttonEnter) buttonEnter->interactable = false;
    SetLabel(buttonEnter, Upper(GameManager::GetText("LICENSE_NEEDED")));
    if (enterImage && !buttonEnterSprites.empty()) enterImage->sprite = buttonEnterSprites[0];
    if (buyButtons[0]) buyButtons[0]->SetValue(row->priceLicenceSilver);
    if (buyButtons[1]) buyButtons[1]->SetValue(row->priceLicenceGold);
}

// Picks a weather, shows its sprite if there is one, and schedules itself again after 5 seconds.
void MapLocationDetails::WeatcherChange() {
    weatherType = Random::Range(0, 2);  // rain and storm are never proposed
    if (buttonWeatherImage && size_t(weatherType) < weatherSprites.size())
        buttonWeatherImage->sprite = weatherSprites[size_t(weatherType)];
    Invoke(5.f, [this] { WeatcherChange(); });
}

void MapLocationDetails::DayStageChange() {
    // Once the player has picked a stage, the pending call ends here without scheduling another,
    // which stops the automatic cycle.
    if (changeManualDayStage) return;
    // The timer steps down and wraps from Sunset to Dusk, the opposite direction to NextDayStage.
    dayType = dayType == Sunset ? Dusk : dayType - 1;
    if (timeText) timeText->text = GameManager::GetText(DayLabelKey(dayType));
    Invoke(10.f, [this] { DayStageChange(); });
}

void MapLocationDetails::NextDayStage() {
    // Steps up, and goes to Sunset from Dusk or from a value outside the range.
    dayType = dayType >= Dusk || dayType < Sunset ? Sunset : dayType + 1;
    if (timeText) timeText->text = GameManager::GetText(DayLabelKey(dayType));
    changeManualDayStage = true;
}

void MapLocationDetails::putFishIcons() {
    GameManager* gm = GameManager::Instance();
    const LocationsData* row = Row(mapId);
    if (!gm || !row || !fishShowContent) return;
    // Runs before the new icons are added, so it acts on what the container held earlier.
    ScriptsHandler::TruncateContainer(fishShowContent.get());
    for (int id : row->ShowFishIdIcons) {
        GameObject* icon = fishShowImagePrefab.Instantiate(&fishShowContent->transform);
        if (!icon) continue;
        // The picture belongs on the child named "Fish" if there is one, else on the icon itself.
        // An id outside gameFish leaves the icon with the prefab's own picture.
        Transform* pic = icon->transform.Find("Fish");
        Image* img = pic ? pic->gameObject->GetComponent<Image>() : icon->GetComponent<Image>();
        if (img && id >= 0 && size_t(id) < gm->gameFish.size()) img->sprite = gm->gameFish[size_t(id)].image;
    }
}

std::string MapLocationDetails::CoinsNeededText(int coinsType, int missing) {
    std::string text = GameManager::GetText(coinsType == 1 ? "NEED_MORE_GOLD_COINS" : "NEED_MORE_SILVER_COINS");
    // Replaces the first marker: with 150 missing, "{0}" becomes "150". A text without the marker
    // is returned unchanged.
    if (auto at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, std::to_string(missing));
    return text;
}

// Type 1 pays in gold and 0 in silver; other values do nothing. Silver checks the level before the
// coins, so a player short of both is told about the level. A silver price of 500 against 350
// coins reports 150 missing.
void MapLocationDetails::BuyLicense(int coinsType) {
    GameManager* gm = GameManager::Instance();
    const LocationsData* row = Row(mapId);
    if (!gm || !row) return;
    PlayerData& pd = gm->_playerData;
    int price;
    if (coinsType == 1) {
        if (pd.playerGoldCoins < row->priceLicenceGold) {
            // Say what is missing rather than let the press go unanswered.
            gm->BuildMessage(MessageBox::NoMoreCoins, CoinsNeededText(1, row->priceLicenceGold - pd.playerGoldCoins));
            return;
        }
        price = row->priceLicenceGold;
    } else if (coinsType == 0) {
        if (pd.playerLevel < row->levelReq) {
            gm->BuildMessage(MessageBox::LevelRequired, std::to_string(row->levelReq));
            return;
        }
        if (pd.playerSilverCoins < row->priceLicenceSilver) {
            gm->BuildMessage(MessageBox::NoMoreCoinsAddCoins,
                             CoinsNeededText(0, row->priceLicenceSilver - pd.playerSilverCoins));
            return;
        }
        price = row->priceLicenceSilver;
    } else {
        return;
    }
    // The licence is added only after the payment has succeeded.
    if (!pd.SubCoins(coinsType, price)) return;
    pd.AddLicense(mapId, row->name);
    // Needs the new licence in place, since it reads it back to switch the panel to its enter
    // state; the pointer on the map is then told too.
    CheckLevelAndLicense();
    if (mapLocationPointer) mapLocationPointer->CheckLicenseAndUnlock();
}

void MapLocationDetails::EnterToLocation() {
    GameManager* gm = GameManager::Instance();
    const LocationsData* row = Row(mapId);
    if (!gm || !row) return;
    // A reference, so these writes go straight into the player's data. They come before LoadScene
    // so that the trip is complete when the scene is requested.
    auto& trip = gm->_playerData.CurrentLocationInfo;
    trip.mapID = mapId;
    trip.locationType = PlayerData::CCurrentLocation::Normal;
    trip.dayType = static_cast<PlayerData::CCurrentLocation::DayType>(dayType);
    trip.weatherType = static_cast<PlayerData::CCurrentLocation::WeatherType>(weatherType);
    SetLabel(buttonEnter, Upper(GameManager::GetText("LOADING")));
    if (!world().LoadScene(row->sceneName)) Log::Error("map {} names the scene '{}', which is not registered", mapId, row->sceneName);
}

void MapLocationDetails::Close() {
    if (auto* anim = GetComponent<Animator>()) anim->SetTrigger("Close");
    // The delay leaves time for the closing animation, and applies even when there is no Animator.
    Invoke(0.6f, [this] { DestroyByTime(); });
}

void MapLocationDetails::DestroyByTime() {
    if (mainScene) mainScene->showHideMapItems(true);
    world().Destroy(gameObject);
}

}  // namespace lakeside
