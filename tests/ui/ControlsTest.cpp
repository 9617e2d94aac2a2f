/*
 * Tests the input field, toggle group, slider, button tint and draw list by driving them with
 * simulated input and reading back their state. Field tests share FieldFixture, which builds one
 * field and logs its change and end-of-edit events; the others build their controls in the test
 * body. Input takes effect only when the world steps, so a key or text set on the input state
 * needs a step before its result is checked.
 */
#include "UiFixture.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"

using namespace lakeside;
using namespace lakeside::test;

namespace {
// Builds the field by hand with a text and a placeholder as children, the way the component
// expects them to be wired. The lists `changes` and `ends` hold the events in order.
struct FieldFixture : UiFixture {
    InputField* field = nullptr;
    std::vector<std::string> changes, ends;
    FieldFixture() {
        GameObject* g = Box("NameField", nullptr, {0, 0}, {400, 60});
        field = g->AddComponent<InputField>();
        auto* text = world.CreateObject("Text", &g->transform)->AddComponent<Text>();
        auto* hint = world.CreateObject("Placeholder", &g->transform)->AddComponent<Text>();
        hint->text = "Angler";
        field->textComponent = text;
        field->placeholder = hint;
        field->onValueChanged.AddListener([this](const std::string& s) { changes.push_back(s); });
        field->onEndEdit.AddListener([this](const std::string& s) { ends.push_back(s); });
    }
    // The world outlives these lists; a field still focused at teardown would report into them.
    ~FieldFixture() override {
        field->onValueChanged.RemoveAllListeners();
        field->onEndEdit.RemoveAllListeners();
    }
    // Hands over the whole string in one frame, so an accepted string makes one change event,
    // however long it is.
    void Type(const std::string& s) {
        ui.input().AddText(s);
        ui.Step();
    }
};
}  // namespace

TEST_F(FieldFixture, ClickFocusesTypingEditsReturnEnds) {
    Type("ignored");  // not focused yet
    EXPECT_EQ(field->text(), "");
    EXPECT_TRUE(ui.Click("Canvas/NameField"));
    EXPECT_TRUE(field->isFocused());
    EXPECT_TRUE(events->isEditingText());
    bool caret = false;
    for (const UiDrawItem& item : events->lastDrawList())
        if (item.text == field->textComponent.get()) caret = item.caret;
    EXPECT_TRUE(caret);  // shown straight after focusing, then blinking
    Type("Pike");
    // Held for one frame, which removes one letter. The release is not stepped by itself; the
    // frame inside the next Type carries it.
    ui.input().SetKey(KeyCode::Backspace, true);
    ui.Step();
    ui.input().SetKey(KeyCode::Backspace, false);
    Type("e!");
    EXPECT_EQ(field->text(), "Pike!");
    EXPECT_EQ(ui.ReadText("Canvas/NameField/Text"), "Pike!");
    // The hint is switched off as soon as the field has text.
    EXPECT_FALSE(ui.Find("Canvas/NameField/Placeholder")->GetComponent<Text>()->enabled());
    // "Pike" loses its last letter to Backspace, then "e!" arrives as a single change: three
    // events in all.
    EXPECT_EQ(changes, (std::vector<std::string>{"Pike", "Pik", "Pike!"}));
    ui.input().SetKey(KeyCode::Return, true);
    ui.Step();
    EXPECT_FALSE(field->isFocused());
    EXPECT_FALSE(events->isEditingText());
    EXPECT_EQ(ends, (std::vector<std::string>{"Pike!"}));
    // Return has ended the edit, so this text has no field to go to.
    Type("more");
    EXPECT_EQ(field->text(), "Pike!");
}

TEST_F(FieldFixture, EscapeRestoresAndClickingElsewhereKeeps) {
    // The text present when the field gains focus is what Escape brings back: "Carpy" returns to
    // "Carp".
    field->SetText("Carp");
    ui.Click("Canvas/NameField");
    Type("y");
    ui.input().SetKey(KeyCode::Escape, true);
    ui.Step();
    EXPECT_EQ(field->text(), "Carp");
    // Cancelling still reports the end of the edit, with the restored text.
    EXPECT_EQ(ends, (std::vector<std::string>{"Carp"}));
    // Let go before the next edit, so Escape is not still down when the field is focused again.
    ui.input().SetKey(KeyCode::Escape, false);

    ui.Click("Canvas/NameField");
    Type("s");
    ui.ClickAt({50, 50});  // nothing there: focus leaves the field
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(field->text(), "Carps");
    // The list already holds "Carp" from the cancelled edit, so only the newest entry is checked.
    EXPECT_EQ(ends.back(), "Carps");
}

