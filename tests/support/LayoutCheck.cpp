/*
 * Turns the UI draw list and the painter's ink rectangles into a flat list of buttons and texts,
 * then tests each for leaving the screen and each pair for overlap. Everything drawn before the
 * last full-screen cover is left out first. Faults come back as readable sentences with object
 * paths, and an empty list means none was found. LayoutSignature works apart from this, on the
 * whole draw list.
 */
#include "support/LayoutCheck.h"

#include <cmath>
#include <map>

#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"

namespace lakeside::test {

namespace {

// Used both ways: an overlap must be larger than this to count, and a rectangle may stick out by
// this much.
constexpr float kSlack = 2;  // pixels of touching that nobody sees

struct Element {
    const GameObject* object = nullptr;
    Rect rect;
    bool isButton = false;
    const GameObject* button = nullptr;  // the button a text belongs to
    std::string label;
};

// Strict: an object is not its own ancestor, and a null b has none.
bool IsAncestor(const GameObject* a, const GameObject* b) {
    for (const Transform* t = b ? b->transform.parent() : nullptr; t; t = t->parent())
        if (t->gameObject == a) return true;
    return false;
}

// Starts at the object itself, so a Button component on the text's own object counts as its owner.
const GameObject* OwningButton(const GameObject* g) {
    for (const Transform* t = &g->transform; t; t = t->parent())
        if (t->gameObject->GetComponent<Button>()) return t->gameObject;
    return nullptr;
}

// The root's name is left out for anything below it: a button at Canvas/Shop/Buy reads "Shop/Buy".
std::string PathOf(const GameObject* g) {
    std::string path = g->name;
    for (const Transform* t = g->transform.parent(); t && t->parent(); t = t->parent()) path = t->gameObject->name + "/" + path;
    return path;
}

// Both sides must exceed the slack, so a strip 100 wide and 1 high is not an overlap.
bool Meets(const Rect& a, const Rect& b) {
    Rect i = a.Intersect(b);
    return i.width > kSlack && i.height > kSlack;
}

bool Inside(const Rect& inner, const Rect& outer) {
    return inner.x >= outer.x - kSlack && inner.y >= outer.y - kSlack && inner.xMax() <= outer.xMax() + kSlack &&
           inner.yMax() <= outer.yMax() + kSlack;
}

std::string Describe(const Element& e) {
    std::string s = "'" + PathOf(e.object) + "'";
    if (!e.label.empty()) s += " (\"" + e.label + "\")";
    return s;
}

// Returns the full list, covered items included, and sets firstOnTop to the index after the last
// cover. With no cover it is 0, so everything is looked at.
std::vector<UiDrawItem> Visible(World& world, size_t& firstOnTop, float w, float h) {
    std::vector<UiDrawItem> items = Canvas::BuildDrawList(world);
    firstOnTop = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        const UiDrawItem& it = items[i];
        // A cover must take clicks, be at least 30% opaque and fill 90% of the screen: at 1280x720
        // that is 829440 of 921600 square pixels.
        bool cover = it.kind == UiDrawItem::Kind::Image && it.raycastable && it.color.a >= 0.3f &&
                     it.screenRect.width * it.screenRect.height >= 0.9f * w * h;
        if (cover) firstOnTop = i + 1;
    }
    return items;
}

}  // namespace

std::vector<std::string> FindLayoutFaults(World& world, const std::vector<UiTextInk>& ink, float w, float h) {
    size_t top = 0;
    std::vector<UiDrawItem> items = Visible(world, top, w, h);
    std::map<const GameObject*, size_t> order;
    // Lets an ink rectangle find its draw item by object; a later item of the same object replaces
    // an earlier one.
    for (size_t i = 0; i < items.size(); ++i) order[items[i].gameObject] = i;

    std::vector<Element> els;
    for (size_t i = top; i < items.size(); ++i) {
        const UiDrawItem& it = items[i];
        if (it.kind != UiDrawItem::Kind::Image || it.color.a < 0.05f || !it.gameObject->GetComponent<Button>()) continue;
        // Only the part left after clipping counts, so a button scrolled out of its view drops out
        // on the next line.
        Rect r = it.clipped ? it.screenRect.Intersect(it.clipRect) : it.screenRect;
        if (r.width <= kSlack || r.height <= kSlack) continue;
        els.push_back({it.gameObject, r, true, it.gameObject, ""});
    }
    for (const UiTextInk& t : ink) {
        auto at = order.find(t.gameObject);
        // Ink whose object is not drawn now, or lies under the cover, is skipped.
        if (at == order.end() || at->second < top) continue;
        const UiDrawItem& it = items[at->second];
        if (it.color.a < 0.05f) continue;
        els.push_back({t.gameObject, t.rect, false, OwningButton(t.gameObject), it.text ? it.text->plainText() : ""});
    }

    std::vector<std::string> faults;
    const Rect screen(0, 0, w, h);
    for (size_t i = 0; i < els.size(); ++i) {
        const Element& a = els[i];
        if (!Inside(a.rect, screen)) faults.push_back(Describe(a) + " is partly off the screen");
        // Letters beyond the text's own box: too long for it (a caption may sit outside its
        // button on purpose, but never outside its own box).
        if (!a.isButton && !Inside(a.rect, items[order[a.object]].screenRect))
            faults.push_back(Describe(a) + " spills out of its box");
        // Starting at i + 1 tests each pair once and never an element against itself.
        for (size_t j = i + 1; j < els.size(); ++j) {
            const Element& b = els[j];
            // A parent and what it holds are meant to share space.
            if (IsAncestor(a.object, b.object) || IsAncestor(b.object, a.object)) continue;
            if (!a.isButton && !b.isButton && a.button && a.button == b.button) continue;  // one button's own texts
            // A caption may lie on the button that owns it, but is still tested against other
            // buttons.
            if (a.isButton != b.isButton && (a.button == b.object || b.button == a.object)) continue;
            if (Meets(a.rect, b.rect)) faults.push_back(Describe(a) + " overlaps " + Describe(b));
        }
    }
    return faults;
}

// Equal strings from two calls mean nothing counted has moved. Positions are rounded to whole
// pixels so tiny drifts do not matter, and object addresses make the string useful only within one
// run.
std::string LayoutSignature(World& world) {
    std::string s;
    for (const UiDrawItem& it : Canvas::BuildDrawList(world)) {
        bool counted = it.kind == UiDrawItem::Kind::Text || (it.gameObject && it.gameObject->GetComponent<Button>());
        // Fading and blinking do not count: only where things are.
        if (!counted) continue;
        const Rect& r = it.screenRect;
        s += std::to_string(reinterpret_cast<uintptr_t>(it.gameObject)) + ":" + std::to_string(std::lround(r.x)) + "," +
             std::to_string(std::lround(r.y)) + "," + std::to_string(std::lround(r.width)) + ";";
    }
    return s;
}

}  // namespace lakeside::test
