//------------------------------------------------------------------------------
//  xGuiBuildingTab
//------------------------------------------------------------------------------
#include "scholixgui/xguibuildingtab.h"
#include "gui/xguicheckbutton.h"
#include "gui/xguievent.h"
#include "gui/xguiserver.h"
#include "kernel/xkernelserver.h"
#include "scholixgui/xguiscriptbutton.h"

X_IMPLEMENT_CLASS(xGuiBuildingTab, "xguiformlayout");

xGuiBuildingTab::xGuiBuildingTab()
    : numTabs(0), numRows(0), numCols(0), activeTab(0), buttonSpacing(0.0f, 0.0f), buttonBorder(0.0f, 0.0f, 0.0f, 0.0f),
      tabSpacing(0.0f)
{
}

xGuiBuildingTab::~xGuiBuildingTab()
{
}

// Replaces every tab and cell entry with a default one, so brushes, scripts and tooltips set
// before must be set again. For example, 2, 3, 4 gives two tabs of twelve cells each. Nothing on
// screen changes until the next OnShow builds buttons from these entries.
void xGuiBuildingTab::SetDimension(int tabs, int rows, int cols)
{
    x_assert2((tabs > 0) && (rows > 0) && (cols > 0), "(numTabs_ > 0) && (numRows_ > 0) && (numCols_ > 0)");
    this->numCols = cols;
    this->numTabs = tabs;
    this->numRows = rows;
    // The tab count comes from the tabs argument, not from the member assigned just above.
    this->tabs.assign((size_t)tabs, TabEntry());
    for (TabEntry& t : this->tabs) t.panels.assign((size_t)rows * (size_t)cols, PanelEntry());
    // The active tab must name one of the new tabs.
    if (this->activeTab >= tabs) this->activeTab = 0;
}

xGuiBuildingTab::TabEntry& xGuiBuildingTab::Tab(int tab)
{
    x_assert(this->ValidTab(tab));
    return this->tabs[(size_t)tab];
}

xGuiBuildingTab::PanelEntry& xGuiBuildingTab::Cell(int tab, int row, int col)
{
    x_assert2(this->ValidCell(tab, row, col), "this->ValidIndex(x, y)");
    // Cells are stored row by row. With 4 columns, row 2, column 1 is index 1 + 2 * 4 = 9.
    return this->tabs[(size_t)tab].panels[(size_t)col + (size_t)row * (size_t)this->numCols];
}

xGuiCheckButton* xGuiBuildingTab::GetTabButton(int tab) const
{
    // Before the first OnShow, and after ReleaseChildren, the vector is empty, so every tab yields
    // null.
    if ((tab < 0) || ((size_t)tab >= this->refTabButtons.size())) return nullptr;
    return this->refTabButtons[(size_t)tab].get_unsafe();
}

xGuiBuildingButton* xGuiBuildingTab::GetPanelButton(int tab, int row, int col) const
{
    // Checks the dimension and the built grids separately, because entries can exist before any
    // button has been made.
    if (!this->ValidCell(tab, row, col) || ((size_t)tab >= this->refPanelButtons.size())) return nullptr;
    return this->refPanelButtons[(size_t)tab][(size_t)col + (size_t)row * (size_t)this->numCols].get_unsafe();
}

// A widget with no dimension refuses to show, because OnShow needs at least tab 0 and cell (0, 0,
// 0).
bool xGuiBuildingTab::CanShow(xString& why) const
{
    if (this->numTabs > 0) return true;
    why = "the building tab has no dimension (setdimension first)";
    return false;
}

