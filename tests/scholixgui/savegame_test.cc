//------------------------------------------------------------------------------
//  The save and load dialogs over a running game with the archive file
//  server and "save:" in a temporary folder, driven by injected clicks,
//  characters and keys: saving, the overwrite question and its Cancel,
//  deleting, a failed save that keeps the dialog, loading, and an empty
//  list that cannot load.
//
//  The test skin measures round figures: the reference display is 1000 x
//  1000 pixels and a brush of n + 0.5 pixels is n / 1000 wide. Headless the
//  list has no font; the tests give it a line height of 0.02.
//------------------------------------------------------------------------------
#include "scholix/gamefixture.h"
#include "support/xtestgui.h"
#include "gui/guiear.h"
#include "file/xfilepackage.h"
#include "gui/xguidirlister.h"
#include "gui/xguiformlayout.h"
#include "gui/xguimessagebox.h"
#include "gui/xguiserver.h"
#include "gui/xguiskin.h"
#include "gui/xguitextentry.h"
#include "scholix/economy/gamescore.h"
#include "scholix/economy/ticker.h"
#include "scholixgui/xscholixloadgamedialog.h"
#include "scholixgui/xscholixsavegamedialog.h"
#include "script/xbinscriptserver.h"
#include "support/xtestsupport.h"
#include <filesystem>
#include <string>
#include <vector>

class SaveGameDialogTest : public xtest::WithGui<GameTest> {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        // The archive file server in place of the plain one, as the game
        // runs it.
        if (!ks->FindClass("xxpkfileserver")) ks->AddPackage(x_addfilepackage);
        if (!ks->FindClass("xbinscriptserver")) X_ADD_MODULE(ks, xBinScriptServer, "xbinscriptserver");
        std::vector<std::pair<std::string, std::string>> assigns;
        for (const char* n : {"home", "data", "levels", "sound", "video"}) {
            assigns.emplace_back(n, xFileServer2::Instance()->GetAssign(n).Get());
        }
        ks->ReplaceFileServer("xxpkfileserver");
        for (const auto& a : assigns) {
            if (!a.second.empty()) {
                ASSERT_TRUE(xFileServer2::Instance()->SetAssign(a.first.c_str(), a.second.c_str()));
            }
        }
        std::filesystem::create_directory(dir.File("save"));
        ASSERT_TRUE(xFileServer2::Instance()->SetAssign("save", (dir.Path() + "/save/").c_str()));

        OpenGui(xtest::GuiSetup()
                    .Display(1000, 1000)
                    .Brushes({{"titlebar", 256, 40}, {"button_n", 100, 40}, {"bg400x400", 400, 400},
                              {"bg300x150", 300, 150}, {"list_background", 128, 128}, {"textentry_n", 160, 24}})
                    .Border(vector4(0.01f, 0.02f, 0.03f, 0.04f)));
    }
    void TearDown() override
    {
        CloseGui();
        // Starting a level or loading a saved game replaces the game the
        // fixture made.
        game = Game::HasInstance() ? Game::Instance() : nullptr;
        GameTest::TearDown();
    }
    template <class T> T* Open(const char* cls)
    {
        auto* dlg = static_cast<T*>(gui->NewWindow(cls, false));
        dlg->Show();
        if (xGuiDirLister* lister = dlg->GetDirLister()) lister->SetLineHeight(0.02f);
        return dlg;
    }
    void At(const vector2& p, int press = 0)
    {
        gui->SetMousePos(p);
        root->OnMouseMoved(p);
        root->OnFrame();
        if (press > 0) root->OnButtonDown(p);
        if (press < 0) root->OnButtonUp(p);
    }
    void Click(xGuiWidget* w, float dy = -1.0f)
    {
        const xGuiRect r = w->GetScreenSpaceRect();
        const vector2 c((r.left + r.right) / 2, dy < 0.0f ? (r.top + r.bottom) / 2 : r.top + dy);
        At(c, +1);
        At(c, -1);
    }
    void ClickLine(xGuiDirLister* lister, int i) { Click(lister, 0.02f * i + 0.01f); }
    // Into the entry, then return as a player types it.
    void TypeAndReturn(xGuiTextEntry* entry, const char* text)
    {
        Click(entry);
        for (const char* c = text; *c; c++) root->OnChar((uchar)*c);
        root->OnKeyDown(6);
        root->OnKeyUp(6);
    }
    std::vector<std::string> Lines(xGuiDirLister* lister)
    {
        std::vector<std::string> lines;
        for (int i = 0; i < lister->GetNumLines(); i++) lines.push_back(lister->GetLine(i));
        return lines;
    }
    std::string Saved(const char* name) { return dir.File(std::string("save/") + name + ".scholixflorantis"); }
    int TickerLines(const char* text)
    {
        int n = 0;
        if (!Ticker::HasInstance()) return 0;
        Ticker* t = Ticker::Instance();
        for (int i = 0; i < t->GetNumWaitingMessages(); i++) n += (t->GetWaitingMessage(i).text == text);
        for (int i = 0; i < t->GetNumLines(); i++) n += (t->GetLine(i).text == text);
        return n;
    }

    xtest::TempDir dir;
};

