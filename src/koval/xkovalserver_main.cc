//------------------------------------------------------------------------------
//  xKovalServer: the library, its start-up data, pages and variables.
//------------------------------------------------------------------------------
#include "koval/xkovalserver.h"
#include "koval/xkovalpagehandler.h"
#include "koval/xkovalpagewindow.h"
#include "audio3/xaudioserver3.h"
#include "base/xcodepage.h"
#include "gfx2/xgfxserver2.h"
#include "gui/xguiserver.h"
#include "kernel/xenv.h"
#include "kernel/xfile.h"
#include "kernel/xfileserver2.h"
#include "kernel/xkernelserver.h"
#include "platform/os/xosfile.h"
#include "platform/os/xosfolders.h"
#include "platform/os/xosmodule.h"
#include <cmath>
#include <cstring>
#include <string>

X_IMPLEMENT_SINGLETON_CLASS(xKovalServer, "xroot");

// The one live server: the constructor sets it and the destructor clears it, and the static
// Notification callback reaches the server only through it.
xKovalServer* xKovalServer::Singleton = 0;

// Both paths use assigns that AbsolutePath expands before use; Open writes the ini file at its
// path each time it runs.
static const char* const kLibraryPath = "bin:libkovalmain.so";
static const char* const kIniPath = "bin:KovalDBRT.ini";

// Only one server may exist at a time; the assert catches a second one before Singleton is
// overwritten.
xKovalServer::xKovalServer()
    : isOpen(true), isPageOpen(false), productName("Scholix"), pageHandlers(0, 16), gameWasPaused(false),
      pageMode(NoInstance), openedPage(-1), gameStartCount(0), gamePaused(false), variables(0, 16)
{
    x_assert(0 == xKovalServer::Singleton);
    Singleton = this;
}

xKovalServer::~xKovalServer()
{
    // A handler still attached would outlive the server it listens to.
    x_assert(this->pageHandlers.Size() == 0);
    // A session handle or a loaded module still held means Open or OpenWith ran without a matching
    // Close, so the library is shut down and unloaded here.
    if (this->kovalServer || this->kovalDllInstance) this->Close();
    // The page window reference is dropped in every case, even after an earlier Close.
    this->ReleasePageWindow();
    x_assert(Singleton);
    // Once this is cleared, a late Notification from the library finds no server and returns at
    // once.
    Singleton = 0;
}

xKovalServer* xKovalServer::Instance()
{
    // The instance is not created here: the server must be constructed before any caller asks for
    // it.
    x_assert(Singleton);
    return Singleton;
}

void xKovalServer::SetProductName(const char* n)
{
    // The name goes into the ini file, the preferences file name and the library's start block, so
    // it must be set before Open to reach all three.
    x_assert(n);
    this->productName = n;
}

xKovalPageWindow* xKovalServer::GetPageWindow() const
{
    return static_cast<xKovalPageWindow*>(this->refPageWindow.get_unsafe());
}

//------------------------------------------------------------------------------
//  Opening and closing

// The assign expanded to an absolute path with forward slashes.
static std::string AbsolutePath(const char* path)
{
    // The file server expands the assign prefix, and ConvertBackslashes then leaves only forward
    // slashes in the returned path.
    xString s = xKernelServer::Instance()->GetFileServer()->ManglePath(path);
    s.ConvertBackslashes();
    return s.Get();
}

void xKovalServer::WriteIniFile()
{
    // Two sections: the database folder under [TGW-Directories] and the product name under
    // [Product].
    std::string content = "[TGW-Directories]\n";
    content += "DB=" + AbsolutePath("data:koval/rt") + "\n";
    content += "[Product]\n";
    // productName is kept as cp1252 text and converted with x_cp1252toutf8, so the file holds
    // UTF-8.
    content += "Name=" + x_cp1252toutf8(this->productName.Get()) + "\n";
    std::string error;
    // Not writable (an installed read-only program folder): the file from
    // the installation stays.
    if (!xOsReplaceFile(AbsolutePath(kIniPath).c_str(), content.data(), content.size(), &error)) {
        x_printf("xKovalServer: %s not written: %s\n", kIniPath, error.c_str());
    }
}

