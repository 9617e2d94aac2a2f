#pragma once
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Template.h"

namespace lakeside {

class World;

// The first scene: asks once for the privacy policy to be accepted, then loads the menu.
class FirstScene : public Component {
public:
    static constexpr const char* kSceneName = "FirstScene";

    Template PP_panelPrefab;
    Ref<GameObject> logoGame;

    void Start() override;
    void loadMainScene();
    void ShowPP();

    // Builds the scene: its "Canvas", the logo and this object.
    static void Build(World& world);
};

}  // namespace lakeside
