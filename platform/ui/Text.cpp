/*
 * Splits the text into styled runs on demand and keeps them until the text or the markup setting
 * changes.
 */
#include "platform/ui/Text.h"

namespace lakeside {

const std::vector<TextRun>& Text::runs() const {
    // Both are public fields that change without notice, so each call compares them.
    if (!parsedOnce_ || parsedText_ != text || parsedRich_ != supportRichText) {
        parsedText_ = text;
        parsedRich_ = supportRichText;
        parsedOnce_ = true;
        if (supportRichText) {
            runs_ = RichText::Parse(text);
        } else {
            runs_.clear();
            if (!text.empty()) runs_.push_back(TextRun{text});
        }
    }
    return runs_;
}

std::string Text::plainText() const {
    std::string out;
    for (const TextRun& r : runs()) out += r.text;
    return out;
}

}  // namespace lakeside