TEST_F(FieldFixture, ContentTypesAndLimitFilterTypedText) {
    // A limit of 0 means no limit. Standard text drops the tab and the 0x7f character; an integer
    // keeps a minus only at the front; Alphanumeric drops spaces and underscores but keeps
    // accented letters. Name drops a leading space, folds double spaces into one and capitalises
    // each word, in Cyrillic too.
    struct {
        InputField::ContentType type;
        int limit;
        const char* typed;
        const char* result;
    } cases[] = {
        {InputField::ContentType::Standard, 0, "Hi there, 5!", "Hi there, 5!"},
        {InputField::ContentType::Standard, 0, "tab\there\x7f", "tabhere"},
        {InputField::ContentType::Standard, 4, "Bream", "Brea"},
        {InputField::ContentType::Standard, 3, "Щука", "Щук"},  // counted in letters, not bytes
        {InputField::ContentType::IntegerNumber, 0, "-12a3-4", "-1234"},
        {InputField::ContentType::Alphanumeric, 0, "Zander_99 ÿ", "Zander99ÿ"},
        {InputField::ContentType::Name, 0, " mcfish  o'NEIL", "Mcfish O'neil"},
        {InputField::ContentType::Name, 0, "иван петров", "Иван Петров"},
    };
    for (auto& c : cases) {
        // Each case starts unfocused and empty, with its type and limit set before the field is
        // activated, so nothing carries over from the one before.
        field->DeactivateInputField();
        field->SetText("");
        field->contentType = c.type;
        field->characterLimit = c.limit;
        field->ActivateInputField();
        // Feeds the filter directly, without input state or frames.
        field->ProcessTyped(c.typed);
        EXPECT_EQ(field->text(), c.result) << c.typed;
    }
    // Code may set any text; the limit still holds.
    field->characterLimit = 2;
    field->SetText("abc");
    EXPECT_EQ(field->text(), "ab");
}

TEST_F(FieldFixture, DisabledFieldTakesNoFocus) {
    field->interactable = false;
    // The click itself is sent as usual; the field must refuse the focus.
    ui.Click("Canvas/NameField");
    EXPECT_FALSE(field->isFocused());
}

TEST_F(UiFixture, TogglesInAGroupAndASliderFollowingThePointer) {
    GameObject* groupObject = world.CreateObject("Group", &canvasObject->transform);
    auto* group = groupObject->AddComponent<ToggleGroup>();
    std::vector<Toggle*> toggles;
    for (int i = 0; i < 3; ++i) {
        // Centres at x = -200, 0 and 200 with a width of 100 leave gaps, so each click can hit
        // only one toggle.
        auto* t = Box("T" + std::to_string(i), &groupObject->transform, {-200.f + 200 * i, 300}, {100, 100})
                      ->AddComponent<Toggle>();
        t->group = group;
        toggles.push_back(t);
    }
    toggles[0]->SetIsOn(true);
    ui.Click("Canvas/Group/T2");
    EXPECT_FALSE(toggles[0]->isOn());
    EXPECT_TRUE(toggles[2]->isOn());
    // Clicking a lit toggle would turn it off if it stood alone.
    ui.Click("Canvas/Group/T2");  // the group keeps one on
    EXPECT_TRUE(toggles[2]->isOn());

    GameObject* s = Box("Volume", nullptr, {0, -200}, {1000, 40});
    auto* slider = s->AddComponent<Slider>();
    slider->minValue = 0;
    slider->maxValue = 10;
    slider->wholeNumbers = true;
    auto* fill = RectTransform::Of(Box("Fill", &s->transform, {0, 0}, {0, 0}));
    slider->fillRect = fill;
    std::vector<float> values;
    slider->onValueChanged.AddListener([&](float v) { values.push_back(v); });
    // The slider is 1000 wide and centred at x = 960, so it runs from 460 to 1460. Pressing at 760
    // is 300 / 1000 = 30%, or 3 on a scale of 0 to 10. The drag ends at 2960, far past the right
    // end, and the value must stop at 10.
    ui.DragBetween({960 - 500 + 300, 340}, {960 + 2000, 340}, 4);  // press at 30%, drag past the end
    EXPECT_FLOAT_EQ(slider->value(), 10);
    // The press alone already sets the value, before any dragging.
    EXPECT_EQ(values.front(), 3);
    EXPECT_FLOAT_EQ(fill->anchorMax.x, 1);
}