// Both dialogs: the place, the frame, the texts, and the list and entry
// moved inside the background's painted frame.
TEST_F(SaveGameDialogTest, SettingsPlaceAndInsetParts)
{
    auto* save = static_cast<xScholixSaveGameDialog*>(gui->NewWindow("xscholixsavegamedialog", false));
    EXPECT_EQ(-1.0f, save->GetPosition().x);
    save->SetPosition(vector2(0.285f, 0.25f));
    save->Show();
    EXPECT_RECT(0.285f, 0.25f, 0.685f, 0.65f, save->GetRect());
    EXPECT_TRUE(save->IsModal());
    EXPECT_TRUE(save->HasTitleBar());
    EXPECT_FALSE(save->IsMovable() || save->IsResizable() || save->HasCloseButton());
    EXPECT_STREQ("", save->GetTitleBar()->GetDefaultBrush());
    EXPECT_STREQ("", save->GetTitleBar()->GetPressedBrush());
    EXPECT_STREQ("Spiel speichern", save->GetTitle());
    EXPECT_STREQ("Speichern", save->GetOkButton()->GetText());
    EXPECT_STREQ("Abbrechen", save->GetCancelButton()->GetText());
    EXPECT_STREQ("L\xf6schen", save->GetDeleteButton()->GetText());
    EXPECT_EQ(1.0f, save->GetTextEntry()->GetColor().x);

    const float formWidth = save->GetFormLayout()->GetRect().Width();
    const float okTop = save->GetOkButton()->GetRect().top;
    const xGuiRect entry = save->GetTextEntry()->GetRect();
    EXPECT_RECT(0.005f + 15.0f / 1024, okTop - 0.005f - 0.04f - 1.0f / 64, formWidth - 0.005f - 25.0f / 1024,
                okTop - 0.005f - 1.0f / 64, entry);
    const xGuiRect list = save->GetDirLister()->GetRect();
    EXPECT_RECT(0.005f + 15.0f / 1024, 0.005f, formWidth - 0.005f - 25.0f / 1024,
                entry.top + 1.0f / 64 - 0.005f - 30.0f / 1024, list);

    // Without a position, at (0.3, 0.3).
    auto* load = Open<xScholixLoadGameDialog>("xscholixloadgamedialog");
    EXPECT_RECT(0.3f, 0.3f, 0.7f, 0.7f, load->GetRect());
    EXPECT_STREQ("Spiel laden", load->GetTitle());
    EXPECT_STREQ("Laden", load->GetOkButton()->GetText());
    EXPECT_FALSE(load->GetTextEntry() || load->GetDeleteButton());
    EXPECT_RECT(0.005f + 15.0f / 1024, 0.005f, formWidth - 0.005f - 23.0f / 1024,
                load->GetOkButton()->GetRect().top - 0.005f - 15.0f / 1024, load->GetDirLister()->GetRect());
}