void xGuiBuildingTab::OnShow()
{
    // Shown twice without a hide in between: the old buttons go first.
    this->ClearAttachments();
    // Attachments are cleared before the buttons they name are released, and the base class then
    // shows an empty form.
    this->ReleaseChildren();
    xGuiFormLayout::OnShow();
    if (this->numTabs < 1) {
        x_printf("xGuiBuildingTab %s: shown without a dimension (setdimension first)\n", this->GetName());
        return;
    }
    xKernelServer* ks = xKernelServer::Instance();
    xGuiServer* gui = xGuiServer::HasInstance() ? xGuiServer::Instance() : nullptr;
    // Without a GUI server every brush measures 0 by 0, and all sizes derived below come out zero.
    auto size = [gui](const xString& brush) { return gui ? gui->ComputeScreenSpaceBrushSize(brush.Get()) : vector2(0.0f, 0.0f); };
    ks->PushCwd(this);

    // Every grid button has the size of tab 0's top-left cell.
    const vector2 bsize = size(this->Cell(0, 0, 0).defaultBrush);
    const float th0 = size(this->tabs[0].defaultBrush).y;
    // The width is every column plus the gaps between them, plus border z and w. With 3 columns of
    // width 40, spacing 5 and borders 10 and 10: 2*5 + 3*40 + 20 = 150.
    const float w = (this->numCols - 1) * this->buttonSpacing.x + this->numCols * bsize.x + this->buttonBorder.w +
                    this->buttonBorder.z;
    // The height is the rows, their gaps and borders x and y, plus one tab height taken from tab
    // 0's default brush.
    const float h = (this->numRows - 1) * this->buttonSpacing.y + this->numRows * bsize.y + this->buttonBorder.y +
                    this->buttonBorder.x + th0;

    // The tab rows start where a row of two tabs stands centred; a single
    // tab counts as a row of one.
    const int n = (this->numTabs / 2 > 0) ? this->numTabs / 2 : 1;
    float rowWidth = (n - 1) * this->tabSpacing;
    for (int i = 0; i < n; i++) rowWidth += size(this->tabs[(size_t)i].defaultBrush).x;
    // p is the left position as a fraction of w. With w = 400 and rowWidth = 200: (200 / 400) *
    // 0.5 - 0.0001 = 0.2499. A zero width gives 0 rather than a division by zero.
    const float p = (w > 0.0f) ? ((w - rowWidth) / w * 0.5f - 0.0001f) : 0.0f;

    // The old references were cleared by ReleaseChildren above; one fresh slot is made per tab.
    this->refTabButtons.assign((size_t)this->numTabs, xRef<xGuiCheckButton>());
    for (int i = 0; i < this->numTabs; i++) {
        const TabEntry& t = this->tabs[(size_t)i];
        xString name;
        name.Format("TabButton%d", i);
        xGuiCheckButton* b = static_cast<xGuiCheckButton*>(ks->New("xguicheckbutton", name.Get()));
        x_assert2(b, "button");
        b->SetDefaultBrush(t.defaultBrush.Get());
        b->SetPressedBrush(t.activeBrush.Get());
        b->SetHighlightBrush(t.highlightBrush.Get());
        const vector2 s = size(t.defaultBrush);
        b->SetMinSize(s);
        b->SetMaxSize(s);
        b->SetTooltip(t.tooltip.Get());
        // Tabs go in pairs, one pair per row. Tab 0 and each later even tab start a row at p; each
        // odd tab sits right of its partner. Every row after the first hangs below the row before
        // it. For example, 5 tabs lay out as (0,1), (2,3), (4).
        this->AttachForm(b, Top, 0.0f);
        if (0 == i) {
            this->AttachPos(b, Left, p);
        } else if (1 == (i & 1)) {
            this->AttachWidget(b, Left, this->refTabButtons[(size_t)i - 1].get_unsafe(), this->tabSpacing + 0.0009765625f);
            // Tab 1 has no tab two before it; it shares the top of the form with tab 0.
            if (i >= 3) this->AttachWidget(b, Top, this->refTabButtons[(size_t)i - 2].get_unsafe(), this->tabSpacing);
        } else {
            this->AttachWidget(b, Top, this->refTabButtons[(size_t)i - 1].get_unsafe(), this->tabSpacing);
            this->AttachPos(b, Left, p);
        }
        b->OnShow();
        // Stored only after OnShow, so the next odd or even tab can attach to this one.
        this->refTabButtons[(size_t)i] = b;
    }

    // The highest tab sits in the bottom tab row, so grid row 0 hangs below it.
    xGuiCheckButton* lastTab = this->refTabButtons[(size_t)this->numTabs - 1].get_unsafe();
    this->refPanelButtons.assign((size_t)this->numTabs,
                                 std::vector<xRef<xGuiBuildingButton>>((size_t)this->numRows * (size_t)this->numCols));
    for (int t = 0; t < this->numTabs; t++) {
        std::vector<xRef<xGuiBuildingButton>>& grid = this->refPanelButtons[(size_t)t];
        for (int r = 0; r < this->numRows; r++) {
            for (int c = 0; c < this->numCols; c++) {
                const PanelEntry& e = this->Cell(t, r, c);
                xString name;
                // The name gives the column before the row, unlike the tab, row, column order used
                // everywhere else.
                name.Format("PanelButton%d_%d_%d", t, c, r);
                xGuiBuildingButton* b;
                // A cell with script code becomes a script button; any other cell becomes a plain
                // building button.
                if (!e.scriptCode.IsEmpty()) {
                    xGuiScriptButton* sb = static_cast<xGuiScriptButton*>(ks->New("xguiscriptbutton", name.Get()));
                    x_assert2(sb, "button");
                    sb->SetScript(e.scriptCode.Get());
                    b = sb;
                } else {
                    b = static_cast<xGuiBuildingButton*>(ks->New("xguibuildingbutton", name.Get()));
                    x_assert2(b, "button");
                }
                b->SetDefaultBrush(e.defaultBrush.Get());
                b->SetPressedBrush(e.pressedBrush.Get());
                b->SetDisabledBrush(e.disabledBrush.Get());
                b->SetHighlightBrush(e.highlightBrush.Get());
                // Every cell takes the size of tab 0's top-left cell, whatever its own brush
                // measures.
                b->SetMinSize(bsize);
                b->SetMaxSize(bsize);
                if (!e.building.IsEmpty()) b->SetBuilding(e.building.Get());
                // Panel tooltips are passed on as ids, whereas tab tooltips were already turned
                // into text by settabtooltip.
                b->SetTooltipId(e.tooltip.Get());
                if (0 == r) {
                    this->AttachWidget(b, Top, lastTab, 0.05f);
                } else {
                    // A row hangs below the last cell of the row above. With 3 columns and r = 2,
                    // above = 2 + 1 * 3 = 5, which is row 1, column 2.
                    const size_t above = (size_t)(this->numCols - 1) + (size_t)(r - 1) * (size_t)this->numCols;
                    this->AttachWidget(b, Top, grid[above].get_unsafe(), this->buttonSpacing.y);
                }
                if (0 == c) {
                    // Column 0 is inset by border z, the same term that OnShow adds into w.
                    this->AttachForm(b, Left, this->buttonBorder.z);
                } else {
                    const size_t left = (size_t)(c - 1) + (size_t)r * (size_t)this->numCols;
                    this->AttachWidget(b, Left, grid[left].get_unsafe(), this->buttonSpacing.x);
                }
                b->OnShow();
                // The cell is stored only after being attached, so its right neighbour and the
                // next row can find it.
                grid[(size_t)c + (size_t)r * (size_t)this->numCols] = b;
            }
        }
    }
    // Each New above ran with this widget as the kernel's current directory; popping restores the
    // caller's.
    ks->PopCwd();

    const xGuiRect cur = this->GetRect();
    // The widget's rect keeps its top-left corner and is resized to the computed w and h.
    this->SetRect(xGuiRect(cur.left, cur.top, cur.left + w, cur.top + h));
    // All buttons are made visible before this call; it then hides the grids of every tab except
    // the active one.
    this->ShowActiveTab();
    this->UpdateLayout(this->GetRect());
    // OnHide unregisters this listener again.
    if (gui) gui->RegisterEventListener(this);
}