// Escapes one key or value for the preferences text. Backslashes are doubled, '=' is escaped only
// in keys because the line's '=' separates key from value, and bytes below 0x20 become \xHH.
// Example: the key TGW-Directories\Drivers is written with its backslash doubled.
static std::string EscapePrefText(const std::string& s, bool isKey)
{
    std::string out;
    for (char c : s) {
        if ('\\' == c) {
            out += "\\\\";
        } else if (isKey && '=' == c) {
            out += "\\=";
        } else if ((unsigned char)c < 0x20) {
            static const char hex[] = "0123456789ABCDEF";
            out += "\\x";
            // The high nibble comes first and then the low one: byte 0x1B is written as \x1B.
            out += hex[(unsigned char)c >> 4];
            out += hex[c & 15];
        } else {
            out += c;
        }
    }
    return out;
}

// The installation values the content library reads, in the preference
// store's format: "Tarnholm/Koval/<product name>.prefs" below the
// configuration folder, keys "<category>\<name>".
void xKovalServer::WriteInstallValues()
{
    // The product name becomes a file name, so it is checked before any folder is made.
    const std::string product = x_cp1252toutf8(this->productName.Get());
    // An empty name, one with a slash, "." or ".." would give no file name or a path outside the
    // folder made below, so nothing is written for it.
    if (product.empty() || product.find('/') != std::string::npos || product == "." || product == "..") {
        x_printf("xKovalServer: no installation values for the product name '%s'\n", product.c_str());
        return;
    }
    std::string folder;
    // If the configuration folder is not found or the two folder levels below it cannot be made,
    // the file is skipped; Open goes on in both cases.
    if (!xOsGetFolder(xOsFolder::Config, folder, false) || !xOsMakeDirs(folder + "/Tarnholm/Koval")) {
        x_printf("xKovalServer: no folder for the installation values\n");
        return;
    }
    const std::string koval = AbsolutePath("data:koval");
    // The eight driver names go out in this order under the keys TGW-Drivers\0 to TGW-Drivers\7.
    static const char* const kDrivers[8] = {"kvtext.so",  "kvpicture.so", "kvsound.so", "kvanimation.so",
                                            "kvvideo.so", "kvquiz.so",    "kvrouter.so", "kvdb.so"};
    // The folder values are absolute paths below the data:koval assign; the Media_ values are
    // plain folder names written as they are.
    const std::pair<std::string, std::string> values[] = {
        {"TGW-Directories\\Drivers", koval + "/module"},
        {"TGW-Directories\\Cache", koval + "/cache"},
        {"TGW-Directories\\Product", koval + "/game_resource"},
        {"TGW-Directories\\Media_Animation", "Animation"},
        {"TGW-Directories\\Media_Text", "Text"},
        {"TGW-Directories\\Media_Sound", "Ton"},
        {"TGW-Directories\\Media_Picture", "Bild"},
        {"TGW-Directories\\Media_Video", "Video"},
        {"TGW-Directories\\DB", koval + "/rt"},
    };
    // A header line comes first; after it, each line is one escaped key, '=', and one escaped
    // value.
    std::string content = "# xelvar preferences 1\n";
    for (const auto& v : values) content += EscapePrefText(v.first, true) + "=" + EscapePrefText(v.second, false) + "\n";
    for (int i = 0; i < 8; i++) {
        // The driver names are not passed through EscapePrefText; none of them holds a character
        // it would change.
        content += EscapePrefText("TGW-Drivers\\" + std::to_string(i), true) + "=" + kDrivers[i] + "\n";
    }
    // The file is replaced on every Open, so these two keys go back to -1 and 1 each time.
    content += EscapePrefText("Params\\IDCurrentUser", true) + "=-1\n";
    content += EscapePrefText("Settings\\Stage", true) + "=1\n";
    // Example: with the product name Demo the file is Demo.prefs in the folder made above.
    const std::string path = folder + "/Tarnholm/Koval/" + product + ".prefs";
    std::string error;
    if (!xOsReplaceFile(path.c_str(), content.data(), content.size(), &error)) {
        x_printf("xKovalServer: installation values not written to %s: %s\n", path.c_str(), error.c_str());
    }
}