TEST_F(SaveGameDialogTest, SavesUnderTheNameAndAsksBeforeOverwriting)
{
    ASSERT_TRUE(app->LevelLoad("smalltown"));
    auto* save = Open<xScholixSaveGameDialog>("xscholixsavegamedialog");
    TypeAndReturn(save->GetTextEntry(), "stadt");
    EXPECT_TRUE(std::filesystem::exists(Saved("stadt")));
    EXPECT_EQ(1, TickerLines("Spielstand gespeichert."));
    EXPECT_TRUE(save->IsClosing());

    // Listed without its extension; the same name asks first.
    GameScore::Instance()->SetMoney(4242);
    const std::string before = xtest::ReadFile(Saved("stadt"));
    save = Open<xScholixSaveGameDialog>("xscholixsavegamedialog");
    EXPECT_EQ((std::vector<std::string>{"stadt"}), Lines(save->GetDirLister()));
    ClickLine(save->GetDirLister(), 0);
    EXPECT_STREQ("stadt", save->GetTextEntry()->GetText());
    Click(save->GetOkButton());
    xGuiMessageBox* question = save->GetOverwriteBox();
    ASSERT_TRUE(question);
    EXPECT_STREQ("Den vorhandenen Spielstand \xfc"
                 "berschreiben?",
                 question->GetMessageText());
    EXPECT_STREQ("OK", question->GetOkText());
    Click(question->GetCancelButton());
    EXPECT_EQ(before, xtest::ReadFile(Saved("stadt"))) << "Cancel keeps the old saved game";
    EXPECT_FALSE(save->IsClosing());
    EXPECT_STREQ("stadt", save->GetTextEntry()->GetText());
    EXPECT_EQ(1, TickerLines("Spielstand gespeichert."));

    root->SetFocusWindow(save);
    Click(save->GetOkButton());
    ASSERT_TRUE(save->GetOverwriteBox());
    Click(save->GetOverwriteBox()->GetOkButton());
    EXPECT_NE(before, xtest::ReadFile(Saved("stadt")));
    EXPECT_EQ(2, TickerLines("Spielstand gespeichert."));
    EXPECT_TRUE(save->IsClosing());
}

// The name goes in as typed right after the dialog opens, without a click
// into the entry first; Return saves.
TEST_F(SaveGameDialogTest, TypingGoesIntoTheEntryAtOnce)
{
    ASSERT_TRUE(app->LevelLoad("smalltown"));
    auto* save = Open<xScholixSaveGameDialog>("xscholixsavegamedialog");
    root->OnFrame();
    for (const char* c = "sofort"; *c; c++) root->OnChar((uchar)*c);
    EXPECT_STREQ("sofort", save->GetTextEntry()->GetText());
    root->OnKeyDown(6);
    root->OnKeyUp(6);
    EXPECT_TRUE(std::filesystem::exists(Saved("sofort")));
    EXPECT_TRUE(save->IsClosing());
}

// What the entry does not take, the dialog says in the line above it, and
// the line clears once the name changes: a character a file name cannot
// hold, a blank at the start, a character past the limit. OK without a
// name (also with blanks only) says so and saves nothing; blanks round a
// name are cut, and the entry shows the name as it was saved.
TEST_F(SaveGameDialogTest, WhatANameCannotHoldIsSaidInTheDialog)
{
    ASSERT_TRUE(app->LevelLoad("smalltown"));
    auto* save = Open<xScholixSaveGameDialog>("xscholixsavegamedialog");
    xGuiTextEntry* entry = save->GetTextEntry();
    ASSERT_TRUE(save->GetHintLabel());
    auto type = [&](const std::string& text) {
        for (char c : text) root->OnChar((uchar)c);
        root->OnFrame();
    };
    // A frame after each key, as a player's keys come: the entry's
    // activation lasts for one Render only.
    auto key = [&](int code) {
        root->OnKeyDown(code);
        root->OnKeyUp(code);
        root->OnFrame();
        root->Render();
    };
    const std::string badCharacters = "Nicht erlaubt: \\ / : * ? \" < > | und der Punkt.";
    struct Case {
        const char* typed;
        const char* hint;
    } cases[] = {
        {"a:", badCharacters.c_str()},
        {"b", ""},
        {".", badCharacters.c_str()},
        {"c", ""},
    };
    for (const Case& c : cases) {
        type(c.typed);
        EXPECT_STREQ(c.hint, save->GetHint()) << c.typed;
    }
    EXPECT_STREQ("abc", entry->GetText());
    for (int i = 0; i < 3; i++) key(4);
    type(" ");
    EXPECT_STREQ("Ein Name beginnt nicht mit einem Leerzeichen.", save->GetHint());
    type(std::string(47, 'x') + "y");
    EXPECT_EQ(std::string(47, 'x'), entry->GetText());
    EXPECT_STREQ("Ein Name hat h\xf6" "chstens 47 Zeichen.", save->GetHint());

    // Blanks only: the first character deleted leaves them.
    for (int i = 0; i < 47; i++) key(4);
    type("a   ");
    key(17);
    key(27);
    EXPECT_STREQ("   ", entry->GetText());
    key(6);
    EXPECT_STREQ("Bitte gib dem Spielstand einen Namen.", save->GetHint());
    EXPECT_FALSE(save->IsClosing());
    EXPECT_TRUE(std::filesystem::is_empty(dir.File("save")));

    for (int i = 0; i < 3; i++) key(27);
    type("Wald  ");
    EXPECT_STREQ("", save->GetHint());
    key(6);
    EXPECT_STREQ("Wald", entry->GetText());
    EXPECT_TRUE(std::filesystem::exists(Saved("Wald")));
    EXPECT_FALSE(std::filesystem::exists(Saved("Wald  ")));
    EXPECT_TRUE(save->IsClosing());
}