void xGuiBuildingTab::ShowActiveTab()
{
    for (size_t i = 0; i < this->refTabButtons.size(); i++) {
        // Only the active tab's check button is left pressed. Null references are skipped.
        if (xGuiCheckButton* b = this->refTabButtons[i].get_unsafe()) b->SetState((int)i == this->activeTab);
    }
    for (size_t t = 0; t < this->refPanelButtons.size(); t++) {
        for (xRef<xGuiBuildingButton>& ref : this->refPanelButtons[t]) {
            xGuiBuildingButton* b = ref.get_unsafe();
            if (!b) continue;
            if ((int)t == this->activeTab) b->Show();
            else b->Hide();
        }
    }
}

void xGuiBuildingTab::OnEvent(const xGuiEvent& event)
{
    // Only Action events count, and only when they come from one of this widget's tab buttons.
    // Every other event is ignored.
    if (xGuiEvent::Action != event.GetType()) return;
    for (size_t i = 0; i < this->refTabButtons.size(); i++) {
        if (this->refTabButtons[i].get_unsafe() == event.GetWidget()) {
            this->activeTab = (int)i;
            this->ShowActiveTab();
            return;
        }
    }
}

void xGuiBuildingTab::OnFrame()
{
    // Bounded by both vectors, so before the first show, or after a hide, only the base class
    // runs.
    for (size_t t = 0; t < this->refTabButtons.size() && t < this->refPanelButtons.size(); t++) {
        bool blinking = false;
        for (xRef<xGuiBuildingButton>& ref : this->refPanelButtons[t]) {
            if (ref.isvalid() && ref->GetBlinking()) {
                blinking = true;
                break;
            }
        }
        // A tab blinks while at least one of its panel buttons blinks, even when that tab's grid
        // is hidden.
        if (xGuiCheckButton* b = this->refTabButtons[t].get_unsafe()) b->SetBlinking(blinking, 0.0);
    }
    xGuiFormLayout::OnFrame();
}