bool xKovalServer::Open()
{
    // Open runs only on a closed server: no session handle and no loaded module.
    x_assert(!this->kovalServer && !this->kovalDllInstance);
    x_assert(!this->isPageOpen);
    this->isOpen = true;
    // The window handle comes from the /sys/env/hwnd environment object when there is one;
    // otherwise the library is given 0.
    xRoot* hwndValue = xKernelServer::Instance()->Lookup("/sys/env/hwnd");
    xEnv* env = dynamic_cast<xEnv*>(hwndValue);
    // GetI returns an int; going through unsigned keeps a handle above 0x7fffffff from being
    // sign-extended into the wider uintptr_t.
    this->hwnd = env ? (uintptr_t)(unsigned)env->GetI() : 0;

    // Both files are written before the library loads, so they already exist when its init entry
    // point runs.
    this->WriteIniFile();
    this->WriteInstallValues();

    // Without the library the game runs without content pages: the pages'
    // callers fall back to the event window, and the variables stay here.
    const std::string libPath = AbsolutePath(kLibraryPath);
    std::string why;
    // why receives the loader's error text for the log line.
    void* module = xOsLoadModule(libPath.c_str(), &why);
    if (!module) {
        x_printf("xKovalServer: no content library %s (%s): running without content pages\n", libPath.c_str(),
                 why.c_str());
        // Returning true leaves pageMode unchanged; with NoInstance, OpenPage then does nothing at
        // all.
        return true;
    }
    xKovalEntryPoints e;
    // The four exports the library must provide, in the order they are stored into the entry
    // points below.
    const char* const names[4] = {"CreateMainKovalInstance", "FreeMainKovalInstance", "SetKovalServerParameter",
                                  "KovalDoIdleProcessing"};
    void* found[4];
    for (int i = 0; i < 4; i++) {
        found[i] = xOsModuleSymbol(module, names[i], &why);
        if (!found[i]) {
            x_printf("xKovalServer: the content library %s has no entry point %s (%s): running without content "
                     "pages\n",
                     libPath.c_str(), names[i], why.c_str());
            // A library that lacks any one of the exports is unloaded again, and the server stays
            // open with no session.
            xOsFreeModule(module);
            return true;
        }
    }
    e.init = reinterpret_cast<xKovalInitFunc>(found[0]);
    e.close = reinterpret_cast<xKovalCloseFunc>(found[1]);
    e.setParams = reinterpret_cast<xKovalSetParamsFunc>(found[2]);
    e.trigger = reinterpret_cast<xKovalTriggerFunc>(found[3]);
    // From here on FreeLibrary owns the module and unloads it.
    this->kovalDllInstance = module;
    return this->OpenWith(e);
}

// Starts a session through the given entry points. Open passes the ones it resolved; a caller with
// its own entry points can call this directly, with no module loaded.
bool xKovalServer::OpenWith(const xKovalEntryPoints& e)
{
    x_assert(!this->kovalServer);
    x_assert(!this->isPageOpen);
    x_assert(e.init && e.close && e.setParams && e.trigger);
    this->isOpen = true;
    this->entry = e;

    xKovalStartBlock start;
    // The block is zeroed first, so strncpy with one byte less than the buffer always leaves the
    // product name terminated, even when the name is cut short.
    std::memset(&start, 0, sizeof(start));
    start.size = sizeof(start);
    start.window = this->hwnd;
    // The static Notification is the library's way back into the server; it finds the server
    // through Singleton.
    start.notify = Notification;
    std::strncpy(start.productName, this->productName.Get(), sizeof(start.productName) - 1);
    // init returns the session handle that every later call passes back; null means failure.
    this->kovalServer = this->entry.init(&start);
    if (!this->kovalServer) {
        x_message("ERROR: KOVAL DID NOT INITIALIZE!\nFIXME: THIS MUST BE FIXED BY THE INSTALLER\nPROGRAM WHICH NEEDS "
                  "TO INITIALIZE THE KOVAL\nINIT FILES AND REGISTRY KEYS!");
        x_printf("Failed to initialize KOVAL!\n");
        return false;
    }
    this->SendParam(X_KOVAL_REQ_SET, X_KOVAL_SUB_CALLBACK, 4, reinterpret_cast<uintptr_t>(&Notification));
    // Only a started session switches to LibraryPages; a failed init leaves pageMode as it was.
    this->pageMode = LibraryPages;
    x_printf("KOVAL initialized!\n");
    return true;
}

