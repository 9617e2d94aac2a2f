#pragma once
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace lakeside {

class FirstScene;
class World;
class Transform;

// The consent panel: a link to the privacy policy and the accept button.
class PP_panel : public Component {
public:
    // The publisher's privacy-policy page; LAKESIDE_PRIVACY_POLICY_URL overrides it.
    static std::string privacyPolicyUrl();

    Ref<FirstScene> firstScene;

    void Start() override;
    void ShowLinkPP();
    void StartGame();

    // Builds the panel (the "PP_panel" template).
    static GameObject* Build(World& world, Transform* parent);
};

}  // namespace lakeside
