//------------------------------------------------------------------------------
//  Dialogs on the offscreen device with the shipped skins and fonts: a
//  message box that sizes itself to its text, the file dialog driven by
//  injected clicks and text, a context menu as wide as its widest text.
//  Screenshots of the message-box types, both file dialog modes, a menu
//  and a tabbed layout land in the screenshot folder; nothing compares
//  them.
//------------------------------------------------------------------------------
#include "gui/guiear.h"
#include "gui/shippedgui.h"
#include "gui/xguicheckbutton.h"
#include "gui/xguicontextmenu.h"
#include "gui/xguidirlister.h"
#include "gui/xguievent.h"
#include "gui/xguifiledialog.h"
#include "gui/xguiformlayout.h"
#include "gui/xguimessagebox.h"
#include "gui/xguiserver.h"
#include "gui/xguitabbedlayout.h"
#include "gui/xguitextentry.h"
#include "gui/xguitextlabel.h"
#include "kernel/xfileserver2.h"
#include "kernel/xkernelserver.h"
#include "kernel/xtimeserver.h"
#include "platform/display/xoswindow.h"
#include "resource/xfont2.h"
#include "resource/xresourceserver.h"
#include "support/xtestkernel.h"
#include "support/xtestsupport.h"
#include <SDL2/SDL.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// DrawEar adds nothing to GuiEar; it is its own class only so it can be registered under its own
// name and created at "/res/ear" in SetUp, where the tests later read from it how many events of a
// kind each window sent.
class DrawEar : public GuiEar {};

// NamedDialog is a file dialog that records every name GetFileName gives at the moment OK fires,
// so a test can check which file the dialog accepted, whether by the OK button or by a double
// click.
class NamedDialog : public xGuiFileDialog {
public:
    bool OnOk() override
    {
        okNames.push_back(GetFileName());
        // Returning true lets the dialog go on as after a plain OK; the load case then expects
        // IsClosing to be true.
        return true;
    }
    std::vector<std::string> okNames;
};

} // namespace

X_IMPLEMENT_CLASS_NOCMDS(DrawEar, "xguiwidget");
X_IMPLEMENT_CLASS_NOCMDS(NamedDialog, "xguifiledialog");

static void AddDrawClasses(xKernelServer* ks)
{
    // These names are the ones that Listen and NewWindow are given, so AddDrawClasses must run
    // before either of them is called.
    X_ADD_MODULE(ks, DrawEar, "drawear");
    X_ADD_MODULE(ks, NamedDialog, "nameddialog");
}