void xKovalServer::FreeLibrary()
{
    // close runs only for a live session; after entry is reset, later calls see no entry points.
    if (this->kovalServer && this->entry.close) this->entry.close(this->kovalServer);
    this->kovalServer = nullptr;
    this->entry = xKovalEntryPoints();
    if (this->kovalDllInstance) xOsFreeModule(this->kovalDllInstance);
    this->kovalDllInstance = nullptr;
    // A mode other than LibraryPages, set with SetPageMode, survives the unload; only the
    // library's own mode falls back to NoInstance.
    if (LibraryPages == this->pageMode) this->pageMode = NoInstance;
}

void xKovalServer::Close()
{
    // The page goes without its handlers, sound or pause state.
    if (this->isPageOpen) this->ClosePage();
    // The library is unloaded after the page is closed, because ClosePage still sends SHOWHOST
    // through its entry points.
    this->FreeLibrary();
    this->isOpen = false;
}

//------------------------------------------------------------------------------
//  Calls into the library

int xKovalServer::SendParam(uint32_t request, uint32_t sub, uint32_t value, uintptr_t extra)
{
    // Valid only with a session; SetVolume, NotifyGameStart and the variable calls check
    // kovalServer first.
    x_assert(this->kovalServer && this->entry.setParams);
    // The parameter block lives in this stack frame and only its address goes to the library, so
    // the block is gone once SendParam returns.
    xKovalParamBlock p;
    std::memset(&p, 0, sizeof(p));
    p.tag = X_KOVAL_TAG;
    p.subCommand = sub;
    p.value = value;
    p.extra = extra;
    // Returns the library's status; callers here treat 0 as success.
    return this->entry.setParams(this->kovalServer, request, reinterpret_cast<uintptr_t>(&p));
}

// Called by the library; the third argument is not used.
void xKovalServer::Notification(uint32_t type, void* data, uintptr_t)
{
    xKovalServer* self = Singleton;
    if (!self) return;
    switch (type) {
    case X_KOVAL_NOTE_PAGECLOSED:
        // data points at the page's result code; the note is ignored when no page is open, so a
        // close that arrives after ClosePage does nothing.
        if (data && self->isPageOpen) self->OnPageClosed(*static_cast<const int32_t*>(data));
        break;
    case X_KOVAL_NOTE_LOG:
        // Log text arrives as UTF-8 and is printed converted to cp1252.
        if (data) x_printf("KOVAL Log: %s\n", x_utf8tocp1252(static_cast<const char*>(data)).c_str());
        break;
    case X_KOVAL_NOTE_LOCK:
        // LOCK and UNLOCK count only while a page window exists; UNLOCK clears the flag and places
        // the window again.
        if (!self->hostWindowLocked && self->refPageWindow.isvalid()) self->hostWindowLocked = true;
        break;
    case X_KOVAL_NOTE_UNLOCK:
        if (self->hostWindowLocked && self->refPageWindow.isvalid()) {
            self->hostWindowLocked = false;
            self->PlacePageWindow();
        }
        break;
    case X_KOVAL_NOTE_SHOWPAGE:
        // SHOWPAGE carries the texts of a page that the host draws itself in an xkovalpagewindow.
        if (data && self->isPageOpen) self->ShowPageTexts(static_cast<const xKovalPageTexts*>(data));
        break;
    default:
        break;
    }
}

//------------------------------------------------------------------------------
//  Variables

int xKovalServer::FindVariable(const char* varName) const
{
    // A linear search by name; names stay unique because SetVariable appends only names it does
    // not find.
    for (int i = 0; i < this->variables.Size(); i++) {
        if (this->variables[i].name == varName) {
            return i;
        }
    }
    return -1;
}

int xKovalServer::SetVariable(const char* varName, int value)
{
    x_assert(varName);
    // With a session the library holds the variables and the local list is not used.
    if (this->kovalServer) {
        // A nonzero status written back by the library outranks a zero call status. Example: the
        // call returns 0 and status is left at 0xff, so SetVariable returns 0xff.
        xKovalVariable v = {varName, (int32_t)value, 0xff};
        const int status = this->SendParam(X_KOVAL_REQ_SET, X_KOVAL_SUB_SETVAR, 9, reinterpret_cast<uintptr_t>(&v));
        return (0 == status && 0 != v.status) ? v.status : status;
    }
    // Without a session an unknown name is appended, so setting always succeeds and returns 0.
    int i = this->FindVariable(varName);
    if (i < 0) {
        Variable v;
        v.name = varName;
        this->variables.Append(v);
        i = this->variables.Size() - 1;
    }
    this->variables[i].value = value;
    return 0;
}

