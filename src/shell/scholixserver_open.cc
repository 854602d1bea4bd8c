//------------------------------------------------------------------------------
//  ScholixServer: opening and closing the servers, the options, the display.
//------------------------------------------------------------------------------
#include "scholix/world/terrain.h"
#include "shell/scholixserver.h"
#include "scholix/flow/game.h"
#include "audio3/xaudioserver3.h"
#include "file/xsavegamearchive.h"
#include "file/xxpkfileserver.h"
#include "gameutil/audioplayer.h"
#include "gameutil/cameracontroller.h"
#include "gameutil/highscore.h"
#include "gameutil/preferences.h"
#include "gfx2/xcamera2.h"
#include "gfx2/xdisplaymode2.h"
#include "gfx2/xgfxserver2.h"
#include "gui/xguiserver.h"
#include "input/xinputserver.h"
#include "koval/xkovalserver.h"
#include "locale/xlocaleserver.h"
#include "misc/xprefserver.h"
#include "scene/xsceneserver.h"
#include "shadow/xshadowserver.h"
#include "tools/xnodelist.h"
#include "video/xvideoserver.h"
#include "kernel/xfileserver2.h"
#include "kernel/xkernelserver.h"
#include "kernel/xscriptserver.h"
#include "kernel/xtimeserver.h"
#include "mathlib/xmath.h"
#include "base/xcodepage.h"
#include "platform/os/xosfile.h"
#include <string>

namespace {
const char* const kTitle = "Scholix Florantis Demoversion";
const char* const kOptionsFile = "appdata:options.x2";
const char* const kHighscoreFile = "appdata:highscore.bin";

template <class T> T* As(xRoot* o)
{
    return static_cast<T*>(o);
}
} // namespace

const char* ScholixServer::Text(const char* key)
{
    return xLocaleServer::HasInstance() ? xLocaleServer::Instance()->GetLocaleText(key) : key;
}

xRoot* ScholixServer::NewServer(const char* cls, const char* path)
{
    xKernelServer* ks = xKernelServer::Instance();
    if (xRoot* o = ks->Lookup(path)) {
        // Something else standing there would be taken for the server.
        if (ks->FindClass(cls) && o->IsA(cls)) return o;
        x_printf("ScholixServer::Open(): '%s' is no '%s'\n", path, cls);
        return nullptr;
    }
    // The program runs without a server whose class it was built without;
    // what would use it checks for it.
    if (!ks->FindClass(cls)) {
        x_printf("ScholixServer::Open(): class '%s' is not registered, '%s' not created\n", cls, path);
        return nullptr;
    }
    return ks->New(cls, path);
}

