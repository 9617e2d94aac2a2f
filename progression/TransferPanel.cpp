/*
 * Runs the panel that shows this account's transfer code and accepts a code from another computer.
 * Build creates the whole object tree and stores the parts that change in the component's fields,
 * after which Update calls Refresh on each frame to bring those parts in line with the account
 * service. Copy and SignIn ask for the current service again at each press, because it may have
 * gone since the last frame. The fields are checked for null before use, so a panel with some
 * parts unset still runs.
 */
#include "progression/TransferPanel.h"

#include "core/GameManager.h"
#include "core/IAccountService.h"
#include "gameui/EscapeClose.h"
#include "gameui/UiKit.h"
#include "platform/engine/Time.h"
#include "platform/engine/World.h"
#include "platform/services/Clipboard.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"

namespace lakeside {

void TransferPanel::Start() { Refresh(); }

void TransferPanel::Update() {
    Refresh();
    // Copy sets the countdown to 2 seconds and a further copy starts it over. Unscaled time keeps
    // it running when the game's time scale is zero. Once it reaches zero this block is skipped,
    // so the label is hidden once per countdown.
    if (copiedLeft_ > 0) {
        copiedLeft_ -= Time::unscaledDeltaTime();
        if (copiedLeft_ <= 0 && copiedText) copiedText->gameObject->SetActive(false);
    }
}

void TransferPanel::Refresh() {
    // The service comes and goes with the server connection, and the code arrives with the
    // first login, so both are looked at while the panel is open.
    IAccountService* service = IAccountService::Current();
    // SetActive is called only when the state differs, since this runs on each frame. The two
    // parts test opposite conditions, so one shows exactly when the other is hidden.
    if (onlinePart && onlinePart->activeSelf() != (service != nullptr)) onlinePart->SetActive(service != nullptr);
    if (offlinePart && offlinePart->activeSelf() != (service == nullptr)) offlinePart->SetActive(service == nullptr);
    if (!service) return;
    std::string code = service->TransferCodeText();
    // An unchanged code needs no work. The flag is needed because the first code may be empty and
    // so equal to the initial shownCode_; without it the pending line and the disabled copy button
    // would not be set on the first pass.
    if (codeShown_ && code == shownCode_) return;
    codeShown_ = true;
    shownCode_ = code;
    // An empty code swaps the label for the pending line and disables copying; a later non-empty
    // code reverses all three.
    if (codeText) {
        codeText->text = code;
        codeText->gameObject->SetActive(!code.empty());
    }
    if (pendingText) pendingText->gameObject->SetActive(code.empty());
    if (copyButton) copyButton->interactable = !code.empty();
}

void TransferPanel::Copy() {
    IAccountService* service = IAccountService::Current();
    if (!service) return;
    // The code is read from the service rather than from shownCode_, so the clipboard gets the
    // current one. With no code yet, the clipboard keeps what it had.
    std::string code = service->TransferCodeText();
    if (code.empty()) return;
    Clipboard::SetText(code);
    copiedLeft_ = kCopiedSeconds;
    if (copiedText) copiedText->gameObject->SetActive(true);
}

void TransferPanel::Paste() {
    if (!codeInput) return;
    // A code copied out of a message may bring line breaks along; the code reader skips spaces.
    std::string text = Clipboard::GetText();
    // Replacing characters one for one keeps the text's length: "AB\r\nCD" becomes "AB", two
    // spaces, "CD".
    for (char& c : text)
        if (c == '\r' || c == '\n' || c == '\t') c = ' ';
    codeInput->SetText(text);
}

// A true result from the service means that the sign-in has begun, so the message says "signing
// in" and not "done". On a refusal the typed code stays in the field for correction.
void TransferPanel::SignIn() {
    IAccountService* service = IAccountService::Current();
    if (!service || !codeInput || !resultText) return;
    std::string error;
    if (!service->SignInWithCode(codeInput->text(), &error)) {
        // The service's error is itself a text key; when it gives none, the general "wrong code"
        // key is used.
        resultText->text = GameManager::GetText(error.empty() ? "TRANSFER_CODE_WRONG" : error);
        resultText->color = UiKit::Palette::Danger;
        return;
    }
    resultText->text = GameManager::GetText("TRANSFER_SIGNING_IN");
    resultText->color = UiKit::Palette::Good;
    // The field is emptied without notifying, because the listener added in Build clears the
    // result line on a change and would wipe the message just set.
    codeInput->SetTextWithoutNotify("");
}

void TransferPanel::Close() { world().Destroy(gameObject); }

TransferPanel* TransferPanel::Open(Transform* parent) {
    // Without a parent the current world is used, and it must exist because the pointer is
    // dereferenced.
    World& world = parent ? parent->gameObject->world() : *World::Current();
    // An open panel is returned where it is, and the parent argument then has no effect.
    if (TransferPanel* open = world.FindObjectOfType<TransferPanel>()) return open;
    return Build(world, parent)->GetComponent<TransferPanel>();
}

GameObject* TransferPanel::Build(World&, Transform* parent) {
    using K = UiKit;
    using P = UiKit::Palette;
    using A = UiKit::Anchor;
    // Rows anchored to the top count y downwards from the card's upper edge. The last one, the
    // result line, ends at 750 + 56 = 806, inside the height of 850; check that sum when adding a
    // row.
    constexpr float kWidth = 1400, kHeight = 850;
    GameObject* root = K::Backdrop(parent, "TransferPanel");
    auto* p = root->AddComponent<TransferPanel>();
    // The callbacks here hold p as a raw pointer. They sit on root or on objects below it, which
    // Close destroys together with the component.
    root->AddComponent<EscapeClose>([p] { p->Close(); });
    GameObject* card = K::Panel(&root->transform, "Card", {kWidth, kHeight}, "TRANSFER_TITLE");
    UiKit::Animate(card, 0.3f);
    K::CloseButton(&card->transform, [p] { p->Close(); });

    GameObject* online = K::Fill(&card->transform, "Online");
    p->onlinePart = online;
    Transform* o = &online->transform;

    // This computer's code.
    K::LocLabel(o, "Intro", "TRANSFER_CODE_INTRO", 26, {0, 108}, {1280, 70}, TextAnchor::MiddleCenter, false, P::TextDim,
                A::Top);
    K::Rect(o, "CodeBack", {0, 190}, {1300, 96}, P::CardLight, Sprite("ui/panel"), A::Top);
    p->codeText = K::Label(o, "Code", "", 32, {0, 193}, {1270, 90}, TextAnchor::MiddleCenter, P::Accent, A::Top);
    p->codeText->fontStyle = Text::FontStyle::Bold;
    // This has the same place and size as the code label, so the two must not be visible together;
    // Refresh shows one or the other.
    p->pendingText = K::LocLabel(o, "Pending", "TRANSFER_CODE_PENDING", 26, {0, 193}, {1270, 90},
                                 TextAnchor::MiddleCenter, false, P::TextDim, A::Top);
    p->copyButton = K::MakeButton(o, "CopyButton", "TRANSFER_COPY", {0, 304}, {360, 72}, [p] { p->Copy(); },
                                  UiKit::ButtonStyle::Secondary, A::Top);
    p->copiedText = K::LocLabel(o, "Copied", "TRANSFER_COPIED", 28, {340, 304}, {280, 72}, TextAnchor::MiddleLeft,
                                false, P::Good, A::Top);
    p->copiedText->gameObject->SetActive(false);
    K::LocLabel(o, "KeepPrivate", "TRANSFER_CODE_PRIVATE", 22, {0, 390}, {1280, 44}, TextAnchor::MiddleCenter, false,
                P::TextDim, A::Top);
    K::Rect(o, "Divider", {0, 452}, {1300, 3}, P::BarBack, Sprite(), A::Top);

    // A code from another computer.
    K::LocLabel(o, "EnterTitle", "TRANSFER_ENTER", 26, {0, 468}, {1280, 80}, TextAnchor::MiddleCenter, false,
                P::TextMain, A::Top);
    GameObject* field = K::Box(o, "CodeInput", {0, 560}, {1300, 84}, A::Top);
    auto* fieldBack = field->AddComponent<Image>();
    fieldBack->sprite = Sprite("ui/panel");
    fieldBack->color = P::CardLight;
    auto* input = field->AddComponent<InputField>();
    input->characterLimit = 80;  // room for spaces and dashes around the 48 letters
    Text* value = K::Label(&field->transform, "Text", "", 28, {0, 0}, {1260, 76}, TextAnchor::MiddleCenter);
    Text* hint = K::LocLabel(&field->transform, "Placeholder", "TRANSFER_CODE_HINT", 28, {0, 0}, {1260, 76},
                             TextAnchor::MiddleCenter, false, Color(1, 1, 1, 0.35f));
    input->textComponent = value;
    input->placeholder = hint;
    // A new attempt starts with a clean message line.
    input->onValueChanged.AddListener([p](const std::string&) {
        if (p->resultText) p->resultText->text.clear();
    });
    p->codeInput = input;
    K::MakeButton(o, "PasteButton", "TRANSFER_PASTE", {-170, 662}, {300, 72}, [p] { p->Paste(); },
                  UiKit::ButtonStyle::Secondary, A::Top);
    p->signInButton = K::MakeButton(o, "SignInButton", "TRANSFER_SIGN_IN", {170, 662}, {300, 72}, [p] { p->SignIn(); },
                                    UiKit::ButtonStyle::Primary, A::Top);
    p->resultText = K::Label(o, "Result", "", 26, {0, 750}, {1280, 56}, TextAnchor::MiddleCenter, P::TextMain, A::Top);

    GameObject* offline = K::Fill(&card->transform, "Offline");
    p->offlinePart = offline;
    K::LocLabel(&offline->transform, "Text", "TRANSFER_OFFLINE", 30, {0, 20}, {1200, 240}, TextAnchor::MiddleCenter,
                false, P::TextMain);
    // The panel starts with the online part showing; the first Refresh, called from Start,
    // corrects this if there is no service.
    offline->SetActive(false);
    return root;
}

}  // namespace lakeside
