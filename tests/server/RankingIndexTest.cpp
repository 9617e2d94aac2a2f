/*
 * Drives RankingIndex with seeded random updates and removals, mirrors them in a std::map, and
 * compares size, pages and positions with a plain sort of that map.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <tuple>

#include "server/RankingIndex.h"

using lakeside::server::RankingIndex;

// Random updates and removals against a plain sort of the same players.
TEST(RankingIndex, MatchesASortedListUnderRandomChanges) {
    RankingIndex index;
    std::map<std::string, std::pair<int, double>> truth;
    std::mt19937 rng(7);
    for (int step = 0; step < 3000; ++step) {
        std::string id = "p" + std::to_string(rng() % 300);
        if (rng() % 10 == 0) {
            index.Remove(id);
            truth.erase(id);
        } else {
            int points = static_cast<int>(rng() % 50);  // many ties
            double weight = (rng() % 4) * 0.5;
            index.Update(id, points, weight);
            truth[id] = {points, weight};
        }
    }
    std::vector<std::tuple<int, double, std::string>> sorted;
    // Negated points and weights make the ascending sort put the highest first; full ties fall to
    // the smaller id.
    for (auto& [id, v] : truth) sorted.emplace_back(-v.first, -v.second, id);
    std::sort(sorted.begin(), sorted.end());
    ASSERT_EQ(index.size(), sorted.size());
    // The last three offsets leave a page of three, then two empty pages at and past the end.
    for (size_t offset : {size_t{0}, size_t{7}, sorted.size() - 3, sorted.size(), sorted.size() + 5}) {
        auto page = index.Page(offset, 5);
        for (size_t i = 0; i < page.size(); ++i) EXPECT_EQ(page[i], std::get<2>(sorted[offset + i]));
        EXPECT_EQ(page.size(), std::min<size_t>(5, offset < sorted.size() ? sorted.size() - offset : 0));
    }
    // Positions count from 1, so sorted[0] must answer 1.
    for (size_t i = 0; i < sorted.size(); i += 13) EXPECT_EQ(index.PositionOf(std::get<2>(sorted[i])), i + 1);
    EXPECT_FALSE(index.PositionOf("nobody"));
}
