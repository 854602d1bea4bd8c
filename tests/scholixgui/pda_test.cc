//------------------------------------------------------------------------------
//  The PDA over a running game of the test level: its pixel layout, its
//  buttons, Escape and the pause, the page variables and the archive mode;
//  the communication widget's categories and its icon pages.
//------------------------------------------------------------------------------
#include "ingamefixture.h"
#include "gfx2/xgfxserver2.h"
#include "gui/xguitextlabel.h"
#include "koval/xkovalserver.h"
#include "locale/xlocaleserver.h"
#include "scholix/economy/gamemaster.h"
#include "scholix/economy/gametime.h"
#include "scholixgui/xscholixcommunicationcategoriewidget.h"
#include "scholixgui/xscholixcommunicationwidget.h"
#include "scholixgui/xscholixcontrolmenu.h"
#include "scholixgui/xscholixpdawindow.h"
#include <string>
#include <vector>

namespace {

// Tests of the PDA window over the test level, on a 1024 x 768 display and on an 800 x 600
// fail-safe start. PdaTest's SetUp waits for the control menu and keeps the game master and Koval
// server singletons. OpenPda opens a PDA as the control bar does, and Activate makes messages
// available. Tests then inspect the communication widget, its category buttons, labels and pages
// by widget name. Archive-mode tests put the Koval server into scripted pages, set page variables,
// deliver a page result and step frames to see when the PDA reads them. Eps is the tolerance in
// screen units for every rectangle comparison.
const float Eps = 1e-4f;

// Corner in pixels of the 1024 x 768 display, size in screen units.
#define EXPECT_PIXEL_RECT(w, l, t, size)                                       \
    do {                                                                       \
        const xGuiRect r_ = (w)->GetScreenSpaceRect();                         \
        EXPECT_NEAR((l) / 1024.0f, r_.left, Eps) << (w)->GetName();            \
        EXPECT_NEAR((t) / 768.0f, r_.top, Eps) << (w)->GetName();              \
        EXPECT_NEAR((size).x, r_.Width(), Eps) << (w)->GetName();              \
        EXPECT_NEAR((size).y, r_.Height(), Eps) << (w)->GetName();             \
    } while (0)

bool Overlap(const xGuiRect& a, const xGuiRect& b)
{
    // Rectangles count as overlapping only when they share more than Eps on both axes, so touching
    // edges do not count. For example, an icon whose right edge is at 0.30 and a title whose left
    // edge is at 0.30 give 0.30 < 0.30 - Eps, which is false.
    return a.left < b.right - Eps && b.left < a.right - Eps && a.top < b.bottom - Eps && b.top < a.bottom - Eps;
}

// Every message of the category page carries its title beside its icon:
// inside the page, clear of every other icon and title, on at most two
// lines of its label.
void ExpectTitledIcons(xScholixCommunicationCategorieWidget* page)
{
    GameMaster* gm = GameMaster::Instance();
    const xGuiRect p = page->GetScreenSpaceRect();
    std::vector<xGuiRect> taken;
    for (int i = 0; i < page->GetNumCommButtons(); i++) {
        // Button i is assumed to show the i-th available communication of the page's category, so
        // the title is compared with that record's tooltip.
        const GameMaster::Communication& c = gm->GetAvailableCommunication(page->GetCategorie(), i);
        auto* title = static_cast<xGuiTextLabel*>(page->GetCommTitle(i));
        ASSERT_TRUE(title) << c.name.Get();
        EXPECT_TRUE(title->IsShown()) << c.name.Get();
        EXPECT_STREQ(c.tooltip.Get(), title->GetText());
        const xGuiRect icon = page->GetCommButton(i)->GetScreenSpaceRect();
        const xGuiRect t = title->GetScreenSpaceRect();
        EXPECT_GE(t.left, icon.right) << c.name.Get();
        // The icon and title of one message are not tested against each other here, since neither
        // is in the taken list yet. The check that the title starts right of the icon covers that
        // pair.
        for (const xGuiRect& r : {icon, t}) {
            EXPECT_GE(r.left, p.left - Eps) << c.name.Get();
            EXPECT_LE(r.right, p.right + Eps) << c.name.Get();
            EXPECT_GE(r.top, p.top - Eps) << c.name.Get();
            EXPECT_LE(r.bottom, p.bottom + Eps) << c.name.Get();
            for (const xGuiRect& o : taken) EXPECT_FALSE(Overlap(r, o)) << c.name.Get();
        }
        // Each pair is added only after its own checks, so every later message is tested against
        // all earlier icons and titles.
        taken.push_back(icon);
        taken.push_back(t);
        const vector2 text = title->GetTextExtent();
        ASSERT_GT(text.x, 0.0f);
        // Together with the height check below, this limits the title to at most two lines: text
        // up to 1.7 label widths wide, in a label at least two text lines high.
        EXPECT_LE(text.x, 1.7f * t.Width()) << c.name.Get();
        EXPECT_LE(2.0f * text.y, t.Height() + Eps) << c.name.Get();
    }
}

// Makes every communication of the table available.
void ActivateAll()
{
    GameMaster* gm = GameMaster::Instance();
    // Activates each table entry by its name, including ones that may already be available.
    for (int i = 0; i < gm->GetNumCommunications(); i++) gm->ActivateCommunication(gm->GetCommunication(i).name);
}

} // namespace