TEST_F(SaveGameDialogTest, DeleteAsksAndTheListFollows)
{
    ASSERT_TRUE(app->LevelLoad("smalltown"));
    ASSERT_TRUE(app->GameSave("alt.scholixflorantis"));
    ASSERT_TRUE(app->GameSave("neu.scholixflorantis"));
    auto* save = Open<xScholixSaveGameDialog>("xscholixsavegamedialog");
    ClickLine(save->GetDirLister(), 0);
    Click(save->GetDeleteButton());
    xGuiMessageBox* question = save->GetDeleteBox();
    ASSERT_TRUE(question);
    EXPECT_STREQ("Diesen Spielstand wirklich l\xf6schen?", question->GetMessageText());
    EXPECT_STREQ("L\xf6schen", question->GetOkText());
    EXPECT_STREQ("Nicht l\xf6schen", question->GetCancelText());
    Click(question->GetOkButton());
    EXPECT_FALSE(std::filesystem::exists(Saved("alt")));
    EXPECT_TRUE(std::filesystem::exists(Saved("neu")));
    EXPECT_EQ((std::vector<std::string>{"neu"}), Lines(save->GetDirLister()));
    EXPECT_STREQ("neu", save->GetTextEntry()->GetText()) << "the line now at the selected index";
    EXPECT_FALSE(save->IsClosing());
}

TEST_F(SaveGameDialogTest, AFailedSaveSaysSoAndKeepsTheDialog)
{
    // No game is running: nothing can be saved.
    auto* save = Open<xScholixSaveGameDialog>("xscholixsavegamedialog");
    TypeAndReturn(save->GetTextEntry(), "leer");
    EXPECT_FALSE(save->IsClosing());
    xGuiMessageBox* box = save->GetFailureBox();
    ASSERT_TRUE(box);
    EXPECT_TRUE(box->IsShown() && box->IsModal());
    EXPECT_STREQ("Spielstand konnte nicht gespeichert werden.", box->GetMessageText());
    EXPECT_EQ(xGuiMessageBox::Ok, box->GetButtons());
    EXPECT_FALSE(box->HasTitleBar());
    EXPECT_STREQ("bg300x150", box->GetDefaultBrush());
    Click(box->GetOkButton());
    EXPECT_TRUE(box->IsClosing());
    EXPECT_FALSE(save->IsClosing());
    save->Hide();
    save->Release();

    // A running game whose archive cannot be written.
    ASSERT_TRUE(app->LevelLoad("smalltown"));
    save = Open<xScholixSaveGameDialog>("xscholixsavegamedialog");
    {
        xtest::FileSizeLimit limit(64);
        TypeAndReturn(save->GetTextEntry(), "voll");
    }
    EXPECT_FALSE(std::filesystem::exists(Saved("voll")));
    EXPECT_EQ(0, TickerLines("Spielstand gespeichert."));
    EXPECT_FALSE(save->IsClosing());
    ASSERT_TRUE(save->GetFailureBox());
    EXPECT_TRUE(save->GetFailureBox()->IsShown());
}