TEST_F(UiFixture, ButtonAddedBeforeItsImageStillTintsIt) {
    GameObject* g = world.CreateObject("Late", &canvasObject->transform);
    // No image exists yet when the button is added, so it has to pick up the later one by the time
    // the frame is stepped.
    auto* b = g->AddComponent<Button>();
    auto* image = g->AddComponent<Image>();
    b->interactable = false;
    ui.Step();
    EXPECT_EQ(image->tint(), b->colors.disabledColor);
}

TEST_F(UiFixture, DrawListCarriesInheritedAlphaTintFillAndCaret) {
    GameObject* panel = Box("Panel", nullptr, {0, 0}, {800, 600});
    // Group alphas multiply down the tree: 0.5 for the panel and 0.5 for the inner box leave 0.25
    // for everything inside.
    panel->AddComponent<CanvasGroup>()->alpha = 0.5f;
    GameObject* inner = Box("Inner", &panel->transform, {0, 0}, {400, 300});
    inner->AddComponent<CanvasGroup>()->alpha = 0.5f;
    auto* bar = Box("Bar", &inner->transform, {0, 0}, {200, 20})->GetComponent<Image>();
    bar->color = Color(1, 0, 0, 0.8f);
    bar->type = Image::Type::Filled;
    bar->fillMethod = Image::FillMethod::Horizontal;
    // Deliberately above 1: fill() must clamp it, and the filled rectangle must then equal the
    // whole bar.
    bar->fillAmount = 1.7f;
    auto* label = world.CreateObject("Label", &inner->transform)->AddComponent<Text>();
    label->text = "<color=#00ff00>Lv</color> 5";
    label->fontSize = 30;
    auto* button = inner->AddComponent<Button>();
    button->interactable = false;
    // Two thirds of 1920x1080, which is where the 2/3 in the scale and width checks below comes
    // from.
    events->SetScreenSize(1280, 720);
    ui.Step();

    const auto& items = events->lastDrawList();
    // The button sits on the inner box's own object and adds no item of its own.
    ASSERT_EQ(items.size(), 4u);  // panel, inner, bar, label: back to front
    EXPECT_EQ(items[0].gameObject, panel);
    EXPECT_EQ(items[3].gameObject, label->gameObject);
    // The bar's own alpha of 0.8 times the inherited 0.25 gives 0.2.
    EXPECT_FLOAT_EQ(items[2].color.a, 0.8f * 0.25f);
    EXPECT_FLOAT_EQ(bar->fill(), 1);
    EXPECT_EQ(bar->FilledLocalRect(), RectTransform::Of(bar->gameObject)->rect());
    bar->fillAmount = 0.25f;
    // A quarter of the bar's width of 200.
    EXPECT_FLOAT_EQ(bar->FilledLocalRect().width, 50);
    EXPECT_EQ(items[1].color, Color(0.78f, 0.78f, 0.78f, 0.5f * 0.25f));  // disabled tint on the button's image
    EXPECT_FLOAT_EQ(items[3].pixelScale, 2.f / 3);
    // The markup sets the run's colour to green, while the alpha still comes from the groups.
    EXPECT_EQ(items[3].RunColor(items[3].text->runs()[0]), Color(0, 1, 0, 0.25f));
    EXPECT_FALSE(items[3].caret);
    // The panel's 800 units become about 533.3 pixels; the tolerance takes up float rounding.
    EXPECT_NEAR(items[0].screenRect.width, 800 * 2.f / 3, 1e-3);
}