class PdaTest : public InGameTest {
protected:
    void SetUp() override
    {
        InGameTest::SetUp();
        // The fixture's pointers would stay unset after a failed base set-up, so the rest is
        // skipped.
        if (HasFatalFailure()) return;
        // Two frames let the control menu be built before it is looked up.
        ASSERT_TRUE(Frames(2));
        menu = static_cast<xScholixControlMenu*>(gui->FindWindowByClass("xscholixcontrolmenu", nullptr));
        ASSERT_TRUE(menu);
        gm = GameMaster::Instance();
        koval = xKovalServer::Instance();
        const xDisplayMode2& mode = xGfxServer2::Instance()->GetDisplayMode();
        // The pixel expectations divide by 1024 and 768, so a different mode fails here rather
        // than in every layout check.
        ASSERT_EQ(1024, mode.GetWidth());
        ASSERT_EQ(768, mode.GetHeight());
    }
    xScholixPdaWindow* Pda()
    {
        return static_cast<xScholixPdaWindow*>(gui->FindWindowByClass("xscholixpdawindow", nullptr));
    }
    // A PDA as the control bar opens it, without archive mode or with a
    // target page (and an origin page).
    xScholixPdaWindow* OpenPda(int target = 0, int origin = 0)
    {
        auto* pda = static_cast<xScholixPdaWindow*>(gui->NewWindow("xscholixpdawindow", false));
        // 0.0771484375 × 1024 = 79 px and 0.09375 × 768 = 72 px, the corner the control bar gives
        // in the first test.
        pda->SetPosition(vector2(0.0771484375f, 0.09375f));
        // A target of 0 means no archive mode. Otherwise the origin, the target and archive mode
        // are all set before Show, since showing already marks the message read.
        if (target > 0) {
            pda->SetFadeInTime(0.0);
            pda->SetOriginPage(origin);
            pda->SetArchiveTargetPage(target);
            pda->SetArchiveMode(true);
        }
        pda->Show();
        return pda;
    }
    vector2 Brush(const char* name) { return gui->ComputeScreenSpaceBrushSize(name); }
    // Makes a communication available and leaves it unread or read.
    int Activate(const char* name, bool unread)
    {
        int index = -1;
        // A name that is not found leaves index at -1 and only records a failure, so the test goes
        // on.
        EXPECT_TRUE(gm->FindCommunication(xString(name), index)) << name;
        gm->ActivateCommunication(xString(name));
        // Marking it read leaves the message available but no longer unread.
        if (!unread) gm->NotifyReadCommunication(index);
        return index;
    }

    xScholixControlMenu* menu = nullptr;
    GameMaster* gm = nullptr;
    xKovalServer* koval = nullptr;
};

TEST_F(PdaTest, OpensFromTheControlBarInPixelsPausesAndEscapeLetsTheGameRun)
{
    ASSERT_FALSE(game->IsPaused());
    ClickNamed(menu, "PDAButton");
    xScholixPdaWindow* pda = Pda();
    ASSERT_TRUE(pda);
    EXPECT_FALSE(pda->GetArchiveMode());
    EXPECT_TRUE(pda->IsModal());
    EXPECT_TRUE(game->IsPaused());
    EXPECT_STREQ("pdabg", pda->GetDefaultBrush());
    // The corner lands at 79, 72 px and the size is the background brush's.
    EXPECT_PIXEL_RECT(pda, 79.0f, 72.0f, Brush("pdabg"));

    // One column without gaps, 568.32 px right and 130.56 px down.
    const char* const column[] = {"closeButton", "CommunicationButton", "BalanceButton", "ProductsButton",
                                  "GraphButton"};
    const char* const tips[] = {"close", "communication", "balance", "products", "graph"};
    const vector2 button = Brush("pda_balance_button_n");
    for (int i = 0; i < 5; i++) {
        xGuiWidget* b = Find(pda, column[i]);
        ASSERT_TRUE(b) << column[i];
        EXPECT_EQ(pda->GetButton(i), b);
        // Button i stands at 72 + 130.56 px plus i button heights in pixels. button.y is a screen
        // fraction, so it is multiplied by 768; the graph button, i = 4, is four heights below the
        // close button.
        EXPECT_PIXEL_RECT(b, 79.0f + 568.32f, 72.0f + 130.56f + button.y * 768.0f * i, button);
        EXPECT_STREQ(xLocaleServer::Instance()->GetLocaleText(tips[i]), b->GetTooltip());
        // A tooltip equal to its ID would mean the locale text was not found.
        EXPECT_STRNE(tips[i], b->GetTooltip()) << "a German text";
    }
    // The communication widget is shown first, over the content area.
    xGuiWidget* comm = pda->GetWidget(xScholixPdaWindow::CommunicationWidget);
    ASSERT_TRUE(comm);
    EXPECT_TRUE(comm->IsShown());
    // The content area starts 34.816, 29.184 px inside the PDA's corner and is 510 × 400 px.
    EXPECT_PIXEL_RECT(comm, 79.0f + 34.816f, 72.0f + 29.184f, vector2(510.0f / 1024.0f, 400.0f / 768.0f));
    ASSERT_TRUE(Find(comm, "CategorieButton0"));

    // Another button hides it (its widget may not exist yet); the
    // communication button shows it again, rebuilt.
    ClickNamed(pda, "BalanceButton");
    // Leaving the communication widget removes its category buttons, and coming back builds them
    // again.
    EXPECT_FALSE(comm->IsShown());
    EXPECT_FALSE(Find(comm, "CategorieButton0"));
    ClickNamed(pda, "CommunicationButton");
    EXPECT_TRUE(comm->IsShown());
    EXPECT_TRUE(Find(comm, "CategorieButton0"));

    Escape();
    // The pause ends as the close starts, not when the fade ends.
    EXPECT_TRUE(pda->IsClosing());
    EXPECT_FALSE(game->IsPaused());
    pda->ClosePda();  // a second close while it fades does nothing
    EXPECT_FALSE(game->IsPaused());
    // The reference is taken after the double close so that it follows the same window until it is
    // destroyed.
    xRef<xRoot> ref(pda);
    ASSERT_TRUE(UntilGone(ref));
    EXPECT_FALSE(game->IsPaused());
}