// Frees a child this widget made; one that a script still holds leaves
// the tree all the same, so no stale button stays behind.
template<class T> static void ReleaseChild(xRef<T>& ref)
{
    T* o = ref.get_unsafe();
    if (!o) return;
    // When Release returns false, the object is removed from the tree and this reference is
    // dropped. The assert below requires the reference to be invalid on either path.
    if (!o->Release()) {
        o->Remove();
        ref.Invalidate();
    }
    x_assert(!ref.isvalid());
}

void xGuiBuildingTab::ReleaseChildren()
{
    for (xRef<xGuiCheckButton>& ref : this->refTabButtons) ReleaseChild(ref);
    for (std::vector<xRef<xGuiBuildingButton>>& grid : this->refPanelButtons) {
        for (xRef<xGuiBuildingButton>& ref : grid) ReleaseChild(ref);
    }
    // Clearing the vectors makes the getters, ShowActiveTab and OnFrame treat the widget as having
    // no buttons.
    this->refTabButtons.clear();
    this->refPanelButtons.clear();
}

void xGuiBuildingTab::OnHide()
{
    // Unregistered first, so no event reaches OnEvent while the buttons are being released.
    if (xGuiServer::HasInstance()) xGuiServer::Instance()->UnregisterEventListener(this);
    this->ClearAttachments();
    this->ReleaseChildren();
    xGuiFormLayout::OnHide();
}

//------------------------------------------------------------------------------
//  Script commands. A tab, row or column outside the dimension fails the
//  line; nothing changes then.
//------------------------------------------------------------------------------
#include "kernel/xcmd.h"
#include "locale/xlocaleserver.h"

static xGuiBuildingTab* Self(void* o)
{
    // Commands receive the object as a void pointer to its xRoot base, so the cast goes through
    // xRoot.
    return static_cast<xGuiBuildingTab*>(static_cast<xRoot*>(o));
}

static xGuiBuildingTab::TabEntry* TabArg(void* o, xCmd* cmd)
{
    const int tab = cmd->In()->GetI();
    if (Self(o)->ValidTab(tab)) return &Self(o)->Tab(tab);
    // On failure nothing is returned, and callers skip both the change and any output.
    cmd->Fail("xguibuildingtab: tab %d is not one of the %d tabs", tab, Self(o)->GetNumTabs());
    return nullptr;
}

static xGuiBuildingTab::PanelEntry* CellArg(void* o, xCmd* cmd)
{
    const int tab = cmd->In()->GetI();
    const int row = cmd->In()->GetI();
    // All three indices are read before the check, so the command's inputs are taken in order
    // whether or not the cell exists.
    const int col = cmd->In()->GetI();
    xGuiBuildingTab* self = Self(o);
    if (self->ValidCell(tab, row, col)) return &self->Cell(tab, row, col);
    cmd->Fail("xguibuildingtab: cell (tab %d, row %d, column %d) is outside %d x %d x %d", tab, row, col,
              self->GetNumTabs(), self->GetNumRows(), self->GetNumCols());
    return nullptr;
}

static void SetText(xCmd* cmd, xString* field)
{
    // The string is read even when field is null, so a failed lookup still takes its input. A null
    // string is stored as empty.
    const char* s = cmd->In()->GetS();
    if (field) *field = s ? s : "";
}

static void n_setdimension(void* o, xCmd* cmd)
{
    const int tabs = cmd->In()->GetI();
    const int rows = cmd->In()->GetI();
    const int cols = cmd->In()->GetI();
    // Far more than any screen holds is a broken line, not a menu.
    if ((tabs < 1) || (rows < 1) || (cols < 1) || (tabs > 64) || (rows > 64) || (cols > 64)) {
        cmd->Fail("xguibuildingtab: tabs, rows and columns must be 1 to 64, not %d, %d, %d", tabs, rows, cols);
        return;
    }
    Self(o)->SetDimension(tabs, rows, cols);
}

