/*
 * Builds the map panel and the place details card in code and registers both as templates.
 * LocationMap::Build paints the map, sets one pin per entry in the game manager's location data
 * and hands each pin the details template; pressing a pin calls its MapLocationPointer, and the
 * card's buttons call its MapLocationDetails. Whatever should vanish while a card is open is
 * collected in contentItems, which showHideMapItems switches on and off. The templates must be
 * registered before a panel is built, since the builders look each other up by name.
 */
#include "world/LocationMap.h"

#include <string>
#include <vector>

#include "core/GameManager.h"
#include "equipment/BuyButton.h"
#include "localisation/LanguageManager.h"
#include "platform/engine/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/HorizontalLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "gameui/FloatingValue.h"
#include "gameui/UiKit.h"
#include "world/MainScene.h"
#include "world/MapArt.h"
#include "world/MapLocationDetails.h"
#include "world/MapLocationPointer.h"

namespace lakeside {

namespace {

using A = UiKit::Anchor;
using P = UiKit::Palette;

// Letters, not bytes, of a UTF-8 text.
size_t Utf8Length(const std::string& s) {
    // Counts the bytes that start a character by skipping continuation bytes, whose top two bits
    // are 10. "É" is two bytes, 0xC3 0x89, and only the first is counted.
    size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

// One cell of the details card's fish row. The picture is 104 wide on a 112 backing, which leaves
// a rim of 4 all round.
GameObject* BuildFishIcon(World&, Transform* parent) {
    GameObject* cell = UiKit::Box(parent, "FishIcon", {0, 0}, {112, 112});
    UiKit::Rect(&cell->transform, "Back", {0, 0}, {112, 112}, P::Row);
    UiKit::Icon(&cell->transform, "Fish", Sprite(""), {0, 0}, {104, 104})->preserveAspect = true;
    return cell;
}

// Creates the card's widgets and stores pointers to them in MapLocationDetails, which has to fill
// in the texts and pictures left blank here. Left half: picture and fish row; right half: name,
// description, weather, time of day, licence purchase and the enter button.
GameObject* BuildDetails(World& w, Transform* parent) {
    GameObject* root = UiKit::Fill(parent, "LocationDetails");
    UiKit::Backdrop(&root->transform);
    auto* details = root->AddComponent<MapLocationDetails>();
    GameObject* card = UiKit::Panel(&root->transform, "Card", {1500, 860});
    Transform* c = &card->transform;
    UiKit::Animate(root, 0.5f);

    Image* picture = UiKit::Rect(c, "Picture", {-370, 60}, {700, 560}, Color(1, 1, 1, 1), Sprite(""));
    picture->preserveAspect = true;
    details->bacgroundImage = picture;
    Text* name = UiKit::Label(c, "Name", "", 54, {370, 340}, {680, 80}, TextAnchor::MiddleLeft);
    name->fontStyle = Text::FontStyle::Bold;
    details->nameText = name;
    Text* desc = UiKit::Label(c, "Description", "", 26, {370, 180}, {680, 220}, TextAnchor::UpperLeft, P::TextDim);
    details->descText = desc;

    GameObject* fish = UiKit::Box(c, "Fish", {-370, -300}, {700, 116});
    auto* row = fish->AddComponent<HorizontalLayoutGroup>();
    row->spacing = 8;
    details->fishShowContent = fish;
    // Looked up when the card is built, so "Panel/FishIcon" must be registered by then.
    details->fishShowImagePrefab = Template::Find("Panel/FishIcon");

    // The button handlers outlive this function, so they capture a Ref and test it before each
    // call instead of keeping the raw pointer.
    Ref<MapLocationDetails> self(details);
    Button* weather = UiKit::MakeButton(c, "Weather", "", {180, 20}, {130, 130}, nullptr, UiKit::ButtonStyle::Flat, A::Center, " ");
    details->buttonWeatherImage = UiKit::Icon(&weather->gameObject->transform, "Icon", Sprite("icon/weather_clear"), {0, 0}, {110, 110});
    UiKit::LocLabel(c, "WeatherCaption", "WEATHER", 22, {180, -62}, {200, 34}, TextAnchor::MiddleCenter, true, P::TextDim);
    Button* day = UiKit::MakeButton(
        c, "DayStage", "", {470, 20}, {300, 90}, [self] { if (self) self->NextDayStage(); }, UiKit::ButtonStyle::Secondary,
        A::Center, " ");
    // Points at the day button's own label, so writing timeText changes the caption on the button.
    details->timeText = day->gameObject->GetComponentInChildren<Text>(true);
    UiKit::LocLabel(c, "DayCaption", "TIME_OF_DAY", 22, {470, -62}, {300, 34}, TextAnchor::MiddleCenter, true, P::TextDim);

    GameObject* buy = UiKit::Box(c, "BuyLicense", {370, -170}, {680, 150});
    UiKit::LocLabel(&buy->transform, "Caption", "BUY_LICENSE", 26, {0, 56}, {680, 36}, TextAnchor::MiddleCenter, true);
    // The slot in buyButtons and the number given to BuyLicense go together: 0 is silver, 1 is
    // gold. Change them as a pair.
    details->buyButtons[0] = BuyButton::Make(&buy->transform, "BuySilver", BuyButton::Type::Silver, {-170, -20},
                                           [self] { if (self) self->BuyLicense(0); });
    details->buyButtons[1] = BuyButton::Make(&buy->transform, "BuyGold", BuyButton::Type::Gold, {170, -20},
                                           [self] { if (self) self->BuyLicense(1); });
    details->buyLicensePanel = buy;
    details->unlockLevelInfoText = UiKit::Label(c, "UnlockLevel", "", 24, {370, -275}, {680, 40}, TextAnchor::MiddleCenter, P::Danger);

    details->buttonEnter = UiKit::MakeButton(c, "Enter", "", {370, -360}, {420, 96}, [self] { if (self) self->EnterToLocation(); },
                                             UiKit::ButtonStyle::Primary, A::Center, " ");
    UiKit::CloseButton(c, [self] { if (self) self->Close(); });
    details->dayType = MapLocationDetails::Noon;
    (void)w;
    return root;
}

}  // namespace

// Switches the listed items rather than the panel's root, because the details card is a child of
// that root and would disappear with it. Items that no longer exist are skipped.
void LocationMap::showHideMapItems(bool visible) {
    for (auto& item : contentItems)
        if (item) item->SetActive(visible);
}

// Looks at direct children only and returns the first that carries a MapLocationDetails, so a card
// parented deeper would not be found.
GameObject* LocationMap::openDetails() const {
    for (Transform* child : transform->children())
        if (child->gameObject->GetComponent<MapLocationDetails>()) return child->gameObject;
    return nullptr;
}

Vector2 LocationMap::PointerPosition(int mapId) {
    // Poland, Germany, France, Norway, Canada, Sweden, Ireland, Hungary, Spain, Russia.
    static const Vector2 spots[] = {{250, 10},  {90, -10},  {-90, -120}, {90, 250},   {-640, 90},
                                    {210, 270}, {-250, 90}, {250, -140}, {-250, -280}, {520, 150}};
    // The table is indexed by map id, so its order must match the location data. Later ids fall
    // into a row along the bottom: id 10 lands at x = -640 + 1100 = 460, id 12 wraps back to -640,
    // and ids twelve apart share a spot.
    if (mapId >= 0 && mapId < int(std::size(spots))) return spots[mapId];
    return Vector2(-640 + 110 * (mapId % 12), -330);
}

GameObject* LocationMap::Build(World& world, Transform* parent) {
    GameObject* root = UiKit::Fill(parent, "Play");
    auto* map = root->AddComponent<LocationMap>();
    Transform* r = &root->transform;

    GameManager* gm = GameManager::Instance();
    // Without a game manager the count is zero, so the map appears with no pins and the loop below
    // never touches gm.
    const size_t maps = gm ? gm->locationsData.size() : 0;

    // The map itself: one picture of the coasts round the pins, painted the first time a
    // window shows it.
    std::vector<Vector2> spots;
    // The picture is given the same positions the pins use, which keeps the coasts and the pins in
    // line.
    for (size_t i = 0; i < maps; ++i) spots.push_back(PointerPosition(int(i)));
    MapArt::Register(std::move(spots));
    Image* art = UiKit::Rect(r, "Sea", MapArt::kCentre, MapArt::kSize, Color(1, 1, 1, 1), Sprite(MapArt::kSprite));
    map->contentItems.push_back(art->gameObject);
    // The title on a plate over the top of the map, just under the header.
    Image* plate = UiKit::Rect(r, "TitlePlate", {0, 128}, {360, 60}, Color(0.03f, 0.08f, 0.12f, 0.7f), Sprite("ui/panel"), A::Top);
    Text* title = UiKit::LocLabel(plate->transform, "Title", "MAP", 36, {0, 0}, {340, 56}, TextAnchor::MiddleCenter, true);
    title->fontStyle = Text::FontStyle::Bold;
    map->contentItems.push_back(plate->gameObject);
    // The main scene is looked up at the moment of the press, and nothing happens if there is
    // none. The handler holds world by reference, so the world must outlive the button.
    Button* back = UiKit::MakeButton(r, "BackButton", "BACK", {40, 40}, {260, 76}, [&world] {
        if (auto* menu = world.FindObjectOfType<MainScene>()) menu->ShowContent(MainScene::MainMenu);
    }, UiKit::ButtonStyle::Secondary, A::BottomLeft);
    map->contentItems.push_back(back->gameObject);

    Template details = Template::Find("Panel/LocationDetails");
    for (size_t i = 0; i < maps; ++i) {
        const int id = int(i);
        GameObject* holder = UiKit::Box(r, "Pointer" + std::to_string(id), PointerPosition(id), {200, 130});
        Ref<MapLocationPointer> pointerRef;
        // Made without a handler because the pointer component it should call does not exist yet;
        // the listener is added further down.
        Button* pin = UiKit::MakeButton(&holder->transform, "Pin", "", {0, 20}, {72, 72}, nullptr, UiKit::ButtonStyle::Flat,
                                        A::Center, " ");
        auto* pointer = holder->AddComponent<MapLocationPointer>();
        pointer->mapID = id;
        pointer->panelDetailsPrefab = details;
        pointer->mainScene = map;
        Image* img = pin->GetComponent<Image>();
        // Slot 0 is the locked pin and slot 1 the open one; the pin starts out locked.
        pointer->pointerIcons = {Sprite("ui/map_pin_locked"), Sprite("ui/map_pin_open")};
        img->sprite = pointer->pointerIcons[0];
        pointer->pointerImage = img;
        // Must be set before the listener is added, as the lambda copies the Ref at that point.
        pointerRef = pointer;
        pin->onClick.AddListener([pointerRef] {
            if (pointerRef) pointerRef->ShowLocationDetails();
        });
        // The name on a dark plate, so it reads over land and sea alike.
        const std::string name = LanguageManager::ToUpper(gm->LocationName(id));
        // Sizes the plate at 17 per letter plus 18: six letters give 120, three are raised from 69
        // to 80, and eleven are cut from 205 to 200, the holder's width. It is measured once, from
        // the name in the language current at build time. This plate hides the outer variable of
        // the same name.
        const float plate = Mathf::Clamp(18 + 17 * float(Utf8Length(name)), 80, 200);
        UiKit::Rect(&holder->transform, "Plate", {0, -40}, {plate, 34}, Color(0.03f, 0.08f, 0.12f, 0.62f))->raycastTarget = false;
        Text* label = UiKit::LocLabel(&holder->transform, "Name", gm->LocationNameKey(id), 24, {0, -40}, {200, 36},
                                      TextAnchor::MiddleCenter, true);
        label->fontStyle = Text::FontStyle::Bold;
        map->contentItems.push_back(holder);
        // Comes last, when the pointer already has its id, icons and image.
        pointer->CheckLicenseAndUnlock();
    }
    return root;
}

// Registered with the other world templates.
void RegisterMapTemplates() {
    // The order of these three does not matter, since the lookups between them happen inside the
    // builders.
    Template::Register(Template("Panel/FishIcon", BuildFishIcon));
    Template::Register(Template("Panel/LocationDetails", BuildDetails));
    Template::Register(Template("Panel/Play", [](World& w, Transform* parent) { return LocationMap::Build(w, parent); }));
}

}  // namespace lakeside