TEST_F(PdaTest, AGamePausedBeforeStaysPausedAndTheCloseButtonCloses)
{
    game->TogglePause();
    ASSERT_TRUE(game->IsPaused());
    xScholixPdaWindow* pda = OpenPda();
    // The PDA records that the game was already paused, and closing therefore leaves it paused.
    EXPECT_TRUE(pda->GetGameWasPaused());
    ClickNamed(pda, "closeButton");
    EXPECT_TRUE(pda->IsClosing());
    EXPECT_TRUE(game->IsPaused());
}

// However a PDA goes (closed, replaced by another PDA, or dismissed without
// its own close), the game is left as it was before the first one opened,
// and a running game's clock moves again.
TEST_F(PdaTest, APdaReplacedOrDismissedLeavesTheGameAsItWas)
{
    enum Way { ReplacedThenClosed, Dismissed };
    const struct {
        Way way;
        bool pausedBefore;
    } cases[] = {{ReplacedThenClosed, false}, {ReplacedThenClosed, true}, {Dismissed, false}, {Dismissed, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "way " << c.way << ", paused before " << c.pausedBefore);
        // Each round sets its own starting state, because the previous round's end state is also
        // checked against its own case.
        game->SetPaused(c.pausedBefore);
        xScholixPdaWindow* first = OpenPda();
        ASSERT_TRUE(game->IsPaused());
        xRef<xRoot> firstRef(first);
        xRef<xRoot> lastRef(first);
        if (ReplacedThenClosed == c.way) {
            xScholixPdaWindow* second = OpenPda();
            // The second PDA takes over the pause. It records the state from before the first PDA,
            // not the pause the first one made.
            EXPECT_FALSE(first->HoldsPause());
            EXPECT_EQ(c.pausedBefore, second->GetGameWasPaused());
            // Two frames give the replaced PDA time to be removed.
            ASSERT_TRUE(Frames(2));
            EXPECT_FALSE(firstRef.isvalid()) << "the first PDA is dismissed";
            EXPECT_TRUE(game->IsPaused()) << "the second PDA still pauses the game";
            second->ClosePda();
            lastRef = second;
        } else {
            first->SetDismissed(true);
        }
        ASSERT_TRUE(UntilGone(lastRef));
        EXPECT_FALSE(Pda());
        EXPECT_EQ(c.pausedBefore, game->IsPaused());
        // The game clock is sampled, then five frames are stepped with a 10 ms sleep before each.
        // A paused game must show exactly the same time afterwards, and a running one a later
        // time.
        const double before = GameTime::Instance()->GetSystemTime();
        for (int i = 0; i < 5; i++) {
            usleep(10000);
            ASSERT_TRUE(Frames(1));
        }
        if (c.pausedBefore) EXPECT_EQ(before, GameTime::Instance()->GetSystemTime());
        else EXPECT_LT(before, GameTime::Instance()->GetSystemTime()) << "the game time runs again";
    }
}