bool ScholixServer::Open()
{
    x_assert(!this->isOpen);
    x_assert(0 == this->highscore);
    xKernelServer* ks = xKernelServer::Instance();

    // A Linux desktop always has at least 16 bits per pixel.
    this->desktopBelow16Bit = false;

    if (!ks->GetFileServer()->IsA("xxpkfileserver")) ks->ReplaceFileServer("xxpkfileserver");
    xXpkFileServer::Current()->ParseDirectory("home:", "xpk");

    this->refScriptServer = As<xScriptServer>(NewServer("xtclserver", "/sys/servers/script"));
    this->refConServer = NewServer("xconserver", "/sys/servers/console");
    this->refGfxServer = As<xGfxServer2>(NewServer("xd3d9server", "/sys/servers/gfx"));
    this->refSceneServer = As<xSceneServer>(NewServer("xmrtsceneserver", "/sys/servers/scene"));
    this->refVariableServer = NewServer("xvariableserver", "/sys/servers/variable");
    this->refResourceServer = NewServer("xresourceserver", "/sys/servers/resource");
    this->refInputServer = As<xInputServer>(NewServer("xdi8server", "/sys/servers/input"));
    this->refAnimServer = NewServer("xanimationserver", "/sys/servers/anim");
    this->refAudioServer = As<xAudioServer3>(NewServer("xdsoundserver3", "/sys/servers/audio"));
    this->refParticleServer = NewServer("xparticleserver", "/sys/servers/particle");
    this->refGuiServer = As<xGuiServer>(NewServer("xguiserver", "/sys/servers/gui"));
    this->refKovalServer = As<xKovalServer>(NewServer("xkovalserver", "/sys/servers/koval"));
    this->refVideoServer = As<xVideoServer>(NewServer("xdshowserver", "/sys/servers/video"));
    this->refShadowServer = As<xShadowServer>(NewServer("xshadowserver", "/sys/servers/shadow"));
    this->refLocaleServer = As<xLocaleServer>(NewServer("xlocaleserver", "/sys/servers/locale"));
    this->refPrefServer = As<xPrefServer>(NewServer("xfileprefserver", "/sys/servers/pref"));
    // Without these the game has no script, window, sound or text at all.
    if (!this->refScriptServer.isvalid() || !this->refGfxServer.isvalid() || !this->refSceneServer.isvalid() ||
        !this->refInputServer.isvalid() || !this->refAudioServer.isvalid() || !this->refGuiServer.isvalid() ||
        !this->refVideoServer.isvalid() || !this->refLocaleServer.isvalid()) {
        x_printf("ScholixServer::Open(): a server the game needs is missing\n");
        return false;
    }

    this->refAudioPlayer = As<AudioPlayer>(NewServer("audioplayer", "/game/audioplayer"));
    this->refSceneRenderer = NewServer("scenerenderer", "/game/scenerenderer");
    if (!xNodeList::HasInstance()) this->nodeList = new xNodeList();
    if (!this->refGame.isvalid()) this->refGame = As<Game>(NewServer("game", "/game/game"));

    this->SetCompanyName("Tarnholm");
    this->SetApplicationName(kTitle);

    xLocaleServer* locale = this->refLocaleServer.get_unsafe();
    if (!locale->IsOpen()) locale->Open();
    locale->AddLocaleTable("home:data/tables/locale.xml");

    xScriptServer* script = this->refScriptServer.get_unsafe();
    xString result;
    script->RunScript("home:data/scripts/startup.tcl", result);
    script->Run("OnStartup", result);
    script->RunScript("home:data/scripts/lib.tcl", result);

    xFileServer2* fs = ks->GetFileServer();
    fs->MakePath("appdata:");
    fs->MakePath("save:");
    // Saves of an earlier version named in the code page get their UTF-8
    // names before any list shows the folder; a saved game to open by its
    // old name is opened by the new one.
    std::string startup = this->startupFile.Get();
    xSaveGameArchive::AdoptCodePageNames("save:", "scholixflorantis", &startup);
    this->startupFile = startup.c_str();

    if (this->refKovalServer.isvalid()) {
        // A content library that makes no instance leaves the game without
        // pages; it starts all the same.
        this->refKovalServer->SetProductName(kTitle);
        this->refKovalServer->Open();
    }

    if (this->refPrefServer.isvalid()) {
        this->refPrefServer->SetApplicationName(kTitle);
        this->refPrefServer->SetCompanyName("Tarnholm");
    }

    if (!this->prefs && !Preferences::HasInstance()) this->prefs = new Preferences(ks);
    Preferences* p = Preferences::Instance();
    p->SetString("PlayerName", "Unbenannt");
    p->SetInt("EffectVolume", 100);
    p->SetInt("MusicVolume", 100);
    p->SetInt("GraphicsSet", 2);
    p->SetInt("Fullscreen", 1);
    this->SetMusicEnabled(1);
    this->SetGameSpeed(1.0f);
    // A fail-safe start still reads the player's file, so that Close does
    // not write the defaults over the name and the volumes; only the
    // graphics set falls back to the lowest for this start.
    if (!p->Load(kOptionsFile)) x_printf("Warning: could not load options!\n");
    if (this->failSafe) {
        this->savedGraphicsSet = p->GetInt("GraphicsSet");
        p->SetInt("GraphicsSet", 0);
    }

    this->ApplyPreferences(false);
    if (!this->OpenDisplay()) {
        x_printf("ScholixServer::Open(): the display could not be opened\n");
        return false;
    }

    if (!this->refVideoServer->IsOpen()) this->refVideoServer->Open();

    if (!this->refAudioServer->IsOpen() && !this->refAudioServer->Open()) {
        this->refAudioServer->Close();
        x_error("%s\n", Text("Soundcard init failed! Programm could not be started."));
    }

    ks->GetTimeServer()->EnableFrameTime();

    this->highscore = new Highscore(5);
    if (!this->highscore->Load(kHighscoreFile)) x_printf("Warning: could not load highscore!\n");
    // Another user's data folder of mode 0700 hides both files: the start
    // read nothing, and the end will keep nothing there. One that may be
    // entered but not written (another user's of mode 0755 or 0711, one on
    // a disk mounted read-only; or none, where it could not be made) gave
    // what could be read, and takes nothing either: the player hears it now
    // rather than finding the session's options and results gone at the
    // next start.
    std::string dataFolder = fs->ManglePath("appdata:").Get();
    std::string closedFolder, unwritableFolder;
    this->dataFolderUnwritable = false;
    if (!xFileServer2::IsUnresolved(dataFolder.c_str())) {
        while (dataFolder.size() > 1 && '/' == dataFolder.back()) dataFolder.pop_back();
        std::string why;
        if (xOsIsClosedFolder(dataFolder.c_str(), &why)) closedFolder = dataFolder;
        else if (!xOsIsWritableFolder(dataFolder.c_str(), &why)) unwritableFolder = dataFolder;
        this->dataFolderUnwritable = !closedFolder.empty() || !unwritableFolder.empty();
        if (this->dataFolderUnwritable) x_printf("ScholixServer::Open(): %s; nothing is saved there\n", why.c_str());
    }
    this->TellBrokenCopies({p->GetBrokenCopy(), p->GetUnkeptFile(), p->GetUnreadableFile()},
                           {this->highscore->GetBrokenCopy(), this->highscore->GetUnkeptFile(),
                            this->highscore->GetUnreadableFile()},
                           closedFolder.c_str(), unwritableFolder.c_str());

    this->refGame->SetCamera(this->camera);

    // gui.tcl defines the procedure the GUI server runs when it opens, so
    // it runs first.
    xGuiServer* gui = this->refGuiServer.get_unsafe();
    gui->SetRootPath("/gui");
    gui->SetDisplaySize(vector2(1024.0f, 768.0f));
    script->RunScript("home:data/scripts/gui.tcl", result);
    if (!gui->IsOpen()) gui->Open();

    // The images come with the game's content; a type whose image is
    // missing shows the system's arrow (a texture file that is not there
    // would end the program).
    struct CursorImage {
        int type;
        const char* file;
        int x, y;
    };
    static const CursorImage images[] = {
        {CursorManager::Default, "textures:cursor/mouse_default.dds", 0, 0},
        {CursorManager::Wait, "textures:cursor/mouse_wait.dds", 15, 15},
        {CursorManager::ScrollDown, "textures:cursor/mouse_down.dds", 15, 31},
        {CursorManager::ScrollUp, "textures:cursor/mouse_up.dds", 15, 0},
        {CursorManager::ScrollLeft, "textures:cursor/mouse_left.dds", 0, 15},
        {CursorManager::ScrollRight, "textures:cursor/mouse_right.dds", 31, 15},
    };
    CursorManager& cm = this->cursorManager;
    for (const CursorImage& c : images) {
        if (fs->FileExists(c.file)) {
            cm.SetCursor(c.type, c.file, c.x, c.y);
        } else {
            x_printf("ScholixServer::Open(): cursor image '%s' is missing\n", c.file);
        }
    }
    if (!cm.Load()) x_printf("ScholixServer::Open(): not every cursor image loaded\n");
    cm.SetCurrent(CursorManager::Default);
    this->camera->SetCursorManager(&cm);

    this->running = true;
    this->SetState(SplashScreen);
    this->Trigger();

    this->LoadResources(false);

    if (!this->refAudioPlayer->IsOpen()) this->refAudioPlayer->Open();

    this->isOpen = true;
    return true;
}

