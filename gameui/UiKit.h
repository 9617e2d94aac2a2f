#pragma once
#include <functional>
#include <string>

#include "platform/engine/Math.h"
#include "platform/engine/Sprite.h"
#include "platform/ui/TextAnchor.h"

namespace lakeside {

class Button;
class GameObject;
class Image;
class Text;
class Transform;

// Builders for the pieces every screen is made of, so all screens share one look: deep lake
// blue cards, warm amber actions, light type. Positions and sizes are canvas units of the
// 1920×1080 design. Along an axis anchored at an edge, the position is the margin from that
// edge inward to the element; along a centred axis it is the offset of the element's centre.
class UiKit {
public:
    // The palette.
    struct Palette {
        static constexpr Color Backdrop{0.02f, 0.05f, 0.08f, 0.62f};
        static constexpr Color Card{0.07f, 0.13f, 0.19f, 0.97f};
        static constexpr Color CardLight{0.11f, 0.2f, 0.28f, 1};
        static constexpr Color Row{0.13f, 0.23f, 0.31f, 0.92f};
        static constexpr Color Strip{0.05f, 0.1f, 0.15f, 0.9f};
        static constexpr Color Accent{0.96f, 0.66f, 0.2f, 1};
        static constexpr Color AccentDark{0.76f, 0.45f, 0.1f, 1};
        static constexpr Color Secondary{0.2f, 0.45f, 0.58f, 1};
        static constexpr Color Danger{0.78f, 0.24f, 0.2f, 1};
        static constexpr Color TextMain{0.95f, 0.97f, 0.98f, 1};
        static constexpr Color TextDim{0.68f, 0.77f, 0.83f, 1};
        static constexpr Color TextDark{0.08f, 0.1f, 0.12f, 1};
        static constexpr Color Gold{1.f, 0.8f, 0.2f, 1};
        static constexpr Color Silver{0.8f, 0.84f, 0.88f, 1};
        static constexpr Color Bronze{0.8f, 0.52f, 0.3f, 1};
        static constexpr Color Good{0.35f, 0.82f, 0.42f, 1};
        static constexpr Color BarBack{1, 1, 1, 0.14f};
    };
    enum class ButtonStyle { Primary, Secondary, Danger, Flat };
    enum class Anchor { Center, Top, Bottom, Left, Right, TopLeft, TopRight, BottomLeft, BottomRight };

    // A bare element with a rect transform.
    static GameObject* Box(Transform* parent, const std::string& name, Vector2 pos, Vector2 size,
                           Anchor anchor = Anchor::Center);
    // An element that fills its parent.
    static GameObject* Fill(Transform* parent, const std::string& name);
    // A full-screen dimmer that also catches clicks meant for what lies under a window.
    static GameObject* Backdrop(Transform* parent, const std::string& name = "Backdrop");
    // A rounded card with a title bar when titleKey is not empty (localised, upper case).
    static GameObject* Panel(Transform* parent, const std::string& name, Vector2 size, const std::string& titleKey = "",
                             Vector2 pos = {0, 0}, Anchor anchor = Anchor::Center);
    static Image* Rect(Transform* parent, const std::string& name, Vector2 pos, Vector2 size, Color color,
                       const Sprite& sprite = Sprite("ui/panel"), Anchor anchor = Anchor::Center);
    static Image* Icon(Transform* parent, const std::string& name, const Sprite& sprite, Vector2 pos, Vector2 size,
                       Anchor anchor = Anchor::Center);
    // A plain text (never a hit target).
    static Text* Label(Transform* parent, const std::string& name, const std::string& text, int fontSize, Vector2 pos,
                       Vector2 size, TextAnchor align = TextAnchor::MiddleCenter, Color color = Palette::TextMain,
                       Anchor anchor = Anchor::Center);
    // A text bound to a localisation key: follows language changes.
    static Text* LocLabel(Transform* parent, const std::string& name, const std::string& key, int fontSize, Vector2 pos,
                          Vector2 size, TextAnchor align = TextAnchor::MiddleCenter, bool upper = false,
                          Color color = Palette::TextMain, Anchor anchor = Anchor::Center);
    // A button with a localised label (labelKey) or a literal one (when labelKey is empty).
    static Button* MakeButton(Transform* parent, const std::string& name, const std::string& labelKey, Vector2 pos,
                              Vector2 size, std::function<void()> onClick, ButtonStyle style = ButtonStyle::Primary,
                              Anchor anchor = Anchor::Center, const std::string& literal = "");
    // A square icon button (close crosses, header buttons).
    static Button* IconButton(Transform* parent, const std::string& name, const Sprite& icon, const std::string& glyph,
                              Vector2 pos, float size, std::function<void()> onClick, Anchor anchor = Anchor::Center,
                              Color color = Palette::Secondary);
    // The round close button in a card's top-right corner.
    static Button* CloseButton(Transform* parent, std::function<void()> onClick);
    // A horizontal progress bar; returns the fill image (fillAmount 0..1).
    static Image* Bar(Transform* parent, const std::string& name, Vector2 pos, Vector2 size, Color fill,
                      Anchor anchor = Anchor::Center);
    // A masked area that scrolls up and down; returns its content element, which grows with
    // what is laid out in it.
    static GameObject* ScrollArea(Transform* parent, const std::string& name, Vector2 pos, Vector2 size,
                                  Anchor anchor = Anchor::Center);
    // A vertical scrolling list; returns its content element, which grows with the rows added.
    static GameObject* List(Transform* parent, const std::string& name, Vector2 pos, Vector2 size, float spacing = 8,
                            Anchor anchor = Anchor::Center);
    // A row of a list: fixed height, full width.
    static GameObject* ListRow(Transform* content, const std::string& name, float height);

    // Gives a window the shared open and close animation (an animator with the trigger "Close").
    static void Animate(GameObject* window, float closeSeconds = 0.5f);
};

}  // namespace lakeside