TEST_F(PdaTest, CategoriesAreDisabledWhenEmptyAndBlinkWhileUnread)
{
    // One unread message and one read message. The expected table below puts them in categories 0
    // and 1, which makes 0 enabled and blinking, 1 enabled and steady, and the other three
    // disabled.
    Activate("UNWasserbericht", true);
    Activate("LandBoden", false);
    xScholixPdaWindow* pda = OpenPda();
    xGuiWidget* comm = pda->GetWidget(xScholixPdaWindow::CommunicationWidget);
    ASSERT_TRUE(comm);
    const struct {
        bool enabled, blinking;
    } want[5] = {{true, true}, {true, false}, {false, false}, {false, false}, {false, false}};
    // Buttons start 0.05 below the widget's top and step by a fifth of the widget height less
    // 0.051: (0.52083 − 0.051) × 0.2 ≈ 0.09397.
    const float step = (400.0f / 768.0f - 0.051f) * 0.2f;
    for (int cat = 0; cat < 5; cat++) {
        xString name;
        name.Format("CategorieButton%d", cat);
        xGuiWidget* b = Find(comm, name.Get());
        ASSERT_TRUE(b) << cat;
        EXPECT_EQ(want[cat].enabled, b->IsEnabled()) << cat;
        EXPECT_EQ(want[cat].blinking, b->GetBlinking()) << cat;
        EXPECT_NEAR(comm->GetScreenSpaceRect().top + 0.05f + cat * step, b->GetScreenSpaceRect().top, Eps) << cat;
        EXPECT_NEAR(Brush("pda_com_cat_rena_n").x, b->GetScreenSpaceRect().Width(), Eps);
    }
    EXPECT_STREQ("pda_com_cat_mikro_d", Find(comm, "CategorieButton2")->GetDisabledBrush());

    // A disabled category cannot be chosen; an enabled one replaces the
    // buttons by its page.
    ClickNamed(comm, "CategorieButton2");
    EXPECT_TRUE(Find(comm, "CategorieButton2")->IsShown());
    EXPECT_FALSE(Find(comm, "CategorieWidget2")->IsShown());
    ClickNamed(comm, "CategorieButton0");
    EXPECT_FALSE(Find(comm, "CategorieButton0")->IsShown());
    xGuiWidget* page = Find(comm, "CategorieWidget0");
    ASSERT_TRUE(page);
    EXPECT_TRUE(page->IsShown());
    xGuiWidget* header = Find(page, "header");
    ASSERT_TRUE(header);
    EXPECT_FALSE(header->IsEnabled());
    EXPECT_STREQ("pda_com_cat_header_rena", header->GetDisabledBrush());
    xGuiWidget* icon = Find(page, "CommButton0");
    ASSERT_TRUE(icon);
    EXPECT_TRUE(icon->GetBlinking());
    EXPECT_STREQ("commun1_n", icon->GetDefaultBrush());
    EXPECT_STREQ("commun1_h", icon->GetHighlightBrush());
    // Only the start of the tooltip is compared with the locale text, since the tooltip may carry
    // more after it.
    EXPECT_EQ(0, strncmp(icon->GetTooltip(), xLocaleServer::Instance()->GetLocaleText("read message"),
                         strlen(xLocaleServer::Instance()->GetLocaleText("read message"))));
    // Category 0 holds only the one activated message, so there is no second icon.
    EXPECT_FALSE(Find(page, "CommButton1"));
}

TEST(PdaCommunicationCount, SaysHowManyAndHowManyUnread)
{
    // Without a locale server the texts are their IDs.
    const struct {
        int available, unread;
        const char* line;
    } cases[] = {
        {0, 0, "comm no messages"},
        {1, 0, "1 comm message"},
        {1, 1, "1 comm message, 1 comm unread"},
        {3, 2, "3 comm messages, 2 comm unread"},
    };
    // Zero messages give the single "no messages" text. The unread part is added only when unread
    // is not zero, and 1 versus 3 picks the singular or the plural text.
    for (const auto& c : cases) {
        EXPECT_STREQ(c.line, xScholixCommunicationWidget::CountLine(c.available, c.unread).Get());
    }
}

// The start page says what the PDA holds, and beside each category button
// its name and how many messages it holds; choosing a category hides them
// with the buttons.
TEST_F(PdaTest, TheStartPageNamesWhatThePdaAndEachCategoryHold)
{
    Activate("UNWasserbericht", true);
    Activate("UNKlimabericht", false);
    xScholixPdaWindow* pda = OpenPda();
    xGuiWidget* comm = pda->GetWidget(xScholixPdaWindow::CommunicationWidget);
    ASSERT_TRUE(comm);
    const xGuiRect page = comm->GetScreenSpaceRect();
    xLocaleServer* locale = xLocaleServer::Instance();
    auto* line = static_cast<xGuiTextLabel*>(Find(comm, "StartLabel"));
    ASSERT_TRUE(line);
    EXPECT_TRUE(line->IsShown());
    EXPECT_STREQ(locale->GetLocaleText("pda start line"), line->GetText());
    const xGuiRect l = line->GetScreenSpaceRect();
    // The start line sits above the first category button, within the page's width.
    EXPECT_LE(l.bottom, Find(comm, "CategorieButton0")->GetScreenSpaceRect().top + Eps);
    EXPECT_GE(l.left, page.left);
    EXPECT_LE(l.right, page.right);
    // One line that fits.
    EXPECT_GT(line->GetTextExtent().x, 0.0f);
    EXPECT_LE(line->GetTextExtent().x, l.Width());
    EXPECT_LE(line->GetTextExtent().y, l.Height());

    const std::string none = locale->GetLocaleText("comm no messages");
    const struct {
        const char* name;
        std::string count;
    } want[5] = {
        {"comm categorie UN", std::string("2 ") + locale->GetLocaleText("comm messages") + ", 1 " +
                                  locale->GetLocaleText("comm unread")},
        {"comm categorie agriculture", none},
        {"comm categorie micro", none},
        {"comm categorie genetics", none},
        {"comm categorie human", none},
    };
    for (int cat = 0; cat < 5; cat++) {
        xString name;
        name.Format("CategorieLabel%d", cat);
        auto* label = static_cast<xGuiTextLabel*>(Find(comm, name.Get()));
        ASSERT_TRUE(label) << cat;
        // Each label is the category's name and its count line, joined by a newline.
        EXPECT_EQ(std::string(locale->GetLocaleText(want[cat].name)) + "\n" + want[cat].count, label->GetText());
        // Beside its button, inside the page, its two lines fitting.
        name.Format("CategorieButton%d", cat);
        const xGuiRect b = Find(comm, name.Get())->GetScreenSpaceRect();
        const xGuiRect r = label->GetScreenSpaceRect();
        EXPECT_GE(r.left, b.right);
        EXPECT_NEAR(b.top, r.top, Eps);
        EXPECT_LE(r.right, page.right);
        EXPECT_LE(label->GetTextExtent().x, r.Width()) << cat;
        EXPECT_LE(label->GetTextExtent().y, r.Height() + Eps) << cat;
    }

    // Choosing a category hides the start line and the labels together with the buttons.
    ClickNamed(comm, "CategorieButton0");
    EXPECT_FALSE(line->IsShown());
    EXPECT_FALSE(Find(comm, "CategorieLabel0")->IsShown());
}