// One row of the game's boxes about the player's files: what happened
// (localized), and on the next line the file or folder it happened to;
// rows apart by an empty line. Nothing for an empty path.
static void AppendFileRow(std::string& text, const char* what, const char* path)
{
    if (!path || !path[0]) return;
    if (!text.empty()) text += "\n\n";
    text += what;
    text += "\n";
    text += x_utf8tocp1252(path);
}

void ScholixServer::TellBrokenCopies(const KeptFiles& options, const KeptFiles& highscore, const char* closedFolder,
                                    const char* unwritableFolder)
{
    // The player's options or results did not load, or will not be kept:
    // without a word the player would only find them gone. One box names
    // where they are kept, or, where no copy could be made or the file
    // could not even be read, the file that stays as it is; where the
    // folder of both cannot be entered, that folder alone; where it cannot
    // be written, that folder first.
    if (closedFolder && closedFolder[0]) {
        x_message("%s\n%s\n", Text("data folder unreadable"), x_utf8tocp1252(closedFolder).c_str());
        return;
    }
    std::string text;
    AppendFileRow(text, Text("data folder unwritable"), unwritableFolder);
    struct Copy {
        const char* path;
        const char* key;
    };
    for (const Copy& c : {Copy{options.copy, "options file damaged"},
                          Copy{options.unkept, "options file not set aside"},
                          Copy{options.unreadable, "options file unreadable"},
                          Copy{highscore.copy, "highscore file damaged"},
                          Copy{highscore.unkept, "highscore file not set aside"},
                          Copy{highscore.unreadable, "highscore file unreadable"}}) {
        AppendFileRow(text, Text(c.key), c.path);
    }
    if (!text.empty()) x_message("%s\n", text.c_str());
}