static void n_getdimension(void* o, xCmd* cmd)
{
    cmd->Out()->SetI(Self(o)->GetNumTabs());
    cmd->Out()->SetI(Self(o)->GetNumRows());
    cmd->Out()->SetI(Self(o)->GetNumCols());
}

static void n_setbuttonspacing(void* o, xCmd* cmd)
{
    const float x = cmd->In()->GetF();
    const float y = cmd->In()->GetF();
    Self(o)->SetButtonSpacing(x, y);
}

static void n_getbuttonspacing(void* o, xCmd* cmd)
{
    cmd->Out()->SetF(Self(o)->GetButtonSpacing().x);
    cmd->Out()->SetF(Self(o)->GetButtonSpacing().y);
}

static void n_setbuttonborder(void* o, xCmd* cmd)
{
    vector4 b;
    b.x = cmd->In()->GetF();
    b.y = cmd->In()->GetF();
    b.z = cmd->In()->GetF();
    b.w = cmd->In()->GetF();
    // Stored in x, y, z, w order. OnShow adds x and y into the height, uses z as the left inset,
    // and adds z and w into the width.
    Self(o)->SetButtonBorder(b);
}

static void n_getbuttonborder(void* o, xCmd* cmd)
{
    const vector4& b = Self(o)->GetButtonBorder();
    cmd->Out()->SetF(b.x);
    cmd->Out()->SetF(b.y);
    cmd->Out()->SetF(b.z);
    cmd->Out()->SetF(b.w);
}

static void n_settabspacing(void* o, xCmd* cmd)
{
    Self(o)->SetTabSpacing(cmd->In()->GetF());
}

static void n_gettabspacing(void* o, xCmd* cmd)
{
    cmd->Out()->SetF(Self(o)->GetTabSpacing());
}

// Each use defines a setter that takes a tab index and a string, and a getter that takes a tab
// index and returns the string.
#define X_TABFIELD(NAME, FIELD)                              \
    static void n_settab##NAME(void* o, xCmd* cmd)           \
    {                                                        \
        xGuiBuildingTab::TabEntry* t = TabArg(o, cmd);       \
        SetText(cmd, t ? &t->FIELD : nullptr);               \
    }                                                        \
    static void n_gettab##NAME(void* o, xCmd* cmd)           \
    {                                                        \
        xGuiBuildingTab::TabEntry* t = TabArg(o, cmd);       \
        if (t) cmd->Out()->SetS(t->FIELD.Get());             \
    }

// Each use defines a setter and getter for one cell field, addressed by tab, row and column.
#define X_CELLFIELD(NAME, FIELD)                             \
    static void n_setbutton##NAME(void* o, xCmd* cmd)        \
    {                                                        \
        xGuiBuildingTab::PanelEntry* e = CellArg(o, cmd);    \
        SetText(cmd, e ? &e->FIELD : nullptr);               \
    }                                                        \
    static void n_getbutton##NAME(void* o, xCmd* cmd)        \
    {                                                        \
        xGuiBuildingTab::PanelEntry* e = CellArg(o, cmd);    \
        if (e) cmd->Out()->SetS(e->FIELD.Get());             \
    }

X_TABFIELD(defaultbrush, defaultBrush)
X_TABFIELD(activebrush, activeBrush)
X_TABFIELD(highlightbrush, highlightBrush)
X_CELLFIELD(defaultbrush, defaultBrush)
X_CELLFIELD(pressedbrush, pressedBrush)
X_CELLFIELD(disabledbrush, disabledBrush)
X_CELLFIELD(highlightbrush, highlightBrush)
X_CELLFIELD(building, building)
X_CELLFIELD(target, target)
X_CELLFIELD(scriptcode, scriptCode)
X_CELLFIELD(tooltip, tooltip)

// The tab's tooltip is stored as the player reads it.
static void n_settabtooltip(void* o, xCmd* cmd)
{
    xGuiBuildingTab::TabEntry* t = TabArg(o, cmd);
    // The id is read before the tab check, so the input is taken even when the tab is invalid.
    const char* id = cmd->In()->GetS();
    if (!t) return;
    if (!id) id = "";
    // With a locale server and a non-empty id, the tab stores the localized text; otherwise it
    // stores the id itself.
    t->tooltip = (xLocaleServer::HasInstance() && *id) ? xLocaleServer::Instance()->GetLocaleText(id) : id;
}

static void n_gettabtooltip(void* o, xCmd* cmd)
{
    xGuiBuildingTab::TabEntry* t = TabArg(o, cmd);
    if (t) cmd->Out()->SetS(t->tooltip.Get());
}

