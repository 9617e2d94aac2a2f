#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace lakeside {

class Image;
class QuestsUI;
class Text;
class Transform;

// One task of one quest in the quest list: its colour says whether the map is licensed and
// whether the task is done; a press selects it and shows its details.
class QuestButton : public Component {
public:
    enum State { Locked = 0, Done = 1, Open = 2 };

    int licenceMapID = 0;  // the quest, i.e. the map id
    int indexTask = 0;     // the task's index in the quest's tasks
    Color buttonsSpriteState[3] = {{0.3f, 0.35f, 0.4f, 1}, {0.35f, 0.82f, 0.42f, 1}, {0.96f, 0.66f, 0.2f, 1}};
    bool isSelected = false;
    Image* StrokeImage = nullptr;
    Image* mainImageButton = nullptr;
    Text* label = nullptr;
    QuestsUI* questsUI = nullptr;

    void Start() override;
    void checkButtonByLicence();
    void SelectButton();
    int state() const { return state_; }

    static QuestButton* Build(Transform* parent, QuestsUI* ui, int mapId, int taskIndex, Vector2 pos);

private:
    int state_ = Locked;
};

}  // namespace lakeside
