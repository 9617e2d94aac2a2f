#pragma once
#include <string>
#include <vector>

#include "equipment/GearRules.h"
#include "platform/engine/Component.h"

namespace lakeside {

class Image;
class Text;

// One category's details layout: picture, title, bars and rows, the fish a bait or lure is
// good for, and the prices in the shop.
class ItemDetailsView : public Component {
public:
    Ref<Image> itemImage;
    Ref<Text> titleText;
    Ref<GameObject> rowsContent;
    Ref<GameObject> fishListContent;
    Ref<GameObject> prices;
    Ref<Text> prizeSilverText;
    Ref<Text> prizeGoldText;

    void Fill(const std::string& title, const Sprite& image, const std::vector<GearRules::DetailLine>& lines);
    void putFishInfo(const std::vector<int>& fishIds);
    // Shop prices; hidden in the equipment screen.
    void SetPrices(bool shown, int silver, int gold);
};

}  // namespace lakeside