static void n_setbuttonbrushes(void* o, xCmd* cmd)
{
    // Four strings follow the cell, in this order: default, pressed, disabled, highlight.
    xGuiBuildingTab::PanelEntry* e = CellArg(o, cmd);
    SetText(cmd, e ? &e->defaultBrush : nullptr);
    SetText(cmd, e ? &e->pressedBrush : nullptr);
    SetText(cmd, e ? &e->disabledBrush : nullptr);
    SetText(cmd, e ? &e->highlightBrush : nullptr);
}

void xGuiBuildingTab_initcmds(xClass* cl)
{
    cl->BeginCmds();
    // Each signature reads as outputs, name, inputs, and must match the handler's reads. For
    // example, iiissss is CellArg's three ints followed by four strings.
    cl->AddCmd("v_setdimension_iii", 'SDIM', n_setdimension);
    cl->AddCmd("iii_getdimension_v", 'GDIM', n_getdimension);
    cl->AddCmd("v_setbuttonspacing_ff", 'SBSP', n_setbuttonspacing);
    cl->AddCmd("ff_getbuttonspacing_v", 'GBSP', n_getbuttonspacing);
    cl->AddCmd("v_setbuttonborder_ffff", 'SBBR', n_setbuttonborder);
    cl->AddCmd("ffff_getbuttonborder_v", 'GBBR', n_getbuttonborder);
    cl->AddCmd("v_settabspacing_f", 'STBS', n_settabspacing);
    cl->AddCmd("f_gettabspacing_v", 'GTBS', n_gettabspacing);
    cl->AddCmd("v_settabdefaultbrush_is", 'STDB', n_settabdefaultbrush);
    cl->AddCmd("s_gettabdefaultbrush_i", 'GTDB', n_gettabdefaultbrush);
    cl->AddCmd("v_settabactivebrush_is", 'STAB', n_settabactivebrush);
    cl->AddCmd("s_gettabactivebrush_i", 'GTAB', n_gettabactivebrush);
    cl->AddCmd("v_settabhighlightbrush_is", 'STHB', n_settabhighlightbrush);
    cl->AddCmd("s_gettabhighlightbrush_i", 'GTHB', n_gettabhighlightbrush);
    cl->AddCmd("v_settabtooltip_is", 'STTT', n_settabtooltip);
    cl->AddCmd("s_gettabtooltip_i", 'GTTT', n_gettabtooltip);
    cl->AddCmd("v_setbuttondefaultbrush_iiis", 'SBDB', n_setbuttondefaultbrush);
    cl->AddCmd("s_getbuttondefaultbrush_iii", 'GBDB', n_getbuttondefaultbrush);
    cl->AddCmd("v_setbuttonpressedbrush_iiis", 'SBPB', n_setbuttonpressedbrush);
    cl->AddCmd("s_getbuttonpressedbrush_iii", 'GBPB', n_getbuttonpressedbrush);
    cl->AddCmd("v_setbuttondisabledbrush_iiis", 'SBDS', n_setbuttondisabledbrush);
    cl->AddCmd("s_getbuttondisabledbrush_iii", 'GBDS', n_getbuttondisabledbrush);
    cl->AddCmd("v_setbuttonhighlightbrush_iiis", 'SBHB', n_setbuttonhighlightbrush);
    cl->AddCmd("s_getbuttonhighlightbrush_iii", 'GBHB', n_getbuttonhighlightbrush);
    cl->AddCmd("v_setbuttonbuilding_iiis", 'SBBG', n_setbuttonbuilding);
    cl->AddCmd("s_getbuttonbuilding_iii", 'GBBG', n_getbuttonbuilding);
    cl->AddCmd("v_setbuttontarget_iiis", 'SBTG', n_setbuttontarget);
    cl->AddCmd("s_getbuttontarget_iii", 'GBTG', n_getbuttontarget);
    cl->AddCmd("v_setbuttonscriptcode_iiis", 'SBBS', n_setbuttonscriptcode);
    cl->AddCmd("s_getbuttonscriptcode_iii", 'GBBS', n_getbuttonscriptcode);
    cl->AddCmd("v_setbuttonbrushes_iiissss", 'SBBB', n_setbuttonbrushes);
    cl->AddCmd("v_setbuttontooltip_iiis", 'SBTT', n_setbuttontooltip);
    cl->AddCmd("s_getbuttontooltip_iii", 'GBTT', n_getbuttontooltip);
    cl->EndCmds();
}
