#pragma once
#include <string>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RichText.h"
#include "platform/ui/TextAnchor.h"

namespace lakeside {

// A text element of the user interface. `color` (from Graphic) is the text colour.
class Text : public Graphic {
public:
    enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };
    enum class HorizontalWrap { Wrap, Overflow };
    enum class VerticalWrap { Truncate, Overflow };

    std::string text;
    int fontSize = 16;
    std::string font;  // empty: the default font
    TextAnchor alignment = TextAnchor::UpperLeft;
    FontStyle fontStyle = FontStyle::Normal;
    bool supportRichText = true;
    bool resizeTextForBestFit = false;
    int resizeTextMinSize = 10;
    int resizeTextMaxSize = 40;
    float lineSpacing = 1;
    HorizontalWrap horizontalOverflow = HorizontalWrap::Wrap;
    VerticalWrap verticalOverflow = VerticalWrap::Truncate;

    // The text split into styled runs (markup parsed when supportRichText); cached per text.
    const std::vector<TextRun>& runs() const;
    // What the player reads: the text without its markup.
    std::string plainText() const;

private:
    mutable std::string parsedText_;
    mutable bool parsedRich_ = false;
    mutable bool parsedOnce_ = false;
    mutable std::vector<TextRun> runs_;
};

}  // namespace lakeside
