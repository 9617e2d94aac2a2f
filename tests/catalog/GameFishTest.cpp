/*
 * Checks how GameFish chooses a model by weight and turns weight into length. Models come from
 * thresholds that split the weights into classes, with fallbacks for gaps in the data; lengths
 * come from a curve and can be shown in centimetres or inches.
 */
#include <gtest/gtest.h>

#include "core/GameFish.h"

namespace lakeside {
namespace {

// Two thresholds part three models: below 1 small, from 1 to below 3 medium, from 3 on large.
GameFish ThreeClassFish() {
    GameFish f;
    f.ModelTypeWeight = {1, 3};
    f.model = {"small", "medium", "large"};
    return f;
}

TEST(GameFish, ModelFollowsStrictThresholds) {
    GameFish f = ThreeClassFish();
    struct Case {
        float weight;
        const char* model;
    } cases[] = {
        {0.8f, "small"}, {1.0f, "medium"},  // exactly at a threshold: the next class
        {2.0f, "medium"}, {3.0f, "large"}, {5.0f, "large"}, {0.0f, "small"},
    };
    for (const auto& c : cases) EXPECT_EQ(f.GetFishModel(c.weight), c.model) << c.weight << " kg";
}

TEST(GameFish, ModelFallbacks) {
    GameFish noThresholds;
    noThresholds.model = {"a", "b", "c"};
    // Without thresholds the last model is used, whatever the weight.
    EXPECT_EQ(noThresholds.GetFishModel(0.1f), "c");
    EXPECT_EQ(noThresholds.GetFishModel(100), "c");

    // An empty slot, or a threshold with no model of its own, shows the first model.
    GameFish gaps = ThreeClassFish();
    gaps.model = {"a", "", "c"};
    EXPECT_EQ(gaps.GetFishModel(2), "a");
    GameFish short_ = ThreeClassFish();
    short_.model = {"only"};
    EXPECT_EQ(short_.GetFishModel(2), "only");
    EXPECT_EQ(short_.GetFishModel(9), "only");

    GameFish none;
    // No models at all gives an empty name and not an error.
    EXPECT_EQ(none.GetFishModel(1), "");
}

TEST(GameFish, LengthFromCurveAndUnits) {
    GameFish f;
    f.weightLengthCurve = AnimationCurve({{0.5f, 2.0f}, {3.0f, 3.0f}, {6.0f, 5.0f}});
    EXPECT_FLOAT_EQ(f.ConvertWeightFishToLength(3), 30);
    // Halfway from weight 3 to 6 the curve gives 4, times ten is 40.
    EXPECT_FLOAT_EQ(f.ConvertWeightFishToLength(4.5f), 40);  // straight between keys
    EXPECT_FLOAT_EQ(f.ConvertWeightFishToLength(0.1f), 20);  // flat before the first key

    // 30 cm divided by 2.54 is 11.81. Units 1 and 2 both mean inches here.
    EXPECT_EQ(f.ConvertWeightFishToLengthWithUnit(3, 1), "11.8 inch");
    EXPECT_EQ(f.ConvertWeightFishToLengthWithUnit(3, 2), "11.8 inch");
    EXPECT_EQ(f.ConvertWeightFishToLengthWithUnit(3, 0), "30.0 cm");
    EXPECT_EQ(f.ConvertWeightFishToLengthWithUnit(4.5f, 0), "40.0 cm");
}

}  // namespace
}  // namespace lakeside
