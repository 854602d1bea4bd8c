//------------------------------------------------------------------------------
//  xGuiSettingsForm
//------------------------------------------------------------------------------
#include "gui/xguisettingsform.h"
#include "gui/xguicheckbuttongroup2.h"
#include "gui/xguievent.h"
#include "gui/xguihorislidergroup.h"
#include "gui/xguiserver.h"
#include "gui/xguiskin.h"
#include "gui/xguitextlabel.h"
#include "kernel/xkernelserver.h"
#include "misc/xprefserver.h"
#include <string>

// Shows a settings dialog with one labelled row per choice or slider setting, loads stored values
// into the rows, and writes them back when Ok is pressed. Settings are only recorded by AddChoice
// and AddSlider; the label and control widgets for them are built in OnShow and released in
// OnHide. SetNames must run before showing, because OpenPrefs refuses to open the store while the
// company or application name is empty. OnShow fills the controls from the store, and the Ok
// button calls WritePreferences and then posts DialogOk, while Cancel only posts DialogCancel. The
// saved flag is reset on each show and becomes true only after a write in which every value was
// stored.
X_IMPLEMENT_CLASS_NOCMDS(xGuiSettingsForm, "xguiformlayout");

xGuiSettingsForm::xGuiSettingsForm() : okText("Ok"), cancelText("Cancel"), saved(false)
{
}

xGuiSettingsForm::~xGuiSettingsForm()
{
}

void xGuiSettingsForm::AddChoice(const char* key, const char* label, const std::vector<std::string>& options,
                                 int defaultOption)
{
    // An option row needs options to show.
    x_assert(key && label && !options.empty());
    Choice c;
    c.key = key;
    c.label = label;
    c.options = options;
    c.defaultOption = defaultOption;
    // Rows are only built in OnShow, so a choice added while the form is shown appears on the next
    // show.
    this->choices.push_back(c);
}

void xGuiSettingsForm::AddSlider(const char* key, const char* label, int minValue, int maxValue, int defaultValue)
{
    // defaultValue is not checked here; ReadPreferences clamps it into the range, so a 0..10
    // slider with default 15 shows 10.
    x_assert(key && label && (maxValue > minValue));
    Slider s;
    s.key = key;
    s.label = label;
    s.minValue = minValue;
    s.maxValue = maxValue;
    s.defaultValue = defaultValue;
    this->sliders.push_back(s);
}

void xGuiSettingsForm::SetNames(const char* company, const char* application)
{
    this->companyName = company;
    this->applicationName = application;
}

// Fails with a reason when no GUI server or skin exists, because OnShow asserts on the skin and
// NewRowLabel takes its font and colour from it.
bool xGuiSettingsForm::CanShow(xString& why) const
{
    if (!xGuiServer::HasInstance() || !xGuiServer::Instance()->GetSkin()) {
        why = "xGuiSettingsForm: no current skin";
        return false;
    }
    return true;
}

// The label runs from the form's left edge to 40% of its width, right-aligned, so a control
// attached at 0.4 sits just to its right.
xGuiTextLabel* xGuiSettingsForm::NewRowLabel(const char* name, const char* text)
{
    xGuiSkin* skin = xGuiServer::Instance()->GetSkin();
    auto* label = static_cast<xGuiTextLabel*>(xKernelServer::Instance()->NewTyped("xguitextlabel", name));
    x_assert(label);
    label->SetText(text);
    label->SetFont(skin->GetLabelFont());
    label->SetColor(skin->GetColor(xGuiSkin::LabelTextColor));
    label->SetAlignment(xGuiTextLabel::AlignRight);
    this->AttachForm(label, Left, 0.0f);
    this->AttachPos(label, Right, 0.4f);
    return label;
}

