#pragma once
#include <string>
#include <string_view>

#include "platform/engine/Object.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiEvent.h"

namespace lakeside {

class Graphic;
class Text;

// A single-line text entry. A click focuses it; typed characters arrive from Input's text of
// the frame and are filtered by the content type and the character limit. Return ends the
// edit, Escape ends it and restores the text from before, and so does clicking elsewhere
// (keeping the text). The text shows in textComponent; the placeholder shows while empty.
class InputField : public Selectable, public IPointerClickHandler, public ISelectHandler, public IDeselectHandler {
public:
    enum class ContentType {
        Standard,       // any printable character
        IntegerNumber,  // digits, with a leading minus
        Alphanumeric,   // letters and digits
        Name            // letters, single spaces and apostrophes between words; each word capitalised
    };

    Ref<Text> textComponent;
    Ref<Graphic> placeholder;
    ContentType contentType = ContentType::Standard;
    int characterLimit = 0;  // in characters; 0 = none
    bool readOnly = false;
    UiEvent<const std::string&> onValueChanged;
    UiEvent<const std::string&> onEndEdit;

    const std::string& text() const { return text_; }
    // Applies the character limit (not the content type: code knows what it sets).
    void SetText(std::string_view value);
    void SetTextWithoutNotify(std::string_view value);

    bool isFocused() const { return focused_; }
    void ActivateInputField();
    void DeactivateInputField();  // ends the edit (onEndEdit)

    // Types text as the keyboard would: '\b' deletes, '\n' or '\r' ends the edit, other
    // characters pass through the content filter.
    void ProcessTyped(std::string_view utf8);
    // Whether a caret is visible this frame (blinking while focused).
    bool caretVisible() const;

    void OnPointerClick(const PointerEventData& e) override;
    void OnSelect() override;
    void OnDeselect() override;
    void Update() override;
    void LateUpdate() override;
    void OnDisable() override;

private:
    bool Accept(char32_t c, const std::u32string& sofar) const;
    void Refresh();
    void Changed(bool notify);

    std::string text_;
    std::string original_;
    bool focused_ = false;
    float focusTime_ = 0;
};

}  // namespace lakeside
