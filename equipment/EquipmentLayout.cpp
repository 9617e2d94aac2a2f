/*
 * Builds the inventory and shop window in code, together with its tiles, its rows and the
 * quick-select bar. BuildWindow makes the frame and calls BuildEquipment and BuildShop, which
 * create the widgets and store them in the fields of the screen components. The tile, row, bar and
 * icon functions each add one entry to a container the caller gives, and Clear empties such a
 * container again. Button handlers hold a Ref to their component and test it before the call. No
 * player data is read here, so texts and images that depend on it start out blank.
 */
#include "equipment/EquipmentLayout.h"

#include "equipment/ActiveItemSlot.h"
#include "equipment/BuyButton.h"
#include "equipment/DraggableItem.h"
#include "equipment/DropZoneItem.h"
#include "equipment/EquipmentUI.h"
#include "equipment/InventoryAndShop.h"
#include "equipment/ItemDetailsView.h"
#include "equipment/ItemEquip.h"
#include "equipment/ItemShop.h"
#include "equipment/MoreInfoPanel.h"
#include "equipment/QuickSelectItems.h"
#include "equipment/ShopUI.h"
#include "equipment/StatsProgress.h"
#include "equipment/StatsText.h"
#include "equipment/TrashDropZone.h"
#include "gameui/EscapeClose.h"
#include "gameui/UIImageBlink.h"
#include "gameui/UiKit.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/HorizontalLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Mask.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "platform/ui/VerticalLayoutGroup.h"