void xGuiSettingsForm::OnShow()
{
    xGuiWidget::OnShow();
    xGuiServer* gui = xGuiServer::Instance();
    xGuiSkin* skin = gui->GetSkin();
    x_assert(skin);
    xKernelServer* ks = xKernelServer::Instance();
    // With this form as the kernel's working object, NewTyped creates the row widgets under it;
    // PopCwd near the end restores the previous one.
    ks->PushCwd(this);

    // Each row's control takes the top its label takes, and the label the
    // control's height, so that a row holds both side by side; the next
    // row starts 0.01 below.
    xGuiWidget* prevLabel = nullptr;
    auto placeRow = [&](xGuiTextLabel* label, xGuiWidget* control) {
        // In both loops the group's OnShow runs before placeRow, so the height read here is taken
        // after the control has been shown.
        const float h = control->GetMaxSize().y;
        label->SetMinSize(vector2(0.0f, h));
        label->SetMaxSize(vector2(1.0f, h));
        // Choices come first and sliders follow, each row hanging from the previous label, so
        // three rows stack with two 0.01 gaps.
        if (prevLabel) {
            this->AttachWidget(label, Top, prevLabel, 0.01f);
            this->AttachWidget(control, Top, prevLabel, 0.01f);
        } else {
            this->AttachForm(label, Top, 0.0f);
            this->AttachForm(control, Top, 0.0f);
        }
        prevLabel = label;
    };

    // Widget names carry the row index so they stay distinct under this form; snprintf truncates
    // rather than overruns the 64 bytes.
    char name[64];
    for (size_t i = 0; i < this->choices.size(); i++) {
        Choice& c = this->choices[i];
        snprintf(name, sizeof(name), "ChoiceLabel%d", (int)i);
        xGuiTextLabel* label = this->NewRowLabel(name, c.label.Get());
        snprintf(name, sizeof(name), "CheckButton%d", (int)i);
        auto* group = static_cast<xGuiCheckButtonGroup2*>(ks->NewTyped("xguicheckbuttongroup2", name));
        x_assert(group);
        for (const std::string& o : c.options) group->AddOption(o.c_str());
        this->AttachPos(group, Left, 0.4f);
        group->OnShow();
        placeRow(label, group);
        label->OnShow();
        c.refLabel = label;
        c.refGroup = group;
    }
    for (size_t i = 0; i < this->sliders.size(); i++) {
        Slider& s = this->sliders[i];
        snprintf(name, sizeof(name), "SliderLabel%d", (int)i);
        xGuiTextLabel* label = this->NewRowLabel(name, s.label.Get());
        snprintf(name, sizeof(name), "Slider%d", (int)i);
        auto* group = static_cast<xGuiHoriSliderGroup*>(ks->NewTyped("xguihorislidergroup", name));
        x_assert(group);
        group->leftText = "";
        group->rightText = "%d";
        group->leftWidth = 0.0f;
        group->rightWidth = 0.1f;
        group->minValue = (float)s.minValue;
        group->maxValue = (float)s.maxValue;
        // This 0 is a placeholder; ReadPreferences at the end of OnShow sets the stored or default
        // value when the store opens.
        group->SetValue(0.0f);
        // The knob spans a tenth of the range, e.g. a 0..50 slider gets a knob of 5.0.
        group->knobSize = (float)(s.maxValue - s.minValue) * 0.1f;
        group->fontName = skin->GetLabelFont();
        this->AttachPos(group, Left, 0.4f);
        this->AttachForm(group, Right, 0.0f);
        group->OnShow();
        placeRow(label, group);
        label->OnShow();
        s.refLabel = label;
        s.refGroup = group;
    }

    // Both buttons take the size of the "button_n" brush: Ok sits at the bottom left and Cancel at
    // the bottom right, each 0.005 in from the edges.
    const vector2 buttonSize = gui->ComputeScreenSpaceBrushSize("button_n");
    auto makeButton = [&](const char* buttonName, const xString& text) {
        auto* b = xGuiNewDialogButton(buttonName, text.Get(), skin->GetButtonFont(), buttonSize);
        x_assert(b);
        return b;
    };
    xGuiTextButton* ok = makeButton("OkButton", this->okText);
    this->AttachForm(ok, Left, 0.005f);
    this->AttachForm(ok, Bottom, 0.005f);
    ok->OnShow();
    this->refOkButton = ok;
    xGuiTextButton* cancel = makeButton("CancelButton", this->cancelText);
    this->AttachForm(cancel, Right, 0.005f);
    this->AttachForm(cancel, Bottom, 0.005f);
    cancel->OnShow();
    this->refCancelButton = cancel;

    ks->PopCwd();
    // Layout runs only after every attachment has been made; registering the listener afterwards
    // lets OnEvent receive the button actions.
    this->UpdateLayout(this->GetRect());
    gui->RegisterEventListener(this);
    // Reading happens after the controls exist, because ReadPreferences only fills groups whose
    // references are set.
    this->ReadPreferences();
    this->saved = false;
}

