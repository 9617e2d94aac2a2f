/*
 * Builds a consent panel and carries out its two buttons: one opens the policy page in the system
 * browser, the other records the acceptance, starts the main scene and removes the panel. Build
 * does not fill in firstScene, so it has to be set from outside; without it, accepting still saves
 * and closes but loads nothing.
 */
#include "world/PP_panel.h"

#include <cstdlib>

#include "platform/engine/World.h"
#include "platform/services/SystemBrowser.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "gameui/UiKit.h"
#include "world/FirstScene.h"

namespace lakeside {

std::string PP_panel::privacyPolicyUrl() {
    // A variable that is set but empty counts as unset, so the built-in address is used.
    if (const char* env = std::getenv("LAKESIDE_PRIVACY_POLICY_URL"); env && *env) return env;
    return "https://lakeside-game.example/privacy";
}

void PP_panel::Start() {
    // Above everything else on the canvas.
    if (auto* rt = GetComponent<RectTransform>()) rt->SetAsLastSibling();
}

void PP_panel::ShowLinkPP() { SystemBrowser::Open(privacyPolicyUrl()); }

void PP_panel::StartGame() {
    PlayerPrefs::SetString("PrivatePolicy", "Accept");
    if (firstScene) firstScene->loadMainScene();
    world().Destroy(gameObject);
}

GameObject* PP_panel::Build(World&, Transform* parent) {
    using K = UiKit;
    using P = UiKit::Palette;
    using A = UiKit::Anchor;
    GameObject* root = K::Backdrop(parent, "PP_panel");
    auto* pp = root->AddComponent<PP_panel>();
    GameObject* card = K::Panel(&root->transform, "Card", {1100, 640}, "PRIVACY_POLICY");
    UiKit::Animate(card, 0.3f);
    Transform* c = &card->transform;
    K::Rect(c, "Badge", {0, 116}, {110, 110}, P::Secondary, Sprite("ui/circle"), A::Top);
    K::Label(c, "Check", "\u2714", 56, {0, 116}, {110, 110}, TextAnchor::MiddleCenter, P::TextMain, A::Top);
    Text* body = K::LocLabel(c, "Text", "PRIVACY_POLICY_TEXT", 32, {0, 10}, {940, 170});
    body->color = P::TextMain;
    // The captured pp sits on root, the ancestor of both buttons, so it belongs to the same object
    // tree as they do.
    Button* link = K::MakeButton(c, "LinkButton", "READ_PRIVACY_POLICY", {0, 150}, {560, 64}, [pp] { pp->ShowLinkPP(); },
                                 UiKit::ButtonStyle::Flat, A::Bottom);
    (void)link;
    K::MakeButton(c, "AcceptButton", "ACCEPT", {0, 50}, {420, 84}, [pp] { pp->StartGame(); },
                  UiKit::ButtonStyle::Primary, A::Bottom);
    return root;
}

}  // namespace lakeside
