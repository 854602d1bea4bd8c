#ifndef X_GUISETTINGSFORM_H
#define X_GUISETTINGSFORM_H
//------------------------------------------------------------------------------
//  xGuiSettingsForm (class "xguisettingsform"): a form of one-of-many
//  choices (a right-aligned label and an option row each) and integer
//  sliders (a label and a slider group each), bound to keys of the
//  preference store, with "Ok" and "Cancel" buttons.
//
//  The owner fills it in code before showing it (AddChoice, AddSlider,
//  SetNames). Shown, it reads the stored values (the default for a key not
//  stored; a stored choice outside the options shows the nearest valid
//  one); "Ok" writes every value, sets the saved flag and posts DialogOk,
//  "Cancel" posts DialogCancel and writes nothing. The rows stack from the
//  top 0.01 apart, choices first; each label is as high as its control and
//  sits beside it. No script commands.
//------------------------------------------------------------------------------
#include "gui/xguicheckbutton.h"
#include "gui/xguicheckbuttongroup2.h"
#include "gui/xguiformlayout.h"
#include "gui/xguihorislidergroup.h"
#include "gui/xguislider2.h"
#include "gui/xguitextlabel.h"
#include "kernel/xref.h"
#include "util/xstring.h"
#include <string>
#include <vector>

class xGuiSettingsForm : public xGuiFormLayout {
public:
    xGuiSettingsForm();
    virtual ~xGuiSettingsForm();
    virtual void OnShow();
    virtual void OnHide();
    virtual void OnEvent(const xGuiEvent& event);
    // Not without a GUI server and its current skin.
    virtual bool CanShow(xString& why) const;

    // Filled before showing.
    void AddChoice(const char* key, const char* label, const std::vector<std::string>& options, int defaultOption);
    void AddSlider(const char* key, const char* label, int minValue, int maxValue, int defaultValue);
    // The preference store's company and application names.
    void SetNames(const char* company, const char* application);
    void SetOkText(const char* t) { this->okText = t; }
    void SetCancelText(const char* t) { this->cancelText = t; }

    void ReadPreferences();
    void WritePreferences();
    bool IsSaved() const { return this->saved; }

    int GetNumChoices() const { return (int)this->choices.size(); }
    int GetNumSliders() const { return (int)this->sliders.size(); }
    xGuiTextLabel* GetChoiceLabel(int i) const { return this->choices[i].refLabel.get_unsafe(); }
    xGuiCheckButtonGroup2* GetChoiceGroup(int i) const { return this->choices[i].refGroup.get_unsafe(); }
    xGuiTextLabel* GetSliderLabel(int i) const { return this->sliders[i].refLabel.get_unsafe(); }
    xGuiHoriSliderGroup* GetSliderGroup(int i) const { return this->sliders[i].refGroup.get_unsafe(); }
    xGuiTextButton* GetOkButton() const { return this->refOkButton.get_unsafe(); }
    xGuiTextButton* GetCancelButton() const { return this->refCancelButton.get_unsafe(); }

private:
    struct Choice {
        xString key;
        xString label;
        std::vector<std::string> options;
        int defaultOption = 0;
        xRef<xGuiTextLabel> refLabel;
        xRef<xGuiCheckButtonGroup2> refGroup;
    };
    struct Slider {
        xString key;
        xString label;
        int minValue = 0;
        int maxValue = 0;
        int defaultValue = 0;
        xRef<xGuiTextLabel> refLabel;
        xRef<xGuiHoriSliderGroup> refGroup;
    };

    // The preference store with the form's names, opened; null (logged)
    // when there is none or it does not open.
    class xPrefServer* OpenPrefs();
    xGuiTextLabel* NewRowLabel(const char* name, const char* text);

    std::vector<Choice> choices;
    std::vector<Slider> sliders;
    xRef<xGuiTextButton> refOkButton;
    xRef<xGuiTextButton> refCancelButton;
    xString companyName;
    xString applicationName;
    xString okText;
    xString cancelText;
    bool saved;
};

#endif