void ScholixServer::Close()
{
    x_assert(this->isOpen);
    x_assert(this->highscore);
    if (this->refGame.isvalid() && this->refGame->IsOpen()) this->refGame->Close();

    Preferences* p = Preferences::Instance();
    // The fail-safe graphics set was for this start only; a set the player
    // chose meanwhile stays.
    if (this->failSafe && 0 == p->GetInt("GraphicsSet")) p->SetInt("GraphicsSet", this->savedGraphicsSet);
    if (this->dataFolderUnwritable) {
        // The start said so; nothing is tried there, not even a temporary
        // file or a copy set aside.
        x_printf("ScholixServer::Close(): the data folder cannot be written; the options and the highscore are not "
                 "saved\n");
    } else {
        if (!p->Save(kOptionsFile)) x_printf("Warning: failed to save options!\n");
        if (!this->highscore->Save(kHighscoreFile)) x_printf("Warning: failed to save highscore!\n");
        // What could not be written (a full disk) is lost with this run:
        // one box names it while the window is still there. What the start
        // told of and left alone on purpose is not named again.
        // Each says what stands there now: the file as it was, none (there
        // was none before), or one that is not the old file any more.
        const auto row = [](UnsavedFile left, const char* asItWas, const char* noFile, const char* other) {
            return Text(UnsavedFile::AsItWas == left ? asItWas : UnsavedFile::NoFile == left ? noFile : other);
        };
        std::string text;
        AppendFileRow(text,
                      row(p->GetUnsavedLeft(), "options file not saved", "options file not created",
                          "options file not the previous"),
                      p->GetUnsavedFile());
        AppendFileRow(text,
                      row(this->highscore->GetUnsavedLeft(), "highscore file not saved", "highscore file not created",
                          "highscore file not the previous"),
                      this->highscore->GetUnsavedFile());
        if (!text.empty()) x_message("%s\n", text.c_str());
    }
    delete this->highscore;
    this->highscore = 0;

    if (this->refCurrentWindow.isvalid()) this->refCurrentWindow->Release();
    if (this->refFinishGameMsgBox.isvalid()) this->refFinishGameMsgBox->Release();
    if (this->refKovalServer.isvalid() && this->refKovalServer->IsOpen()) this->refKovalServer->Close();
    if (this->refGuiServer.isvalid()) this->refGuiServer->Close();
    if (this->refAudioPlayer.isvalid()) this->refAudioPlayer->Close();
    if (this->refAudioServer.isvalid()) this->refAudioServer->Close();
    if (this->refVideoServer.isvalid()) this->refVideoServer->Close();
    if (this->refLocaleServer.isvalid()) this->refLocaleServer->Close();
    this->CloseDisplay();
    this->UnloadResources();
    if (this->cursorManager.IsLoaded()) this->cursorManager.Unload();

    // Its nodes forget their contexts while the scene is still there.
    delete this->nodeList;
    this->nodeList = nullptr;

    // The game before the servers it detaches from; the camera it looks
    // through stays until the server goes.
    xRoot* releases[] = {
        this->refGame.get_unsafe(),           this->refSceneRenderer.get_unsafe(), this->refAudioPlayer.get_unsafe(),
        this->refVideoServer.get_unsafe(),    this->refKovalServer.get_unsafe(),   this->refLocaleServer.get_unsafe(),
        this->refShadowServer.get_unsafe(),   this->refGuiServer.get_unsafe(),     this->refParticleServer.get_unsafe(),
        this->refAudioServer.get_unsafe(),    this->refAnimServer.get_unsafe(),    this->refInputServer.get_unsafe(),
        this->refResourceServer.get_unsafe(), this->refVariableServer.get_unsafe(), this->refSceneServer.get_unsafe(),
        this->refGfxServer.get_unsafe(),      this->refConServer.get_unsafe()};
    for (xRoot* o : releases) {
        if (o) o->Release();
    }
    this->running = false;
    this->isOpen = false;
}

