#pragma once
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Sprite.h"

namespace lakeside {

class Image;
class Text;

// The profile card: identity, purses, statistics, medals, licences per map, boosts and the
// personal record of every species.
class PlayerProfile : public Component {
public:
    struct CLicenceLocation {
        Sprite flagSprite;
        std::string locationName;
    };

    Text* playerLevelText = nullptr;
    Text* playerExpText = nullptr;
    Text* playerNameText = nullptr;
    Text* playerIdText = nullptr;
    Text* playerGoldAwardsText = nullptr;
    Text* playerSilverAwardsText = nullptr;
    Text* playerBronzeAwardsText = nullptr;
    Text* playerAmountFishText = nullptr;
    Text* playerTotalWeightText = nullptr;
    Text* playerRankingPointsText = nullptr;
    // The two purses, kept current while the card is open.
    Text* silverCoinsText = nullptr;
    Text* goldCoinsText = nullptr;
    Image* expProgressCircle = nullptr;
    Ref<GameObject> LicencesContent;
    Ref<GameObject> recordsContent;
    std::vector<CLicenceLocation> licenceLocation;  // one per map, in map order

    void Start() override;
    void FixedUpdate() override;
    void OnDestroy() override;

    void ShowLicences();
    void ShowRecords();
    void CloseButton();
    void showEditPlayerName();
    // Opens the panel that moves the account to another computer.
    void ShowTransfer();

    // Builds the card (the "ProfilePanel" template).
    static GameObject* Build(World& world, Transform* parent);

private:
    void ShowPurses();
    std::string MapName(int mapId) const;
    static void Empty(GameObject* content);
};

}  // namespace lakeside
