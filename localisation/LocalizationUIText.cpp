/*
 * Puts the current language's text for a key into the object's Text component. Enabling, starting
 * and changing the key all end in the same Show step, which leaves the element alone when the
 * language service or the Text is missing.
 */
#include "localisation/LocalizationUIText.h"

#include "localisation/LanguageManager.h"
#include "platform/ui/Text.h"

namespace lakeside {

void LocalizationUIText::OnEnable() { Show(); }

void LocalizationUIText::Start() { Show(); }

void LocalizationUIText::Show() {
    // Before the service exists the element keeps the text it was built with.
    LanguageManager* lm = LanguageManager::Instance();
    if (!lm) return;
    Text* text = GetComponent<Text>();
    if (!text) return;
    std::string value = lm->GetText(key);
    // The language id is passed on because i turns into İ only in Turkish; the other languages get
    // the plain I.
    text->text = isUpper ? LanguageManager::ToUpper(value, lm->currentLanguageID == LanguageManager::kTurkish)
                         : std::move(value);
}

void LocalizationUIText::SetKey(const std::string& newKey) {
    if (!LanguageManager::Instance()) return;
    key = newKey;
    Show();
}

void LocalizationUIText::SetFontValues() {
    LanguageManager* lm = LanguageManager::Instance();
    Text* text = GetComponent<Text>();
    if (!lm || !text) return;
    switch (lm->currentLanguageID) {
        case 0: text->fontSize = 16; break;
        case 1:
        case 2: text->fontSize = 12; break;
        default: break;
    }
}

}  // namespace lakeside
