/*
 * Fills a catalog by hand: three each of rods, reels, lines, hooks and floats, two baits, two fish
 * and two locations. Values come from the loop index or are fixed, so a test can work out the
 * expected price or length. Changing a number here changes what those tests must expect.
 */
#include "support/SmallCatalog.h"

namespace lakeside::test {

Catalogs SmallCatalog() {
    Catalogs c;
    for (int i = 0; i < 3; ++i) {
        GameRods r;
        r.name = "Rod " + std::to_string(i);
        // Rods 0 to 2 have Level 1, 1, 5 and PriceNormal 0, 100, 200, so the first is free and
        // only the last has a higher Level.
        r.Level = i == 2 ? 5 : 1;
        r.PriceNormal = i == 0 ? 0 : 100 * i;
        r.PricePremium = i == 0 ? 0 : 3;
        r.image = "rod/" + std::to_string(i);
        c.gameRods.push_back(r);
        GameReels reel;
        reel.name = "Reel " + std::to_string(i);
        reel.PriceNormal = 80;
        c.gameReels.push_back(reel);
        GameLines l;
        l.name = "Line " + std::to_string(i);
        // Lengths come out as 100, 150 and 200.
        l.length = 100 + 50 * i;
        l.PriceNormal = 30;
        l.bulletProff = i == 2;
        c.gameLines.push_back(l);
        GameHooks h;
        h.name = "Hook " + std::to_string(i);
        h.amount = 10;
        h.PriceNormal = 5;
        c.gameHooks.push_back(h);
        GameFloats f;
        f.name = "Float " + std::to_string(i);
        c.gameFloats.push_back(f);
    }
    GameBaits worm;
    worm.name = "Worm";
    worm.name_language_key = "BAIT_WORM";
    worm.amount = 20;
    worm.PriceNormal = 10;
    worm.acceptFishId = {0, 1};
    // Starts as a copy, so the price of 10 and accepted fish 0 and 1 carry over from the worm.
    GameBaits spoon = worm;
    spoon.name = "Spoon";
    spoon.isNaturalBait = false;
    spoon.amount = 1;
    c.gameBaits = {worm, spoon};
    for (int i = 0; i < 2; ++i) {
        GameFish f;
        f.name = i == 0 ? "Roach" : "Pike";
        f.name_language_key = i == 0 ? "FISH_ROACH" : "FISH_PIKE";
        f.model = {"small", "large"};
        f.ModelTypeWeight = {1};
        f.image = "fish/" + std::to_string(i);
        f.weightLengthCurve.keys = {{0, 0}, {1, 3}, {10, 9}};
        c.gameFish.push_back(f);
    }
    GameFishOnLocation loc;
    loc.fishes = {{0, {0.1f, 1.f}}, {1, {0.5f, 8.f}}};
    c.fishLocation = {loc, loc};
    GameQuests q;
    q.country = "Poland";
    q.tasks.resize(2);
    q.tasks[1].taskID = 1;
    // Both entries are copies of q; the country of the second is changed afterwards.
    c.gameQuests = {q, q};
    c.gameQuests[1].country = "Germany";
    // Level 3 needs 100, level 4 needs 120; level 5 is the top.
    c.LevelsExp = {0, 50, 80, 100, 120, 150};
    c.LevelsRankingPoints = {0, 1, 2, 3, 4, 5};
    c.locationsData.resize(2);
    c.locationsData[0].name = "Poland";
    c.locationsData[1].name = "Germany";
    return c;
}

}  // namespace lakeside::test
