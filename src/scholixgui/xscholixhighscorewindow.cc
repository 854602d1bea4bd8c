//------------------------------------------------------------------------------
//  xScholixHighscoreWindow
//------------------------------------------------------------------------------
#include "scholixgui/xscholixhighscorewindow.h"
#include <algorithm>
#include "fullscreen.h"
#include "guitext.h"
#include "gameutil/highscore.h"
#include "gui/xguievent.h"
#include "gui/xguiformlayout.h"
#include "gui/xguilabel.h"
#include "gui/xguiserver.h"
#include "gui/xguitextlabel.h"
#include "kernel/xkernelserver.h"
#include "locale/xlocaleserver.h"
#include "scholix/economy/knowledge.h"
#include "scholixgui/scholixapplication.h"

X_IMPLEMENT_CLASS_NOCMDS(xScholixHighscoreWindow, "xguiclientwindow");

using scholixgui::Text;

namespace {

// The rows' first top edge and the gap below each rank picture.
const float FirstRowTop = 0.28f;
const float RowGap = 0.01f;

} // namespace

xScholixHighscoreWindow::xScholixHighscoreWindow()
{
    this->SetFadeTimes(0.5, 0.5);
}

xScholixHighscoreWindow::~xScholixHighscoreWindow()
{
    this->refBackButton.Invalidate();
    this->refHeader.Invalidate();
    this->refHighscoreBG.Invalidate();
    for (Row& r : this->rows) {
        r.icon.Invalidate();
        r.name.Invalidate();
        r.renaturation.Invalidate();
        r.economy.Invalidate();
        r.knowledge.Invalidate();
        r.upload.Invalidate();
    }
}

bool xScholixHighscoreWindow::CanShow(xString& why) const
{
    if (!xGuiServer::HasInstance() || !xGuiServer::Instance()->GetSkin()) {
        why = "xScholixHighscoreWindow: no skin";
        return false;
    }
    return true;
}

Highscore* xScholixHighscoreWindow::Table()
{
    return ScholixApplication::Get() ? ScholixApplication::Get()->GetHighscore() : nullptr;
}

xGuiTextButton* xScholixHighscoreWindow::GetUploadButton(int i) const
{
    if (i < 0 || i >= MaxRows) return nullptr;
    return this->rows[i].upload.get_unsafe();
}

xGuiTextLabel* xScholixHighscoreWindow::NewLine(const char* name, const char* text)
{
    xGuiTextLabel* l = static_cast<xGuiTextLabel*>(xKernelServer::Instance()->New("xguitextlabel", name));
    x_assert2(l, name);
    l->SetText(text);
    l->SetFont("GuiDefault");
    l->SetAlignment(xGuiTextLabel::AlignLeft);
    l->SetColor(vector4(1.0f, 1.0f, 1.0f, 1.0f));
    const float th = l->GetTextExtent().y;
    l->SetMinSize(vector2(0.0f, th));
    l->SetMaxSize(vector2(0.55f, th));
    return l;
}