// Every message of every category, the whole table made available, shows
// its title beside its icon.
TEST_F(PdaTest, EveryMessageShowsItsTitleBesideItsIcon)
{
    ActivateAll();
    // Each category gets a fresh PDA, selected directly rather than by a click.
    for (int cat = 0; cat < GameMaster::NumCommunicationCategories; cat++) {
        xScholixPdaWindow* pda = OpenPda();
        auto* comm = static_cast<xScholixCommunicationWidget*>(pda->GetWidget(xScholixPdaWindow::CommunicationWidget));
        comm->SelectCategorie(cat);
        auto* page = static_cast<xScholixCommunicationCategorieWidget*>(comm->GetCategorieWidget(cat));
        ASSERT_TRUE(page->IsShown());
        ASSERT_GT(page->GetNumCommButtons(), 0) << cat;
        ExpectTitledIcons(page);
        // The PDA is released before the next round opens another.
        pda->Release();
    }
}

// The page's header names its category beside its picture; the messages
// keep the table's columns and fill each column's rows from the top, in
// the table's order of rows, whatever rows the table gives them.
TEST_F(PdaTest, AHeaderNamesTheCategoryAndItsMessagesStartAtTheTop)
{
    // The shipped table uses the first rows only; the grid's last column
    // and its last row are tried on records moved there.
    struct Moved {
        const char* name;
        int row, column;
    } moved[] = {{"UNWasserbericht", 3, 0}, {"UNKlimabericht", 4, 9}, {"UNErnaehrung", 1, 0},
                 {"UNSavanne", 2, 0},       {"UNMittelmeer", 0, 0},  {"UNTundra", 4, 0},
                 {"UNTropen", 3, 5}};
    // Records are changed in place in the game master's table after activation, so the page built
    // when the PDA opens lays them out on the moved cells.
    for (const Moved& m : moved) {
        const int index = Activate(m.name, false);
        auto& c = const_cast<GameMaster::Communication&>(gm->GetCommunication(index));
        c.row = m.row;
        c.column = m.column;
    }
    xScholixPdaWindow* pda = OpenPda();
    xGuiWidget* comm = pda->GetWidget(xScholixPdaWindow::CommunicationWidget);
    ClickNamed(comm, "CategorieButton0");
    auto* page = static_cast<xScholixCommunicationCategorieWidget*>(Find(comm, "CategorieWidget0"));
    ASSERT_TRUE(page);
    const xGuiRect p = page->GetScreenSpaceRect();

    auto* title = static_cast<xGuiTextLabel*>(page->GetHeaderTitle());
    ASSERT_TRUE(title);
    EXPECT_TRUE(title->IsShown());
    EXPECT_STREQ(xLocaleServer::Instance()->GetLocaleText("comm categorie UN"), title->GetText());
    const xGuiRect h = page->GetHeader()->GetScreenSpaceRect();
    const xGuiRect t = title->GetScreenSpaceRect();
    EXPECT_GE(t.left, h.right) << "beside the picture";
    EXPECT_NEAR(h.top, t.top, Eps);
    EXPECT_LE(t.right, p.right);
    EXPECT_LE(title->GetTextExtent().x, t.Width());
    EXPECT_LE(title->GetTextExtent().y, t.Height() + Eps);

    const float headerH = Brush("pda_com_cat_header_rena").y;
    // Icons start 0.02 below the header and 0.016 from the page's left edge. Five rows share the
    // rest of the height and ten columns share the rest of the width, so column 9 starts at p.left
    // + 0.016 + 9 × colStep.
    const float top0 = headerH + 0.02f, left0 = 0.016f;
    const float rowStep = (p.Height() - top0) * 0.2f, colStep = (p.Width() - left0) * 0.1f;
    // Where each message stands, by its name.
    const struct {
        const char* name;
        int row, column;
    } cells[] = {{"UNMittelmeer", 0, 0}, {"UNErnaehrung", 1, 0}, {"UNSavanne", 2, 0}, {"UNWasserbericht", 3, 0},
                 {"UNTundra", 4, 0},     {"UNTropen", 0, 5},     {"UNKlimabericht", 0, 9}};
    ASSERT_EQ(7, page->GetNumCommButtons());
    for (const auto& c : cells) {
        SCOPED_TRACE(c.name);
        int at = -1;
        // The button is found by its message's name, because the available list's order is not the
        // grid order.
        for (int i = 0; i < page->GetNumCommButtons(); i++) {
            if (gm->GetAvailableCommunication(0, i).name == c.name) at = i;
        }
        ASSERT_GE(at, 0);
        const xGuiRect r = page->GetCommButton(at)->GetScreenSpaceRect();
        EXPECT_NEAR(p.left + left0 + c.column * colStep, r.left, Eps);
        EXPECT_NEAR(p.top + top0 + c.row * rowStep, r.top, Eps);
        EXPECT_NEAR(Brush("commun1_n").x, r.Width(), Eps);
        EXPECT_LE(r.right, p.right);
        EXPECT_LE(r.bottom, p.bottom);
    }
}

