#pragma once
#include <array>
#include <vector>

#include "platform/engine/Component.h"

namespace lakeside {

class ActiveItemSlot;
class AudioSource;
class Image;
class ItemEquip;
class MoreInfoPanel;
class Text;

// The equipment screen: the owned, unequipped pieces of one category as tiles, the six
// equipped pieces in their slots, the statistics of the selected piece, drag onto a slot to
// equip, drag onto the trash to discard. Closing it rebuilds the rod in the angler's hands.
class EquipmentUI : public Component {
public:
    enum class RodMethod { Float = 0, Spinning = 1 };

    Ref<GameObject> ItemsContainer;  // parent of the tiles
    Ref<GameObject> itemsList;       // the scrolling list round it, hidden while details show
    int currentCategory = 0;
    RodMethod rodMethod = RodMethod::Float;
    std::vector<Ref<Image>> buttonsCategory;  // tab backgrounds, indexed by category
    std::array<Ref<ActiveItemSlot>, 6> ActiveEquipMentSlot;
    std::array<Ref<GameObject>, 6> slotBlink;
    Ref<Text> methodText;
    Ref<MoreInfoPanel> moreInfoPanel;
    Ref<Text> nameInfoMainText;
    Ref<GameObject> contentMainInfo;
    Ref<AudioSource> setActiveItemSound;

    void OnEnable() override;
    void OnDisable() override;
    void FixedUpdate() override;

    void putItems();
    void putActiveItem(int category);
    // Equips one owned piece and unequips the others of its category; uniqueId 0 puts the
    // starter piece back. isInEquip: the screen itself asks, so it refreshes and sounds.
    void SetEquipItemActive(int category, int uniqueId, bool isInEquip);
    bool checkAndSetRodToReelType(int category);
    int getRodType() const;
    int getReelType() const;
    void SetupCurrentMethod();
    void showSelectedItem(int category, int uniqueId);
    void showActiveSelectedItem(int category, int uniqueId);
    void BuildMainInfo(int category, int uniqueId);
    void setHoverItem(int uniqueId);
    void changeCategory(int category);
    void DisableBlinkAllSlots();
    void BlinkSlot(int slot);
    // A tile dropped on the trash: the piece goes, and nothing keeps pointing at it.
    void DiscardTile(ItemEquip* tile);
    // The more-info button.
    void ToggleDetails();

    // The category the tiles of the current tab carry.
    int tileCategory() const { return currentCategory; }

private:
    void ClearMainInfo();
    int selectedUniqueId_ = -1;
    int selectedCategory_ = -1;
};

}  // namespace lakeside
