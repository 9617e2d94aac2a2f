/*
 * Feeds markup strings to the rich text parser and compares the styled runs, or the plain text
 * left once the tags are gone. The common rule is that a tag which is not understood is kept as
 * ordinary text, so no input is refused. The last test goes through the Text element, which has to
 * notice changes to its text and settings.
 */
#include <gtest/gtest.h>

#include "platform/ui/RichText.h"
#include "platform/ui/Text.h"

using namespace lakeside;

namespace {
const Color kRed{1, 0, 0, 1};
const Color kGreen{0, 128 / 255.f, 0, 1};
// A null colour means that the run sets none; hasColor records this, and color keeps its default.
TextRun MakeRun(std::string t, bool bold = false, const Color* c = nullptr, int size = 0) {
    TextRun r;
    r.text = std::move(t);
    r.bold = bold;
    r.hasColor = c != nullptr;
    if (c) r.color = *c;
    r.size = size;
    return r;
}
}  // namespace

// Each change of style starts a new run, and inner text inherits from the tags around it: "34" is
// bold and red, and closing the colour inside the bold leaves the bold open.
TEST(RichText, NestedColourAndBoldBecomeRuns) {
    auto runs = RichText::Parse("Your ID: <b>12<color=#ff0000>34</color></b> and <color=green>green <b>bold</b></color>!");
    std::vector<TextRun> expected = {
        MakeRun("Your ID: "), MakeRun("12", true), MakeRun("34", true, &kRed), MakeRun(" and "),
        MakeRun("green ", false, &kGreen), MakeRun("bold", true, &kGreen), MakeRun("!"),
    };
    EXPECT_EQ(runs, expected);
}

TEST(RichText, ColourForms) {
    struct {
        const char* value;
        bool ok;
        // Three digits are doubled, so f becomes ff, and a fourth pair is the alpha: 80 is 128 /
        // 255. Quotes and letter case do not matter. Five digits, digits that are not hexadecimal
        // and unknown names are refused.
        Color c;
    } cases[] = {
        {"#FF8000", true, {1, 128 / 255.f, 0, 1}}, {"#ff800080", true, {1, 128 / 255.f, 0, 128 / 255.f}},
        {"#f00", true, {1, 0, 0, 1}},              {"\"red\"", true, {1, 0, 0, 1}},
        {"WHITE", true, {1, 1, 1, 1}},             {"#12345", false, {}},
        {"#gg0000", false, {}},                    {"chartreuse", false, {}},
    };
    for (auto& c : cases) {
        auto runs = RichText::Parse(std::string("<color=") + c.value + ">x</color>");
        if (c.ok) {
            ASSERT_EQ(runs.size(), 1u) << c.value;
            EXPECT_TRUE(runs[0].hasColor);
            EXPECT_NEAR(runs[0].color.r, c.c.r, 1e-5) << c.value;
            EXPECT_NEAR(runs[0].color.g, c.c.g, 1e-5) << c.value;
            EXPECT_NEAR(runs[0].color.a, c.c.a, 1e-5) << c.value;
        } else {
            // Not markup: shown as written.
            EXPECT_EQ(RichText::Strip(std::string("<color=") + c.value + ">x</color>"),
                      std::string("<color=") + c.value + ">x</color>")
                << c.value;
        }
    }
}

// In "a <<b>b</b>" the first bracket starts no tag and stays, while the second opens a real one.
TEST(RichText, WhatIsNotMarkupStaysText) {
    struct {
        const char* in;
        const char* plain;
    } cases[] = {
        {"3 < 5 and 7 > 6", "3 < 5 and 7 > 6"},
        {"</b>stray close", "</b>stray close"},
        {"<b>left open", "left open"},
        {"<u>unknown</u>", "<u>unknown</u>"},
        {"a <<b>b</b>", "a <b"},
        {"<size=40>big</size> <size=x>y</size>", "big <size=x>y</size>"},
        {"", ""},
    };
    for (auto& c : cases) EXPECT_EQ(RichText::Strip(c.in), c.plain) << c.in;
    // A tag that is never closed still counts and styles the text up to the end.
    auto runs = RichText::Parse("<b>left open");
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_TRUE(runs[0].bold);
}

TEST(RichText, TextElementCachesAndCanTurnMarkupOff) {
    Text t;
    t.text = "<b>Hi</b>";
    EXPECT_EQ(t.plainText(), "Hi");
    t.text = "<i>Bye</i>";
    // The text is simply assigned, with no call to announce it, so the kept runs must be renewed
    // when it differs.
    EXPECT_EQ(t.plainText(), "Bye");
    EXPECT_TRUE(t.runs()[0].italic);
    t.supportRichText = false;
    // The text is unchanged here; the switch alone has to make the earlier result invalid.
    EXPECT_EQ(t.plainText(), "<i>Bye</i>");
}
