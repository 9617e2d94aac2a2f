#pragma once
#include <string>
#include <utility>

#include "platform/engine/Component.h"

namespace lakeside {

// Binds the Text of its object to a localisation key; the text is fetched each time the
// element is enabled, so screens opened after a language change come up in the new one.
class LocalizationUIText : public Component {
public:
    LocalizationUIText() = default;
    explicit LocalizationUIText(std::string textKey, bool upper = false) : key(std::move(textKey)), isUpper(upper) {}

    std::string key;
    bool isUpper = false;

    void SetKey(const std::string& newKey);
    void SetFontValues();

    void OnEnable() override;
    void Start() override;

private:
    void Show();
};

}  // namespace lakeside
