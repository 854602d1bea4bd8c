//------------------------------------------------------------------------------
//  xScholixHighscoreWindow
//------------------------------------------------------------------------------
#include "scholixgui/xscholixhighscorewindow.h"
#include "locale/percenttext.h"
#include <algorithm>
#include "fitname.h"
#include "fullscreen.h"
#include "guitext.h"
#include "gameutil/highscore.h"
#include "gui/xguievent.h"
#include "gui/xguifont.h"
#include "gui/xguiformlayout.h"
#include "gui/xguilabel.h"
#include "gui/xguiserver.h"
#include "gui/xguitextlabel.h"
#include "kernel/xkernelserver.h"
#include "locale/xlocaleserver.h"
#include "scholix/economy/knowledge.h"
#include "scholixgui/scholixapplication.h"
#include "scholixgui/xscholixanalysiswindow.h"

X_IMPLEMENT_CLASS_NOCMDS(xScholixHighscoreWindow, "xguiclientwindow");

using scholixgui::Text;

namespace {

// The rows' first top edge and the gap below each rank picture.
const float FirstRowTop = 0.28f;
const float RowGap = 0.01f;

// An entry's first line, with the name as given.
xString NameLine(const HighscoreEntry& e, const char* name)
{
    xString line;
    line.Format("%s %s - %d %s - %d - %s", Text(e.GetRankName()), name, e.GetAttr(HighscoreEntry::AttrScore),
                Text("points"), e.GetAttr(HighscoreEntry::AttrYear), e.GetTimeStamp());
    return line;
}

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

xGuiTextLabel* xScholixHighscoreWindow::NewLine(const char* name, const char* text, const char* font)
{
    xGuiTextLabel* l = static_cast<xGuiTextLabel*>(xKernelServer::Instance()->New("xguitextlabel", name));
    x_assert2(l, name);
    l->SetText(text);
    l->SetFont(font);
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
    const int count = std::min(table ? table->CountEntries() : 0, (int)MaxRows);
    const vector2 uploadSize = gui->ComputeScreenSpaceBrushSize("button_n");
    // Each row's four lines and its upload button's size (none when the
    // entry is uploaded).
    xString lines[MaxRows][4];
    vector2 upSizes[MaxRows];
    vector2 iconSizes[MaxRows];
    xGuiTextLabel* caption = this->NewLine("measurecaption", Text("upload highscore"), "FontTiny");
    const float captionWidth = caption->GetTextExtent().x;
    caption->Release();
    for (int i = 0; i < count; i++) {
        const HighscoreEntry& e = table->GetEntry(i);
        lines[i][0] = NameLine(e, e.GetName());
        lines[i][1].Format("%s %s - %s", PercentText(e.GetAttr(HighscoreEntry::AttrRenaturated)).Get(),
                           Text("of the level renaturated"),
                           xScholixAnalysisWindow::SourcesLine(e.GetAttr(HighscoreEntry::AttrContaminations)).Get());
        lines[i][2].Format("%s: %d, %s: %d, %s: %d, %s: %d", Text("money"), e.GetAttr(HighscoreEntry::AttrMoney),
                           Text("sales"), e.GetAttr(HighscoreEntry::AttrSales), Text("residents"),
                           e.GetAttr(HighscoreEntry::AttrResidents), Text("buildings"),
                           e.GetAttr(HighscoreEntry::AttrBuildings));
        // Separated as the economy line above it.
        for (int k = 0; k < Knowledge::NumKnowledgeTypes; k++) {
            xString part;
            part.Format("%s%s: %s", k > 0 ? ", " : "", Knowledge::TypeToLocalizedName(k), PercentText(e.GetKnowledge(k)).Get());
            lines[i][3] += part;
        }
        iconSizes[i] = gui->ComputeScreenSpaceBrushSize(e.GetRankIcon());
        upSizes[i] = vector2(0.0f, 0.0f);
        if (!e.IsUploaded()) {
            // The button grows to its caption where the caption is wider
            // than the skin's button (the small display's fonts).
            upSizes[i] = vector2(std::max(uploadSize.x, captionWidth * 1.1f), uploadSize.y);
        }
    }
    // The rows' lines are as wide as the panel allows (the name line ends
    // before its upload button) and the rows end above the back button.
    // Where they do not fit, the panel widens to the screen's edges and the
    // lines take the first smaller font that fits (the small display has
    // no font below 12 pixels: there the panel widens). (Edges attached to
    // the form lie at distances from its edges, edges at a position at a
    // fraction of its height: the form is the window less its border,
    // smaller than the screen.)
    const float formH = form->GetRect().Height() > 0.0f ? form->GetRect().Height() : 1.0f;
    const float formW = form->GetRect().Width() > 0.0f ? form->GetRect().Width() : 1.0f;
    const float backTop = formH - 0.05f - backSize.y - 0.01f;
    struct Look {
        const char* font;
        float margin;  // from the form's sides to the icons and buttons
        float lineMax; // the widest a line may be
    };
    const Look looks[] = {{"GuiDefault", 0.19f, 0.55f}, {"GuiDefault", 0.06f, 1.0f}, {"GuiSmall", 0.19f, 0.55f},
                          {"GuiSmall", 0.06f, 1.0f},    {"FontTiny", 0.19f, 0.55f},   {"FontTiny", 0.06f, 1.0f}};
    Look look = looks[0];
    for (const Look& candidate : looks) {
        // Measured with the font itself: a label keeps the first font it
        // found.
        const xGuiTextMeasure measure("xScholixHighscoreWindow", this, candidate.font);
        if (!measure.IsValid()) continue;
        look = candidate;
        bool fits = true;
        float y = FirstRowTop;
        for (int i = 0; i < count && fits; i++) {
            const float left = candidate.margin + iconSizes[i].x + 0.005f;
            float height = 0.003f;
            for (int k = 0; k < 4; k++) {
                const vector2 t = measure.Extent(lines[i][k].Get());
                float room = std::min(candidate.lineMax, formW - candidate.margin - left);
                if (k == 0 && upSizes[i].x > 0.0f) {
                    room = std::min(room, (formW - candidate.margin - upSizes[i].x) - left - 0.01f);
                }
                if (t.x > room) fits = false;
                height += t.y;
            }
            y += std::max(iconSizes[i].y, 0.02f + height) + RowGap;
        }
        if (fits && y - RowGap <= backTop) break;
    }
    const char* font = look.font;
    const float margin = look.margin;
    {
        // Where even the widest panel and the smallest font leave a name
        // line too long (23 of the widest glyphs beside the upload button on
        // the small display, which has no room for a further line), the
        // name in it is shortened; the table keeps it whole.
        const xGuiTextMeasure measure("xScholixHighscoreWindow", this, font);
        xGuiTextLabel* probe = this->NewLine("measureborder", "", font);
        const float textBorder = probe->GetTextBorder().x;
        probe->Release();
        for (int i = 0; i < count && measure.IsValid(); i++) {
            const HighscoreEntry& e = table->GetEntry(i);
            const float left = margin + iconSizes[i].x + 0.005f;
            float room = std::min(look.lineMax, formW - margin - left);
            if (upSizes[i].x > 0.0f) room = std::min(room, (formW - margin - upSizes[i].x) - left - 0.01f);
            // The label's text starts its text border inside it.
            room -= textBorder;
            lines[i][0] = scholixgui::FitName(
                e.GetName(), [&e](const char* n) { return NameLine(e, n); },
                [&measure, room](const xString& s) { return measure.Extent(s.Get()).x <= room; });
        }
    }
    if (margin < 0.19f) {
        // (A later record for the same edge wins.)
        form->AttachPos(bg, xGuiFormLayout::Left, (margin - 0.01f) / formW);
        form->AttachPos(bg, xGuiFormLayout::Right, 1.0f - (margin - 0.01f) / formW);
    }

    // The lines stand a line apart; each label reaches beyond its line as
    // far as the font's glyphs can (a capital's accent above, a cedilla
    // below), so that the label, which clips its text, shows every
    // character an entry can hold whole.
    float overhang = 0.0f;
    {
        const xGuiTextMeasure measure("xScholixHighscoreWindow", this, font);
        overhang = measure.Overhang();
    }
    float y = FirstRowTop;
    xString name;
    for (int i = 0; i < count; i++) {
        const HighscoreEntry& e = table->GetEntry(i);
        Row& row = this->rows[i];

        name.Format("icon%d", i);
        xGuiLabel* icon = static_cast<xGuiLabel*>(ks->New("xguilabel", name.Get()));
        icon->SetDefaultBrush(e.GetRankIcon());
        const vector2 is = iconSizes[i];
        icon->SetMinSize(is);
        icon->SetMaxSize(is);
        form->AttachForm(icon, xGuiFormLayout::Left, margin);
        form->AttachForm(icon, xGuiFormLayout::Top, y);
        icon->Show();
        row.icon = icon;

        // The name line, then the renaturation, economy and knowledge
        // lines, each below the one before.
        static const char* const names[4] = {"namelabel%d", "renalabel%d", "economiclabel%d", "knowledgelabel%d"};
        xGuiTextLabel* line[4];
        float lineTop = y + 0.02f;
        for (int k = 0; k < 4; k++) {
            name.Format(names[k], i);
            line[k] = this->NewLine(name.Get(), lines[i][k].Get(), font);
            const float lineHeight = line[k]->GetTextExtent().y;
            const float labelHeight = lineHeight + 2.0f * overhang;
            const float lineMax = std::min(look.lineMax, formW - margin - (margin + is.x + 0.005f));
            line[k]->SetMinSize(vector2(0.0f, labelHeight));
            line[k]->SetMaxSize(vector2(lineMax, labelHeight));
            form->AttachForm(line[k], xGuiFormLayout::Top, lineTop - overhang);
            form->AttachWidget(line[k], xGuiFormLayout::Left, icon, 0.005f);
            line[k]->Show();
            lineTop += lineHeight + 0.001f;
        }
        row.name = line[0];
        row.renaturation = line[1];
        row.economy = line[2];
        row.knowledge = line[3];

        if (upSizes[i].x > 0.0f) {
            name.Format("uploadbutton_%d", i);
            xGuiTextButton* up = static_cast<xGuiTextButton*>(ks->New("xguitextbutton", name.Get()));
            up->SetText(Text("upload highscore"));
            up->SetFont("FontTiny");
            up->SetDefaultBrush("button_n");
            up->SetPressedBrush("button_p");
            up->SetHighlightBrush("button_h");
            up->SetColor(buttonText);
            up->SetMinSize(upSizes[i]);
            up->SetMaxSize(upSizes[i]);
            form->AttachForm(up, xGuiFormLayout::Right, margin);
            form->AttachForm(up, xGuiFormLayout::Top, y + 0.015f);
            up->Show();
            row.upload = up;
            // The name line ends before the row's upload button.
            const float room = (formW - margin - upSizes[i].x) - (margin + is.x + 0.005f) - 0.01f;
            line[0]->SetMaxSize(vector2(std::min(look.lineMax, room), line[0]->GetMaxSize().y));
        }
        // The next row starts below this one's four lines where they are
        // taller than its icon, so rows never overlap.
        float height = 0.003f;
        for (xGuiTextLabel* t : line) height += t->GetTextExtent().y;
        y += std::max(is.y, 0.02f + height) + RowGap;
    }
    // The dark panel reaches below the last row where five rows of the
    // small display's fonts are taller than it, but stays above the back
    // button.
    const float rowsBottom = y - RowGap + 0.01f;
    // (A later record for the same edge wins.)
    if (rowsBottom > 0.8f * formH) {
        form->AttachPos(bg, xGuiFormLayout::Bottom, std::min(rowsBottom, backTop) / formH);
    }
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