TEST(PdaCommunicationCells, EachColumnFillsItsRowsFromTheTop)
{
    using Cell = xScholixCommunicationCategorieWidget::Cell;
    struct Case {
        const char* what;
        std::vector<Cell> in, out;
    } cases[] = {
        {"none", {}, {}},
        {"one, halfway down", {{3, 0}}, {{0, 0}}},
        {"already at the top", {{0, 0}, {1, 0}, {0, 5}}, {{0, 0}, {1, 0}, {0, 5}}},
        {"gaps closed in row order", {{4, 0}, {1, 0}, {2, 5}, {3, 0}}, {{2, 0}, {0, 0}, {0, 5}, {1, 0}}},
        {"a shared cell keeps the list's order", {{2, 0}, {2, 0}}, {{0, 0}, {1, 0}}},
    };
    for (const Case& c : cases) {
        // Within each column, rows are renumbered from 0 in row order, and the result keeps the
        // input order. Tracing the gap case: column 0 has rows 4, 1, 3, which become 2, 0, 1, and
        // column 5's row 2 becomes 0. Two cells that share row 2 become 0 and 1 in list order.
        const std::vector<Cell> got = xScholixCommunicationCategorieWidget::CompactCells(c.in);
        ASSERT_EQ(c.out.size(), got.size()) << c.what;
        for (size_t i = 0; i < got.size(); i++) {
            EXPECT_EQ(c.out[i].row, got[i].row) << c.what << " " << i;
            EXPECT_EQ(c.out[i].column, got[i].column) << c.what << " " << i;
        }
    }
}

TEST_F(PdaTest, AnIconClickedWhileAPageIsOpenIsOnlyMarkedRead)
{
    // In scripted mode the test opens pages, sets variables and delivers results itself.
    koval->SetPageMode(xKovalServer::ScriptedPages);
    const int index = Activate("UNWasserbericht", true);
    xScholixPdaWindow* pda = OpenPda();
    xGuiWidget* comm = pda->GetWidget(xScholixPdaWindow::CommunicationWidget);
    ClickNamed(comm, "CategorieButton0");
    xGuiWidget* icon = Find(comm, "CommButton0");
    ASSERT_TRUE(icon);
    ASSERT_TRUE(icon->GetBlinking());

    // While page 42 is open, clicking the icon only marks the message read and stops the blinking.
    // Page 42 stays the open page.
    ASSERT_TRUE(koval->OpenPage(42));
    Click(icon);
    EXPECT_FALSE(gm->IsCommunicationUnread(index));
    EXPECT_FALSE(icon->GetBlinking());
    EXPECT_EQ(42, koval->GetOpenedPage());

    // Once the page has closed, the same click opens the message's own page.
    koval->DeliverPageResult(0);
    ASSERT_FALSE(koval->IsPageOpen());
    Click(icon);
    EXPECT_TRUE(koval->IsPageOpen());
    EXPECT_EQ(gm->GetCommunication(index).kovalPage, koval->GetOpenedPage());
    // The page is closed again so that no page is left open.
    koval->DeliverPageResult(0);
}

TEST_F(PdaTest, ArchiveModeOpensThePageOnTheSecondFrameAndReadsItsVariables)
{
    koval->SetPageMode(xKovalServer::ScriptedPages);
    const int index = Activate("UNWasserbericht", true);
    const int page = gm->GetCommunication(index).kovalPage;
    // Archive mode with the message's page as target and origin 0.
    xScholixPdaWindow* pda = OpenPda(page);
    EXPECT_FALSE(gm->IsCommunicationUnread(index)) << "read from OnShow on";
    xGuiWidget* comm = pda->GetWidget(xScholixPdaWindow::CommunicationWidget);
    ASSERT_TRUE(comm);
    // The page is opened on the second frame after showing, not the first.
    ASSERT_TRUE(Frames(1));
    EXPECT_FALSE(koval->IsPageOpen());
    ASSERT_TRUE(Frames(1));
    ASSERT_TRUE(koval->IsPageOpen());
    EXPECT_EQ(page, koval->GetOpenedPage());
    EXPECT_FALSE(Find(comm, "CategorieButton0")) << "no widget until the variables are read";

    // Both shows asked for: the later one, the graph, stays.
    koval->SetVariable("nShowBilanz", 1);
    koval->SetVariable("nShowGraph", 1);
    koval->DeliverPageResult(0);
    ASSERT_TRUE(Frames(1));
    EXPECT_FALSE(comm->IsShown());
    EXPECT_FALSE(pda->IsClosing());
    if (xGuiWidget* graph = pda->GetWidget(xScholixPdaWindow::GraphWidget)) {
        EXPECT_TRUE(graph->IsShown());
    }
    if (xGuiWidget* balance = pda->GetWidget(xScholixPdaWindow::BalanceWidget)) {
        EXPECT_FALSE(balance->IsShown());
    }
    // Read once per closing of a page.
    koval->SetVariable("nShowCommunication", 1);
    ASSERT_TRUE(Frames(1));
    EXPECT_FALSE(comm->IsShown());
}

