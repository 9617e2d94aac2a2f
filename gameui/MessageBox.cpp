/*
 * Shows modal messages one after another and builds their window. Build creates the pages hidden,
 * Setup stores what to say, and Start joins the shared list of open boxes and fills the page for
 * the type. Update then grows the window once no older box is left. CloseWindow just starts the
 * shrinking; at its end Update releases the location's message lock, leaves the list and destroys
 * the object, which lets the next box open. Setup has to come before Start, which reads the type
 * and texts once.
 */
#include "gameui/MessageBox.h"

#include <algorithm>

#include "core/GameManager.h"
#include "core/ILocationSession.h"
#include "platform/engine/Math.h"
#include "platform/engine/Time.h"
#include "platform/engine/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "gameui/EscapeClose.h"
#include "gameui/UiKit.h"

namespace lakeside {

namespace {
long g_nextOrder = 0;
// Holds plain pointers and owns nothing, so a box has to take itself out before it is gone.
std::vector<MessageBox*>& OpenBoxes() {
    static std::vector<MessageBox*> boxes;
    return boxes;
}
constexpr float kWindowWidth = 820;

// Looks up an entry by index and gives null for a negative or too large id. Callers use that for
// "nothing to show", as with the icon index -1.
template <class T>
const T* At(const std::vector<T>& list, int id) {
    return id >= 0 && static_cast<size_t>(id) < list.size() ? &list[static_cast<size_t>(id)] : nullptr;
}
}  // namespace

MessageBox::MessageSize MessageBox::SizeOf(MessageType type) { return type == NoMoreCoins ? Small : Medium; }

// These are fractions of the 1000-unit height in WindowHeightAt: small opens to 300 units, medium
// to 500 and large to 800. SizeOf picks small or medium.
float MessageBox::OpenTarget(MessageSize size) {
    switch (size) {
        case Small: return 0.3f;
        case Medium: return 0.5f;
        case Large: return 0.8f;
    }
    return 0.5f;
}

float MessageBox::WindowHeightAt(float t) { return std::max(0.f, t) * 1000.f; }

// Just stores values. The category goes to the field that matches the type and is dropped for the
// other types. A call after Start would not refresh the page or the size.
void MessageBox::Setup(int type, const std::string& text, int category, int oldItem, int newItem) {
    messageType = static_cast<MessageType>(type);
    optionText = text;
    if (type == ItemDamaged) damegeItemCategory = category;
    if (type == ItemOutOfAmount) OutOfAmountItemCategory = category;
    oldItemId = oldItem;
    newItemId = newItem;
}

// Goes by order number, not list position. A box that is shrinking still counts as open, so the
// next one waits until it is gone. Before Start the order is 0, so nothing is older and the result
// is false.
bool MessageBox::isWaiting() const {
    for (MessageBox* other : OpenBoxes())
        if (other != this && other->order_ < order_ && !other->IsDestroyed()) return true;
    return false;
}

void MessageBox::Start() {
    order_ = ++g_nextOrder;
    OpenBoxes().push_back(this);
    messageSize = SizeOf(messageType);
    windowSizeValue = OpenTarget(messageSize);
    ShowContent();
    // Posed at once, so the window has zero height, and a waiting one is hidden, before the first
    // Update.
    Pose();
}

// Covers a box destroyed without being closed; left in the list, its pointer would dangle and
// later boxes would wait on it.
void MessageBox::OnDestroy() { std::erase(OpenBoxes(), this); }

void MessageBox::ShowContent() {
    // The page index is compared with the MessageType value, so the order of pages made in Build
    // has to match the enum.
    for (size_t i = 0; i < messagesContents.size(); ++i)
        if (messagesContents[i]) messagesContents[i]->SetActive(static_cast<int>(i) == messageType);
    GameManager* gm = GameManager::Instance();
    auto text = [](const std::string& key) { return GameManager::GetText(key); };

    if (messageType == LevelRequired && levelReqText) levelReqText->text = optionText;
    for (Text* needed : coinsNeededTexts) {
        if (!needed) continue;
        needed->text = optionText;
        needed->gameObject->SetActive(!optionText.empty());
    }

    if (messageType == ItemDamaged) {
        std::string key;
        int icon = -1;
        // The icon index is not the category number: category 5 has no icon, so category 6 takes
        // entry 5 of itemIcons.
        switch (damegeItemCategory) {
            case 0: key = "ROD_DESTROYED", icon = 0; break;
            case 1: key = "REEL_DESTROYED", icon = 1; break;
            case 2: key = "LINE_BROKEN", icon = 2; break;
            case 3: key = "HOOK_DESTROYED", icon = 3; break;
            case 4: key = "FLOAT_DESTROYED", icon = 4; break;
            case 6: key = "BAIT_DESTROYED", icon = 5; break;
            default: break;  // natural baits and the rest: no headline, no icon
        }
        if (itemDamageHeadline) itemDamageHeadline->text = key.empty() ? "" : text(key);
        if (itemDamageIcon) {
            const Sprite* s = At(itemIcons, icon);
            itemDamageIcon->sprite = s ? *s : Sprite();
            itemDamageIcon->gameObject->SetActive(s != nullptr);
        }
        if (itemDamageOptionText) itemDamageOptionText->text = optionText;
    }

    if (messageType == ItemOutOfAmount) {
        std::string headline, change, newName;
        Sprite oldImage, newImage;
        // Generic because the gear lists hold different types; it needs just an image and a name
        // from them. The ids are positions in the list, and one out of range leaves the image and
        // name empty.
        auto pick = [&](const auto& list) {
            if (auto* o = At(list, oldItemId)) oldImage = o->image;
            if (auto* n = At(list, newItemId)) {
                newImage = n->image;
                newName = n->name;
            }
        };
        // Decides whether the option line and the images are shown. Without a game manager a known
        // category still gets its headline, but not the rest.
        bool known = gm != nullptr;
        switch (OutOfAmountItemCategory) {
            case 2: headline = "LINE_OUT", change = "LINE_CHANGE_TO"; if (gm) pick(gm->gameLines); break;
            case 3: headline = "HOOK_OUT", change = "HOOK_CHANGE_TO"; if (gm) pick(gm->gameHooks); break;
            case 4: headline = "FLOAT_OUT", change = "FLOAT_CHANGE_TO"; if (gm) pick(gm->gameFloats); break;
            case 5:
            case 6:
                headline = "BAIT_OUT", change = "BAIT_CHANGE_TO";
                if (gm) {
                    pick(gm->gameBaits);
                    // A natural bait's name is looked up by its language key, while other names
                    // are shown as stored.
                    if (auto* n = At(gm->gameBaits, newItemId); n && n->isNaturalBait) newName = text(n->name_language_key);
                }
                break;
            default: known = false; break;
        }
        if (headline.empty()) known = false;
        if (itemOutHeadline) itemOutHeadline->text = headline.empty() ? "" : text(headline);
        if (itemOutOfOptionText) itemOutOfOptionText->text = known ? text(change) + " " + newName : "";
        for (size_t i = 0; i < itemOutImages.size(); ++i) {
            if (!itemOutImages[i]) continue;
            // The first image is the used-up item, and anything after it shows the replacement.
            itemOutImages[i]->sprite = i == 0 ? oldImage : newImage;
            itemOutImages[i]->gameObject->SetActive(known);
        }
    }
}

void MessageBox::Update() {
    // A waiting box does not grow, so it opens from zero when its turn comes. A closing box is let
    // past, or it could not finish while an older one is up.
    if (isWaiting() && !isClosing) {
        Pose();
        return;
    }
    float dt = Time::deltaTime();
    if (!isClosing) {
        // The value moves by 1 per second, so a medium window takes half a second to reach 0.5.
        currentWindowSizeValue = Mathf::MoveTowards(currentWindowSizeValue, windowSizeValue, dt);
        Pose();
        return;
    }
    // Shrinking ends at 0.1, or 100 units: 0.4 seconds from a full medium window, 0.2 from a small
    // one. A box closed before it grew past 0.1 is removed on its next update.
    currentWindowSizeValue = Mathf::MoveTowards(currentWindowSizeValue, 0.1f, dt);
    Pose();
    if (currentWindowSizeValue <= 0.1f) {
        // The lock is held until the window has shrunk, not just until the press. Outside a
        // location there is no session and nothing to release.
        if (ILocationSession* location = ILocationSession::Current()) location->ReleaseMessageLock();
        // Leaving the list here lets the next box open without depending on when OnDestroy runs.
        std::erase(OpenBoxes(), this);
        world().Destroy(gameObject);
        // Stops further updates while the destruction is pending, which would release the lock a
        // second time.
        SetEnabled(false);
    }
}

void MessageBox::Pose() {
    bool waiting = isWaiting() && !isClosing;
    if (group) {
        // The backdrop and the window fade with the pose; a waiting window stays out of sight.
        float open = windowSizeValue > 0 ? Mathf::Clamp01(currentWindowSizeValue / windowSizeValue) : 0;
        // While closing, 0.5 down to 0.1 maps to alpha 1 down to 0, so a medium window fades
        // evenly as it shrinks.
        group->alpha = waiting ? 0.f : (isClosing ? Mathf::Clamp01((currentWindowSizeValue - 0.1f) / 0.4f) : open);
        // A waiting window lets presses through to the one being read. A closing one still blocks
        // them, but its own buttons no longer respond.
        group->blocksRaycasts = !waiting;
        group->interactable = !waiting && !isClosing;
    }
    if (window) window->sizeDelta = {kWindowWidth, WindowHeightAt(currentWindowSizeValue)};
    // Contents show once the window is tall enough to hold them.
    float target = windowSizeValue > 0 ? windowSizeValue : 1;
    // Contents appear over the last 40% of the height. For a medium window they are invisible up
    // to 0.3, half visible at 0.4 and full at 0.5; closing runs the same way back.
    for (auto& c : messagesContents)
        if (c)
            if (auto* cg = c->GetComponent<CanvasGroup>()) cg->alpha = Mathf::Clamp01((currentWindowSizeValue / target - 0.6f) / 0.4f);
}

void MessageBox::CloseWindow() {
    // The button and Esc can both get here, and a repeated call changes nothing.
    if (isClosing) return;
    isClosing = true;
    // Disabled right away, so that an Esc press during the shrinking goes to the next window.
    if (auto* esc = GetComponent<EscapeClose>()) esc->SetEnabled(false);
}

GameObject* MessageBox::Build(World& world, Transform* parent) {
    using K = UiKit;
    using P = UiKit::Palette;
    GameObject* root = K::Backdrop(parent, "MessageBox");
    auto* mb = root->AddComponent<MessageBox>();
    mb->group = root->AddComponent<CanvasGroup>();
    root->AddComponent<EscapeClose>([mb] { mb->CloseWindow(); });

    GameObject* win = K::Panel(&root->transform, "Window", {kWindowWidth, 500});
    mb->window = RectTransform::Of(win);
    GameObject* contents = K::Fill(&win->transform, "Contents");
    // Adds a page to messagesContents, inactive until ShowContent picks it. The CanvasGroup is
    // what Pose fades; a page without one would show at full strength from the start.
    auto content = [&](const char* name) {
        GameObject* c = K::Fill(&contents->transform, name);
        c->AddComponent<CanvasGroup>();
        c->SetActive(false);
        mb->messagesContents.push_back(c);
        return &c->transform;
    };
    auto okButton = [&](Transform* t, float x = 0) {
        K::MakeButton(t, "OkButton", "OK", {x, 36}, {240, 72}, [mb] { mb->CloseWindow(); },
                      UiKit::ButtonStyle::Primary, UiKit::Anchor::Bottom);
    };
    (void)world;

    // 0: not enough coins (small window).
    Transform* t0 = content("NoMoreCoins");
    K::Icon(t0, "Icon", Sprite("coin/silver"), {0, 16}, {64, 64}, UiKit::Anchor::Top)->color = P::Silver;
    K::LocLabel(t0, "Headline", "NOT_ENOUGH_COINS", 32, {0, 86}, {720, 48}, TextAnchor::MiddleCenter, false,
                P::TextMain, UiKit::Anchor::Top);
    // Both coin pages add their label to this list, so ShowContent fills the two alike without
    // checking which page is active.
    mb->coinsNeededTexts.push_back(K::Label(t0, "CoinsNeeded", "", 26, {0, 136}, {720, 40}, TextAnchor::MiddleCenter,
                                            P::Accent, UiKit::Anchor::Top));
    okButton(t0);
    // 1: not enough coins, with a way to get more.
    Transform* t1 = content("NoMoreCoinsAddCoins");
    K::Icon(t1, "Icon", Sprite("coin/gold"), {0, 60}, {120, 120}, UiKit::Anchor::Top)->color = P::Gold;
    K::LocLabel(t1, "Headline", "NOT_ENOUGH_COINS_GET_MORE", 32, {0, 10}, {720, 110});
    mb->coinsNeededTexts.push_back(
        K::Label(t1, "CoinsNeeded", "", 28, {0, -75}, {720, 44}, TextAnchor::MiddleCenter, P::Accent));
    // The choice of buttons is made while building, so onGetCoins has to be set before the window
    // is created.
    if (onGetCoins) {
        K::MakeButton(t1, "GetCoinsButton", "GET_COINS", {-140, 36}, {260, 72},
                      [mb] {
                          mb->CloseWindow();
                          // Checked again at the press, since the shared callback may have been
                          // cleared since the window was built. The window is still shrinking when
                          // it runs.
                          if (onGetCoins) onGetCoins();
                      },
                      UiKit::ButtonStyle::Primary, UiKit::Anchor::Bottom);
        K::MakeButton(t1, "OkButton", "CLOSE", {140, 36}, {260, 72}, [mb] { mb->CloseWindow(); },
                      UiKit::ButtonStyle::Secondary, UiKit::Anchor::Bottom);
    } else {
        okButton(t1);
    }
    // 2: level required.
    Transform* t2 = content("LevelRequired");
    K::LocLabel(t2, "Headline", "LEVEL_REQUIRED", 34, {0, 70}, {720, 60}, TextAnchor::MiddleCenter, false, P::TextMain,
                UiKit::Anchor::Top);
    K::Rect(t2, "Badge", {0, 10}, {150, 150}, P::Accent, Sprite("ui/circle"));
    mb->levelReqText = K::Label(t2, "LevelText", "", 64, {0, 10}, {150, 150}, TextAnchor::MiddleCenter, P::TextDark);
    mb->levelReqText->fontStyle = Text::FontStyle::Bold;
    okButton(t2);
    // 3: a piece of gear destroyed.
    Transform* t3 = content("ItemDamaged");
    mb->itemDamageHeadline = K::Label(t3, "Headline", "", 38, {0, 40}, {720, 60}, TextAnchor::MiddleCenter, P::Accent,
                                      UiKit::Anchor::Top);
    mb->itemDamageHeadline->fontStyle = Text::FontStyle::Bold;
    // The sprite starts empty; ShowContent sets it, or hides the icon for a category that has
    // none.
    mb->itemDamageIcon = K::Icon(t3, "Icon", {}, {0, 30}, {150, 150});
    mb->itemDamageOptionText = K::Label(t3, "OptionText", "", 28, {0, -90}, {720, 80});
    okButton(t3);
    // 4: a piece of gear used up, and what replaces it.
    Transform* t4 = content("ItemOutOfAmount");
    mb->itemOutHeadline = K::Label(t4, "Headline", "", 38, {0, 40}, {720, 60}, TextAnchor::MiddleCenter, P::Accent,
                                   UiKit::Anchor::Top);
    mb->itemOutHeadline->fontStyle = Text::FontStyle::Bold;
    K::Rect(t4, "OldFrame", {-180, 30}, {170, 170}, P::CardLight);
    K::Rect(t4, "NewFrame", {180, 30}, {170, 170}, P::CardLight);
    // The old item has to be added first, because ShowContent tells the two images apart by
    // position.
    mb->itemOutImages.push_back(K::Icon(t4, "OldItemImage", {}, {-180, 30}, {150, 150}));
    mb->itemOutImages.push_back(K::Icon(t4, "NewItemImage", {}, {180, 30}, {150, 150}));
    K::Label(t4, "Arrow", "\u2192", 72, {0, 30}, {120, 120}, TextAnchor::MiddleCenter, P::Accent)->fontStyle =
        Text::FontStyle::Bold;
    mb->itemOutOfOptionText = K::Label(t4, "OptionText", "", 28, {0, -100}, {720, 60});
    okButton(t4);
    return root;
}

}  // namespace lakeside
