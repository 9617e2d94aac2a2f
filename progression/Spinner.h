#pragma once
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/ui/EventHandlers.h"
#include "progression/SpinnerRules.h"

namespace lakeside {

class Button;
class GameObject;
class SpinnerItem;
class Text;
class Transform;
class World;

// The daily prize wheel: a strip of prize cards in two halves scrolling past a fixed
// pointer. A flick or the spin button starts it; it slows, settles with a card under the
// pointer and grants that card's prize; a tap closes it once the prize is shown.
class Spinner : public Component, public IPointerClickHandler {
public:
    using Prizes = SpinnerRules::Prize;
    static constexpr const char* kTemplate = "SpinnerWindow";
    static constexpr float kPointer = 1969;  // the pointer on the strip: mid-card at rest
    static constexpr float kEndOptionsDelay = 2;

    GameObject* itemsBar1 = nullptr;
    GameObject* itemsBar2 = nullptr;
    SpinnerRules::Strip strip;
    SpinnerItem* lastSelectedItem = nullptr;
    bool isEndSpinn = false;
    bool isStartSpinn = false;
    std::vector<Prizes> prizesList;  // empty: the pool of the content
    Ref<GameObject> closeText;
    Ref<GameObject> hintText;
    Text* resultText = nullptr;
    Button* SpinnButton = nullptr;

    void Start() override;
    void FixedUpdate() override;
    void Update() override;
    void OnDestroy() override;
    void OnPointerClick(const PointerEventData&) override;

    // Starts the strip at that speed; only once, and only with cards on it.
    bool StartSpin(float speed);
    void GetPrize();
    void ShowEndOptions();
    void CloseSpinner();
    bool closable() const { return closable_; }
    // The card of a half by index, as laid out.
    SpinnerItem* Card(int half, int index) const;

    static GameObject* Build(World& world, Transform* parent);

private:
    void Fill();
    void Place();
    void Refused();
    void LaunchFlight();
    std::vector<SpinnerItem*> cards_[2];
    bool closable_ = false;
    bool closing_ = false;
};

}  // namespace lakeside