void xScholixHighscoreWindow::OnShow()
{
    xGuiServer* gui = xGuiServer::Instance();
    x_assert2(gui->GetSkin(), "skin");
    scholixgui::MakeFullScreen(this, "bgmain");
    xGuiClientWindow::OnShow();

    xKernelServer* ks = xKernelServer::Instance();
    xGuiFormLayout* form = this->GetFormLayout();
    x_assert(form);
    ks->PushCwd(form);
    const vector4 buttonText = gui->GetSkin()->GetColor(xGuiSkin::ButtonTextColor);

    xGuiLabel* bg = static_cast<xGuiLabel*>(ks->New("xguilabel", "highscorebg"));
    bg->SetDefaultBrush("blackbg");
    form->AttachPos(bg, xGuiFormLayout::Top, 0.2f);
    form->AttachPos(bg, xGuiFormLayout::Bottom, 0.8f);
    form->AttachPos(bg, xGuiFormLayout::Left, 0.18f);
    form->AttachPos(bg, xGuiFormLayout::Right, 0.82f);
    bg->Show();
    this->refHighscoreBG = bg;

    xGuiTextLabel* header = static_cast<xGuiTextLabel*>(ks->New("xguitextlabel", "highscoreheader"));
    header->SetText("Bestenliste");
    header->SetFont("FontLarge");
    header->SetColor(vector4(1.0f, 1.0f, 1.0f, 1.0f));
    const float hh = header->GetTextExtent().y;
    header->SetMinSize(vector2(0.0f, hh));
    header->SetMaxSize(vector2(1.0f, hh));
    form->AttachForm(header, xGuiFormLayout::Top, 0.24f);
    form->AttachPos(header, xGuiFormLayout::HCenter, 0.5f);
    header->Show();
    this->refHeader = header;

    xGuiTextButton* back = static_cast<xGuiTextButton*>(ks->New("xguitextbutton", "BackToMainMenu"));
    back->SetText("Hauptmen\xfc");
    back->SetFont("FontLarge");
    back->SetDefaultBrush("buttonlarge_n");
    back->SetPressedBrush("buttonlarge_p");
    back->SetHighlightBrush("buttonlarge_h");
    back->SetColor(buttonText);
    const vector2 backSize = gui->ComputeScreenSpaceBrushSize("buttonlarge_n");
    back->SetMinSize(backSize);
    back->SetMaxSize(backSize);
    form->AttachForm(back, xGuiFormLayout::Bottom, 0.05f);
    form->AttachPos(back, xGuiFormLayout::HCenter, 0.5f);
    back->Show();
    this->refBackButton = back;

    Highscore* table = Table();
    const int count = table ? table->CountEntries() : 0;
    const vector2 uploadSize = gui->ComputeScreenSpaceBrushSize("button_n");
    float y = FirstRowTop;
    xString name;
    for (int i = 0; i < count && i < MaxRows; i++) {
        const HighscoreEntry& e = table->GetEntry(i);
        Row& row = this->rows[i];

        name.Format("icon%d", i);
        xGuiLabel* icon = static_cast<xGuiLabel*>(ks->New("xguilabel", name.Get()));
        icon->SetDefaultBrush(e.GetRankIcon());
        const vector2 is = gui->ComputeScreenSpaceBrushSize(e.GetRankIcon());
        icon->SetMinSize(is);
        icon->SetMaxSize(is);
        form->AttachForm(icon, xGuiFormLayout::Left, 0.19f);
        form->AttachForm(icon, xGuiFormLayout::Top, y);
        icon->Show();
        row.icon = icon;

        xString text;
        text.Format("%s %s - %d %s - %d - %s", Text(e.GetRankName()), e.GetName(),
                    e.GetAttr(HighscoreEntry::AttrScore), Text("points"), e.GetAttr(HighscoreEntry::AttrYear),
                    e.GetTimeStamp());
        name.Format("namelabel%d", i);
        xGuiTextLabel* l = this->NewLine(name.Get(), text.Get());
        form->AttachForm(l, xGuiFormLayout::Top, y + 0.02f);
        form->AttachWidget(l, xGuiFormLayout::Left, icon, 0.005f);
        l->Show();
        row.name = l;

        text.Format("%d%% %s - %d %s", e.GetAttr(HighscoreEntry::AttrRenaturated), Text("of the level renaturated"),
                    e.GetAttr(HighscoreEntry::AttrContaminations), Text("conterminations remain"));
        name.Format("renalabel%d", i);
        xGuiTextLabel* rena = this->NewLine(name.Get(), text.Get());
        form->AttachWidget(rena, xGuiFormLayout::Top, l, 0.001f);
        form->AttachWidget(rena, xGuiFormLayout::Left, icon, 0.005f);
        rena->Show();
        row.renaturation = rena;

        text.Format("%s: %d, %s: %d, %s: %d, %s: %d", Text("money"), e.GetAttr(HighscoreEntry::AttrMoney),
                    Text("sales"), e.GetAttr(HighscoreEntry::AttrSales), Text("residents"),
                    e.GetAttr(HighscoreEntry::AttrResidents), Text("buildings"),
                    e.GetAttr(HighscoreEntry::AttrBuildings));
        name.Format("economiclabel%d", i);
        xGuiTextLabel* eco = this->NewLine(name.Get(), text.Get());
        form->AttachWidget(eco, xGuiFormLayout::Top, rena, 0.001f);
        form->AttachWidget(eco, xGuiFormLayout::Left, icon, 0.005f);
        eco->Show();
        row.economy = eco;

        text = "";
        for (int k = 0; k < Knowledge::NumKnowledgeTypes; k++) {
            xString part;
            part.Format("%s: %d%% ", Knowledge::TypeToLocalizedName(k), e.GetKnowledge(k));
            text += part;
        }
        name.Format("knowledgelabel%d", i);
        xGuiTextLabel* know = this->NewLine(name.Get(), text.Get());
        form->AttachWidget(know, xGuiFormLayout::Top, eco, 0.001f);
        form->AttachWidget(know, xGuiFormLayout::Left, icon, 0.005f);
        know->Show();
        row.knowledge = know;

        if (!e.IsUploaded()) {
            name.Format("uploadbutton_%d", i);
            xGuiTextButton* up = static_cast<xGuiTextButton*>(ks->New("xguitextbutton", name.Get()));
            up->SetText(Text("upload highscore"));
            up->SetFont("FontTiny");
            up->SetDefaultBrush("button_n");
            up->SetPressedBrush("button_p");
            up->SetHighlightBrush("button_h");
            up->SetColor(buttonText);
            // The button grows to its caption where the caption is wider
            // than the skin's button (the small display's fonts).
            const vector2 caption = up->GetTextExtent();
            const vector2 upSize(std::max(uploadSize.x, caption.x * 1.1f), uploadSize.y);
            up->SetMinSize(upSize);
            up->SetMaxSize(upSize);
            form->AttachForm(up, xGuiFormLayout::Right, 0.19f);
            form->AttachForm(up, xGuiFormLayout::Top, y + 0.015f);
            up->Show();
            row.upload = up;
            // The name line ends before the row's upload button.
            const float room = (1.0f - 0.19f - upSize.x) - (0.19f + is.x + 0.005f) - 0.01f;
            l->SetMaxSize(vector2(std::min(0.55f, room), l->GetTextExtent().y));
        }
        // The next row starts below this one's four lines where they are
        // taller than its icon, so rows never overlap.
        float lines = 0.003f;
        for (xGuiTextLabel* t : {l, rena, eco, know}) lines += t->GetTextExtent().y;
        y += std::max(is.y, 0.02f + lines) + RowGap;
    }
    // The dark panel reaches below the last row where five rows of the
    // small display's fonts are taller than it, but stays above the back
    // button.
    const float backTop = 1.0f - 0.05f - backSize.y - 0.01f;
    const float rowsBottom = y - RowGap + 0.01f;
    // (A later record for the same edge wins.)
    if (rowsBottom > 0.8f) form->AttachPos(bg, xGuiFormLayout::Bottom, std::min(rowsBottom, backTop));
    ks->PopCwd();
    this->UpdateLayout(this->GetRect());
}

