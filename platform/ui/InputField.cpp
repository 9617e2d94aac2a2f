/*
 * Runs a text field's edit from focus to end. A click or selection activates it and saves the
 * text; while it is focused, Update feeds the frame's typed characters through ProcessTyped.
 * Changes go through Changed, which updates the visible components before telling listeners, and
 * every way of ending the edit goes through DeactivateInputField.
 */
#include "platform/ui/InputField.h"

#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/input/Input.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"
#include "platform/text/Utf8.h"

namespace lakeside {

namespace {
std::string Limit(std::string_view value, int limit) {
    // Counts and cuts decoded code points rather than bytes, so a multi-byte character is never
    // split.
    auto cps = Utf8::Decode(value);
    if (limit > 0 && cps.size() > static_cast<size_t>(limit)) cps.resize(static_cast<size_t>(limit));
    return Utf8::Encode(cps);
}
}  // namespace

void InputField::SetText(std::string_view value) {
    std::string v = Limit(value, characterLimit);
    if (v == text_) return;
    text_ = std::move(v);
    Changed(true);
}

void InputField::SetTextWithoutNotify(std::string_view value) {
    text_ = Limit(value, characterLimit);
    Changed(false);
}

void InputField::Changed(bool notify) {
    Refresh();
    if (notify) onValueChanged.Invoke(text_);
}

void InputField::Refresh() {
    if (Text* t = textComponent.get()) {
        t->text = text_;
        t->supportRichText = false;  // what the player typed is shown as typed
    }
    if (Graphic* p = placeholder.get()) p->SetEnabled(text_.empty());
}

bool InputField::Accept(char32_t c, const std::u32string& sofar) const {
    // Rejects control characters for every content type.
    if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0)) return false;
    switch (contentType) {
        case ContentType::Standard: return true;
        case ContentType::IntegerNumber: return Utf8::IsDigit(c) || (c == '-' && sofar.empty());
        case ContentType::Alphanumeric: return Utf8::IsLetter(c) || Utf8::IsDigit(c);
        case ContentType::Name:
            if (Utf8::IsLetter(c)) return true;
            // Needs a letter just before, which rules out leading or doubled separators.
            if (c == ' ' || c == '\'') return !sofar.empty() && Utf8::IsLetter(sofar.back());
            return false;
    }
    return false;
}

void InputField::ProcessTyped(std::string_view utf8) {
    if (!focused_ || readOnly) return;
    auto cur = Utf8::Decode(text_);
    std::u32string s(cur.begin(), cur.end());
    bool changed = false, submit = false;
    for (char32_t c : Utf8::Decode(utf8)) {
        if (c == '\b') {
            if (!s.empty()) {
                s.pop_back();
                changed = true;
            }
            continue;
        }
        if (c == '\n' || c == '\r') {
            submit = true;
            break;
        }
        // Skips rather than stops, so a backspace or Return later in the same input still works
        // when the field is full.
        if (characterLimit > 0 && s.size() >= static_cast<size_t>(characterLimit)) continue;
        if (!Accept(c, s)) continue;
        if (contentType == ContentType::Name) {
            bool wordStart = s.empty() || s.back() == ' ';
            // Case follows position, whatever was typed: "o'NEIL" becomes "O'neil", as only a
            // space starts a new word.
            c = wordStart ? Utf8::ToUpper(c) : (Utf8::IsLetter(c) ? Utf8::ToLower(c) : c);
        }
        s.push_back(c);
        changed = true;
    }
    // Listeners hear once per batch of input, and before onEndEdit if Return came with it.
    if (changed) {
        text_ = Utf8::Encode(std::vector<char32_t>(s.begin(), s.end()));
        Changed(true);
    }
    if (submit) DeactivateInputField();
}

void InputField::ActivateInputField() {
    if (focused_ || !IsInteractable()) return;
    focused_ = true;
    original_ = text_;
    focusTime_ = Time::unscaledTime();
}

void InputField::DeactivateInputField() {
    if (!focused_) return;
    // Cleared before the event, so a listener that ends the edit again returns early and onEndEdit
    // does not fire twice.
    focused_ = false;
    onEndEdit.Invoke(text_);
}

bool InputField::caretVisible() const {
    if (!focused_) return false;
    float t = Time::unscaledTime() - focusTime_;
    // Shown for the first half of each second since focus: visible at 2.3 s, hidden at 2.7 s.
    return std::fmod(std::max(t, 0.f), 1.f) < 0.5f;
}

void InputField::OnPointerClick(const PointerEventData& e) {
    if (e.button != MouseButton::Left) return;
    ActivateInputField();
}

void InputField::OnSelect() { ActivateInputField(); }

void InputField::OnDeselect() { DeactivateInputField(); }

void InputField::Update() {
    if (!focused_) return;
    if (Input::GetKeyDown(KeyCode::Escape)) {
        // Leave the field as it was before this edit.
        if (text_ != original_) {
            text_ = original_;
            // Listeners receive the restored text first, then onEndEdit with the same text.
            Changed(true);
        }
        DeactivateInputField();
        return;
    }
    std::string typed = Input::inputString();
    if (!typed.empty()) ProcessTyped(typed);
}

void InputField::LateUpdate() {
    Selectable::LateUpdate();
    // Repeated each frame, so a text component or placeholder assigned since the last change also
    // gets the current state.
    Refresh();
}

void InputField::OnDisable() {
    Selectable::OnDisable();
    // Ends the edit before the selection is cleared, so a resulting OnDeselect finds nothing left
    // to end.
    DeactivateInputField();
    if (auto* es = EventSystem::current(); es && es->currentSelectedGameObject() == gameObject)
        es->SetSelectedGameObject(nullptr);
}

}  // namespace lakeside
