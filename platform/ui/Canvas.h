#pragma once
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/ui/Rect.h"
#include "platform/ui/UiDrawItem.h"

namespace lakeside {

class RectTransform;
class World;

// The root of a user interface: the game's screens live under a root object named "Canvas".
// It is laid out at the reference resolution; on a window of another size the canvas scales
// by a blend of the width and height ratios (matchWidthOrHeight 0 = width, 1 = height) and its
// size in canvas units becomes window / scale, so anchored elements follow the window's edges.
class Canvas : public Component {
public:
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };

    ScaleMode scaleMode = ScaleMode::ScaleWithScreenSize;
    Vector2 referenceResolution{1920, 1080};
    float matchWidthOrHeight = 0.5f;
    float constantScaleFactor = 1;  // for ConstantPixelSize
    int sortingOrder = 0;           // higher canvases draw above and take hits first

    // Pixels per canvas unit for the current window.
    float scaleFactor() const;
    // The canvas' size in canvas units.
    Vector2 size() const;
    Vector2 screenSize() const;

    void Awake() override;

    // Resolves every rect transform of this canvas (layout groups, fitters, scroll views).
    void UpdateLayout();
    // The same, appending what to draw, back to front.
    void UpdateLayout(std::vector<UiDrawItem>& out);

    // Root canvases of the world that are active, lowest sortingOrder first.
    static std::vector<Canvas*> RootCanvases(World& world);
    // Resolves all canvases of the current world (after changing layout, to read fresh rects).
    static void ForceUpdateCanvases();
    static void ForceUpdateCanvases(World& world);
    // Resolves what shows (hidden branches are left as they are) and lists what to draw, back
    // to front over all canvases.
    static std::vector<UiDrawItem> BuildDrawList(World& world);

    // 2D affine map (x' = m00 x + m01 y + tx, y' = m10 x + m11 y + ty) used by the layout pass.
    struct Affine {
        float m00 = 1, m01 = 0, m10 = 0, m11 = 1, tx = 0, ty = 0;
    };

private:
    struct State;
    void Run(std::vector<UiDrawItem>* out);
    void Visit(RectTransform& node, const State& parent, std::vector<UiDrawItem>* out);
};

}  // namespace lakeside
