#pragma once
#include <array>
#include <vector>

#include "platform/engine/Component.h"

namespace lakeside {

class BuyButton;
class Image;
class MoreInfoPanel;
class Text;

// The shop: a category's catalog entries as tiles, the selected entry's details, and a buy
// button for silver and one for gold.
class ShopUI : public Component {
public:
    Ref<GameObject> ItemsContainer;
    int currentCategory = 0;
    std::vector<Ref<Image>> buttonsCategory;
    std::array<Ref<BuyButton>, 2> buyButton;  // 0 silver, 1 gold
    Ref<MoreInfoPanel> moreInfoPanel;
    Ref<GameObject> emptyNote;  // "nothing here" over an empty list
    bool firstRun = true;
    int current_itemID = -1;
    int lastCategory = -1;

    void OnEnable() override;
    void changeCategory(int category);
    void putItems();
    void showSelectedItem(int category, int itemID);
    void setHoverItem(int itemID);
    void SetBuyButtons(int category, int itemID);
    // Buys the entry the details show: 0 silver, 1 gold.
    void BuyItem(int coinsType);

private:
    void ClearSelection();
};

}  // namespace lakeside