namespace lakeside {

namespace {

using K = UiKit;
using A = UiKit::Anchor;
using P = UiKit::Palette;

// Tab order, and also the index handed to changeCategory: 0 is rods, 6 is lures. There are seven
// categories but only six slots, because baits and lures share the last slot.
const char* kCategoryKeys[7] = {"RODS", "REELS", "LINES", "HOOKS", "FLOATS", "BAITS", "LURES"};
const char* kSlotKeys[6] = {"ROD", "REEL", "LINE", "HOOK", "FLOAT", "BAIT_OR_LURE"};
constexpr Color kTile{0.13f, 0.23f, 0.31f, 0.95f};
constexpr Color kTileSelected{0.96f, 0.66f, 0.2f, 0.9f};
constexpr Color kTabOff{0.2f, 0.45f, 0.58f, 1};

// A scrolling grid of tiles; returns the content the tiles go in.
GameObject* Grid(Transform* parent, const std::string& name, Vector2 pos, Vector2 size, Vector2 cell) {
    GameObject* content = K::ScrollArea(parent, name, pos, size);
    auto* grid = content->AddComponent<GridLayoutGroup>();
    // The cell size should match the sizeDelta of the tiles: 160 by 180 for EquipTile, 160 by 210
    // for ShopTile. Five cells need 876 units across (800 for the cells, 48 for four gaps, 28 for
    // padding), which is within the 900 both screens pass.
    grid->cellSize = cell;
    grid->spacing = {12, 12};
    grid->padding = {14, 14, 14, 14};
    return content;
}

// A vertical stack of rows anchored at the top of its box.
GameObject* Stack(Transform* parent, const std::string& name, Vector2 pos, Vector2 size, float spacing) {
    GameObject* box = K::Box(parent, name, pos, size);
    auto* layout = box->AddComponent<VerticalLayoutGroup>();
    layout->spacing = spacing;
    // The layout sets the width of its rows, so the row builders leave the width in sizeDelta at 0
    // and give only a height.
    layout->childControlWidth = true;
    return box;
}

// Makes the seven category tabs and returns their backgrounds in category order, so that the
// screen can repaint them later through PaintTab.
std::vector<Ref<Image>> CategoryTabs(Transform* parent, const std::function<void(int)>& onTab) {
    std::vector<Ref<Image>> tabs;
    for (int i = 0; i < 7; ++i) {
        // The tabs are 240 apart and 228 wide, which leaves gaps of 12 and centres run from -720
        // to 720. The handler copies onTab and i, since the reference and the loop variable are
        // gone by the time of a press.
        Button* b = K::MakeButton(parent, std::string("Tab") + kCategoryKeys[i], kCategoryKeys[i],
                                  {-720.f + 240.f * i, 330}, {228, 62}, [onTab, i] { onTab(i); },
                                  UiKit::ButtonStyle::Secondary);
        Image* img = b->GetComponent<Image>();
        // Tab 0 starts out painted as the selected one.
        EquipmentLayout::PaintTab(img, i == 0);
        tabs.push_back(img);
    }
    return tabs;
}

// Builds one hidden details card: picture, title and prices at the top, statistic rows below them
// and a strip of fish at the bottom. The places are worked out from size, because the equipment
// screen and the shop use cards of different sizes.
ItemDetailsView* DetailsView(Transform* parent, const std::string& name, Vector2 pos, Vector2 size) {
    GameObject* root = K::Box(parent, name, pos, size);
    root->AddComponent<Image>()->color = P::CardLight;
    root->GetComponent<Image>()->sprite = Sprite("ui/panel");
    auto* view = root->AddComponent<ItemDetailsView>();
    // Half the height is the y of the upper edge, so "top - 50" means 50 units below it. A card
    // 640 high has its edge at 320 and its title at 270.
    const float top = size.y / 2;
    view->itemImage = K::Icon(&root->transform, "Image", Sprite(""), {-size.x / 2 + 120, top - 120}, {200, 200});
    Text* title = K::Label(&root->transform, "Title", "", 34, {110, top - 50}, {size.x - 260, 60}, TextAnchor::MiddleLeft);
    title->fontStyle = Text::FontStyle::Bold;
    title->resizeTextForBestFit = true;
    title->resizeTextMinSize = 20;
    title->resizeTextMaxSize = 34;
    view->titleText = title;
    GameObject* prices = K::Box(&root->transform, "Prices", {110, top - 130}, {size.x - 260, 60});
    // Half the width of the price box, negated, is its left edge. On a 700-wide card the box is
    // 440 wide, so the coin lies at -220 + 24 = -196.
    K::Icon(&prices->transform, "SilverCoin", Sprite("icon/coins_silver"), {-(size.x - 260) / 2 + 24, 0}, {44, 44});
    view->prizeSilverText = K::Label(&prices->transform, "Silver", "", 30, {-(size.x - 260) / 2 + 120, 0}, {140, 50},
                                     TextAnchor::MiddleLeft, P::Silver);
    K::Icon(&prices->transform, "GoldCoin", Sprite("icon/coins_gold"), {40, 0}, {44, 44});
    view->prizeGoldText = K::Label(&prices->transform, "Gold", "", 30, {136, 0}, {140, 50}, TextAnchor::MiddleLeft, P::Gold);
    view->prices = prices;
    // The stack is placed by its centre: its upper edge is 220 below the card's top, and the
    // further 150 is half its height of 300.
    view->rowsContent = Stack(&root->transform, "Rows", {0, top - 220 - 150}, {size.x - 60, 300}, 2);
    GameObject* fish = K::Box(&root->transform, "Fish", {0, -top + 70}, {size.x - 40, 130});
    auto* row = fish->AddComponent<HorizontalLayoutGroup>();
    row->spacing = 6;
    row->childAlignment = TextAnchor::MiddleCenter;
    view->fishListContent = fish;
    root->SetActive(false);
    return view;
}

// Creates the panel with one card for each category, all in the same place and all hidden by
// DetailsView. The names follow the order of kCategoryKeys, so views[i] belongs to category i.
MoreInfoPanel* Details(Transform* parent, Vector2 pos, Vector2 size, MoreInfoPanel::InfoType type) {
    GameObject* root = K::Box(parent, "MoreInfoPanel", pos, size);
    auto* panel = root->AddComponent<MoreInfoPanel>();
    panel->infoType = type;
    static const char* names[7] = {"RodsItemView",  "ReelsItemView", "LinesItemView", "HooksItemView",
                                   "FloatsItemView", "BaitsItemView", "LuresItemView"};
    for (size_t i = 0; i < 7; ++i) panel->views[i] = DetailsView(&root->transform, names[i], {0, 0}, size);
    return panel;
}

// Builds the six rig slots in two rows of three and registers each one, with its blink overlay, in
// the screen under the same index.
void Slots(Transform* parent, EquipmentUI* screen) {
    for (int i = 0; i < 6; ++i) {
        // The column is i % 3 and the row changes at 3. Slot 4, the float, gets x = 230 + 240 =
        // 470 and y = -70.
        const Vector2 pos{230.f + 240.f * (i % 3), i < 3 ? 150.f : -70.f};
        Ref<EquipmentUI> self(screen);
        Button* b = K::MakeButton(parent, std::string("Slot") + kSlotKeys[i], "", pos, {224, 200}, nullptr,
                                  UiKit::ButtonStyle::Flat, A::Center, " ");
        GameObject* g = b->gameObject;
        g->GetComponent<Image>()->color = P::Row;
        // The slot the dragged tile fits pulses.
        Image* blink = K::Rect(&g->transform, "Blink", {0, 0}, {224, 200}, P::Accent);
        blink->gameObject->AddComponent<UIImageBlink>()->blinkSpeed = 2;
        // Hidden until the screen switches it on through slotBlink.
        blink->gameObject->SetActive(false);
        screen->slotBlink[static_cast<size_t>(i)] = blink->gameObject;
        Text* kind = K::LocLabel(&g->transform, "Kind", kSlotKeys[i], 20, {0, 82}, {210, 30}, TextAnchor::MiddleCenter, true,
                                 P::TextDim);
        kind->resizeTextForBestFit = true;  // "bait or lure" runs long in some languages
        kind->resizeTextMinSize = 12;
        kind->resizeTextMaxSize = 20;
        // DropZoneItem::OnDrop looks for this component on its own object and ignores the drop
        // without it, so both must sit on the slot's button.
        auto* slot = g->AddComponent<ActiveItemSlot>();
        slot->itemCategory = i;
        slot->equipmentUI = screen;
        slot->itemImage = K::Icon(&g->transform, "Image", Sprite(""), {0, 10}, {120, 120});
        Text* t = K::Label(&g->transform, "Name", "", 20, {0, -72}, {214, 50}, TextAnchor::MiddleCenter);
        t->resizeTextForBestFit = true;
        t->resizeTextMinSize = 14;
        t->resizeTextMaxSize = 20;
        slot->itemText = t;
        g->AddComponent<DropZoneItem>();
        Ref<ActiveItemSlot> s(slot);
        // Added here and not passed to MakeButton, because the slot component does not exist until
        // the button has been made.
        b->onClick.AddListener([s] {
            if (s) s->ShowItem();
        });
        screen->ActiveEquipMentSlot[static_cast<size_t>(i)] = slot;
    }
}

// Builds the equipment half of the card: item list and trash on the left, rig slots, main
// statistics and the details button on the right. The screen component is created first, because
// the tabs, the slots and the button all refer to it.
GameObject* BuildEquipment(Transform* card) {
    GameObject* root = K::Fill(card, "Equipment");
    Transform* r = &root->transform;
    auto* screen = root->AddComponent<EquipmentUI>();
    Ref<EquipmentUI> self(screen);
    screen->buttonsCategory = CategoryTabs(r, [self](int c) {
        if (self) self->changeCategory(c);
    });
    GameObject* content = Grid(r, "Items", {-400, -40}, {900, 580}, {160, 180});
    screen->ItemsContainer = content;
    // ItemsContainer is where the tiles go, while itemsList is the parent around it; the second is
    // the one to hide or show when the whole list is meant.
    screen->itemsList = content->transform.parent()->gameObject;
    K::LocLabel(r, "DragHint", "DRAG_TO_EQUIP", 22, {-400, 270}, {900, 34}, TextAnchor::MiddleCenter, false, P::TextDim);

    // The trash: drop a tile here to throw the piece away.
    Image* trash = K::Rect(r, "Trash", {-400, -400}, {900, 90}, Color(1, 1, 1, 0.12f));
    // The strip has to receive pointer events, or a tile let go above it would not reach the
    // TrashDropZone.
    trash->raycastTarget = true;
    auto* zone = trash->gameObject->AddComponent<TrashDropZone>();
    zone->image = trash;
    K::LocLabel(trash->transform, "Text", "DROP_TO_DISCARD", 26, {0, 0}, {860, 80}, TextAnchor::MiddleCenter, false,
                P::TextMain);

    screen->methodText = K::Label(r, "Method", "", 28, {470, 280}, {700, 44}, TextAnchor::MiddleCenter, P::Accent);
    Slots(r, screen);

    GameObject* info = K::Box(r, "MainInfo", {470, -300}, {700, 220});
    info->AddComponent<Image>()->color = Color(0, 0, 0, 0.18f);
    Text* name = K::Label(&info->transform, "Name", "", 28, {0, 86}, {660, 40}, TextAnchor::MiddleLeft);
    name->fontStyle = Text::FontStyle::Bold;
    screen->nameInfoMainText = name;
    screen->contentMainInfo = Stack(&info->transform, "Stats", {0, -24}, {660, 160}, 2);
    Button* more = K::MakeButton(r, "MoreInfoButton", "MORE_INFO", {470, -445}, {320, 56}, [self] {
        if (self) self->ToggleDetails();
    });

    // Given the same position and size as the item list, so the cards cover exactly the area of
    // the tiles. That is why the panel also receives the list and the caption of the button that
    // toggles it.
    MoreInfoPanel* panel = Details(r, {-400, -40}, {900, 580}, MoreInfoPanel::InfoType::Equipment);
    // The argument true extends the search to inactive children.
    panel->buttonMoreInfoText = more->gameObject->GetComponentInChildren<Text>(true);
    panel->equipmentList = screen->itemsList;
    screen->moreInfoPanel = panel;

    auto* sound = root->AddComponent<AudioSource>();
    sound->clip = "click";
    screen->setActiveItemSound = sound;
    return root;
}

// Builds the shop half of the card: the goods on the left, with the details and the two price
// buttons on the right. Unlike on the equipment screen, the details have their own area and do not
// overlap the list.
GameObject* BuildShop(Transform* card) {
    GameObject* root = K::Fill(card, "Shop");
    Transform* r = &root->transform;
    auto* shop = root->AddComponent<ShopUI>();
    Ref<ShopUI> self(shop);
    shop->buttonsCategory = CategoryTabs(r, [self](int c) {
        if (self) self->changeCategory(c);
    });
    shop->ItemsContainer = Grid(r, "Items", {-400, -80}, {900, 680}, {160, 210});
    shop->emptyNote = K::LocLabel(r, "Empty", "NOTHING_FOR_SALE", 30, {-400, -80}, {800, 60}, TextAnchor::MiddleCenter,
                                  false, P::TextDim)->gameObject;
    shop->emptyNote->SetActive(false);
    shop->moreInfoPanel = Details(r, {470, -40}, {700, 640}, MoreInfoPanel::InfoType::Shop);
    // The index in buyButton and the argument of BuyItem go together: 0 is silver and 1 is gold,
    // as in BuyButton::Type. Change them together.
    shop->buyButton[0] = BuyButton::Make(r, "BuySilver", BuyButton::Type::Silver, {300, -420}, [self] {
        if (self) self->BuyItem(0);
    });
    shop->buyButton[1] = BuyButton::Make(r, "BuyGold", BuyButton::Type::Gold, {640, -420}, [self] {
        if (self) self->BuyItem(1);
    });
    return root;
}

}  // namespace

// Empties a container before it is filled again; a null container is ignored.
void EquipmentLayout::Clear(GameObject* container) {
    if (!container) return;
    for (Transform* child : container->transform.children()) {
        // Hidden before it is destroyed, so an old tile does not show next to its replacements
        // should the destruction take effect later.
        child->gameObject->SetActive(false);
        container->world().Destroy(child->gameObject);
    }
}

// The one place that decides tab colours, used for the first painting in CategoryTabs and open to
// the screens for later changes. A null tab is ignored.
void EquipmentLayout::PaintTab(Image* tab, bool selected) {
    if (tab) tab->color = selected ? P::Accent : kTabOff;
}

// Puts together the whole window and returns it hidden, with the equipment half ready to show
// inside it. The caller has to activate the root before anything can be seen.
InventoryAndShop* EquipmentLayout::BuildWindow(Transform* canvas) {
    GameObject* root = K::Fill(canvas, "InventoryAndShop");
    K::Backdrop(&root->transform);
    auto* window = root->AddComponent<InventoryAndShop>();
    Ref<InventoryAndShop> self(window);
    root->AddComponent<EscapeClose>([self] {
        if (self) self->Close();
    });
    GameObject* card = K::Panel(&root->transform, "Card", {1760, 980});
    card->GetComponent<Image>()->color.a = 1;  // nothing of the menu shows through the lists
    Transform* c = &card->transform;
    // Makes the press handler for one mode tab. The returned function holds its own copies of self
    // and m, so it stays valid after BuildWindow returns.
    auto mode = [self](InventoryAndShop::Mode m) {
        return [self, m] {
            if (self) self->SelectMode(m);
        };
    };
    Button* eq = K::MakeButton(c, "EquipmentTab", "EQUIPMENT", {-590, 425}, {300, 72}, mode(InventoryAndShop::Mode::Equipment));
    Button* sh = K::MakeButton(c, "ShopTab", "SHOP", {-270, 425}, {300, 72}, mode(InventoryAndShop::Mode::Shop));
    // Equipment first, then shop: the same order as Contents below, so one index selects both the
    // tab and its half.
    window->modeButtons = {eq->GetComponent<Image>(), sh->GetComponent<Image>()};
    GameObject* purse = K::Box(c, "Purse", {330, 425}, {520, 64});
    K::Icon(&purse->transform, "SilverCoin", Sprite("icon/coins_silver"), {-230, 0}, {52, 52});
    window->silverText = K::Label(&purse->transform, "Silver", "", 32, {-110, 0}, {180, 56}, TextAnchor::MiddleLeft, P::Silver);
    K::Icon(&purse->transform, "GoldCoin", Sprite("icon/coins_gold"), {40, 0}, {52, 52});
    window->goldText = K::Label(&purse->transform, "Gold", "", 32, {160, 0}, {180, 56}, TextAnchor::MiddleLeft, P::Gold);
    K::CloseButton(c, [self] {
        if (self) self->Close();
    });
    window->Contents[0] = BuildEquipment(c);
    window->Contents[1] = BuildShop(c);
    window->Contents[1]->SetActive(false);
    root->SetActive(false);
    return window;
}

// Makes one blank inventory tile, which can be pressed and dragged. The caller still has to fill
// in the picture, the texts, the ids and the equipmentUI reference; DropZoneItem ignores a tile
// without that reference.
ItemEquip* EquipmentLayout::EquipTile(Transform* container) {
    GameObject* g = container->gameObject->world().CreateObject("Tile", container);
    RectTransform::Of(g)->sizeDelta = {160, 180};
    auto* bg = g->AddComponent<Image>();
    bg->sprite = Sprite("ui/panel");
    bg->color = kTile;
    auto* button = g->AddComponent<Button>();
    // Present from the start, so OnBeginDrag finds it and need not add one when it turns off
    // raycasts.
    g->AddComponent<CanvasGroup>();
    auto* tile = g->AddComponent<ItemEquip>();
    // Index 0 is the normal colour and index 1 the selected one.
    tile->bgColors = {kTile, kTileSelected};
    tile->bgImage = bg;
    tile->itemImage = K::Icon(&g->transform, "Image", Sprite(""), {0, 18}, {118, 118});
    tile->itemText = K::Label(&g->transform, "Caption", "", 20, {30, 72}, {96, 28}, TextAnchor::MiddleRight, P::TextDim);
    Text* name = K::Label(&g->transform, "Name", "", 18, {0, -62}, {150, 44});
    name->resizeTextForBestFit = true;
    name->resizeTextMinSize = 12;
    name->resizeTextMaxSize = 18;
    tile->nameText = name;
    // rootTransform is still null here. Until it is set, a dragged tile stays under its own
    // parent, inside the scrolling list.
    tile->draggableItem = g->AddComponent<DraggableItem>();
    Ref<ItemEquip> self(tile);
    button->onClick.AddListener([self] {
        if (self) self->showSelectedItem();
    });
    return tile;
}

// Makes one blank shop tile. It can be pressed but has no DraggableItem, so goods cannot be pulled
// onto a slot.
ItemShop* EquipmentLayout::ShopTile(Transform* container) {
    GameObject* g = container->gameObject->world().CreateObject("Tile", container);
    RectTransform::Of(g)->sizeDelta = {160, 210};
    auto* bg = g->AddComponent<Image>();
    bg->sprite = Sprite("ui/panel");
    bg->color = kTile;
    auto* button = g->AddComponent<Button>();
    auto* tile = g->AddComponent<ItemShop>();
    tile->bgColors = {kTile, kTileSelected};
    tile->bgImage = bg;
    tile->itemImage = K::Icon(&g->transform, "Image", Sprite(""), {0, 36}, {118, 118});
    Text* name = K::Label(&g->transform, "Name", "", 18, {0, -40}, {150, 44}, TextAnchor::MiddleCenter);
    name->resizeTextForBestFit = true;
    name->resizeTextMinSize = 12;
    name->resizeTextMaxSize = 18;
    tile->itemText = name;
    tile->itemAmountText = K::Label(&g->transform, "Amount", "", 18, {44, 86}, {70, 26}, TextAnchor::MiddleRight, P::TextDim);
    // The price plate and the lock plate below have the same place and size, so only one of them
    // should be shown at a time. Both start hidden, and the code that fills the tile picks one.
    GameObject* price = K::Box(&g->transform, "Price", {0, -84}, {150, 34});
    K::Rect(&price->transform, "Back", {0, 0}, {150, 34}, Color(0, 0, 0, 0.35f));
    K::Icon(&price->transform, "Coin", Sprite("icon/coins_silver"), {-56, 0}, {28, 28});
    tile->itemPrizeText = K::Label(&price->transform, "Value", "", 22, {14, 0}, {110, 32}, TextAnchor::MiddleCenter, P::Silver);
    tile->itemPrize = price;
    price->SetActive(false);
    GameObject* lock = K::Box(&g->transform, "Lock", {0, -84}, {150, 34});
    K::Rect(&lock->transform, "Back", {0, 0}, {150, 34}, Color(0.3f, 0.05f, 0.05f, 0.6f));
    K::Icon(&lock->transform, "Padlock", Sprite("icon/lock"), {-56, 0}, {26, 26});
    Text* lockText = K::Label(&lock->transform, "Value", "", 20, {14, 0}, {110, 32}, TextAnchor::MiddleCenter, P::TextMain);
    lockText->resizeTextForBestFit = true;
    lockText->resizeTextMinSize = 12;
    lockText->resizeTextMaxSize = 20;
    tile->itemLockText = lockText;
    tile->itemLock = lock;
    lock->SetActive(false);
    Ref<ItemShop> self(tile);
    button->onClick.AddListener([self] {
        if (self) self->showSelectedItem();
    });
    return tile;
}

// Adds one statistics row with empty texts and returns it, so the caller can set the label and the
// value and change them later.
StatsText* EquipmentLayout::StatsRow(Transform* container) {
    GameObject* g = container->gameObject->world().CreateObject("Row", container);
    RectTransform::Of(g)->sizeDelta = {0, 30};
    auto* row = g->AddComponent<StatsText>();
    // The two halves meet at 0: the label covers -330 to 0 and the value 0 to 330, together the
    // 660 of the Stats stack in BuildEquipment.
    row->labelText = K::Label(&g->transform, "Label", "", 22, {-165, 0}, {330, 30}, TextAnchor::MiddleLeft, P::TextDim);
    row->valueText = K::Label(&g->transform, "Value", "", 22, {165, 0}, {330, 30}, TextAnchor::MiddleRight);
    return row;
}

// Adds a labelled bar of six segments that shows fraction. The row is finished on return, and
// nothing is handed back for later changes.
void EquipmentLayout::DetailBar(Transform* container, const std::string& label, float fraction) {
    GameObject* g = container->gameObject->world().CreateObject("Bar", container);
    RectTransform::Of(g)->sizeDelta = {0, 34};
    K::Label(&g->transform, "Label", label, 22, {-170, 0}, {280, 32}, TextAnchor::MiddleLeft, P::TextDim);
    auto* bar = g->AddComponent<StatsProgress>();
    // Segments are 46 wide and 52 apart, so the gaps are 6. Their centres run from 20 to 280,
    // clear of the label, which ends at -30.
    for (int i = 0; i < 6; ++i)
        bar->progressImg.push_back(K::Rect(&g->transform, "Segment" + std::to_string(i), {20.f + 52.f * i, 0}, {46, 22}, P::Good));
    bar->value = fraction;
    // Must come after the segments and the value have been set, as it draws from both.
    bar->Refresh();
}

// Adds a row with fixed texts, as high as a DetailBar row so that the two can be mixed in one
// stack. The value ends at 150 + 170 = 320, the right edge of the 640-wide stack on the shop's
// cards.
void EquipmentLayout::DetailRow(Transform* container, const std::string& label, const std::string& value) {
    GameObject* g = container->gameObject->world().CreateObject("Row", container);
    RectTransform::Of(g)->sizeDelta = {0, 34};
    K::Label(&g->transform, "Label", label, 22, {-170, 0}, {280, 32}, TextAnchor::MiddleLeft, P::TextDim);
    K::Label(&g->transform, "Value", value, 22, {150, 0}, {340, 32}, TextAnchor::MiddleRight);
}

// Adds one fish with its name to the strip on a details card. Six icons take 6 * 104 + 5 * 6 = 654
// units, which just fits the 660 of the shop's card; a seventh would stick out.
void EquipmentLayout::FishIcon(Transform* container, const Sprite& image, const std::string& name) {
    GameObject* g = container->gameObject->world().CreateObject("FishIcon", container);
    RectTransform::Of(g)->sizeDelta = {104, 126};
    K::Rect(&g->transform, "Back", {0, 12}, {100, 96}, P::Row);
    K::Icon(&g->transform, "Image", image, {0, 12}, {92, 92});
    Text* t = K::Label(&g->transform, "Name", name, 16, {0, -50}, {104, 24});
    t->resizeTextForBestFit = true;
    t->resizeTextMinSize = 10;
    t->resizeTextMaxSize = 16;
}

// Builds the three quick slots in the lower left corner of the canvas, for changing bait, line or
// hook without opening the window.
QuickSelectItems* EquipmentLayout::BuildQuickSelect(Transform* canvas) {
    GameObject* root = K::Box(canvas, "QuickSelectItems", {30, 30}, {400, 130}, A::BottomLeft);
    auto* quick = root->AddComponent<QuickSelectItems>();
    GameObject* row = K::Fill(&root->transform, "Slots");
    quick->slotsContent = row;
    Ref<QuickSelectItems> self(quick);
    static const char* names[3] = {"BaitSlot", "LineSlot", "HookSlot"};
    for (int i = 0; i < 3; ++i) {
        // The index i is the position in this row (0 bait, 1 line, 2 hook) and not a gear
        // category, where a line is 2 and a hook 3. Slots 120 wide at -130, 0 and 130 leave gaps
        // of 10.
        Button* b = K::MakeButton(&row->transform, names[i], "", {-130.f + 130.f * i, 0}, {120, 120}, [self, i] {
            if (self) self->SelectItemtype(i);
        }, UiKit::ButtonStyle::Flat, A::Center, " ");
        b->GetComponent<Image>()->color = Color(0.05f, 0.1f, 0.15f, 0.75f);
        auto& slot = quick->itemsSlots[static_cast<size_t>(i)];
        slot.root = b->gameObject;
        slot.image = K::Icon(&b->gameObject->transform, "Image", Sprite(""), {0, 10}, {92, 92});
        slot.text = K::Label(&b->gameObject->transform, "Amount", "", 22, {0, -44}, {116, 28});
    }
    return quick;
}

// Opens a bar of choices above a quick slot and returns it; the caller owns it and has to remove
// it. Without choices it shows a short note instead.
GameObject* EquipmentLayout::QuickBar(Transform* content, GameObject* slot, const std::vector<QuickChoice>& choices,
                                      QuickSelectItems* owner) {
    // Each choice takes 112 units and the margins 20, so three choices give 356. An empty list
    // counts as one choice, giving 132 units of room for the note.
    const float width = 20 + 112.f * static_cast<float>(std::max<size_t>(choices.size(), 1));
    const float x = slot ? RectTransform::Of(slot)->anchoredPosition.x : 0;
    // Lines up the left edges of bar and slot, a slot being 120 wide. For the bait slot at -130
    // with three choices the centre is -130 - 60 + 178 = -12, so the bar begins at -190, just like
    // the slot.
    GameObject* bar = K::Box(content, "ItemsBar", {x - 60 + width / 2, 132}, {width, 120});
    auto* bg = bar->AddComponent<Image>();
    bg->sprite = Sprite("ui/panel");
    bg->color = P::Card;
    Ref<QuickSelectItems> self(owner);
    if (choices.empty()) {
        K::LocLabel(&bar->transform, "Empty", "NOTHING_TO_SWITCH", 18, {0, 0}, {width - 10, 110}, TextAnchor::MiddleCenter,
                    false, P::TextDim);
        return bar;
    }
    for (size_t i = 0; i < choices.size(); ++i) {
        // A copy for the handler to keep, because choices belongs to the caller and may be gone
        // when the button is pressed.
        const QuickChoice c = choices[i];
        Button* b = K::MakeButton(&bar->transform, "Item" + std::to_string(i), "", {10 + 112.f * i, 0}, {104, 104}, [self, c] {
            if (self) self->SelectItem(c.uniqueId, c.category);
        }, UiKit::ButtonStyle::Flat, A::Left, " ");
        b->GetComponent<Image>()->color = P::Row;
        K::Icon(&b->gameObject->transform, "Image", c.image, {0, 8}, {80, 80});
        K::Label(&b->gameObject->transform, "Amount", c.amount, 20, {0, -40}, {100, 24});
    }
    return bar;
}

}  // namespace lakeside