namespace {

class DialogDrawTest : public ShippedGuiTest {
protected:
    // The order matters: the base SetUp provides ks, gui and gfx, the classes must be added before
    // Listen creates the ear, and the clock is stopped before any window is shown.
    void SetUp() override
    {
        ShippedGuiTest::SetUp();
        AddDrawClasses(ks);
        gui->SetRootWindow("RootWindow");
        StopClock();
        ear = Listen<DrawEar>("drawear", "/res/ear");
        std::filesystem::create_directories(X_SCREENSHOT_DIR);
    }
    // Lets windows fade in fully.
    void Settle()
    {
        // A fixed count of frames is used rather than waiting on time, so every run reaches the
        // same state before a screenshot.
        for (int i = 0; i < 6; i++) Frame();
    }
    // A click at a screen position (800 x 600 pixels).
    void Click(const vector2& p)
    {
        // Click takes positions in screen units from 0 to 1; for example (0.5, 0.5) becomes pixel
        // (400, 300), with any fraction cut off by the casts.
        const int px = (int)(p.x * 800.0f), py = (int)(p.y * 600.0f);
        xOsInjectMouseMove(WindowId(), px, py);
        // The move gets a frame of its own, so the pointer is already over the widget when the
        // press and release arrive; the second frame handles the click.
        Frame();
        xOsInjectButton(WindowId(), 0, true, px, py);
        xOsInjectButton(WindowId(), 0, false, px, py);
        Frame();
    }
    static vector2 Centre(xGuiWidget* w)
    {
        const xGuiRect r = w->GetScreenSpaceRect();
        // The result is in the same screen units that Click expects.
        return vector2((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
    xGuiMessageBox* Box(const char* text, xGuiMessageBox::Buttons buttons, const char* icon, bool autoSize)
    {
        // The box sizes itself from the "bg300x150" brush; the caller hides or releases it.
        auto* box = static_cast<xGuiMessageBox*>(gui->NewWindow("xguimessagebox", false));
        box->SetMessageText(text);
        box->SetButtons(buttons);
        box->SetIcon(icon);
        box->SetAutoSize(autoSize);
        box->SetDefaultBrush("bg300x150");
        box->SetTitleBar(false);
        box->Show();
        return box;
    }
    void MoveTo(xGuiWindow* w, float x, float y)
    {
        const xGuiRect r = w->GetRect();
        // Only the top-left corner moves, and width and height are kept; for example, a box 0.4
        // wide moved to x = 0.05 spans 0.05 to 0.45.
        w->SetRect(xGuiRect(x, y, x + r.Width(), y + r.Height()));
    }

    DrawEar* ear = nullptr;
};

TEST_F(DialogDrawTest, AutoSizedMessageBoxGrowsToItsTextAndEachTypeDraws)
{
    // The brush size, in screen units, is the basis for every rect expected below.
    const vector2 brush = gui->ComputeScreenSpaceBrushSize("bg300x150");
    // A short text keeps the brush's size.
    xGuiMessageBox* small = Box("Ok?", xGuiMessageBox::Ok, "", true);
    // A brush-sized box centred on the screen: if brush.x were 0.4, it would run from 0.3 to 0.7.
    EXPECT_RECT(0.5f - brush.x / 2, 0.5f - brush.y / 2, 0.5f + brush.x / 2, 0.5f + brush.y / 2, small->GetRect());
    small->Hide();
    small->Release();

    // A long one widens the box to 1.2 times its one-line extent, centred;
    // the parts follow the new size.
    xGuiMessageBox* wide =
        Box("Der Spielstand konnte nicht geschrieben werden, der Ordner ist voll.", xGuiMessageBox::OkCancel, "", true);
    const vector2 extent = wide->GetTextLabel()->GetTextExtent();
    // This guards the premise that the text forces the box to grow; otherwise the rect checked
    // below would simply be brush-sized.
    ASSERT_GT(1.2f * extent.x, brush.x);
    // The half width is 0.6 times the extent, while the height stays the brush's; an extent of 0.5
    // gives a box from 0.2 to 0.8.
    EXPECT_RECT(0.5f - 0.6f * extent.x, 0.5f - brush.y / 2, 0.5f + 0.6f * extent.x, 0.5f + brush.y / 2, wide->GetRect());
    // The minimum width equals the grown width, so the box cannot shrink below its text.
    EXPECT_FLOAT_EQ(1.2f * extent.x, wide->GetMinSize().x);
    const float formRight = wide->GetFormLayout()->GetRect().Width();
    // Both the Cancel button and the label end 0.005 short of the form's right edge, which shows
    // the layout ran again at the new width.
    EXPECT_NEAR(formRight - 0.005f, wide->GetCancelButton()->GetRect().right, 1e-5f);
    EXPECT_NEAR(formRight - 0.005f, wide->GetTextLabel()->GetRect().right, 1e-5f);
    MoveTo(wide, 0.5f - 0.6f * extent.x, 0.05f);

    xGuiMessageBox* none = Box("Bitte warten ...", xGuiMessageBox::NoButtons, "", false);
    MoveTo(none, 0.05f, 0.4f);
    xGuiMessageBox* icon = Box("Mit Symbol und einem Knopf", xGuiMessageBox::Ok, "rank_small_0", false);
    MoveTo(icon, 0.55f, 0.4f);
    xGuiMessageBox* plain = Box("Ohne Symbol, nur Ok", xGuiMessageBox::Ok, "", false);
    MoveTo(plain, 0.3f, 0.7f);
    Settle();
    EXPECT_TRUE(gfx->Screenshot(X_SCREENSHOT_DIR "/messageboxes.bmp"));

    // A click injected over OK answers the box.
    gui->GetRootWindowPointer()->SetFocusWindow(wide);
    Click(Centre(wide->GetOkButton()));
    // Exactly one DialogOk is counted from this box.
    EXPECT_EQ(1, ear->Count(wide, xGuiEvent::DialogOk));
    EXPECT_TRUE(wide->IsClosing());
}

TEST_F(DialogDrawTest, FileDialogInBothModesByInjectedInput)
{
    xtest::TempDir folder;
    // The assertions below expect the lister to show game at index 0 and other at index 1.
    for (const char* f : {"game.sav", "other.sav"}) std::ofstream(folder.File(f)) << "x";
    // The trailing slash lets "save:" resolve straight to the temp folder.
    ASSERT_TRUE(ks->GetFileServer()->SetAssign("save", (folder.Path() + "/").c_str()));
    auto open = [&](bool save) {
        auto* dlg = static_cast<NamedDialog*>(gui->NewWindow("nameddialog", false));
        dlg->SetRect(xGuiRect(0.3f, 0.2f, 0.7f, 0.75f));
        dlg->SetTitle("");
        dlg->SetSaveMode(save);
        dlg->SetDirectory("save:");
        dlg->SetExtension("sav");
        // With stripping on, the entry shows "other", and OK appends the extension again, giving
        // "otherneu.sav".
        dlg->SetStripExtension(true);
        dlg->SetDeleteText("Loeschen");
        dlg->Show();
        return dlg;
    };

    NamedDialog* save = open(true);
    Settle();
    xGuiDirLister* lister = save->GetDirLister();
    xFont2* small = static_cast<xFont2*>(rs->FindResource("GuiSmall", xResource::Font));
    ASSERT_TRUE(small);
    gfx->SetFont(small);
    // The lister's line height must equal the height of "X" in GuiSmall, so the click offsets
    // below land on whole lines.
    const float h = gfx->GetTextExtent("X").y;
    EXPECT_EQ(h, lister->GetLineHeight());
    // The second line in the font's line height.
    const xGuiRect lr = lister->GetScreenSpaceRect();
    // A y of 1.5 h hits the middle of the second line, and the x offset of 0.05 keeps the click
    // inside the left edge.
    Click(vector2(lr.left + 0.05f, lr.top + 1.5f * h));
    EXPECT_EQ(1, lister->GetSelectionIndex());
    EXPECT_STREQ("other", save->GetTextEntry()->GetText());
    Click(Centre(save->GetTextEntry()));
    // The text lands after the existing "other", as the next check shows.
    xOsInjectText(WindowId(), "neu");
    Frame();
    EXPECT_STREQ("otherneu", save->GetTextEntry()->GetText());
    EXPECT_TRUE(gfx->Screenshot(X_SCREENSHOT_DIR "/filedialog_save.bmp"));
    Click(Centre(save->GetOkButton()));
    EXPECT_EQ((std::vector<std::string>{"otherneu.sav"}), save->okNames);
    Settle();

    NamedDialog* load = open(false);
    Settle();
    EXPECT_TRUE(gfx->Screenshot(X_SCREENSHOT_DIR "/filedialog_load.bmp"));
    const xGuiRect r = load->GetDirLister()->GetScreenSpaceRect();
    const vector2 first(r.left + 0.05f, r.top + 0.5f * h);
    // Two clicks on the first line accept "game.sav" in load mode without the OK button.
    Click(first);
    Click(first);
    EXPECT_EQ((std::vector<std::string>{"game.sav"}), load->okNames);
    EXPECT_TRUE(load->IsClosing());
}

TEST_F(DialogDrawTest, ContextMenuIsAsWideAsItsWidestTextAndTabsDraw)
{
    auto* menu = static_cast<xGuiContextMenu*>(gui->NewWindow("xguicontextmenu", false));
    const char* texts[] = {"Bauen", "Abreissen und neu bauen", "Info"};
    for (const char* t : texts) menu->AddEntry(t);
    gui->SetMousePos(vector2(0.2f, 0.2f));
    menu->Show();
    Settle();
    float widest = 0.0f;
    // The widest of the three texts; entry 1 holds the longest one.
    for (int i = 0; i < 3; i++) widest = std::max(widest, menu->GetEntryButton(i)->GetTextExtent().x);
    EXPECT_GT(widest, 0.1f);
    // Each entry is the widest text plus 0.01; the check uses the longest entry.
    EXPECT_NEAR(widest + 0.01f, menu->GetEntryButton(1)->GetRect().Width(), 1e-5f);
    EXPECT_TRUE(gfx->Screenshot(X_SCREENSHOT_DIR "/contextmenu.bmp"));
    menu->Hide();

    auto* win = static_cast<xGuiWindow*>(gui->NewWindow("xguiwindow", false));
    win->SetRect(xGuiRect(0.1f, 0.1f, 0.9f, 0.8f));
    win->SetDefaultBrush("window");
    win->Show();
    // The kernel creates the tabs as a named child under the window's full name.
    auto* tabs = static_cast<xGuiTabbedLayout*>(ks->New("xguitabbedlayout", (win->GetFullName() + "/tabs").Get()));
    tabs->SetRect(xGuiRect(0.05f, 0.05f, 0.75f, 0.65f));
    // The tab count is set first, so that the buttons and pages at indices 0 to 2 exist.
    tabs->SetNumTabs(3);
    const char* names[] = {"Bauen", "Handel", "Forschung"};
    for (int i = 0; i < 3; i++) {
        tabs->GetTabButtonAt(i)->SetText(names[i]);
        auto* label = static_cast<xGuiTextLabel*>(
            ks->New("xguitextlabel", (tabs->GetChildLayoutAt(i)->GetFullName() + "/text").Get()));
        label->SetText((std::string("Seite ") + names[i]).c_str());
        label->SetColor(vector4(0, 0, 0, 1));
        label->SetMinSize(vector2(0.3f, 0.05f));
        label->SetMaxSize(vector2(0.3f, 0.05f));
        // Each label is pinned 0.02 from the top and left edges of its page.
        tabs->GetChildLayoutAt(i)->AttachForm(label, xGuiFormLayout::Top, 0.02f);
        tabs->GetChildLayoutAt(i)->AttachForm(label, xGuiFormLayout::Left, 0.02f);
    }
    tabs->Hide();
    tabs->Show();
    // A form places its children when its rectangle is set.
    tabs->SetRect(tabs->GetRect());
    Settle();
    // Clicking the second tab button should make tab 1 active, show its page and hide page 0.
    Click(Centre(tabs->GetTabButtonAt(1)));
    EXPECT_EQ(1, tabs->GetActiveTab());
    EXPECT_TRUE(tabs->GetChildLayoutAt(1)->IsShown());
    EXPECT_FALSE(tabs->GetChildLayoutAt(0)->IsShown());
    Settle();
    EXPECT_TRUE(gfx->Screenshot(X_SCREENSHOT_DIR "/tabbedlayout.bmp"));
}

} // namespace