bool xKovalServer::GetVariable(const char* varName, int& value)
{
    x_assert(varName);
    if (this->kovalServer) {
        // status starts at 0xff and value at -1; success needs the library to write status 0,
        // whatever the call itself returned.
        xKovalVariable v = {varName, -1, 0xff};
        this->SendParam(X_KOVAL_REQ_GET, X_KOVAL_SUB_GETVAR, 9, reinterpret_cast<uintptr_t>(&v));
        if (0 != v.status) return false;
        value = v.value;
        return true;
    }
    int i = this->FindVariable(varName);
    // An unknown name leaves value untouched and returns false.
    if (i < 0) {
        return false;
    }
    value = this->variables[i].value;
    return true;
}

void xKovalServer::SetVolume(int v)
{
    // Clamped to 0..100 before use: -5 gives 0 and 130 gives 100.
    this->volume = v < 0 ? 0 : (v > 100 ? 100 : v);
    if (this->kovalServer) {
        // The library gets three quarters of the volume, rounded half up: 100 gives 75, 50 gives
        // 38 (37.5 + 0.5 floored) and 1 gives 1. Without a session the value is only stored.
        const int lib = (int)std::floor(this->volume * 0.75f + 0.5f);
        this->SendParam(X_KOVAL_REQ_SET, X_KOVAL_SUB_VOLUME, (uint32_t)lib, 0);
    }
}

void xKovalServer::SetPageMode(PageMode m)
{
    // The mode may change only while no page is open and no session exists; OpenWith and
    // FreeLibrary change it themselves.
    x_assert(!this->isPageOpen);
    x_assert(!this->kovalServer);
    this->pageMode = m;
}

void xKovalServer::NotifyGameStart()
{
    // Counted even without a session.
    this->gameStartCount++;
    if (this->kovalServer) this->SendParam(X_KOVAL_REQ_SET, X_KOVAL_SUB_GAMESTART, 3, 0);
}

//------------------------------------------------------------------------------
//  Pages

bool xKovalServer::OpenPage(int page)
{
    x_assert(!this->isPageOpen);
    // With NoInstance nothing is paused or changed, and isPageOpen stays false.
    if (NoInstance == this->pageMode) {
        return true;
    }
    this->isPageOpen = true;
    this->openedPage = page;
    if (LibraryPages == this->pageMode) {
        // The audio server is optional; without it no volume is saved or changed.
        xAudioServer3* audio = xAudioServer3::HasInstance() ? xAudioServer3::Instance() : nullptr;
        if (audio) {
            // The volumes of categories 0 and 1 are saved before they change. Category 0 then
            // plays at half (0.8 becomes 0.4) and category 1 at 0, and RestoreSound puts the saved
            // values back.
            this->savedEffectVolume = audio->GetCategoryVolume(0);
            this->savedMusicVolume = audio->GetCategoryVolume(1);
            audio->SetCategoryVolume(0, this->savedEffectVolume * 0.5f);
            audio->SetCategoryVolume(1, 0.0f);
            audio->UpdateAllSounds();
            // Paused, not stopped: the ambience and the music are started
            // once, when the game begins, and nothing would start them
            // again after the page.
            audio->PauseAllSounds();
        }
    }
    // The pause state from before the page is kept, so DeliverPageResult and the failure path
    // below restore that state rather than always unpausing.
    this->gameWasPaused = this->IsGamePaused();
    if (!this->gameWasPaused) {
        this->SetGamePaused(true);
    }
    if (LibraryPages == this->pageMode) {
        // The page number is the call's argument; a nonzero status undoes the steps above in
        // reverse: window, sound, then pause.
        const int status = this->entry.setParams(this->kovalServer, X_KOVAL_REQ_SHOWPAGE, (uintptr_t)(unsigned)page);
        if (0 != status) {
            // The library has no such page: nothing stays changed, and the
            // caller sees no page open.
            x_printf("xKovalServer: the content library cannot show page %d (status %d)\n", page, status);
            this->isPageOpen = false;
            this->ReleasePageWindow();
            this->RestoreSound();
            this->SetGamePaused(this->gameWasPaused);
            return true;
        }
        // SHOWHOST 1 here and 0 in ClosePage bracket the page; the window is then placed for the
        // current display.
        this->entry.setParams(this->kovalServer, X_KOVAL_REQ_SHOWHOST, 1);
        this->PlacePageWindow();
    }
    return true;
}

