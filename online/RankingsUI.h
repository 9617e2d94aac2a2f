#pragma once
#include <deque>
#include <optional>
#include <vector>

#include "core/CRankings.h"
#include "core/OnlineScreens.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace lakeside {

class Button;
class Image;
class Text;

// The Rankings panel: the server's ranking in pages of 20 with the player's own row
// highlighted, or put on top when the player is on another page.
class RankingsUI : public Component, public RankingScreen {
public:
    Ref<GameObject> listContent;
    Text* listCounterText = nullptr;
    Button* arrowPage[2] = {nullptr, nullptr};  // 0 previous, 1 next
    Image* arrowPageImage[2] = {nullptr, nullptr};
    Text* stateText = nullptr;
    std::optional<CRankings> myPositionItem;
    std::vector<CRankings> rankingCurrentList;
    int totalUsers = 0;
    int maxItemsView = 20;
    int offset = 0;
    int site = 0;
    int siteTotal = 1;
    bool isRankingLoaded = false;
    bool isMineInRanking = false;
    bool pageArrived = false;  // the answer for the page shown has come, empty or not

    void OnEnable() override;
    void FixedUpdate() override;
    void Update() override;

    void NextSiteButton(int val);
    void putRankingList();
    void arrowsUpdate();
    int getPosition(int index) const { return index + site * maxItemsView + 1; }

    void PutRankingPage(const std::vector<CRankings>& rows) override;
    void SetMyRanking(const CRankings& mine, int totalUsers) override;

    static GameObject* Build(World& world, Transform* parent);

private:
    void RequestPage();
    void AddRow(const CRankings& row, int position, bool own, bool onTop);
    std::deque<int> asked_;  // offsets of the pages asked for and not answered yet
};

}  // namespace lakeside
