/*
 * Builds the settings window in code: one panel with a row of tabs and a page of controls behind
 * each. Build creates the SettingsManager and the SettingsGraphicsUI, then passes the UI to one
 * function per page, which lays out the buttons and stores their images in the UI's lists. A press
 * on a choice sends that button's index to a Change method of the UI, so the order of a choice
 * list is also the meaning of its values. The pages have to exist before they are filled, and the
 * finished window is left hidden.
 */
#include "settings/SettingsWindow.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "gameui/EscapeClose.h"
#include "localisation/LanguageManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/input/KeyBindings.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "settings/SettingsGraphicsUI.h"
#include "settings/SettingsManager.h"
#include "settings/SettingsRules.h"

namespace lakeside {

namespace {
using K = UiKit;
using A = UiKit::Anchor;
using P = UiKit::Palette;

// Positions anchored top left count from the window's corner. Labels run from x 60 to 530 and
// choice buttons from 560 to 1560 - 60 = 1500, so a row has 940 units for its buttons.
constexpr float kWidth = 1560, kHeight = 920;
constexpr float kRowTop = 200, kRowHeight = 92;
constexpr float kLabelWidth = 470, kButtonsLeft = 560, kButtonsRight = 60, kGap = 16;

// Long words of some languages shrink to fit instead of spilling out of their box.
void FitText(Text* text, int largest) {
    // Null is accepted, so callers can pass on the result of a child lookup without checking it.
    // The size may shrink from largest down to 14 and no further.
    if (!text) return;
    text->resizeTextForBestFit = true;
    text->resizeTextMaxSize = largest;
    text->resizeTextMinSize = 14;
}

// What one button shows. Words that need translating are given by key, as LEVEL_LOW is; units and
// numbers such as kg or 75% are given as literal text. Both members are handed on to MakeButton,
// which takes them as separate arguments.
struct Choice {
    std::string key;      // localised label
    std::string literal;  // or a literal one
};

// One labelled row of choice buttons; returns the buttons' images, index = value.
// Buttons side by side between two x positions of the page; returns their images, index = value.
std::vector<Image*> Buttons(Transform* page, const std::string& name, float y, float left, float right,
                            const std::vector<Choice>& choices, std::function<void(int)> choose, float gap = kGap) {
    const float n = static_cast<float>(choices.size());
    // The space is shared out evenly after the gaps, but a button gets no wider than 250, so short
    // lists stay left-aligned. In the 940 units of a row, five choices give (940 - 4 * 16) / 5 =
    // 175.2 each, while two would give 462 and are held to 250.
    const float w = std::min(250.f, (right - left - gap * (n - 1)) / n);
    std::vector<Image*> images;
    for (size_t i = 0; i < choices.size(); ++i) {
        // A constant of its own for each pass, copied into the lambda together with choose. The
        // press comes long after this function has returned, so nothing local may be captured by
        // reference.
        const int value = static_cast<int>(i);
        Button* b = K::MakeButton(page, name + std::to_string(i), choices[i].key,
                                  {left + (w + gap) * static_cast<float>(i), y + 4}, {w, 68},
                                  [choose, value] { choose(value); }, UiKit::ButtonStyle::Secondary, A::TopLeft,
                                  choices[i].literal);
        FitText(b->gameObject->GetComponentInChildren<Text>(true), 28);
        // Pushed in the order of choices, which keeps the returned index equal to the value that
        // the button sends.
        images.push_back(b->GetComponent<Image>());
    }
    return images;
}

// Top edge of a row, counted from 0. Row 5, the highest used here, starts at 200 + 92 * 5 = 660.
float RowY(int row) { return kRowTop + kRowHeight * static_cast<float>(row); }

// One labelled row of choice buttons.
std::vector<Image*> Row(Transform* page, const std::string& name, const std::string& labelKey, int row,
                        const std::vector<Choice>& choices, std::function<void(int)> choose) {
    FitText(K::LocLabel(page, name + "Label", labelKey, 30, {60, RowY(row)}, {kLabelWidth, 76}, TextAnchor::MiddleLeft,
                        false, P::TextMain, A::TopLeft),
            30);
    // choose is moved because this is its last use; Buttons then copies it into each button's
    // handler.
    return Buttons(page, name, RowY(row), kButtonsLeft, kWidth - kButtonsRight, choices, std::move(choose));
}

// The volume steps, to the right of an off/on pair in the same row.
std::vector<Image*> VolumeSteps(Transform* page, const std::string& name, int row, std::function<void(int)> choose) {
    std::vector<Choice> steps;
    // Adding 0.5 before the cast rounds to the nearest whole percent, as a plain cast would cut
    // 74.99 down to 74. A step of 0.75 becomes 75.5 and then 75%.
    for (float v : kVolumeSteps) steps.push_back({"", std::to_string(static_cast<int>(v * 100 + 0.5f)) + "%"});
    // Starts after two buttons of the full 250 and their gaps, plus 40: 560 + 2 * 266 + 40 = 1132.
    // The four steps share the 368 units up to 1500 with gaps of 10, so each is 84.5 wide. If the
    // 250 limit in Buttons changes, this figure has to follow.
    const float left = kButtonsLeft + 2 * (250 + kGap) + 40;
    return Buttons(page, name, RowY(row), left, kWidth - kButtonsRight, steps, std::move(choose), 10);
}

// Index 0 is low and 2 is high; the Change methods receive these numbers as levels.
std::vector<Choice> Levels() { return {{"LEVEL_LOW", ""}, {"LEVEL_MEDIUM", ""}, {"LEVEL_HIGH", ""}}; }
// Off comes first so that the value reads as a switch: 0 off, 1 on.
std::vector<Choice> OffOn() { return {{"OFF", ""}, {"ON", ""}}; }

// Pages start out inactive; Build opens the first one through the manager once all of them are
// filled.
GameObject* Page(Transform* window, const char* name) {
    GameObject* page = K::Fill(window, name);
    page->SetActive(false);
    return page;
}

// The handlers here and in the other page functions hold ui as a plain pointer, so the UI
// component has to live as long as the buttons do.
void BuildGraphics(Transform* page, SettingsGraphicsUI* ui) {
    ui->buttonsGraphics = Row(page, "Graphics", "SETTING_GRAPHICS", 0, Levels(), [ui](int v) { ui->ChangeGraphicsLevel(v); });
    ui->buttonsTerrain = Row(page, "Terrain", "SETTING_TERRAIN", 1, Levels(), [ui](int v) { ui->ChangeTerrainLevel(v); });
    ui->buttonsDetails = Row(page, "Details", "SETTING_DETAILS", 2, Levels(), [ui](int v) { ui->ChangeDettailsLevel(v); });
    ui->buttonsWater = Row(page, "Water", "SETTING_WATER", 3,
                           {{"WATER_SIMPLE", ""}, {"WATER_REFLECTIVE", ""}, {"WATER_REFRACTIVE", ""}},
                           [ui](int v) { ui->ChangeWaterLevel(v); });
    ui->buttonsFog = Row(page, "Fog", "SETTING_FOG", 4, OffOn(), [ui](int v) { ui->ChangeFogLevel(v); });
    // Takes the place of row 5, 10 units lower at y 670, so a sixth row of choices on this page
    // would run into it.
    K::LocLabel(page, "Hint", "SETTINGS_GRAPHICS_HINT", 24, {60, kRowTop + kRowHeight * 5 + 10}, {kWidth - 120, 60},
                TextAnchor::MiddleLeft, false, P::TextDim, A::TopLeft);
}

void BuildGame(Transform* page, SettingsGraphicsUI* ui) {
    ui->buttonsMusic = Row(page, "Music", "SETTING_MUSIC", 0, OffOn(), [ui](int v) { ui->ChangeMusicLevel(v); });
    ui->buttonsSounds = Row(page, "Sounds", "SETTING_SOUNDS", 1, OffOn(), [ui](int v) { ui->ChangeSoundsLevel(v); });
    // Shares row 0 with the music switch, and the sound steps share row 1 with theirs. This fits
    // only because those rows hold two buttons each; a third would reach x 1342 and overlap the
    // steps, which begin at 1132.
    ui->buttonsMusicVolume = VolumeSteps(page, "MusicVolume", 0, [ui](int v) { ui->ChangeMusicVolume(v); });
    ui->buttonsSoundVolume = VolumeSteps(page, "SoundVolume", 1, [ui](int v) { ui->ChangeSoundVolume(v); });
    ui->buttonsReel = Row(page, "Reel", "SETTING_REEL", 2, {{"REEL_TYPE1", ""}, {"REEL_TYPE2", ""}},
                          [ui](int v) { ui->ChangeReelLevel(v); });
    ui->buttonsWeight = Row(page, "Weight", "SETTING_WEIGHT", 3, {{"", "kg"}, {"", "lb"}},
                            [ui](int v) { ui->ChangeWeightLevel(v); });
    ui->buttonsLength = Row(page, "Length", "SETTING_LENGTH", 4, {{"", "cm"}, {"", "inch"}},
                            [ui](int v) { ui->ChangeLengthLevel(v); });
    ui->buttonsVibration = Row(page, "Vibration", "SETTING_VIBRATION", 5, OffOn(), [ui](int v) { ui->ChangeVibration(v); });
}

void BuildLanguage(Transform* page, SettingsGraphicsUI* ui) {
    LanguageManager* lm = LanguageManager::Instance();
    K::LocLabel(page, "LanguageLabel", "SETTING_LANGUAGE", 30, {60, kRowTop}, {kWidth - 120, 76}, TextAnchor::MiddleLeft,
                false, P::TextMain, A::TopLeft);
    const int count = 10;
    const float w = 270, h = 90, gap = 24;
    // Centres five columns: 5 * 270 + 4 * 24 = 1446, which leaves 57 on either side.
    const float left = (kWidth - (w * 5 + gap * 4)) / 2;
    for (int id = 0; id < count; ++id) {
        // Ten buttons are made whatever the manager holds. With no LanguageManager, or with fewer
        // than ten languages loaded, the remaining buttons show their number instead of reading
        // past the end of the list.
        std::string name = lm && static_cast<size_t>(id) < lm->languagesSettings.size()
                               ? lm->languagesSettings[static_cast<size_t>(id)].langName
                               : std::to_string(id);
        // Fills row by row, five to a row. Language 7 lands in column 2 of the second row, at x =
        // 57 + 294 * 2 = 645 and y = 310 + 114 = 424.
        const float x = left + (w + gap) * static_cast<float>(id % 5);
        const float y = kRowTop + 110 + (h + gap) * static_cast<float>(id / 5);
        Button* b = K::MakeButton(page, "Language" + std::to_string(id), "", {x, y}, {w, h},
                                  [ui, id] { ui->ChangeLanguage(id); }, UiKit::ButtonStyle::Secondary, A::TopLeft, name);
        ui->buttonsLanguage.push_back(b->GetComponent<Image>());
        // Kept in step with buttonsLanguage, so one language id indexes both lists.
        ui->buttonsTextLanguage.push_back(b->gameObject->GetComponentInChildren<Text>(true));
    }
}

void BuildDisplay(Transform* page, SettingsGraphicsUI* ui) {
    ui->buttonsWindowMode = Row(page, "WindowMode", "SETTING_WINDOW", 0, {{"WINDOWED", ""}, {"FULLSCREEN", ""}},
                                [ui](int v) { ui->ChangeWindowMode(v); });
    std::vector<Choice> sizes;
    // The buttons follow kWindowSizes, so the value given to ChangeWindowSize is an index into
    // that table. Reordering the table changes what each value stands for.
    for (const WindowSize& s : kWindowSizes) sizes.push_back({"", std::to_string(s.width) + "×" + std::to_string(s.height)});
    ui->buttonsWindowSize = Row(page, "WindowSize", "SETTING_WINDOW_SIZE", 1, sizes, [ui](int v) { ui->ChangeWindowSize(v); });
    ui->buttonsVerticalSync = Row(page, "VerticalSync", "SETTING_VSYNC", 2, OffOn(), [ui](int v) { ui->ChangeVerticalSync(v); });
    std::vector<Choice> speeds;
    for (float f : kMouseSensitivities) {
        char buf[16];
        // %g drops trailing zeros, so the factors read ×0.5, ×0.75 and ×1. The longest of them
        // fits easily in the 16 bytes, and snprintf would cut off anything longer.
        std::snprintf(buf, sizeof buf, "×%g", static_cast<double>(f));
        speeds.push_back({"", buf});
    }
    ui->buttonsMouse = Row(page, "Mouse", "SETTING_MOUSE", 3, speeds, [ui](int v) { ui->ChangeMouseSensitivity(v); });
    ui->buttonsInvert = Row(page, "InvertLook", "SETTING_INVERT_LOOK", 4, OffOn(), [ui](int v) { ui->ChangeInvertLook(v); });
}

void BuildKeys(Transform* page, SettingsGraphicsUI* ui) {
    // This page has a tighter grid of its own and does not use RowY: action 3 sits at 196 + 66 * 3
    // = 394.
    const float rowHeight = 66, top = 196;
    for (int a = 0; a < KeyBindings::Count; ++a) {
        // The cast relies on the actions being numbered from 0 to Count - 1 without holes. The
        // same number names the label and the button and is what StartRebind receives.
        auto action = static_cast<KeyBindings::Action>(a);
        const float y = top + rowHeight * static_cast<float>(a);
        K::LocLabel(page, std::string("KeyLabel") + std::to_string(a), KeyBindings::ActionTextKey(action), 28,
                    {60, y}, {kLabelWidth, 58}, TextAnchor::MiddleLeft, false, P::TextMain, A::TopLeft);
        Button* b = K::MakeButton(page, "Key" + std::to_string(a), "", {kButtonsLeft, y + 2}, {250, 56},
                                  [ui, a] { ui->StartRebind(a); }, UiKit::ButtonStyle::Secondary, A::TopLeft, "?");
        ui->buttonsKeys.push_back(b->GetComponent<Image>());
        ui->textsKeys.push_back(b->gameObject->GetComponentInChildren<Text>(true));
    }
    K::MakeButton(page, "ResetKeys", "KEYS_RESET", {kButtonsLeft + 290, top + 2}, {330, 56}, [ui] { ui->ResetKeys(); },
                  UiKit::ButtonStyle::Flat, A::TopLeft);
    ui->keyNotice = K::Label(page, "KeyNotice", "", 26, {kButtonsLeft + 290, top + 80}, {kWidth - kButtonsLeft - 350, 200},
                             TextAnchor::UpperLeft, P::TextDim, A::TopLeft);
}
}  // namespace

SettingsManager* SettingsWindow::Build(World& world, Transform* canvas) {
    // The manager sits on an object of its own, not under the window's root. Hiding the root
    // therefore leaves the manager's object active.
    GameObject* holder = world.CreateObject(SettingsManager::kObjectName);
    auto* manager = holder->AddComponent<SettingsManager>();

    GameObject* root = K::Fill(canvas, "Settings");
    K::Backdrop(&root->transform);
    GameObject* window = K::Panel(&root->transform, "Window", {kWidth, kHeight}, "SETTINGS");
    Transform* w = &window->transform;
    auto* ui = root->AddComponent<SettingsGraphicsUI>();
    root->AddComponent<AudioSource>();
    ui->settingsManager = manager;
    manager->mainContent = root;

    // Both tables follow the order of the Tab enum, as the loop below uses one index for the key,
    // the page name and openContent.
    static const char* kTabKeys[TabCount] = {"SETTINGS_TAB_GRAPHICS", "SETTINGS_TAB_GAME", "SETTINGS_TAB_LANGUAGE",
                                             "SETTINGS_TAB_DISPLAY", "SETTINGS_TAB_KEYS"};
    static const char* kPageNames[TabCount] = {"GraphicsPage", "GamePage", "LanguagePage", "DisplayPage", "KeysPage"};
    const float tabW = 280, tabGap = 14;
    // Centres the tab strip: 5 * 280 + 4 * 14 = 1456, which leaves 52 on either side.
    const float tabsLeft = (kWidth - (tabW * TabCount + tabGap * (TabCount - 1))) / 2;
    for (int t = 0; t < TabCount; ++t) {
        Button* tab = K::MakeButton(w, std::string("Tab") + std::to_string(t), kTabKeys[t],
                                    {tabsLeft + (tabW + tabGap) * static_cast<float>(t), 100}, {tabW, 66},
                                    [manager, t] { manager->openContent(t); }, UiKit::ButtonStyle::Secondary, A::TopLeft);
        FitText(tab->gameObject->GetComponentInChildren<Text>(true), 22);
        manager->optionButtonImage.push_back(tab->GetComponent<Image>());
        manager->optionContent.push_back(Page(w, kPageNames[t]));
    }
    // Indexing by Tab works because the loop has just pushed one page per tab, in enum order.
    BuildGraphics(&manager->optionContent[Graphics]->transform, ui);
    BuildGame(&manager->optionContent[Game]->transform, ui);
    BuildLanguage(&manager->optionContent[Language]->transform, ui);
    BuildDisplay(&manager->optionContent[Display]->transform, ui);
    BuildKeys(&manager->optionContent[Keys]->transform, ui);
    manager->openContent(Graphics);

    K::MakeButton(w, "TutorialButton", "WATCH_TUTORIAL", {50, 36}, {360, 76}, [manager] { manager->WatchTutorial(); },
                  UiKit::ButtonStyle::Flat, A::BottomLeft);
    manager->exitToMainMenu =
        K::MakeButton(w, "LeaveButton", "LEAVE_TO_MENU", {0, 36}, {420, 76}, [manager] { manager->exitFromLocationButton(); },
                      UiKit::ButtonStyle::Danger, A::Bottom)
            ->gameObject;
    K::MakeButton(w, "CloseButton", "CLOSE", {50, 36}, {300, 76}, [manager] { manager->exitButton(); },
                  UiKit::ButtonStyle::Primary, A::BottomRight);
    K::CloseButton(w, [manager] { manager->exitButton(); });
    root->AddComponent<EscapeClose>([manager, ui] {
        // Escape first ends a key rebind that is waiting for input. Only when there was none to
        // cancel does it close the window.
        if (!ui->CancelRebind()) manager->exitButton();
    });

    GameObject* wait = K::Backdrop(&root->transform, "WaitPanel");
    K::LocLabel(&wait->transform, "Text", "SETTINGS_APPLYING", 40, {0, 0}, {900, 90});
    wait->SetActive(false);
    manager->waitPanel = wait;
    root->SetActive(false);
    return manager;
}

Button* SettingsWindow::OpenButton(Transform* parent, Vector2 pos, Vector2 size, UiKit::Anchor anchor) {
    return K::MakeButton(parent, "SettingsButton", "SETTINGS", pos, size,
                         [] {
                             // The manager is looked up at the press and not when the button is
                             // made, so the button can be built before the window. Without a
                             // manager the press does nothing.
                             if (SettingsManager* m = SettingsManager::Find()) m->openButton();
                         },
                         UiKit::ButtonStyle::Secondary, anchor);
}

}  // namespace lakeside