void xKovalServer::ClosePage()
{
    // With NoInstance, OpenPage opened nothing, so there is nothing to close.
    if (NoInstance == this->pageMode) return;
    x_assert(this->isOpen);
    x_assert(this->isPageOpen);
    // Only hides the page. OnPageClosed and DeliverPageResult call this first and then restore the
    // sound and the pause.
    this->isPageOpen = false;
    if (LibraryPages == this->pageMode) {
        this->entry.setParams(this->kovalServer, X_KOVAL_REQ_SHOWHOST, 0);
        this->ReleasePageWindow();
    }
}

// Reached from the library's PAGECLOSED note, with the page's result as code.
void xKovalServer::OnPageClosed(int code)
{
    // The page is hidden and isPageOpen cleared first, so DeliverPageResult takes its
    // already-closed branch. Then the library is told through SUB_PAGECLOSED and the sound comes
    // back, and only after that do the handlers run.
    this->ClosePage();
    this->SendParam(X_KOVAL_REQ_SET, X_KOVAL_SUB_PAGECLOSED, 2, 0);
    this->RestoreSound();
    this->DeliverPageResult(code);
}

void xKovalServer::RestoreSound()
{
    if (!xAudioServer3::HasInstance()) return;
    // The volumes first, so the sounds paused at opening go on at theirs.
    xAudioServer3* audio = xAudioServer3::Instance();
    audio->SetCategoryVolume(0, this->savedEffectVolume);
    audio->SetCategoryVolume(1, this->savedMusicVolume);
    audio->UpdateAllSounds();
    audio->ResumeAllSounds();
}

void xKovalServer::DeliverPageResult(int code)
{
    // A page in a mode other than LibraryPages is still open here and is closed now; a library
    // page was already closed by OnPageClosed.
    if (this->isPageOpen) {
        x_assert(LibraryPages != this->pageMode);
        this->ClosePage();
    } else {
        // Only a library page arrives here closed already.
        x_assert2(LibraryPages == this->pageMode, "this->isPageOpen");
    }
    // Restores the pause state that OpenPage found, before any handler runs.
    this->SetGamePaused(this->gameWasPaused);
    // A handler may detach itself (or a later one) while it is called:
    // walk by index over the handlers attached when the page closed, and
    // never past the end of the list as it is now.
    const int num = this->pageHandlers.Size();
    // Example: num is 3 and a handler detaches during its call, so Size becomes 2 and the loop
    // stops at i 2.
    for (int i = 0; (i < num) && (i < this->pageHandlers.Size()); i++) {
        xKovalPageHandler* h = this->pageHandlers[i];
        // Codes 0 to 3 reach the matching handler method. Any other code calls no handler, but the
        // page is still closed and the pause restored.
        switch (code) {
        case 0: h->OnPageResult0(); break;
        case 1: h->OnPageResult1(); break;
        case 2: h->OnPageResult2(); break;
        case 3: h->OnPageResult3(); break;
        default: break;
        }
    }
}

bool xKovalServer::AnswerPage(int answer)
{
    // Fails without a session, without an open page or for a negative answer; otherwise it fails
    // when the library returns a nonzero status.
    if (!this->kovalServer || !this->isPageOpen || answer < 0) return false;
    return 0 == this->SendParam(X_KOVAL_REQ_SET, X_KOVAL_SUB_ANSWER, (uint32_t)answer, 0);
}

void xKovalServer::Trigger()
{
    if (!this->kovalServer || !this->isPageOpen) return;
    // Gives the library its idle processing, then places the page window again; PlacePageWindow
    // does nothing when the window already sits at its spot.
    this->entry.trigger(this->kovalServer);
    this->PlacePageWindow();
}