// The longest name the dialog takes, in a save folder of about 400
// characters, saves and loads. In a folder one character too long for a
// load to read it back, the save is refused with a box that says why, no
// "saved" line comes, and the earlier file of that name stays.
TEST_F(SaveGameDialogTest, ALongNameInALongFolderSavesOnlyWhenItLoads)
{
    ASSERT_TRUE(app->LevelLoad("smalltown"));
    const std::string typed(47, 'p');
    const std::string file = typed + ".scholixflorantis";
    // 504 - 47 bytes is the longest folder for that name: its parts'
    // paths ("check" the longest) stay below the archive's 512 bytes.
    for (const size_t length : {400u, 504u - 47u + 1u}) {
        SCOPED_TRACE(length);
        const bool fits = length < 504u - 47u + 1u;
        std::string folder = dir.File("long/f");
        while (folder.size() + 202 < length) folder += "/" + std::string(200, 'f');
        folder += "/" + std::string(length - folder.size() - 1, 'f');
        ASSERT_EQ(length, folder.size());
        ASSERT_TRUE(xtest::MakeDirs(folder));
        ASSERT_TRUE(xFileServer2::Instance()->SetAssign("save", (folder + "/").c_str()));
        xtest::WriteFile(folder + "/" + file, "the earlier file");
        GameScore::Instance()->SetMoney(4711);

        auto* save = Open<xScholixSaveGameDialog>("xscholixsavegamedialog");
        TypeAndReturn(save->GetTextEntry(), typed.c_str());
        ASSERT_TRUE(save->GetOverwriteBox());
        Click(save->GetOverwriteBox()->GetOkButton());
        if (fits) {
            EXPECT_EQ(1, TickerLines("Spielstand gespeichert."));
            EXPECT_TRUE(save->IsClosing());
            GameScore::Instance()->SetMoney(1);
            ASSERT_TRUE(app->GameLoad(file.c_str()));
            EXPECT_EQ(4711, GameScore::Instance()->GetMoney());
        } else {
            EXPECT_EQ(0, TickerLines("Spielstand gespeichert."));
            EXPECT_FALSE(save->IsClosing());
            xGuiMessageBox* box = save->GetFailureBox();
            ASSERT_TRUE(box);
            EXPECT_TRUE(box->IsShown());
            EXPECT_STREQ("Nicht gespeichert: Unter diesem Namen lie\xdf" "e sich der Spielstand nicht wieder laden. "
                         "W\xe4hle einen k\xfcrzeren Namen.",
                         box->GetMessageText());
            EXPECT_EQ("the earlier file", xtest::ReadFile(folder + "/" + file));
            Click(box->GetOkButton());
            save->Hide();
            save->Release();
        }
        std::filesystem::remove_all(dir.File("long"));
    }
}

TEST_F(SaveGameDialogTest, LoadTakesTheSelectedGameAndAnEmptyListStaysOpen)
{
    auto* empty = Open<xScholixLoadGameDialog>("xscholixloadgamedialog");
    EXPECT_EQ(0, empty->GetDirLister()->GetNumLines());
    root->OnKeyUp(6);
    Click(empty->GetOkButton());
    EXPECT_FALSE(empty->IsClosing());
    root->OnKeyUp(xGuiWindow::EscapeKey);
    EXPECT_TRUE(empty->IsClosing());

    ASSERT_TRUE(app->LevelLoad("smalltown"));
    GameScore::Instance()->SetMoney(777);
    ASSERT_TRUE(app->GameSave("gut.scholixflorantis"));
    GameScore::Instance()->SetMoney(1);
    auto* load = Open<xScholixLoadGameDialog>("xscholixloadgamedialog");
    ClickLine(load->GetDirLister(), 0);
    root->OnKeyUp(6);
    EXPECT_TRUE(load->IsClosing());
    EXPECT_EQ(777, GameScore::Instance()->GetMoney());
    EXPECT_EQ(ScholixServer::GameState, app->GetState());
}
