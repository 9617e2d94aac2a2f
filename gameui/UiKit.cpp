/*
 * Assembles interface elements out of engine components. Box does the placing for most builders:
 * it turns an anchor, a margin and a size into rect transform values, and the others add images,
 * texts or buttons to what it returns. Fill is the counterpart for elements stretched over their
 * parent. The class holds no state, so what a builder returns is the caller's handle for later
 * changes.
 */
#include "gameui/UiKit.h"

#include "localisation/LocalizationUIText.h"
#include "platform/anim/Animator.h"
#include "platform/engine/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/Image.h"
#include "platform/ui/Mask.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "platform/ui/VerticalLayoutGroup.h"
#include "gameui/UiPanelAnimation.h"

namespace lakeside {

namespace {

// Anchors are fractions of the parent with y pointing up, so Top is y = 1. Box compares these
// values exactly with 0 and 1 to recognise an edge, so edge anchors must stay at those numbers.
Vector2 AnchorPoint(UiKit::Anchor a) {
    switch (a) {
        case UiKit::Anchor::Center: return {0.5f, 0.5f};
        case UiKit::Anchor::Top: return {0.5f, 1};
        case UiKit::Anchor::Bottom: return {0.5f, 0};
        case UiKit::Anchor::Left: return {0, 0.5f};
        case UiKit::Anchor::Right: return {1, 0.5f};
        case UiKit::Anchor::TopLeft: return {0, 1};
        case UiKit::Anchor::TopRight: return {1, 1};
        case UiKit::Anchor::BottomLeft: return {0, 0};
        case UiKit::Anchor::BottomRight: return {1, 0};
    }
    return {0.5f, 0.5f};
}

// A null parent puts the element in the current world, which must exist by then because the
// pointer is dereferenced unchecked.
World& CurrentWorld(Transform* parent) { return parent ? parent->gameObject->world() : *World::Current(); }

}  // namespace

GameObject* UiKit::Box(Transform* parent, const std::string& name, Vector2 pos, Vector2 size, Anchor anchor) {
    GameObject* g = CurrentWorld(parent).CreateObject(name, parent);
    auto* rt = RectTransform::Of(g);
    Vector2 a = AnchorPoint(anchor);
    // Equal minimum and maximum anchors pin the element to a point, which makes sizeDelta its
    // actual size.
    rt->anchorMin = rt->anchorMax = a;
    rt->pivot = {0.5f, 0.5f};
    // Edge anchors measure the position from the edge to the element's near side.
    Vector2 inward{a.x == 0 ? 1.f : (a.x == 1 ? -1.f : 0.f), a.y == 0 ? 1.f : (a.y == 1 ? -1.f : 0.f)};
    // The pivot is the centre, so half the size is added to the margin. With Right, pos.x 20 and
    // width 100 the result is -(20 + 50) = -70. On a centred axis inward is 0 and pos passes
    // through unchanged, so a positive y moves up there but down under Top.
    rt->anchoredPosition = {inward.x != 0 ? inward.x * (pos.x + size.x * 0.5f) : pos.x,
                            inward.y != 0 ? inward.y * (pos.y + size.y * 0.5f) : pos.y};
    rt->sizeDelta = size;
    return g;
}

GameObject* UiKit::Fill(Transform* parent, const std::string& name) {
    GameObject* g = CurrentWorld(parent).CreateObject(name, parent);
    RectTransform::Of(g)->Stretch();
    return g;
}

// Unlike Rect and Icon, this leaves raycastTarget untouched, because the dimmer has to receive
// clicks.
GameObject* UiKit::Backdrop(Transform* parent, const std::string& name) {
    GameObject* g = Fill(parent, name);
    auto* img = g->AddComponent<Image>();
    img->color = Palette::Backdrop;
    return g;
}

GameObject* UiKit::Panel(Transform* parent, const std::string& name, Vector2 size, const std::string& titleKey,
                         Vector2 pos, Anchor anchor) {
    GameObject* g = Box(parent, name, pos, size, anchor);
    auto* img = g->AddComponent<Image>();
    img->sprite = Sprite("ui/panel");
    img->color = Palette::Card;
    if (!titleKey.empty()) {
        Rect(&g->transform, "TitleBar", {0, 0}, {size.x, 84}, Palette::CardLight, Sprite("ui/panel"), Anchor::Top);
        // The title keeps 100 units free on either side. On an 800 wide card it ends at 700, while
        // a CloseButton begins at 800 - 14 - 60 = 726, so the two do not overlap.
        LocLabel(&g->transform, "Title", titleKey, 38, {0, 0}, {size.x - 200, 84}, TextAnchor::MiddleCenter, true,
                 Palette::TextMain, Anchor::Top)
            ->fontStyle = Text::FontStyle::Bold;
    }
    return g;
}

Image* UiKit::Rect(Transform* parent, const std::string& name, Vector2 pos, Vector2 size, Color color,
                   const Sprite& sprite, Anchor anchor) {
    auto* img = Box(parent, name, pos, size, anchor)->AddComponent<Image>();
    img->sprite = sprite;
    img->color = color;
    // Decoration must not take clicks from a button that it is placed on.
    img->raycastTarget = false;
    return img;
}

Image* UiKit::Icon(Transform* parent, const std::string& name, const Sprite& sprite, Vector2 pos, Vector2 size,
                   Anchor anchor) {
    auto* img = Box(parent, name, pos, size, anchor)->AddComponent<Image>();
    img->sprite = sprite;
    // Keeps the sprite's proportions when the box has a different shape.
    img->preserveAspect = true;
    img->raycastTarget = false;
    return img;
}

Text* UiKit::Label(Transform* parent, const std::string& name, const std::string& text, int fontSize, Vector2 pos,
                   Vector2 size, TextAnchor align, Color color, Anchor anchor) {
    auto* t = Box(parent, name, pos, size, anchor)->AddComponent<Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->alignment = align;
    t->color = color;
    t->raycastTarget = false;
    return t;
}

Text* UiKit::LocLabel(Transform* parent, const std::string& name, const std::string& key, int fontSize, Vector2 pos,
                      Vector2 size, TextAnchor align, bool upper, Color color, Anchor anchor) {
    // The text starts empty because the LocalizationUIText added next supplies it from the key.
    Text* t = Label(parent, name, "", fontSize, pos, size, align, color, anchor);
    t->gameObject->AddComponent<LocalizationUIText>(key, upper);
    return t;
}

Button* UiKit::MakeButton(Transform* parent, const std::string& name, const std::string& labelKey, Vector2 pos,
                          Vector2 size, std::function<void()> onClick, ButtonStyle style, Anchor anchor,
                          const std::string& literal) {
    GameObject* g = Box(parent, name, pos, size, anchor);
    auto* img = g->AddComponent<Image>();
    img->sprite = Sprite("ui/button");
    // Flat is the remaining case: white at 8 percent opacity, so whatever lies behind shows
    // through.
    Color base = style == ButtonStyle::Primary     ? Palette::Accent
                 : style == ButtonStyle::Secondary ? Palette::Secondary
                 : style == ButtonStyle::Danger    ? Palette::Danger
                                                   : Color(1, 1, 1, 0.08f);
    img->color = base;
    auto* b = g->AddComponent<Button>();
    b->colors.highlightedColor = Color(1.12f, 1.12f, 1.12f, 1);
    b->colors.pressedColor = Color(0.72f, 0.72f, 0.72f, 1);
    b->colors.disabledColor = Color(0.55f, 0.55f, 0.55f, 0.6f);
    // An empty function is not registered, since calling an empty std::function throws.
    if (onClick) b->onClick.AddListener(std::move(onClick));
    Color textColor = style == ButtonStyle::Primary ? Palette::TextDark : Palette::TextMain;
    // The font follows the button height in three steps: 80 and up gives 32, 60 up to 80 gives 28,
    // and lower buttons get 24.
    int fontSize = size.y >= 80 ? 32 : (size.y >= 60 ? 28 : 24);
    // A non-empty labelKey wins and literal is then ignored. A literal label keeps its case, a
    // localised one is upper-cased. The label is inset by 8 units left and right and 2 above and
    // below.
    Text* label = labelKey.empty()
                      ? Label(&g->transform, "Label", literal, fontSize, {0, 0}, size - Vector2(16, 4),
                              TextAnchor::MiddleCenter, textColor)
                      : LocLabel(&g->transform, "Label", labelKey, fontSize, {0, 0}, size - Vector2(16, 4),
                                 TextAnchor::MiddleCenter, true, textColor);
    label->fontStyle = Text::FontStyle::Bold;
    return b;
}

Button* UiKit::IconButton(Transform* parent, const std::string& name, const Sprite& icon, const std::string& glyph,
                          Vector2 pos, float size, std::function<void()> onClick, Anchor anchor, Color color) {
    GameObject* g = Box(parent, name, pos, {size, size}, anchor);
    auto* img = g->AddComponent<Image>();
    img->sprite = Sprite("ui/circle");
    img->color = color;
    auto* b = g->AddComponent<Button>();
    b->colors.highlightedColor = Color(1.15f, 1.15f, 1.15f, 1);
    b->colors.pressedColor = Color(0.7f, 0.7f, 0.7f, 1);
    if (onClick) b->onClick.AddListener(std::move(onClick));
    // Icon and glyph are independent: with both given, both are created. At size 60 the icon is
    // 37.2 wide and the glyph uses font size 30.
    if (icon) Icon(&g->transform, "Icon", icon, {0, 0}, {size * 0.62f, size * 0.62f});
    if (!glyph.empty())
        Label(&g->transform, "Label", glyph, static_cast<int>(size * 0.5f), {0, 0}, {size, size},
              TextAnchor::MiddleCenter)
            ->fontStyle = Text::FontStyle::Bold;
    return b;
}

Button* UiKit::CloseButton(Transform* parent, std::function<void()> onClick) {
    // The empty sprite skips the icon, leaving the cross glyph alone. The margins are 14 from the
    // right edge and 12 from the top.
    return IconButton(parent, "CloseButton", {}, "\u2715", {14, 12}, 60, std::move(onClick), Anchor::TopRight,
                      Palette::Danger);
}

Image* UiKit::Bar(Transform* parent, const std::string& name, Vector2 pos, Vector2 size, Color fill, Anchor anchor) {
    GameObject* g = Box(parent, name, pos, size, anchor);
    auto* back = g->AddComponent<Image>();
    back->color = Palette::BarBack;
    back->raycastTarget = false;
    // The fill covers the whole bar, and its Filled type shows a part of it according to
    // fillAmount. Callers therefore change fillAmount and leave the rect alone.
    GameObject* f = Fill(&g->transform, "Fill");
    auto* img = f->AddComponent<Image>();
    img->color = fill;
    img->type = Image::Type::Filled;
    img->fillMethod = Image::FillMethod::Horizontal;
    // A new bar shows empty until the caller sets a value.
    img->fillAmount = 0;
    img->raycastTarget = false;
    return img;
}

// Returns the content, not the view; the view that carries position, size and mask is the
// content's parent.
GameObject* UiKit::ScrollArea(Transform* parent, const std::string& name, Vector2 pos, Vector2 size, Anchor anchor) {
    GameObject* view = Box(parent, name, pos, size, anchor);
    auto* bg = view->AddComponent<Image>();
    bg->color = Color(0, 0, 0, 0.18f);
    // The mask clips to the image on the same object, so the background has to stay on the view.
    view->AddComponent<Mask>();
    auto* scroll = view->AddComponent<ScrollRect>();
    GameObject* content = view->world().CreateObject("Content", &view->transform);
    auto* crt = RectTransform::Of(content);
    // The content spans the view's top edge with its pivot there, so added height extends
    // downwards and the first item stays in place. A sizeDelta.x of 0 means exactly the view's
    // width.
    crt->anchorMin = {0, 1};
    crt->anchorMax = {1, 1};
    crt->pivot = {0.5f, 1};
    crt->sizeDelta = {0, 0};
    // Takes the height from the layout inside, which gives the scroll rect its range. Content
    // without a layout has to bring its own preferred height.
    content->AddComponent<ContentSizeFitter>()->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    scroll->content = crt;
    scroll->horizontal = false;
    return content;
}

GameObject* UiKit::List(Transform* parent, const std::string& name, Vector2 pos, Vector2 size, float spacing,
                        Anchor anchor) {
    GameObject* content = ScrollArea(parent, name, pos, size, anchor);
    auto* layout = content->AddComponent<VerticalLayoutGroup>();
    layout->spacing = spacing;
    layout->padding = {8, 8, 8, 8};
    // Rows get their width from the layout, less 8 units of padding on either side. ListRow
    // depends on this.
    layout->childControlWidth = true;
    return content;
}

// Meant for the content that List returns; the parent must not be null, as the world is taken from
// it.
GameObject* UiKit::ListRow(Transform* content, const std::string& name, float height) {
    GameObject* row = content->gameObject->world().CreateObject(name, content);
    auto* rt = RectTransform::Of(row);
    // The width stays 0 because the list's layout group sets it; the height is the row's own.
    rt->sizeDelta = {0, height};
    auto* img = row->AddComponent<Image>();
    img->sprite = Sprite("ui/panel");
    img->color = Palette::Row;
    return row;
}

// Call once per window: the canvas group is checked for first, but the animator and the
// UiPanelAnimation are added on every call.
void UiKit::Animate(GameObject* window, float closeSeconds) {
    if (!window->GetComponent<CanvasGroup>()) window->AddComponent<CanvasGroup>();
    auto* animator = window->AddComponent<Animator>();
    // Windows with the same closing time share one controller.
    animator->SetController(UiPanelAnimation::Controller(closeSeconds));
    window->AddComponent<UiPanelAnimation>();
}

}  // namespace lakeside
