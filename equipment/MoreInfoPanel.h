#pragma once
#include <array>

#include "platform/engine/Component.h"

namespace lakeside {

class ItemDetailsView;
class Text;

// The details of one piece: catalog values and prices in the shop; the owned piece's
// condition and amount in the equipment screen, where the same button opens and closes it.
class MoreInfoPanel : public Component {
public:
    enum class InfoType { Equipment = 0, Shop = 1 };

    Ref<Text> buttonMoreInfoText;
    InfoType infoType = InfoType::Shop;
    int currentCategory = 0;
    int itemID = 0;
    int indexItem = 0;
    // The owned piece the equipment context names; the index is looked up again from it, so
    // a discarded piece can never show another one's details.
    int uniqueId = 0;
    bool hasContext = false;
    std::array<Ref<ItemDetailsView>, 7> views;  // rods ... lures
    Ref<ItemDetailsView> currentOpenWindow;
    Ref<GameObject> equipmentList;  // the equipment screen's tile list, hidden under the details
    bool up = false;                // the panel stands raised (equipment screen)

    void OnEnable() override;
    void showDetailsInfo();
    void hideDetailsInfo();
    // Fills the open view again from the context.
    void RefreshOpenView();
    // The piece is gone: a context naming it is cleared and its details close.
    void ForgetPiece(int category, int uniqueId);
    // No piece to show (an empty shop category).
    void ClearContext();

private:
    bool FillView(ItemDetailsView* view);
};

}  // namespace lakeside