void ScholixServer::LoadResources(bool)
{
    x_assert(!this->refResources.isvalid());
    xKernelServer* ks = xKernelServer::Instance();
    if (!ks->GetFileServer()->FileExists("data:resource.x")) {
        x_printf("ScholixServer::LoadResources(): there is no 'data:resource.x'\n");
        return;
    }
    ks->PushCwd(ks->Lookup("/"));
    this->refResources = ks->Load("data:resource.x");
    ks->PopCwd();
    if (!this->refResources.isvalid()) x_printf("ScholixServer::LoadResources(): 'data:resource.x' did not load\n");
}

void ScholixServer::UnloadResources()
{
    if (this->refResources.isvalid()) this->refResources->Release();
    x_assert(!this->refResources.isvalid());
}

//------------------------------------------------------------------------------
//  display and options

bool ScholixServer::OpenDisplay()
{
    // A script may ask before Open made the servers (headless tools).
    if (!this->refGfxServer.isvalid() || !this->refSceneServer.isvalid()) {
        x_printf("ScholixServer::OpenDisplay(): no graphics or scene server, no display\n");
        return false;
    }
    Preferences* p = Preferences::Instance();
    xDisplayMode2 mode;
    if (0 != p->GetInt("Fullscreen")) {
        mode.SetType(xDisplayMode2::Fullscreen);
    } else if (this->desktopBelow16Bit) {
        xKernelServer::Instance()->Message(
            "%s", Text("For the windowed mode the desktop-display must have 16 or 32 bit color depth. At the moment "
                       "the display only has 256 Colors. Activate fullscreen mode."));
        mode.SetType(xDisplayMode2::Fullscreen);
    } else {
        mode.SetType(xDisplayMode2::Windowed);
    }
    switch (p->GetInt("GraphicsSet")) {
    case 0:
        mode.SetWidth(800);
        mode.SetHeight(600);
        mode.SetAllowTrueColor(0);
        break;
    case 1:
        mode.SetWidth(1024);
        mode.SetHeight(768);
        mode.SetAllowTrueColor(0);
        break;
    case 2:
        mode.SetWidth(1024);
        mode.SetHeight(768);
        mode.SetAllowTrueColor(1);
        break;
    default: break;
    }
    mode.SetWindowTitle(kTitle);
    mode.SetIconName("home:data/scholixicon.bmp");
    mode.SetDialogBoxMode(true);
    mode.SetVerticalSync(false);
    xGfxServer2* gfx = this->refGfxServer.get_unsafe();
    gfx->SetDisplayMode(mode);
    gfx->SetFontScale((float)gfx->GetDisplayMode().GetWidth() / 1024.0f);

    xCamera2 camera;
    camera.SetType(xCamera2::Perspective);
    camera.SetAngleOfView(x_deg2rad(48.0f));
    camera.SetAspectRatio(1.3333334f);
    camera.SetNearPlane(10.0f);
    camera.SetFarPlane(2000.0f);
    gfx->SetCamera(camera);

    xSceneServer* scene = this->refSceneServer.get_unsafe();
    scene->SetRenderPathFilename("data:shaders/dx7_renderpath.xml");
    if (!scene->IsOpen() && !scene->Open()) return false;

    if (gfx->BeginScene()) {
        gfx->Clear(xGfxServer2::AllBuffers, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0);
        gfx->EndScene();
        gfx->PresentScene();
    }
    return true;
}

void ScholixServer::CloseDisplay()
{
    if (this->refSceneServer.isvalid() && this->refSceneServer->IsOpen()) this->refSceneServer->Close();
}