void xKovalServer::ShowPageTexts(const xKovalPageTexts* t)
{
    // Needs both the GUI server and a registered xkovalpagewindow class; without either, the page
    // number is logged and nothing is shown.
    if (!xGuiServer::HasInstance() || !xKernelServer::Instance()->FindClass("xkovalpagewindow")) {
        x_printf("xKovalServer: no GUI to show page %d\n", t->page);
        return;
    }
    // Any earlier page window is dismissed before the new one is made.
    this->ReleasePageWindow();
    xGuiServer* gui = xGuiServer::Instance();
    xKovalPageWindow* w = static_cast<xKovalPageWindow*>(gui->NewWindow("xkovalpagewindow", false));
    if (!w) return;
    // Null texts from the library become empty strings, and every text is converted from UTF-8 to
    // cp1252.
    auto text = [](const char* s) { return x_utf8tocp1252(s ? s : ""); };
    w->SetPage(t->page);
    w->SetTitle(text(t->title).c_str());
    w->SetPageText(text(t->text).c_str());
    w->SetQuestion(text(t->question).c_str());
    // At most four answers are shown: -1 gives 0 and 6 gives 4.
    const int n = t->numAnswers < 0 ? 0 : (t->numAnswers > 4 ? 4 : t->numAnswers);
    for (int i = 0; i < n; i++) {
        w->SetAnswer(i, text(t->answers[i]).c_str());
        w->SetFeedback(i, text(t->feedback[i]).c_str());
    }
    w->SetNumAnswers(n);
    // The window is stored before PlacePageWindow runs, because that method finds it through
    // refPageWindow.
    this->refPageWindow = w;
    this->PlacePageWindow();
    w->Show();
}

void xKovalServer::PageWindowPosition(int displayWidth, int& x, int& y)
{
    // Pixel offsets of the window's top-left corner: 21,70 on a display 800 pixels wide and 90,90
    // on any other width.
    if (800 == displayWidth) {
        x = 21;
        y = 70;
    } else {
        x = 90;
        y = 90;
    }
}

void xKovalServer::PlacePageWindow()
{
    xKovalPageWindow* w = this->GetPageWindow();
    if (!w || !xGuiServer::HasInstance()) return;
    // The graphics server's display mode wins over the GUI's display size when it reports a width
    // above 0.
    vector2 display = xGuiServer::Instance()->GetDisplaySize();
    if (xGfxServer2::HasInstance()) {
        const xDisplayMode2& mode = xGfxServer2::Instance()->GetDisplayMode();
        if (mode.GetWidth() > 0) display = vector2((float)mode.GetWidth(), (float)mode.GetHeight());
    }
    // A display with no size yet leaves the window where it is and also keeps the divisions below
    // away from 0.
    if (display.x <= 0.0f || display.y <= 0.0f) return;
    int px = 0, py = 0;
    PageWindowPosition((int)display.x, px, py);
    const xGuiRect r = w->GetRect();
    // The GUI takes coordinates relative to the display: on 800x600, 21,70 becomes left 0.02625
    // and top about 0.1167.
    const float left = px / display.x, top = py / display.y;
    // If the window is already in place within 1e-6, SetRect is skipped, so calling this every
    // frame from Trigger changes nothing.
    if (std::fabs(r.left - left) < 1e-6f && std::fabs(r.top - top) < 1e-6f) return;
    // Only the position changes; the width and height are kept.
    w->SetRect(xGuiRect(left, top, left + r.Width(), top + r.Height()));
}

void xKovalServer::ReleasePageWindow()
{
    // The pointer is taken before the reference is invalidated, because Dismiss is called
    // afterwards.
    xKovalPageWindow* w = this->GetPageWindow();
    this->refPageWindow.Invalidate();
    // The next window starts unlocked, so a LOCK from the old page does not carry over.
    this->hostWindowLocked = false;
    // The window may be the one whose button answered the page: it closes
    // now and the GUI server releases it after this frame.
    if (w) w->Dismiss();
}

//------------------------------------------------------------------------------
//  Saved games