void xGuiSettingsForm::OnHide()
{
    // Unregistering first stops events from reaching the form while its parts are released; the
    // HasInstance check covers a GUI server that is already gone.
    if (xGuiServer::HasInstance()) xGuiServer::Instance()->UnregisterEventListener(this);
    // Attachments refer to the widgets, so they are cleared before those widgets are released;
    // OnShow rebuilds them all.
    this->ClearAttachments();
    for (Choice& c : this->choices) {
        xGuiReleasePart(c.refLabel);
        xGuiReleasePart(c.refGroup);
    }
    for (Slider& s : this->sliders) {
        xGuiReleasePart(s.refLabel);
        xGuiReleasePart(s.refGroup);
    }
    xGuiReleasePart(this->refOkButton);
    xGuiReleasePart(this->refCancelButton);
    xGuiWidget::OnHide();
}

xPrefServer* xGuiSettingsForm::OpenPrefs()
{
    // A null result means nothing may be read or written. After a successful open the caller must
    // call Close.
    xPrefServer* prefs = xPrefServer::Instance();
    if (!prefs) {
        x_printf("xGuiSettingsForm: no preference server\n");
        return nullptr;
    }
    if (this->companyName.IsEmpty() || this->applicationName.IsEmpty()) {
        x_printf("xGuiSettingsForm: no company or application name for the preferences\n");
        return nullptr;
    }
    prefs->SetCompanyName(this->companyName);
    prefs->SetApplicationName(this->applicationName);
    if (!prefs->Open()) return nullptr;
    return prefs;
}

void xGuiSettingsForm::ReadPreferences()
{
    xPrefServer* prefs = this->OpenPrefs();
    if (!prefs) return;
    for (Choice& c : this->choices) {
        // A key missing from the store falls back to the row's defaultOption.
        const int index = prefs->KeyExists(c.key) ? prefs->ReadInt(c.key) : c.defaultOption;
        if (xGuiCheckButtonGroup2* group = c.refGroup.get_unsafe()) {
            // The group brings an index from a damaged file back into its
            // options.
            group->SetOnButtonIndex(index);
            group->UpdateButtons();
        }
    }
    for (Slider& s : this->sliders) {
        int value = prefs->KeyExists(s.key) ? prefs->ReadInt(s.key) : s.defaultValue;
        // A stored value outside the range is clamped, e.g. 120 in a 0..100 slider becomes 100.
        if (value < s.minValue) value = s.minValue;
        if (value > s.maxValue) value = s.maxValue;
        if (xGuiHoriSliderGroup* group = s.refGroup.get_unsafe()) group->SetValue((float)value);
    }
    prefs->Close();
}

void xGuiSettingsForm::WritePreferences()
{
    this->saved = false;
    xPrefServer* prefs = this->OpenPrefs();
    if (!prefs) return;
    // Saved only when every value reached the store (a full disk keeps the
    // old file and must not read as saved).
    bool ok = true;
    for (Choice& c : this->choices) {
        if (xGuiCheckButtonGroup2* group = c.refGroup.get_unsafe()) {
            // WriteInt comes before "&& ok", so every key is still written after an earlier
            // failure instead of being skipped.
            ok = prefs->WriteInt(c.key, group->GetOnButtonIndex()) && ok;
        }
    }
    for (Slider& s : this->sliders) {
        if (xGuiHoriSliderGroup* group = s.refGroup.get_unsafe()) {
            // The float value is truncated, so a slider at 7.9 is stored as 7.
            ok = prefs->WriteInt(s.key, (int)group->GetValue()) && ok;
        }
    }
    prefs->Close();
    // Close runs even after a failed write; saved reports whether every write succeeded.
    this->saved = ok;
}

void xGuiSettingsForm::OnEvent(const xGuiEvent& event)
{
    if (xGuiEvent::Action == event.GetType()) {
        xGuiWidget* from = event.GetWidget();
        if (from && (from == this->refOkButton.get_unsafe())) {
            // The write happens before DialogOk is posted, so saved is already final when that
            // event is handled.
            this->WritePreferences();
            this->Post(xGuiEvent::DialogOk);
        } else if (from && (from == this->refCancelButton.get_unsafe())) {
            this->Post(xGuiEvent::DialogCancel);
        }
    }
    // Every event, whether it was a button action or not, is also passed on to the base widget.
    xGuiWidget::OnEvent(event);
}