void ScholixServer::ApplyPreferences(bool skipGraphicsSet)
{
    Preferences* p = Preferences::Instance();
    AudioPlayer* player = AudioPlayer::HasInstance() ? AudioPlayer::Instance() : nullptr;
    const bool music = 1 == p->GetInt("MusicEnabled");
    if (player) {
        player->SetSchedulerEnabled(music);
        if (!music) player->StopAll();
    }
    if (xAudioServer3::HasInstance()) {
        xAudioServer3::Instance()->SetCategoryVolume(1, p->GetInt("MusicVolume") * 0.01f);
        xAudioServer3::Instance()->SetCategoryVolume(0, p->GetInt("EffectVolume") * 0.01f);
    }
    if (xKovalServer::HasInstance() && xKovalServer::Instance()->IsOpen()) {
        xKovalServer::Instance()->SetVolume(p->GetInt("EffectVolume"));
    }
    if (skipGraphicsSet) return;
    const int set = p->GetInt("GraphicsSet");
    if (set < 0 || set > 2) return;
    if (xShadowServer::HasInstance()) xShadowServer::Instance()->SetShowShadows(2 == set);
    // The low set is for weak machines: one cloud layer in place of two,
    // and textures decoded when they load (a software renderer would decode
    // each texel it samples; the low set's textures are small).
    Terrain::SetOneCloudLayer(0 == set);
    if (this->refGfxServer.isvalid()) this->refGfxServer->SetCompressedTextures(0 != set);
    xKernelServer::Instance()->GetFileServer()->SetAssign(
        "textures", 0 == set ? "home:export/textures_low" : "home:export/textures");
}

void ScholixServer::SetMusicEnabled(int on)
{
    if (AudioPlayer::HasInstance()) {
        AudioPlayer* player = AudioPlayer::Instance();
        player->SetSchedulerEnabled(0 != on);
        if (0 == on) player->StopAll();
    }
    Preferences::Instance()->SetInt("MusicEnabled", on);
}

int ScholixServer::GetMusicEnabled()
{
    return Preferences::Instance()->GetInt("MusicEnabled");
}

namespace {
bool SpeedInRange(float s)
{
    return s >= 0.25f && s <= 4.0f;
}
} // namespace

void ScholixServer::SetGameSpeed(float speed)
{
    if (!SpeedInRange(speed)) speed = 1.0f;
    Preferences::Instance()->SetFloat("GameSpeed", speed);
    if (Game::HasInstance() && Game::Instance()->IsOpen()) Game::Instance()->SetTimeFactor(speed);
}

float ScholixServer::GetGameSpeed()
{
    const float s = Preferences::Instance()->GetFloat("GameSpeed");
    return SpeedInRange(s) ? s : 1.0f;
}

int ScholixServer::GetEffectVolume()
{
    return Preferences::Instance()->GetInt("EffectVolume");
}

int ScholixServer::GetMusicVolume()
{
    return Preferences::Instance()->GetInt("MusicVolume");
}

void ScholixServer::SetPlayerName(const char* name)
{
    x_assert(name);
    Preferences::Instance()->SetString("PlayerName", name);
}

void ScholixServer::SetCompanyName(const char* name)
{
    x_assert(name);
    this->companyName = name;
}

void ScholixServer::SetApplicationName(const char* name)
{
    x_assert(name);
    this->applicationName = name;
}

//------------------------------------------------------------------------------
//  enabled levels

namespace {
xPrefServer* PrefServer()
{
    xRoot* o = xKernelServer::Instance()->Lookup("/sys/servers/pref");
    return (o && o->IsA("xprefserver")) ? static_cast<xPrefServer*>(o) : nullptr;
}
} // namespace

int ScholixServer::GetEnabledLevels()
{
    xPrefServer* pref = PrefServer();
    int mask = this->enabledLevels;
    if (pref) {
        const bool wasOpen = pref->IsOpen();
        if (wasOpen || pref->Open()) {
            if (pref->KeyExists("EnabledLevels")) mask |= pref->ReadInt("EnabledLevels");
            if (!wasOpen) pref->Close();
        }
    }
    return (mask | 1) & 0x1f;
}

void ScholixServer::EnableLevel(int level)
{
    x_assert((level >= 0) && (level < 5));
    this->enabledLevels |= 1 << level;
    xPrefServer* pref = PrefServer();
    if (!pref) return;
    const bool wasOpen = pref->IsOpen();
    if (!wasOpen && !pref->Open()) return;
    int mask = this->enabledLevels | 1;
    if (pref->KeyExists("EnabledLevels")) mask |= pref->ReadInt("EnabledLevels");
    pref->WriteInt("EnabledLevels", mask & 0x1f);
    if (!wasOpen) pref->Close();
}