bool xKovalServer::OnSaveGame(const char* fileName)
{
    x_assert(fileName && fileName[0]);
    // Without a session there is no content state to save, which counts as success.
    if (!this->kovalServer) return true;
    xFileServer2* fs = xKernelServer::Instance()->GetFileServer();
    xKovalMemBlock* block = nullptr;
    // The library allocates the block and stores its address in block; the block's own free
    // function releases it at the end.
    const int status = this->entry.setParams(this->kovalServer, X_KOVAL_REQ_SAVESTATE, reinterpret_cast<uintptr_t>(&block));
    if (0 != status) {
        x_printf("xKovalServer::OnSaveGame(): failed to get memory block from KOVAL (status %d)\n", status);
        return false;
    }
    if (!block) {
        // With no block, the content file of an earlier save is deleted, so a later OnLoadGame for
        // this save finds no file.
        if (fs->FileExists(fileName)) fs->DeleteFile(fileName);
        return true;
    }
    if (!block->pfFreeKovalMem) {
        x_printf("xKovalServer::OnSaveGame(): the memory block from KOVAL has no free function\n");
        return false;
    }
    bool ok = true;
    // An empty block is handled like no block: the old file is deleted.
    if (0 == block->dwSize) {
        if (fs->FileExists(fileName)) fs->DeleteFile(fileName);
    } else if (!block->data) {
        ok = false;
    } else {
        xFile* file = fs->NewFileObject();
        if (file->Open(fileName, "wb")) {
            // ok needs both a full write and a successful Close, and Close runs even after a short
            // write.
            ok = file->Write(block->data, (int)block->dwSize) == (int)block->dwSize;
            ok = file->Close() && ok;
        } else {
            ok = false;
        }
        delete file;
        if (!ok) x_printf("xKovalServer::OnSaveGame(): '%s' could not be written\n", fileName);
    }
    // Freed on every path past the free-function check, whether or not the write worked.
    block->pfFreeKovalMem(block);
    return ok;
}

bool xKovalServer::OnLoadGame(const char* fileName)
{
    x_assert(fileName && fileName[0]);
    // Without a session the content part of the save is ignored.
    if (!this->kovalServer) return true;
    xFile* file = xKernelServer::Instance()->GetFileServer()->NewFileObject();
    if (!file->Open(fileName, "rb")) {
        // A saved game without a content part: the library keeps its state.
        delete file;
        return true;
    }
    const int numBytes = file->GetSize();
    // The buffer is sized from GetSize; a size of 0 or less reads nothing and counts as read.
    std::string buffer(numBytes > 0 ? (size_t)numBytes : 0, '\0');
    const bool read = numBytes <= 0 || file->Read(&buffer[0], numBytes) == numBytes;
    file->Close();
    delete file;
    if (!read) {
        x_printf("xKovalServer::OnLoadGame(): '%s' could not be read\n", fileName);
        return false;
    }
    // The game never writes an empty part; one read here carries nothing.
    if (numBytes <= 0) return true;
    xKovalMemBlock block;
    std::memset(&block, 0, sizeof(block));
    // The block points into buffer, which lives only until this function returns, so the library
    // has the data only for the length of this call.
    block.dwSize = (uint32_t)numBytes;
    block.data = &buffer[0];
    const int status = this->entry.setParams(this->kovalServer, X_KOVAL_REQ_LOADSTATE, reinterpret_cast<uintptr_t>(&block));
    if (0 != status) {
        x_printf("xKovalServer::OnLoadGame(): KOVAL refused '%s' (status %d)\n", fileName, status);
        return false;
    }
    return true;
}

//------------------------------------------------------------------------------
//  Page handlers and the game's pause

void xKovalServer::AttachPageHandler(xKovalPageHandler* h)
{
    x_assert(h);
    // A handler can be attached only once; its flag marks it as attached until DetachPageHandler.
    x_assert(!h->IsAttached());
    this->pageHandlers.Append(h);
    h->SetAttached(true);
}

void xKovalServer::DetachPageHandler(xKovalPageHandler* h)
{
    x_assert(h);
    x_assert(h->IsAttached());
    int index = -1;
    // The handler is found by pointer identity.
    for (int i = 0; i < this->pageHandlers.Size(); i++) {
        if (this->pageHandlers[i] == h) {
            index = i;
            break;
        }
    }
    x_assert2(index >= 0, "iter");
    this->pageHandlers.Erase(index);
    h->SetAttached(false);
}

xKovalGamePause* xKovalServer::RunningGame()
{
    // The game is looked up under /game/game on each call and used only if it is an
    // xKovalGamePause whose CanPause returns true.
    xRoot* o = xKernelServer::Instance()->Lookup("/game/game");
    xKovalGamePause* game = dynamic_cast<xKovalGamePause*>(o);
    return (game && game->CanPause()) ? game : nullptr;
}

bool xKovalServer::IsGamePaused()
{
    xKovalGamePause* game = RunningGame();
    // Without a pausable game the server's own flag takes its place, so pausing and unpausing
    // still pair up.
    return game ? game->IsPaused() : this->gamePaused;
}

void xKovalServer::SetGamePaused(bool b)
{
    xKovalGamePause* game = RunningGame();
    if (game) {
        game->SetPaused(b);
    } else {
        this->gamePaused = b;
    }
}