void xScholixHighscoreWindow::OnHide()
{
    xGuiReleasePart(this->refBackButton);
    xGuiReleasePart(this->refHeader);
    for (Row& r : this->rows) {
        xGuiReleasePart(r.icon);
        xGuiReleasePart(r.name);
        xGuiReleasePart(r.renaturation);
        xGuiReleasePart(r.economy);
        xGuiReleasePart(r.knowledge);
        xGuiReleasePart(r.upload);
    }
    xGuiReleasePart(this->refHighscoreBG);
    x_assert(!this->refHighscoreBG.isvalid());
    xGuiClientWindow::OnHide();
}

void xScholixHighscoreWindow::OnFrame()
{
    Highscore* table = Table();
    for (int i = 0; table && i < MaxRows && i < table->GetNumEntries(); i++) {
        xGuiTextButton* up = this->rows[i].upload.get_unsafe();
        if (up && up->IsShown() && table->GetEntry(i).IsUploaded()) up->Hide();
    }
    xGuiClientWindow::OnFrame();
}

void xScholixHighscoreWindow::OnEvent(const xGuiEvent& event)
{
    xGuiWidget* w = event.GetWidget();
    if (w && xGuiEvent::Action == event.GetType()) {
        if (this->refBackButton.isvalid() && w == this->refBackButton.get_unsafe()) {
            if (ScholixApplication* app = ScholixApplication::Get()) app->SetState(ScholixApplication::MainMenu);
            this->Close();
        } else {
            Highscore* table = Table();
            const int count = table ? table->CountEntries() : 0;
            for (int i = 0; i < count && i < MaxRows; i++) {
                if (this->rows[i].upload.isvalid() && w == this->rows[i].upload.get_unsafe()) {
                    ScholixApplication::Get()->OpenSubmitHiscoreWindow(i);
                    break;
                }
            }
        }
    }
    xGuiClientWindow::OnEvent(event);
}