// A page that chose no widget, answered or closed unanswered, leaves the
// PDA on its messages, not on an empty face.
TEST_F(PdaTest, AnArchivePageThatChoseNothingLeavesThePdaOnItsMessages)
{
    koval->SetPageMode(xKovalServer::ScriptedPages);
    const int index = Activate("UNWasserbericht", true);
    xScholixPdaWindow* pda = OpenPda(gm->GetCommunication(index).kovalPage);
    xGuiWidget* comm = pda->GetWidget(xScholixPdaWindow::CommunicationWidget);
    ASSERT_TRUE(Frames(2));
    ASSERT_TRUE(koval->IsPageOpen());
    EXPECT_FALSE(Find(comm, "CategorieButton0"));
    // Only nShowBilanz is set, to 0. After the result the PDA stays open and shows its rebuilt
    // communication widget.
    koval->SetVariable("nShowBilanz", 0);
    koval->DeliverPageResult(0);
    ASSERT_TRUE(Frames(1));
    EXPECT_FALSE(pda->IsClosing());
    EXPECT_TRUE(comm->IsShown());
    EXPECT_TRUE(Find(comm, "CategorieButton0"));
}

TEST_F(PdaTest, ThePageVariablesCloseThePdaAndHandTheOriginPageBack)
{
    koval->SetPageMode(xKovalServer::ScriptedPages);
    // Target page 7, origin page 5.
    xScholixPdaWindow* pda = OpenPda(7, 5);
    ASSERT_TRUE(game->IsPaused());
    ASSERT_TRUE(Frames(2));
    ASSERT_EQ(7, koval->GetOpenedPage());
    koval->SetVariable("nShowBilanz", 0);
    koval->SetVariable("nShowGraph", 0);
    koval->SetVariable("nPDAClose", 1);
    koval->SetVariable("nShowCommunication", 1);
    koval->DeliverPageResult(0);
    ASSERT_TRUE(Frames(1));
    EXPECT_TRUE(pda->IsClosing());
    // "nShowCommunication" is still acted on after the close.
    EXPECT_TRUE(pda->GetWidget(xScholixPdaWindow::CommunicationWidget)->IsShown());
    // Closing ends the pause at once. Three frames later the PDA is gone and the Koval server has
    // the origin page 5 open.
    EXPECT_FALSE(game->IsPaused());
    ASSERT_TRUE(Frames(3));
    EXPECT_FALSE(Pda());
    EXPECT_TRUE(koval->IsPageOpen());
    EXPECT_EQ(5, koval->GetOpenedPage());
    // The origin page is answered so that no page stays open.
    koval->DeliverPageResult(0);
}

TEST_F(PdaTest, ArchiveModeWithoutAContentInstanceShowsTheCommunicationWidget)
{
    // Without a content instance no page opens, and the PDA shows its messages straight away.
    koval->SetPageMode(xKovalServer::NoInstance);
    const int index = Activate("UNWasserbericht", true);
    xScholixPdaWindow* pda = OpenPda(gm->GetCommunication(index).kovalPage);
    xGuiWidget* comm = pda->GetWidget(xScholixPdaWindow::CommunicationWidget);
    ASSERT_TRUE(Frames(2));
    EXPECT_FALSE(koval->IsPageOpen());
    EXPECT_TRUE(comm->IsShown());
    EXPECT_TRUE(Find(comm, "CategorieButton0"));
    // Nothing is read later either.
    ASSERT_TRUE(Frames(2));
    EXPECT_TRUE(comm->IsShown());
    EXPECT_FALSE(pda->IsClosing());
}

// A fail-safe start runs on the lowest graphics set, an 800 x 600 display:
// the PDA keeps its pixel layout there.
class PdaSmallDisplayTest : public InGameTest {
protected:
    void SetUp() override
    {
        // Clears the options window's run state before a new program start.
        xScholixOptionsWindow::ResetRunState();
        xGameProgram::SetKernelHook(xtest::GameFolders::Hook);
        const char* argv[] = {"scholixflorantis", "-failsave"};
        ASSERT_EQ(-1, program.Start(CmdLineArgs(2, argv)));
        ks = program.GetKernel();
        // Levels are read from the test data folder so that testlevel_0 loads.
        ks->GetFileServer()->SetAssign("levels", X_TEST_DATA_DIR "/app/levels/");
        // The light node is created only when none exists yet.
        if (!ks->Lookup("/resource/light")) ks->New("xlightnode", "/resource/light");
        ASSERT_TRUE(App()->LevelLoad("testlevel_0"));
        ASSERT_TRUE(FramesUntil(ScholixServer::GameState));
        gui = xGuiServer::Instance();
        game = Game::Instance();
        // The game starts running, so the later pause checks start from an unpaused game.
        game->SetPaused(false);
        ASSERT_TRUE(Frames(2));
    }
};

