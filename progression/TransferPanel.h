#pragma once
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace lakeside {

class Button;
class InputField;
class Text;

// Moving the account to another computer: shows this account's transfer code with a copy
// button, and takes a code made on another computer to sign in to that account here.
class TransferPanel : public Component {
public:
    // How long the word "Copied" stays after a copy.
    static constexpr float kCopiedSeconds = 2.f;

    Ref<GameObject> onlinePart;   // everything that needs the account service
    Ref<GameObject> offlinePart;  // the line saying the game plays offline
    Text* codeText = nullptr;
    Text* pendingText = nullptr;  // while the server has not issued the code yet
    Button* copyButton = nullptr;
    Text* copiedText = nullptr;
    InputField* codeInput = nullptr;
    Button* signInButton = nullptr;
    Text* resultText = nullptr;

    void Start() override;
    void Update() override;

    void Copy();
    // Puts the clipboard's text into the code field.
    void Paste();
    void SignIn();
    void Close();

    // Opens the panel under parent unless one is already open; returns the open one.
    static TransferPanel* Open(Transform* parent);
    static GameObject* Build(World& world, Transform* parent);

private:
    void Refresh();
    std::string shownCode_;
    bool codeShown_ = false;
    float copiedLeft_ = 0;
};

}  // namespace lakeside
