/*
 * Lays out a canvas's tree of rect transforms and, when given a list, records what to draw. Run
 * sizes the root to the window and starts Visit, which goes down the tree parent first, carrying
 * the transform, fade, hit blocking and clip in a State. Each node adds its own graphics before
 * its children's, so the list comes out back to front. With a list, hidden branches are skipped;
 * without one, the whole tree is laid out.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/engine/World.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/Mask.h"
#include "platform/ui/RectTransform.h"
#include "platform/engine/Screen.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"

namespace lakeside {

// What a node inherits from its ancestors. Visit changes its own copy, so siblings do not affect
// each other.
struct Canvas::State {
    Affine world;  // the parent's transform to screen pixels
    float alpha = 1;
    bool blocks = true;
    bool clipped = false;
    Rect clip;
};

void Canvas::Awake() { RectTransform::Of(gameObject); }

Vector2 Canvas::screenSize() const { return Screen::size(gameObject->world()); }

float Canvas::scaleFactor() const {
    if (scaleMode == ScaleMode::ConstantPixelSize) return constantScaleFactor > 0 ? constantScaleFactor : 1.f;
    Vector2 s = screenSize();
    // Rules out a division by zero and the logarithm of a value that is not positive; the result
    // is thus above zero, as size() needs for its division.
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || s.x <= 0 || s.y <= 0) return 1;
    // Blend in log space so doubling one side and halving the other gives 1.
    float lw = std::log2(s.x / referenceResolution.x);
    float lh = std::log2(s.y / referenceResolution.y);
    float t = Mathf::Clamp01(matchWidthOrHeight);
    // A 3840x1080 window on a 1920x1080 reference gives lw = 1 and lh = 0; with t = 0.5 the scale
    // is 2^0.5, about 1.41.
    return std::exp2(lw + (lh - lw) * t);
}

Vector2 Canvas::size() const { return screenSize() / scaleFactor(); }

void Canvas::UpdateLayout() { Run(nullptr); }

void Canvas::UpdateLayout(std::vector<UiDrawItem>& out) { Run(&out); }

// Sets the root's anchors, size and transform anew in each pass, so values put there by other code
// do not last. A null out means layout only.
void Canvas::Run(std::vector<UiDrawItem>* out) {
    RectTransform* root = RectTransform::Of(gameObject);
    Vector2 screen = screenSize();
    float s = scaleFactor();
    Vector2 sz = screen / s;
    // The root covers the window: its pivot at the window's centre, scaled to pixels.
    root->anchorMin = root->anchorMax = root->pivot = Vector2(0.5f, 0.5f);
    root->sizeDelta = sz;
    root->anchoredPosition = Vector2(0, 0);
    // The rect is relative to the pivot: a size of 1920x1080 spans -960 to 960 and -540 to 540.
    root->rect_ = Rect(-sz.x * 0.5f, -sz.y * 0.5f, sz.x, sz.y);
    transform->localPosition = Vector3(screen.x * 0.5f, screen.y * 0.5f, 0);
    transform->localRotation = Quaternion(1, 0, 0, 0);
    transform->localScale = Vector3(s, s, 1);
    root->placed_ = true;
    root->lastLocal_ = Vector2(transform->localPosition.x, transform->localPosition.y);
    root->lastParent_ = transform->parent();
    // The root starts with an identity transform, full alpha and no clip.
    Visit(*root, State{}, out);
}

namespace {
// The x/y part of an element's transform to screen pixels, built once per node in the pass
// instead of walking the parents for every corner.
Canvas::Affine LocalAffine(const Transform& t) {
    Canvas::Affine a;
    const Quaternion& q = t.localRotation;
    // A w of 1 or -1 both mean no rotation. The off-diagonal terms then keep their default of 0,
    // and no matrix has to be built.
    if (std::fabs(q.w) >= 1.f - 1e-7f) {  // unrotated: the usual case
        a.m00 = t.localScale.x;
        a.m11 = t.localScale.y;
    } else {
        Matrix4 m = glm::mat4_cast(q) * glm::scale(Matrix4(1.f), t.localScale);
        // glm indexes by column first, so m[0][1] is row 1 of column 0 and goes to m10.
        a.m00 = m[0][0];
        a.m10 = m[0][1];
        a.m01 = m[1][0];
        a.m11 = m[1][1];
    }
    a.tx = t.localPosition.x;
    a.ty = t.localPosition.y;
    return a;
}

// The result applies l first and then p. With a parent scaled by 2 and moved by 10, a child at x =
// 5 lands at 2 * 5 + 10 = 20.
Canvas::Affine Compose(const Canvas::Affine& p, const Canvas::Affine& l) {
    Canvas::Affine r;
    r.m00 = p.m00 * l.m00 + p.m01 * l.m10;
    r.m01 = p.m00 * l.m01 + p.m01 * l.m11;
    r.m10 = p.m10 * l.m00 + p.m11 * l.m10;
    r.m11 = p.m10 * l.m01 + p.m11 * l.m11;
    r.tx = p.m00 * l.tx + p.m01 * l.ty + p.tx;
    r.ty = p.m10 * l.tx + p.m11 * l.ty + p.ty;
    return r;
}

std::array<Vector2, 4> Corners(const Canvas::Affine& m, const Rect& r) {
    auto at = [&m](float x, float y) { return Vector2(m.m00 * x + m.m01 * y + m.tx, m.m10 * x + m.m11 * y + m.ty); };
    // The corners run around the rectangle's edge, so neighbours in the array share a side, also
    // when rotated.
    return {at(r.xMin(), r.yMin()), at(r.xMin(), r.yMax()), at(r.xMax(), r.yMax()), at(r.xMax(), r.yMin())};
}

// The upright box around the corners; for a rotated element it is larger than the element itself.
Rect Bounds(const std::array<Vector2, 4>& c) {
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (auto& p : c) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return Rect::MinMax(x0, y0, x1, y1);
}

template <class T>
T* Enabled(GameObject* g) {
    T* c = g->GetComponent<T>();
    return c && c->enabled() ? c : nullptr;
}

// Fits a child's size to its layout group before anyone places it.
void Fit(RectTransform& child, const Rect& parentRect) {
    auto* fit = Enabled<ContentSizeFitter>(child.gameObject);
    auto* lg = Enabled<LayoutGroup>(child.gameObject);
    if (!fit || !lg) return;
    child.Resolve(parentRect);
    Vector2 pref = lg->PreferredSize(child);
    // sizeDelta is what is added to the span between the anchors. Stretched over a parent 400
    // wide, a preferred width of 500 gives 100; with both anchors at one point the span is 0 and
    // sizeDelta is the full width.
    Vector2 span = parentRect.size() * (child.anchorMax - child.anchorMin);
    if (fit->horizontalFit != ContentSizeFitter::FitMode::Unconstrained) child.sizeDelta.x = pref.x - span.x;
    if (fit->verticalFit != ContentSizeFitter::FitMode::Unconstrained) child.sizeDelta.y = pref.y - span.y;
}
}  // namespace

// The caller must have resolved the node's rect already, since corners, clip and children are all
// worked out from it.
void Canvas::Visit(RectTransform& node, const State& parent, std::vector<UiDrawItem>* out) {
    GameObject* g = node.gameObject;
    const bool active = g->activeInHierarchy() && !g->isPendingDestroy();
    // Most of the interface is hidden at any time (every closed screen). The pass that draws
    // and hit-tests each frame leaves hidden branches be: a branch is laid out again in the
    // first pass after it shows, before it is drawn. A full pass (UpdateLayout) still reaches them.
    if (!active && out) return;
    State st = parent;
    st.world = Compose(parent.world, LocalAffine(*node.transform));
    for (CanvasGroup* cg : g->GetComponents<CanvasGroup>()) {
        if (!cg->enabled()) continue;
        // Such a group starts afresh from its own values; otherwise alphas multiply, so 0.5 inside
        // 0.5 shows at 0.25, and one group that does not block is enough to let hits through.
        if (cg->ignoreParentGroups) {
            st.alpha = cg->alpha;
            st.blocks = cg->blocksRaycasts;
        } else {
            st.alpha *= cg->alpha;
            st.blocks = st.blocks && cg->blocksRaycasts;
        }
    }
    Mask* mask = Enabled<Mask>(g);
    std::array<Vector2, 4> corners{};
    Rect bounds;
    // A pass without a draw list needs the corners only where a mask sets a clip.
    if (active && (out || mask)) {
        corners = Corners(st.world, node.rect());
        bounds = Bounds(corners);
    }

    if (out && active) {
        // The length of the transformed y axis, in pixels per unit. Rotation does not change it:
        // scaled by 2 and turned a quarter, m01 is -2 and m11 is 0, which still gives 2.
        float pixelScale = std::sqrt(st.world.m01 * st.world.m01 + st.world.m11 * st.world.m11);
        for (auto& comp : g->components()) {
            auto* gr = dynamic_cast<Graphic*>(comp.get());
            if (!gr || !gr->isActiveAndEnabled()) continue;
            // A mask can hide the graphics of its own object and still clip the children below.
            if (mask && !mask->showMaskGraphic) continue;
            UiDrawItem item;
            item.canvas = this;
            item.gameObject = g;
            item.rectTransform = &node;
            if (auto* im = dynamic_cast<Image*>(gr)) {
                item.kind = UiDrawItem::Kind::Image;
                item.image = im;
            } else if (auto* tx = dynamic_cast<Text*>(gr)) {
                item.kind = UiDrawItem::Kind::Text;
                item.text = tx;
                // The caret goes only to the text that the parent's InputField uses as its
                // textComponent.
                if (transform && tx->transform->parent())
                    if (auto* field = tx->transform->parent()->gameObject->GetComponent<InputField>())
                        item.caret = field->textComponent.get() == tx && field->caretVisible();
            } else {
                continue;
            }
            item.corners = corners;
            item.screenRect = bounds;
            const Color& c = gr->color;
            const Color& t = gr->tint();
            item.color = Color(c.r * t.r, c.g * t.g, c.b * t.b, c.a * t.a * st.alpha);
            item.pixelScale = pixelScale;
            // This is the inherited clip: the node's own mask is applied further down, so it cuts
            // the children but not its own graphic.
            item.clipped = st.clipped;
            item.clipRect = st.clip;
            item.raycastable = st.blocks && gr->raycastTarget;
            out->push_back(item);
        }
    }

    if (mask && active) {
        const Rect& r = bounds;
        // Nested masks clip to their overlap. The clip is an upright box, so a rotated mask clips
        // to its bounds.
        st.clip = st.clipped ? st.clip.Intersect(r) : r;
        st.clipped = true;
    }

    ScrollRect* scroll = Enabled<ScrollRect>(g);
    RectTransform* content = scroll ? scroll->content.get() : nullptr;
    // The mark lasts only while this subtree is visited. It lets the loop below recognise the
    // content at any depth, even with other objects between it and the scroll view.
    if (content) content->scrollOwner_ = scroll;

    std::vector<Transform*> kids = node.transform->children();
    for (Transform* k : kids) Fit(*RectTransform::Of(k->gameObject), node.rect());
    // The order matters: children are fitted first, the group then arranges them with those sizes,
    // and only afterwards is each child resolved to a rect and visited.
    if (auto* lg = Enabled<LayoutGroup>(g)) lg->Arrange(node);
    for (Transform* k : kids) {
        RectTransform* child = RectTransform::Of(k->gameObject);
        child->Resolve(node.rect());
        // When Settle gives true the child is resolved again, so its subtree is laid out from the
        // settled rect.
        if (child->scrollOwner_ && child->scrollOwner_->isActiveAndEnabled())
            if (child->scrollOwner_->Settle(*child, node.rect())) child->Resolve(node.rect());
        Visit(*child, st, out);
    }
    if (content) content->scrollOwner_ = nullptr;
}

std::vector<Canvas*> Canvas::RootCanvases(World& world) {
    std::vector<Canvas*> out;
    for (Canvas* c : world.FindObjectsOfType<Canvas>())
        if (c->enabled() && !c->transform->parent()) out.push_back(c);
    // A stable sort keeps canvases with equal sortingOrder in the order they were found.
    std::stable_sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    return out;
}

void Canvas::ForceUpdateCanvases() {
    if (World* w = World::Current()) ForceUpdateCanvases(*w);
}

void Canvas::ForceUpdateCanvases(World& world) {
    for (Canvas* c : RootCanvases(world)) c->UpdateLayout();
}

// Appends the canvases lowest first into one list; EventSystem reads it backwards to find the
// topmost hit.
std::vector<UiDrawItem> Canvas::BuildDrawList(World& world) {
    std::vector<UiDrawItem> out;
    for (Canvas* c : RootCanvases(world)) c->UpdateLayout(out);
    return out;
}

}  // namespace lakeside
