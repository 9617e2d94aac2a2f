#pragma once
#include <string>

#include "core/OnlineScreens.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace lakeside {

class Button;
class InputField;
class Text;

// The name-change panel: the first two changes are free, every later one costs 2 gold coins.
class EnterNameUI : public Component, public NameChangePanel {
public:
    static constexpr int kFreeChanges = 2;
    static constexpr int kPriceGold = 2;

    Text* existNameText = nullptr;
    InputField* inputField = nullptr;
    Ref<GameObject> costpanel;
    Text* costText = nullptr;
    Button* applyButton = nullptr;

    void Start() override;
    void ApllyCheck();
    void changeNameResult(int resultId, const std::string& newName) override;
    void exit();
    // The apply button: the server checks the name when one is connected, else it is taken.
    void Apply();

    // Builds the panel (the "ChangeNamePanel" template).
    static GameObject* Build(World& world, Transform* parent);

private:
    std::string TypedName() const;
};

}  // namespace lakeside
