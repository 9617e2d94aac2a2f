/*
 * Pins down the JSON written for structs that list their members with LK_FIELDS, and how such text
 * is read back. Two small structs cover numbers, text, an enum, a nested list and a vector, and
 * malformed input must raise a JsonError that says where the trouble is. The last test covers the
 * wrapper object that JsonHelper puts around arrays.
 */
#include <gtest/gtest.h>

#include "platform/json/JsonHelper.h"

using namespace lakeside;

namespace {
struct Inner {
    // Non-zero defaults let a test tell a member that was left alone from one that was zeroed.
    int a = 1;
    std::string s = "x";
    LK_FIELDS(a, s)
};
struct Sample {
    enum Kind { Zero, One, Two };
    int i = -1;
    float f = 0.8f;
    bool b = false;
    std::string text;
    Kind kind = One;
    std::vector<Inner> list;
    glm::vec2 range{0, 3};
    LK_FIELDS(i, f, b, text, kind, list, range)
};
}  // namespace

TEST(JsonCodec, WritesCompactMembersInDeclarationOrderWithShortFloats) {
    Sample s;
    s.text = "q\"\n";
    s.list = {{2, "y"}};
    EXPECT_EQ(json::ToText(s),
              R"({"i":-1,"f":0.8,"b":false,"text":"q\"\n","kind":1,"list":[{"a":2,"s":"y"}],"range":[0,3]})");
    // The text has to be short and still exact: 0.8f is written as 0.8, not as its double value
    // 0.800000011920929, yet must parse back to an equal float.
    for (float v : {0.8f, 0.1f, 2.57f, 1e-7f, 123456.79f, 3.3069f, -0.0f}) {
        Sample t;
        t.f = v;
        EXPECT_EQ(json::FromText<Sample>(json::ToText(t)).f, v) << json::ToText(t);
    }
}

TEST(JsonCodec, MissingMembersKeepDefaultsAndUnknownOnesAreIgnored) {
    auto s = json::FromText<Sample>(R"({"zzz":[1,2],"b":true,"list":[{"a":7}]})");
    EXPECT_EQ(s.i, -1);
    EXPECT_TRUE(s.b);
    ASSERT_EQ(s.list.size(), 1u);
    EXPECT_EQ(s.list[0].a, 7);
    EXPECT_EQ(s.list[0].s, "x");
}

TEST(JsonCodec, BadShapesNameThePath) {
    struct Case {
        const char* text;
        const char* fragment;
    };
    // List positions in a path count from 0, so the bad second element is list[1]. 4294967296 is 2
    // to the power 32, too large for any 32-bit integer.
    for (const Case& c : {Case{"{\"i\":\"7\"}", "at i: expected an integer"},
                          Case{"{\"list\":[{\"a\":1},{\"a\":true}]}", "at list[1].a"},
                          Case{"{\"i\":4294967296}", "32-bit"},
                          Case{"{\"i\":1.5}", "fraction"},
                          Case{"[1,2]", "expected an object"},
                          Case{"{\"i\":1", "not valid JSON"},
                          Case{"", "not valid JSON"}}) {
        try {
            json::FromText<Sample>(c.text);
            // Reached only when the parse did not throw.
            ADD_FAILURE() << c.text;
        } catch (const JsonError& e) {
            EXPECT_NE(std::string(e.what()).find(c.fragment), std::string::npos) << e.what();
        }
    }
}

TEST(JsonHelper, ItemsWrapperAndFixJson) {
    std::vector<Inner> items{{1, "a"}, {2, "b"}};
    std::string text = JsonHelper::ToJson(items);
    EXPECT_EQ(text, R"({"Items":[{"a":1,"s":"a"},{"a":2,"s":"b"}]})");
    auto back = JsonHelper::FromJson<Inner>(text);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[1].s, "b");
    // A bare array has to be wrapped like this first, because FromJson reads the list from the
    // Items member.
    EXPECT_EQ(JsonHelper::fixJson("[]"), R"({"Items":[]})");
    EXPECT_TRUE(JsonHelper::FromJson<Inner>(JsonHelper::fixJson("[]")).empty());
    EXPECT_THROW(JsonHelper::FromJson<Inner>(R"({"Items":5})"), JsonError);
}