TEST_F(PdaSmallDisplayTest, TheCornerLiesAt10And52PixelsAndTheButtonsKeepTheirPixelSize)
{
    const xDisplayMode2& mode = xGfxServer2::Instance()->GetDisplayMode();
    ASSERT_EQ(800, mode.GetWidth());
    ASSERT_EQ(600, mode.GetHeight());
    // Brush sizes in pixels, measured on the reference display.
    const vector2 bg = gui->ComputeScreenSpaceBrushSize("pdabg");
    const vector2 button = gui->ComputeScreenSpaceBrushSize("pda_balance_button_n");
    // Brush sizes in screen units times the display size give pixels. The display size stays 1024
    // × 768 here, as checked below, so on the 800 × 600 display the expected width is bgW / 800.
    const float bgW = bg.x * gui->GetDisplaySize().x, bgH = bg.y * gui->GetDisplaySize().y;
    const float bW = button.x * gui->GetDisplaySize().x, bH = button.y * gui->GetDisplaySize().y;

    auto* menu = static_cast<xScholixControlMenu*>(gui->FindWindowByClass("xscholixcontrolmenu", nullptr));
    ASSERT_TRUE(menu);
    ClickNamed(menu, "PDAButton");
    auto* pda = static_cast<xScholixPdaWindow*>(gui->FindWindowByClass("xscholixpdawindow", nullptr));
    ASSERT_TRUE(pda);
    const xGuiRect r = pda->GetScreenSpaceRect();
    EXPECT_NEAR(10.0f / 800.0f, r.left, Eps);
    EXPECT_NEAR(52.0f / 600.0f, r.top, Eps);
    EXPECT_NEAR(bgW / 800.0f, r.Width(), Eps);
    EXPECT_NEAR(bgH / 600.0f, r.Height(), Eps);
    const xGuiRect g = Find(pda, "GraphButton")->GetScreenSpaceRect();
    EXPECT_NEAR((10.0f + 568.32f) / 800.0f, g.left, Eps);
    // The graph button is the fifth in the column, four button heights below the first.
    EXPECT_NEAR((52.0f + 130.56f + 4 * bH) / 600.0f, g.top, Eps);
    EXPECT_NEAR(bW / 800.0f, g.Width(), Eps);
    const xGuiRect c = pda->GetWidget(xScholixPdaWindow::CommunicationWidget)->GetScreenSpaceRect();
    EXPECT_NEAR((10.0f + 34.816f) / 800.0f, c.left, Eps);
    EXPECT_NEAR(510.0f / 800.0f, c.Width(), Eps);
    EXPECT_NEAR(400.0f / 600.0f, c.Height(), Eps);
    // The reference display size is put back after building.
    EXPECT_FLOAT_EQ(1024.0f, gui->GetDisplaySize().x);
    Escape();
    EXPECT_FALSE(game->IsPaused());
}

// The icon grid keeps its pixels on the small display too: its last cell
// stays on the page, and every title beside its icon.
TEST_F(PdaSmallDisplayTest, TheIconGridAndItsTitlesStayOnThePage)
{
    ActivateAll();
    GameMaster* gm = GameMaster::Instance();
    // Read, the messages leave the PDA button opening the archive.
    int index = -1;
    while (gm->PopUnreadCommunication(index)) gm->NotifyReadCommunication(index);
    auto* menu = static_cast<xScholixControlMenu*>(gui->FindWindowByClass("xscholixcontrolmenu", nullptr));
    ASSERT_TRUE(menu);
    // Opens a PDA from the control bar and chooses the category by its button. Returns null when
    // no PDA opened.
    auto openCategorie = [&](int cat) -> xScholixCommunicationCategorieWidget* {
        ClickNamed(menu, "PDAButton");
        auto* pda = static_cast<xScholixPdaWindow*>(gui->FindWindowByClass("xscholixpdawindow", nullptr));
        if (!pda) return nullptr;
        auto* comm = static_cast<xScholixCommunicationWidget*>(pda->GetWidget(xScholixPdaWindow::CommunicationWidget));
        xString name;
        name.Format("CategorieButton%d", cat);
        ClickNamed(comm, name.Get());
        return static_cast<xScholixCommunicationCategorieWidget*>(comm->GetCategorieWidget(cat));
    };
    for (int cat = 0; cat < GameMaster::NumCommunicationCategories; cat++) {
        xScholixCommunicationCategorieWidget* page = openCategorie(cat);
        ASSERT_TRUE(page && page->IsShown()) << cat;
        ExpectTitledIcons(page);
        // Each round closes its PDA and waits until it is gone, so the next click opens a new one.
        xRef<xRoot> pda(gui->FindWindowByClass("xscholixpdawindow", nullptr));
        Escape();
        ASSERT_TRUE(UntilGone(pda));
    }
    // The grid's last cell, taken by the fifth message of the last column
    // (the UN's first five moved there).
    for (int i = 0; i < 5; i++) {
        // The first five messages of category 0 are moved to column 9, rows 0 to 4. Their rows are
        // already distinct and start at 0, so compacting keeps them and button 4 takes the grid's
        // last row.
        auto& moved = const_cast<GameMaster::Communication&>(gm->GetAvailableCommunication(0, i));
        moved.row = i;
        moved.column = 9;
    }
    xScholixCommunicationCategorieWidget* page = openCategorie(0);
    ASSERT_TRUE(page && page->IsShown());
    const xGuiRect p = page->GetScreenSpaceRect();
    const xGuiRect icon = page->GetCommButton(4)->GetScreenSpaceRect();
    // The last cell stands below the fourth and still inside the page.
    EXPECT_GT(icon.top, page->GetCommButton(3)->GetScreenSpaceRect().bottom);
    EXPECT_LE(icon.bottom, p.bottom);
    EXPECT_LE(icon.right, p.right);
    Escape();
}
