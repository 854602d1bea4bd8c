//------------------------------------------------------------------------------
//  libxe2ehook.so: drives the real game program (bin/linux/scholixflorantis)
//  as a player would, for the end-to-end tests. Not part of the game.
//
//  Preloaded into the program (LD_PRELOAD), it takes the place of SDL's
//  buffer swap: after each presented frame it may save that frame as a PNG
//  (through the game's own screenshot) and then resumes the scenario, a
//  Tcl script run as a coroutine in an interpreter of its own (full Tcl,
//  apart from the game's confined one). The scenario reaches the game only
//  through SDL events it pushes
//  (mouse moves, buttons, keys, text) and reads the game through the
//  game's own script commands and a few lookups. What it pushes after a
//  frame reaches SDL's queue at the end of that frame (the game's frame
//  hook), as a player's input comes once the frame has been seen; while a
//  loading screen shows, at once, so that it arrives during the load:
//    frames ?n?        waits n presented frames (1)
//    game SCRIPT       runs SCRIPT in the game's interpreter, its result
//                      (both in UTF-8, the game's code page between)
//    mouse X Y         moves the mouse to window pixel X, Y
//    button left|right down|up
//    key NAME down|up  a key by SDL's name ("Escape", "Return", "Space")
//    text STRING       typed text
//    centre PATH       "x y": the window pixel at the centre of a widget
//    rect PATH         "left top right bottom": a widget's window pixels
//    tilepixel Z X     "x y": the window pixel over a tile's centre, seen
//                      through the camera the game picks with; an error
//                      when the tile is behind the camera
//    terrainsize       "height width" in tiles
//    tilefree Z X      1 when no structure stands on the tile
//    placement         "active error" of the building tool
//    snapshot NAME     the state the steps compare, NAME the placed building
//    cheated           1 when the game master counts the game as modified
//    shot NAME         saves the next presented frame as SHOTS/NAME.png
//    drawintowindow 0|1  whether the graphics server may draw frames straight
//                      into the window (from the next frame on; paths.tcl)
//    readback          reads one pixel of the presented frame back, so that
//                      a timed frame includes its drawing (xgamebench)
//    emptyframes N     N empty frames of the game's own present path: the
//                      graphics server's begin, clear, end and present, one
//                      pixel read back (xgamebench)
//    bareframes N      N bare frames in the same window, past the game's
//                      graphics server: OpenGL clears the window's own
//                      framebuffer, SDL presents it, one pixel read back
//                      (the baseline of xgamebench)
//    samples begin|end fragments that passed the depth and stencil tests
//                      in between (an occlusion query; xgamebench)
//    cputime           the processor time of the whole program so far (all
//                      its threads, the GL driver's among them), in
//                      microseconds
//    made CLASS        how many windows of exactly that class the game has
//                      shown so far: at every presented frame (also the
//                      loading screen's, while the scenario waits) the
//                      hook notes the windows below the GUI's root windows,
//                      and each window has a name of its own
//    paused            1 while the game is paused; an error ("no game")
//                      while no game is open (the menus)
//    windows           the windows below the GUI's root window, one list
//                      each: path class shown closing
//    ticker TEXT       how many of the ticker's lines and waiting messages
//                      read TEXT (UTF-8)
//    mangle PATH       the file server's real path for PATH ("save:")
//    highscore NAME SCORE RANK ICON  puts an entry into the game's
//                      highscore table (in memory): RANK a locale key,
//                      ICON a brush
//    events            the names of the event table's events (UTF-8)
//    narrations        what the event table's events have the narrator
//                      say: one list each, event kind portrait text
//                      (kind pre, positive or negative; the portrait the
//                      same action list names, or "")
//    narrate PORTRAIT TEXT  shows the narrator window with that portrait
//                      (a brush, or "") and text, as the event action
//                      player opens it; its path. The level's own
//                      narration steps aside (pause the game, or it comes
//                      back 3 s later)
//    deliver NAME      makes the communication of that name available
//                      (unread), as an event's action delivers it
//    statuswindow BUILDING  opens the status window that a left click on
//                      the building (its path) opens, without its task
//                      page; its path
//    textlog on|hide|off  the GUI's log of drawn texts; "hide" logs them
//                      without drawing them
//    texts             the texts the last frame drew, one list each:
//                      widget text {rect l t r b} {glyph box l t r b}
//                      font-pixels bold (window pixels)
//    grab NAME ?PNG?   keeps the next presented frame as NAME (and saves it
//                      as the PNG)
//    contrast A B L T R B ?-still C? ?-outline?  where grabs A and B differ
//                      in the rectangle: the WCAG 2 contrast of A's pixels
//                      against B's there, the count of differing pixels
//                      ("1.0 0" when none do) and the count left out as
//                      moving: with -still, pixels where B and a further
//                      grab C differ changed by themselves (the level
//                      behind moves) and do not count; with -outline the
//                      text is drawn on its own outline, and its ink is
//                      measured against that outline
//    tickerlines       the ticker's lines, then its waiting messages
//                      (UTF-8), in the order they are shown
//    afterload SCRIPT  runs SCRIPT (its input pushed at once) in the
//                      stretch after the next load: once the load has
//                      returned and until its game's first frame is
//                      presented, at the start of every pump of the
//                      window's events (SDL_PollEvent) and just before
//                      that frame goes to the screen
//    afterload         "PUMPS PRESENTS EVENTS {STATE}": how often the
//                      script ran at a pump and at the present, the
//                      events it pushed, and the state of the frame that
//                      ended the stretch ("" while it has not ended)
//  Environment: X_E2E_SCENARIO (the script), X_E2E_SHOTS (a folder). A
//  scenario that fails prints "e2e: " and its error and ends the program
//  with exit code 3; its end leaves the program running as it is.
//------------------------------------------------------------------------------
#include "base/xcodepage.h"
#include "gui/xguiserver.h"
#include "gui/xguiwidget.h"
#include "gui/xguiwindow.h"
#include "kernel/xfileserver2.h"
#include "kernel/xkernelserver.h"
#include "kernel/xscriptserver.h"
#include "gameutil/highscore.h"
#include "shell/scholixserver.h"
#include "scholix/buildings/building.h"
#include "scholix/buildings/structure.h"
#include "scholix/flow/buildingview.h"
#include "scholix/economy/gamemaster.h"
#include "scholix/flow/game.h"
#include "scholix/economy/gamescore.h"
#include "scholix/economy/gametime.h"
#include "scholix/economy/ticker.h"
#include "scholix/flow/archivemanager.h"
#include "scholix/flow/eventmanager.h"
#include "scholix/flow/feedbackmanager.h"
#include "scholix/flow/narratorview.h"
#include "scholix/tools/buildingbuilder.h"
#include "scholix/world/ground.h"
#include "scholix/tools/infrastructure.h"
#include "scholix/world/terrain.h"
#include "script/xtclserver.h"
#include <SDL.h>
#include <dlfcn.h>
#include "gfx2/xgfxserver2.h"
#include "gfx2/gl/xd3d9server.h"
#include <tcl.h>
#include <epoxy/gl.h>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

// Private copies: the program may hold its own.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace {

struct Hook {
    Tcl_Interp* interp = nullptr;
    SDL_Window* window = nullptr;
    bool started = false;
    bool finished = false;
    // Set while the scenario runs: frames presented meanwhile (a load's
    // progress, the hook's own bare frames) do not resume it again.
    bool running = false;
    std::string pendingShot;
    std::string pendingGrab, pendingGrabPng;
    struct Image {
        int w = 0, h = 0;
        std::vector<unsigned char> rgb;
    };
    std::map<std::string, Image> grabs;
    int mouseX = 0, mouseY = 0;
    // Class name -> the names of the windows of that class seen.
    std::map<std::string, std::set<std::string>> windows;
    // The scenario's input waiting for the end of its frame, and whether
    // it goes to SDL at once (at a loading screen's frame, in the stretch
    // after a load).
    std::vector<SDL_Event> later;
    bool pushNow = false;
    // The server whose frame hook pushes what waits.
    ScholixServer* hookedServer = nullptr;
    // The last presented frame was a loading screen's.
    bool loadingShown = false;
    // The previous SDL_PollEvent found the queue empty: the next call
    // starts a pump of the window's events.
    bool newPump = true;
    // "afterload": the script run in the stretch after a load, and what
    // it did there.
    std::string afterLoad;
    bool afterLoadArmed = false;
    bool inAfterLoad = false;
    int afterLoadPumps = 0, afterLoadPresents = 0, afterLoadEvents = 0;
    std::string afterLoadState;
};

Hook& TheHook()
{
    static Hook hook;
    return hook;
}

[[noreturn]] void Fail(const char* what)
{
    fprintf(stderr, "e2e: %s\n", what);
    fflush(stderr);
    std::_Exit(3);
}

void PushToSdl(SDL_Event& e)
{
    if (SDL_PushEvent(&e) < 0) Fail(SDL_GetError());
}

// A player's input made after a frame was presented arrives once the
// player has seen it, never within the same instant: it waits for the end
// of the frame (the game's frame hook), so that the game's own work after
// its present (the end of a loading screen's discard) does not take it.
void Push(SDL_Event& e)
{
    Hook& h = TheHook();
    if (h.inAfterLoad) h.afterLoadEvents++;
    if (h.pushNow) PushToSdl(e);
    else h.later.push_back(e);
}

void PushLater()
{
    Hook& h = TheHook();
    std::vector<SDL_Event> events;
    events.swap(h.later);
    for (SDL_Event& e : events) PushToSdl(e);
}

void HookFrames()
{
    Hook& h = TheHook();
    if (!ScholixServer::HasInstance() || h.hookedServer == ScholixServer::Instance()) return;
    h.hookedServer = ScholixServer::Instance();
    h.hookedServer->SetFrameHook(PushLater);
}

// After a loading screen was presented, the load has returned (the state
// it asks for is no longer the loading screen) and the next frame is
// still to be presented.
bool InLoadStretch()
{
    Hook& h = TheHook();
    if (!h.afterLoadArmed || !h.loadingShown || h.running || h.inAfterLoad || !ScholixServer::HasInstance()) {
        return false;
    }
    return ScholixServer::Loading != ScholixServer::Instance()->GetRequestedState();
}

// Runs the "afterload" script, its input pushed at once.
void RunAfterLoad(int& count)
{
    Hook& h = TheHook();
    count++;
    h.inAfterLoad = true;
    const bool pushNow = h.pushNow;
    h.pushNow = true;
    if (Tcl_EvalEx(h.interp, h.afterLoad.c_str(), -1, TCL_EVAL_GLOBAL) != TCL_OK) {
        Fail(Tcl_GetVar(h.interp, "errorInfo", TCL_GLOBAL_ONLY));
    }
    h.pushNow = pushNow;
    h.inAfterLoad = false;
}

int Error(Tcl_Interp* interp, const std::string& text)
{
    Tcl_SetObjResult(interp, Tcl_NewStringObj(text.c_str(), -1));
    return TCL_ERROR;
}

int Ok(Tcl_Interp* interp, const std::string& text)
{
    Tcl_SetObjResult(interp, Tcl_NewStringObj(text.c_str(), -1));
    return TCL_OK;
}

int GetInt(Tcl_Interp* interp, Tcl_Obj* o, int& v)
{
    return Tcl_GetIntFromObj(interp, o, &v);
}

int CmdGame(ClientData, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[])
{
    if (objc != 2) return Error(interp, "usage: game SCRIPT");
    xRoot* o = xKernelServer::Instance()->Lookup("/sys/servers/script");
    if (!o) return Error(interp, "the game has no script server");
    // A failed look (a window gone between two questions) is the
    // scenario's to handle; it must not end the game as a script error does.
    xScriptServer* script = static_cast<xScriptServer*>(o);
    const bool fail = script->GetFailOnError();
    script->SetFailOnError(false);
    // The game's script server takes and gives Windows-1252 bytes; this
    // interpreter speaks UTF-8 (a per cent's no-break space, 0xA0 there,
    // would be no character here and could not be written out).
    int len = 0;
    const char* line = Tcl_GetStringFromObj(objv[1], &len);
    xString result;
    const bool ok = script->Run(x_utf8tocp1252(line, (size_t)len).c_str(), result);
    script->SetFailOnError(fail);
    const std::string text = x_cp1252toutf8(result.Get() ? result.Get() : (ok ? "" : "error"));
    return ok ? Ok(interp, text) : Error(interp, text);
}

int CmdMouse(ClientData, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[])
{
    Hook& h = TheHook();
    int x, y;
    if (objc != 3 || GetInt(interp, objv[1], x) != TCL_OK || GetInt(interp, objv[2], y) != TCL_OK) {
        return Error(interp, "usage: mouse X Y");
    }
    SDL_Event e = {};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = SDL_GetWindowID(h.window);
    e.motion.x = x;
    e.motion.y = y;
    e.motion.xrel = x - h.mouseX;
    e.motion.yrel = y - h.mouseY;
    h.mouseX = x;
    h.mouseY = y;
    Push(e);
    return TCL_OK;
}

int CmdButton(ClientData, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[])
{
    Hook& h = TheHook();
    if (objc != 3) return Error(interp, "usage: button left|right down|up");
    const std::string which = Tcl_GetString(objv[1]), state = Tcl_GetString(objv[2]);
    SDL_Event e = {};
    e.type = state == "down" ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.windowID = SDL_GetWindowID(h.window);
    e.button.button = which == "right" ? SDL_BUTTON_RIGHT : SDL_BUTTON_LEFT;
    e.button.state = state == "down" ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = h.mouseX;
    e.button.y = h.mouseY;
    Push(e);
    return TCL_OK;
}

int CmdKey(ClientData, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[])
{
    Hook& h = TheHook();
    if (objc != 3) return Error(interp, "usage: key NAME down|up");
    const SDL_Keycode key = SDL_GetKeyFromName(Tcl_GetString(objv[1]));
    if (SDLK_UNKNOWN == key) return Error(interp, std::string("no key named ") + Tcl_GetString(objv[1]));
    const bool down = 0 == strcmp("down", Tcl_GetString(objv[2]));
    SDL_Event e = {};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.windowID = SDL_GetWindowID(h.window);
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = key;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    Push(e);
    return TCL_OK;
}

int CmdText(ClientData, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[])
{
    Hook& h = TheHook();
    if (objc != 2) return Error(interp, "usage: text STRING");
    SDL_Event e = {};
    e.type = SDL_TEXTINPUT;
    e.text.windowID = SDL_GetWindowID(h.window);
    snprintf(e.text.text, sizeof(e.text.text), "%s", Tcl_GetString(objv[1]));
    Push(e);
    return TCL_OK;
}

void WindowSize(int& w, int& h)
{
    SDL_GetWindowSize(TheHook().window, &w, &h);
}

int CmdCentre(ClientData, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[])
{
    if (objc != 2) return Error(interp, "usage: centre|rect PATH");
    xRoot* o = xKernelServer::Instance()->Lookup(Tcl_GetString(objv[1]));
    if (!o || !o->IsA("xguiwidget")) return Error(interp, std::string("no widget ") + Tcl_GetString(objv[1]));
    const xGuiRect r = static_cast<xGuiWidget*>(o)->GetScreenSpaceRect();
    int w, h;
    WindowSize(w, h);
    char buf[96];
    if (0 == strcmp("rect", Tcl_GetString(objv[0]))) {
        snprintf(buf, sizeof(buf), "%d %d %d %d", (int)(r.left * w), (int)(r.top * h), (int)(r.right * w),
                 (int)(r.bottom * h));
    } else {
        snprintf(buf, sizeof(buf), "%d %d", (int)((r.left + r.right) * 0.5f * w), (int)((r.top + r.bottom) * 0.5f * h));
    }
    return Ok(interp, buf);
}

Terrain* TheTerrain(Tcl_Interp* interp)
{
    if (!Terrain::HasInstance() || !Terrain::Instance()->Initialized()) {
        Error(interp, "no terrain");
        return nullptr;
    }
    return Terrain::Instance();
}

int TileArgs(Tcl_Interp* interp, int objc, Tcl_Obj* const objv[], const char* usage, GridCoordinate& tile)
{
    int z, x;
    if (objc != 3 || GetInt(interp, objv[1], z) != TCL_OK || GetInt(interp, objv[2], x) != TCL_OK) {
        Error(interp, usage);
        return TCL_ERROR;
    }
    tile = GridCoordinate(z, x);
    return TCL_OK;
}

int CmdTilePixel(ClientData, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[])
{
    GridCoordinate tile;
    if (TileArgs(interp, objc, objv, "usage: tilepixel Z X", tile) != TCL_OK) return TCL_ERROR;
    Terrain* t = TheTerrain(interp);
    if (!t) return TCL_ERROR;
    if (!t->ValidIndex(tile)) return Error(interp, "no such tile");
    float nearPlane;
    matrix44 invProjection, invView;
    FeedbackManager::GetPickView(nearPlane, invProjection, invView);
    matrix44 view = invView, projection = invProjection;
    if (!view.Invert() || !projection.Invert()) return Error(interp, "the pick view cannot be inverted");
    const vector3 p = t->TileToPosition(tile);
    const vector4 clip = vector4(p.x, p.y, p.z, 1.0f) * (view * projection);
    if (clip.w <= 0.0f) return Error(interp, "the tile is behind the camera");
    int w, h;
    WindowSize(w, h);
    char buf[64];
    snprintf(buf, sizeof(buf), "%d %d", (int)((clip.x / clip.w + 1.0f) * 0.5f * w),
             (int)((1.0f - clip.y / clip.w) * 0.5f * h));
    return Ok(interp, buf);
}

int CmdTerrainSize(ClientData, Tcl_Interp* interp, int objc, Tcl_Obj* const[])
{
    if (objc != 1) return Error(interp, "usage: terrainsize");
    Terrain* t = TheTerrain(interp);
    if (!t) return TCL_ERROR;
    return Ok(interp, std::to_string(t->GetHeight()) + " " + std::to_string(t->GetWidth()));
}

int CmdTileFree(ClientData, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[])
{
    GridCoordinate tile;
    if (TileArgs(interp, objc, objv, "usage: tilefree Z X", tile) != TCL_OK) return TCL_ERROR;
    Terrain* t = TheTerrain(interp);
    if (!t) return TCL_ERROR;
    if (!t->ValidIndex(tile)) return Ok(interp, "0");
    return Ok(interp, t->TileAt(tile).HasStructure() ? "0" : "1");
}

int CmdPlacement(ClientData, Tcl_Interp* interp, int objc, Tcl_Obj* const[])
{
    if (objc != 1) return Error(interp, "usage: placement");
    if (!Infrastructure::HasInstance()) return Error(interp, "no infrastructure");
    BuildingBuilder* b = Infrastructure::Instance()->GetBuildingBuilder();
    if (!b) return Error(interp, "no building tool");
    return Ok(interp, std::string(b->BuildActive() ? "1 " : "0 ") + std::to_string(b->GetPlacementError()));
}

// The game's state as the two steps compare it: one building in full (name,
// template, first and last tile, state), the count of the others, money,
// date, the events' state and the archive's lists, one item a line.
int CmdSnapshot(ClientData, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[])
{
    if (objc != 2) return Error(interp, "usage: snapshot BUILDING");
    if (!Infrastructure::HasInstance() || !GameScore::HasInstance() || !GameTime::HasInstance() ||
        !EventManager::HasInstance() || !ArchiveManager::HasInstance()) {
        return Error(interp, "no game");
    }
    const std::string name = Tcl_GetString(objv[1]);
    std::string out, building;
    int others = 0;
    for (xRoot* c = Infrastructure::Instance()->GetBuildings()->GetHead(); c; c = c->GetSucc()) {
        if (name != c->GetName()) {
            others++;
            continue;
        }
        const Structure* s = static_cast<Structure*>(c);
        building = "building " + name + " " + s->GetTemplateName().Get() + " " +
                   std::to_string(s->GetFirstCell().GetZ()) + "," + std::to_string(s->GetFirstCell().GetX()) + " " +
                   std::to_string(s->GetLastCell().GetZ()) + "," + std::to_string(s->GetLastCell().GetX()) +
                   " state " + std::to_string(s->GetState());
    }
    if (building.empty()) return Error(interp, "no building " + name);
    out += building + "\n";
    out += "other buildings " + std::to_string(others) + "\n";
    out += "money " + std::to_string(GameScore::Instance()->GetMoney()) + "\n";
    const GameTime* t = GameTime::Instance();
    out += "date " + std::to_string(t->GetYear()) + "-" + std::to_string(t->GetMonth()) + "-" +
           std::to_string(t->GetDay()) + "\n";
    out += std::string("events ") + EventManager::Instance()->StateToString() + "\n";
    const ArchiveManager* a = ArchiveManager::Instance();
    out += "incoming";
    for (int i = 0; i < a->GetIncomingEvents().Size(); i++) out += std::string(" ") + a->GetIncomingEvents()[i].Get();
    out += "\narchived";
    for (int i = 0; i < a->GetArchivedEvents().Size(); i++) out += std::string(" ") + a->GetArchivedEvents()[i].Get();
    return Ok(interp, out + "\n");
}

int CmdCheated(ClientData, Tcl_Interp* interp, int objc, Tcl_Obj* const[])
{
    if (objc != 1) return Error(interp, "usage: cheated");
    if (!GameMaster::HasInstance()) return Error(interp, "no game master");
    return Ok(interp, GameMaster::Instance()->IsCheated() ? "1" : "0");
}

int CmdShot(ClientData, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[])
{
    if (objc != 2) return Error(interp, "usage: shot NAME");
    const char* dir = getenv("X_E2E_SHOTS");
    if (!dir || !*dir) return TCL_OK;
    TheHook().pendingShot = std::string(dir) + "/" + Tcl_GetString(objv[1]) + ".png";
    return TCL_OK;
}

void ReadCentre()
{
    if (!xGfxServer2::HasInstance() || !xGfxServer2::Instance()->IsA("xd3d9server")) return;
    int w, h;
    WindowSize(w, h);
    uint8_t rgba[4];
    static_cast<xD3D9Server*>(xGfxServer2::Instance())->ReadBackBufferPixel(w / 2, h / 2, rgba);
}

int CmdDrawIntoWindow(ClientData, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[])
{
    int on;
    if (objc != 2 || GetInt(interp, objv[1], on) != TCL_OK) return Error(interp, "usage: drawintowindow 0|1");
    if (!xGfxServer2::HasInstance() || !xGfxServer2::Instance()->IsA("xd3d9server")) {
        return Error(interp, "no graphics server");
    }
    static_cast<xD3D9Server*>(xGfxServer2::Instance())->SetDrawIntoWindow(0 != on);
    return TCL_OK;
}

int CmdReadback(ClientData, Tcl_Interp* interp, int objc, Tcl_Obj* const[])
{
    if (objc != 1) return Error(interp, "usage: readback");
    ReadCentre();
    return TCL_OK;
}

int CmdEmptyFrames(ClientData, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[])
{
    int n;
    if (objc != 2 || GetInt(interp, objv[1], n) != TCL_OK || n < 0) return Error(interp, "usage: emptyframes N");
    if (!xGfxServer2::HasInstance()) return Error(interp, "no graphics server");
    xGfxServer2* gfx = xGfxServer2::Instance();
    for (int i = 0; i < n; i++) {
        gfx->BeginScene();
        gfx->Clear(xGfxServer2::AllBuffers, 0.5f, 0.6f, 0.8f, 1.0f, 1.0f, 0);
        gfx->EndScene();
        gfx->PresentScene();
        ReadCentre();
    }
    return TCL_OK;
}

// The windows below every root window of the GUI, by class.
void NoteWindows()
{
    if (!xGuiServer::HasInstance()) return;
    xRoot* roots = xKernelServer::Instance()->Lookup(xGuiServer::Instance()->GetRootPath());
    if (!roots) return;
    Hook& h = TheHook();
    for (xRoot* root = roots->GetHead(); root; root = root->GetSucc()) {
        for (xRoot* w = root->GetHead(); w; w = w->GetSucc()) {
            if (w->IsA("xguiwindow")) h.windows[w->GetClass()->GetName()].insert(w->GetName());
        }
    }
}

int CmdMade(ClientData, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[])
{
    if (objc != 2) return Error(interp, "usage: made CLASS");
    NoteWindows();
    const auto it = TheHook().windows.find(Tcl_GetString(objv[1]));
    return Ok(interp, std::to_string(it == TheHook().windows.end() ? 0 : it->second.size()));
}

int CmdWindows(ClientData, Tcl_Interp* interp, int objc, Tcl_Obj* const[])
{
    if (objc != 1) return Error(interp, "usage: windows");
    if (!xGuiServer::HasInstance()) return Error(interp, "no GUI server");
    Tcl_Obj* out = Tcl_NewListObj(0, nullptr);
    xGuiWindow* root = xGuiServer::Instance()->GetRootWindowPointer();
    for (xRoot* c = root ? root->GetHead() : nullptr; c; c = c->GetSucc()) {
        if (!c->IsA("xguiwindow")) continue;
        const xGuiWindow* w = static_cast<xGuiWindow*>(c);
        Tcl_Obj* one = Tcl_NewListObj(0, nullptr);
        Tcl_ListObjAppendElement(nullptr, one, Tcl_NewStringObj(w->GetFullName().Get(), -1));
        Tcl_ListObjAppendElement(nullptr, one, Tcl_NewStringObj(w->GetClass()->GetName(), -1));
        Tcl_ListObjAppendElement(nullptr, one, Tcl_NewIntObj(w->IsShown() ? 1 : 0));
        Tcl_ListObjAppendElement(nullptr, one, Tcl_NewIntObj(w->IsClosing() ? 1 : 0));
        Tcl_ListObjAppendElement(nullptr, out, one);
    }
    Tcl_SetObjResult(interp, out);
    return TCL_OK;
}

int CmdPaused(ClientData, Tcl_Interp* interp, int objc, Tcl_Obj* const[])
{
    if (objc != 1) return Error(interp, "usage: paused");
    // The game object lives from the start on, its clock only while a game
    // is open: in the menus there is no game to be paused.
    if (!Game::HasInstance() || !Game::Instance()->IsOpen()) return Error(interp, "no game");
    return Ok(interp, Game::Instance()->IsPaused() ? "1" : "0");
}

int CmdDeliver(ClientData, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[])
{
    if (objc != 2) return Error(interp, "usage: deliver NAME");
    if (!GameMaster::HasInstance()) return Error(interp, "no game master");
    GameMaster* gm = GameMaster::Instance();
    const xString name(Tcl_GetString(objv[1]));
    int index = -1;
    if (!gm->FindCommunication(name, index)) return Error(interp, "no communication " + std::string(name.Get()));
    gm->ActivateCommunication(name);
    return Ok(interp, "");
}

int CmdTicker(ClientData, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[])
{
    if (objc != 2) return Error(interp, "usage: ticker TEXT");
    if (!Ticker::HasInstance()) return Ok(interp, "0");
    // The ticker holds Windows-1252 bytes; the scenario writes UTF-8.
    Tcl_DString bytes;
    Tcl_Encoding cp1252 = Tcl_GetEncoding(interp, "cp1252");
    Tcl_UtfToExternalDString(cp1252, Tcl_GetString(objv[1]), -1, &bytes);
    const std::string want(Tcl_DStringValue(&bytes));
    Tcl_DStringFree(&bytes);
    if (cp1252) Tcl_FreeEncoding(cp1252);
    const Ticker* t = Ticker::Instance();
    int n = 0;
    for (int i = 0; i < t->GetNumWaitingMessages(); i++) n += want == t->GetWaitingMessage(i).text.Get();
    for (int i = 0; i < t->GetNumLines(); i++) n += want == t->GetLine(i).text.Get();
    return Ok(interp, std::to_string(n));
}

// What the least program drawing with SDL and OpenGL does each frame. The
// game's bindings are put back after; its next BeginScene binds its own
// target again anyway.
int CmdBareFrames(ClientData, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[])
{
    int n;
    if (objc != 2 || GetInt(interp, objv[1], n) != TCL_OK || n < 0) return Error(interp, "usage: bareframes N");
    Hook& h = TheHook();
    if (!h.window) return Error(interp, "no window");
    int w = 0, hgt = 0;
    SDL_GL_GetDrawableSize(h.window, &w, &hgt);
    GLint draw = 0, read = 0, viewport[4];
    GLboolean mask[4];
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &draw);
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &read);
    glGetIntegerv(GL_VIEWPORT, viewport);
    glGetBooleanv(GL_COLOR_WRITEMASK, mask);
    const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, w, hgt);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(0.5f, 0.6f, 0.8f, 1.0f);
    for (int i = 0; i < n; i++) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        SDL_GL_SwapWindow(h.window);
        uint8_t rgba[4];
        glReadPixels(w / 2, hgt / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    }
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, (GLuint)draw);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, (GLuint)read);
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    glColorMask(mask[0], mask[1], mask[2], mask[3]);
    if (scissor) glEnable(GL_SCISSOR_TEST);
    return TCL_OK;
}

int CmdCpuTime(ClientData, Tcl_Interp* interp, int objc, Tcl_Obj* const[])
{
    if (objc != 1) return Error(interp, "usage: cputime");
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    Tcl_SetObjResult(interp, Tcl_NewWideIntObj((Tcl_WideInt)t.tv_sec * 1000000 + t.tv_nsec / 1000));
    return TCL_OK;
}

// Fragments that passed the depth and stencil tests between "samples
// begin" and "samples end" (an occlusion query over whole frames): how
// many pixels a frame's drawing wrote or blended, overdraw included.
int CmdSamples(ClientData, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[])
{
    static GLuint query = 0;
    const std::string what = objc == 2 ? Tcl_GetString(objv[1]) : "";
    if (what == "begin") {
        if (!query) glGenQueries(1, &query);
        glBeginQuery(GL_SAMPLES_PASSED, query);
        return TCL_OK;
    }
    if (what == "end" && query) {
        glEndQuery(GL_SAMPLES_PASSED);
        GLuint64 n = 0;
        glGetQueryObjectui64v(query, GL_QUERY_RESULT, &n);
        Tcl_SetObjResult(interp, Tcl_NewWideIntObj((Tcl_WideInt)n));
        return TCL_OK;
    }
    return Error(interp, "usage: samples begin|end (begin first)");
}

int CmdMangle(ClientData, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[])
{
    if (objc != 2) return Error(interp, "usage: mangle PATH");
    const xString path = xKernelServer::Instance()->GetFileServer()->ManglePath(Tcl_GetString(objv[1]));
    return Ok(interp, path.Get() ? path.Get() : "");
}

int CmdHighscore(ClientData, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[])
{
    int score;
    if (objc != 5 || GetInt(interp, objv[2], score) != TCL_OK) {
        return Error(interp, "usage: highscore NAME SCORE RANK ICON");
    }
    xRoot* app = xKernelServer::Instance()->Lookup("/game");
    Highscore* table = app && app->IsA("scholixserver") ? static_cast<ScholixServer*>(app)->GetHighscore() : nullptr;
    if (!table) return Error(interp, "no highscore table");
    HighscoreEntry e;
    // The engine's texts are Windows-1252 bytes.
    Tcl_DString name, rank;
    Tcl_UtfToExternalDString(Tcl_GetEncoding(nullptr, "cp1252"), Tcl_GetString(objv[1]), -1, &name);
    Tcl_UtfToExternalDString(Tcl_GetEncoding(nullptr, "cp1252"), Tcl_GetString(objv[3]), -1, &rank);
    e.SetName(Tcl_DStringValue(&name));
    e.SetRankName(Tcl_DStringValue(&rank));
    e.SetRankIcon(Tcl_GetString(objv[4]));
    Tcl_DStringFree(&name);
    Tcl_DStringFree(&rank);
    e.SetAttr(HighscoreEntry::AttrScore, score);
    e.SetAttr(HighscoreEntry::AttrYear, 2014);
    e.SetAttr(HighscoreEntry::AttrMoney, -123456);
    e.SetAttr(HighscoreEntry::AttrResidents, 1250);
    e.SetAttr(HighscoreEntry::AttrBuildings, 87);
    for (int k = 0; k < HighscoreEntry::NumKnowledges; k++) e.SetKnowledge(k, 100);
    return Ok(interp, table->Insert(e) ? "1" : "0");
}

// The engine's texts are Windows-1252 bytes, the scenario's UTF-8.
Tcl_Obj* FromEngine(const char* text)
{
    Tcl_DString ds;
    Tcl_ExternalToUtfDString(Tcl_GetEncoding(nullptr, "cp1252"), text ? text : "", -1, &ds);
    Tcl_Obj* o = Tcl_NewStringObj(Tcl_DStringValue(&ds), -1);
    Tcl_DStringFree(&ds);
    return o;
}

int CmdAfterLoad(ClientData, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[])
{
    Hook& h = TheHook();
    if (objc == 2) {
        h.afterLoad = Tcl_GetString(objv[1]);
        h.afterLoadArmed = true;
        h.afterLoadPumps = h.afterLoadPresents = h.afterLoadEvents = 0;
        h.afterLoadState.clear();
        return TCL_OK;
    }
    if (objc != 1) return Error(interp, "usage: afterload ?SCRIPT?");
    return Ok(interp, std::to_string(h.afterLoadPumps) + " " + std::to_string(h.afterLoadPresents) + " " +
                          std::to_string(h.afterLoadEvents) + " {" + h.afterLoadState + "}");
}

int CmdTickerLines(ClientData, Tcl_Interp* interp, int objc, Tcl_Obj* const[])
{
    if (objc != 1) return Error(interp, "usage: tickerlines");
    Tcl_Obj* out = Tcl_NewListObj(0, nullptr);
    if (Ticker::HasInstance()) {
        // The waiting messages are laid out after the lines shown.
        const Ticker* t = Ticker::Instance();
        for (int i = 0; i < t->GetNumLines(); i++) {
            Tcl_ListObjAppendElement(nullptr, out, FromEngine(t->GetLine(i).text.Get()));
        }
        for (int i = 0; i < t->GetNumWaitingMessages(); i++) {
            Tcl_ListObjAppendElement(nullptr, out, FromEngine(t->GetWaitingMessage(i).text.Get()));
        }
    }
    Tcl_SetObjResult(interp, out);
    return TCL_OK;
}

int CmdEvents(ClientData, Tcl_Interp* interp, int objc, Tcl_Obj* const[])
{
    if (objc != 1) return Error(interp, "usage: events");
    if (!EventManager::HasInstance()) return Error(interp, "no event manager");
    EventManager* em = EventManager::Instance();
    Tcl_Obj* out = Tcl_NewListObj(0, nullptr);
    for (int i = 0; i < em->GetNumEvents(); i++) {
        Tcl_ListObjAppendElement(nullptr, out, FromEngine(em->GetEvent(i).GetName().Get()));
    }
    Tcl_SetObjResult(interp, out);
    return TCL_OK;
}

int CmdNarrations(ClientData, Tcl_Interp* interp, int objc, Tcl_Obj* const[])
{
    if (objc != 1) return Error(interp, "usage: narrations");
    if (!EventManager::HasInstance()) return Error(interp, "no event manager");
    EventManager* em = EventManager::Instance();
    Tcl_Obj* out = Tcl_NewListObj(0, nullptr);
    for (int i = 0; i < em->GetNumEvents(); i++) {
        const Event& e = em->GetEvent(i);
        const struct {
            const char* kind;
            const xArray<Event::Action>& list;
        } lists[] = {{"pre", e.GetPreActions()}, {"positive", e.GetPositiveActions()},
                     {"negative", e.GetNegativeActions()}};
        for (const auto& l : lists) {
            // As the player composes a message: the list's last picture
            // and text.
            const char* portrait = "";
            const char* text = "";
            for (int a = 0; a < l.list.Size(); a++) {
                const Event::Action& act = l.list[a];
                const char* arg = act.argument.Get() ? act.argument.Get() : "";
                if (Event::Action::Picture == act.type) portrait = arg;
                if (Event::Action::Text == act.type) text = arg;
            }
            if (!text[0]) continue;
            Tcl_Obj* one = Tcl_NewListObj(0, nullptr);
            Tcl_ListObjAppendElement(nullptr, one, FromEngine(e.GetName().Get()));
            Tcl_ListObjAppendElement(nullptr, one, Tcl_NewStringObj(l.kind, -1));
            Tcl_ListObjAppendElement(nullptr, one, Tcl_NewStringObj(portrait, -1));
            Tcl_ListObjAppendElement(nullptr, one, FromEngine(text));
            Tcl_ListObjAppendElement(nullptr, out, one);
        }
    }
    Tcl_SetObjResult(interp, out);
    return TCL_OK;
}

int CmdNarrate(ClientData, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[])
{
    if (objc != 3) return Error(interp, "usage: narrate PORTRAIT TEXT");
    if (!xGuiServer::HasInstance()) return Error(interp, "no GUI server");
    // The level's own narration steps aside, as it does for a page: it is
    // shown again 3 s of game time later (never while the game stands).
    if (EventManager::HasInstance()) EventManager::Instance()->GetPlayer().StopNarration();
    xGuiWidget* widget = xGuiServer::Instance()->NewWindow("xnarratorwindow", false);
    NarratorView* view = dynamic_cast<NarratorView*>(widget);
    if (!view) return Error(interp, "no narrator window");
    Tcl_DString text;
    Tcl_UtfToExternalDString(Tcl_GetEncoding(nullptr, "cp1252"), Tcl_GetString(objv[2]), -1, &text);
    view->SetPortrait(xString(Tcl_GetString(objv[1])));
    view->SetText(xString(Tcl_DStringValue(&text)));
    Tcl_DStringFree(&text);
    widget->Show();
    return Ok(interp, widget->GetFullName().Get());
}

int CmdStatusWindow(ClientData, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[])
{
    if (objc != 2) return Error(interp, "usage: statuswindow BUILDING");
    if (!xGuiServer::HasInstance() || !FeedbackManager::HasInstance()) return Error(interp, "no game");
    xRoot* o = xKernelServer::Instance()->Lookup(Tcl_GetString(objv[1]));
    if (!o || !o->IsA("building")) return Error(interp, "no building " + std::string(Tcl_GetString(objv[1])));
    Building* b = static_cast<Building*>(o);
    // The window a left click opens, also on a building that holds a task
    // (whose click opens the task's page instead).
    const char* cls = FeedbackManager::Instance()->StatusWindowClass(b);
    if (!cls) return Error(interp, "no status window for " + std::string(b->GetName()));
    xGuiWidget* w = xGuiServer::Instance()->NewWindow(cls, false);
    BuildingView* view = dynamic_cast<BuildingView*>(w);
    if (!view) return Error(interp, "no building view of class " + std::string(cls));
    view->SetBuilding(b);
    w->Show();
    return Ok(interp, w->GetFullName().Get());
}

int CmdTextLog(ClientData, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[])
{
    const std::string how = objc == 2 ? Tcl_GetString(objv[1]) : "";
    if (how != "on" && how != "hide" && how != "off") return Error(interp, "usage: textlog on|hide|off");
    if (!xGuiServer::HasInstance()) return Error(interp, "no GUI server");
    xGuiServer::Instance()->SetTextLog(how != "off", how == "hide");
    return TCL_OK;
}

int CmdTexts(ClientData, Tcl_Interp* interp, int objc, Tcl_Obj* const[])
{
    if (objc != 1) return Error(interp, "usage: texts");
    if (!xGuiServer::HasInstance()) return Error(interp, "no GUI server");
    int w, h;
    WindowSize(w, h);
    Tcl_Obj* out = Tcl_NewListObj(0, nullptr);
    auto rect = [&](const xGuiRect& r) {
        Tcl_Obj* o = Tcl_NewListObj(0, nullptr);
        for (float v : {r.left * w, r.top * h, r.right * w, r.bottom * h}) {
            Tcl_ListObjAppendElement(nullptr, o, Tcl_NewIntObj((int)std::lround(v)));
        }
        return o;
    };
    for (const xGuiServer::DrawnText& t : xGuiServer::Instance()->GetTextLog()) {
        Tcl_Obj* one = Tcl_NewListObj(0, nullptr);
        Tcl_ListObjAppendElement(nullptr, one, Tcl_NewStringObj(t.widget.Get() ? t.widget.Get() : "", -1));
        // The engine's texts are Windows-1252 bytes.
        Tcl_DString ds;
        Tcl_ExternalToUtfDString(Tcl_GetEncoding(nullptr, "cp1252"), t.text.Get() ? t.text.Get() : "", -1, &ds);
        Tcl_ListObjAppendElement(nullptr, one, Tcl_NewStringObj(Tcl_DStringValue(&ds), -1));
        Tcl_DStringFree(&ds);
        Tcl_ListObjAppendElement(nullptr, one, rect(t.rect));
        Tcl_ListObjAppendElement(nullptr, one, rect(t.extent));
        Tcl_ListObjAppendElement(nullptr, one, Tcl_NewDoubleObj(t.fontPixels));
        Tcl_ListObjAppendElement(nullptr, one, Tcl_NewIntObj(t.bold ? 1 : 0));
        Tcl_ListObjAppendElement(nullptr, one, Tcl_NewIntObj(t.flags));
        Tcl_ListObjAppendElement(nullptr, out, one);
    }
    Tcl_SetObjResult(interp, out);
    return TCL_OK;
}

int CmdGrab(ClientData, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[])
{
    if (objc != 2 && objc != 3) return Error(interp, "usage: grab NAME ?PNG?");
    TheHook().pendingGrab = Tcl_GetString(objv[1]);
    TheHook().pendingGrabPng = objc == 3 ? Tcl_GetString(objv[2]) : "";
    return TCL_OK;
}

// The WCAG 2 relative luminance of an sRGB pixel.
double Luminance(const unsigned char* p)
{
    double c[3];
    for (int i = 0; i < 3; i++) {
        const double v = p[i] / 255.0;
        c[i] = v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    }
    return 0.2126 * c[0] + 0.7152 * c[1] + 0.0722 * c[2];
}

// The text's pixels are those that differ between the frame with it and
// the frame without it. Their edges are blended with what lies behind, and
// small glyphs have few pixels of full ink, so the tenth that differs most
// stands for the ink; the medians of their luminance in both frames give
// the contrast.
int CmdContrast(ClientData, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[])
{
    int r[4];
    const char* usage = "usage: contrast A B LEFT TOP RIGHT BOTTOM ?-still C? ?-outline?";
    if (objc < 7) return Error(interp, usage);
    for (int i = 0; i < 4; i++) {
        if (GetInt(interp, objv[3 + i], r[i]) != TCL_OK) return TCL_ERROR;
    }
    const char* still = nullptr;
    bool outline = false;
    for (int i = 7; i < objc; i++) {
        const char* o = Tcl_GetString(objv[i]);
        if (!strcmp(o, "-still") && i + 1 < objc) still = Tcl_GetString(objv[++i]);
        else if (!strcmp(o, "-outline")) outline = true;
        else return Error(interp, usage);
    }
    Hook& h = TheHook();
    auto a = h.grabs.find(Tcl_GetString(objv[1])), b = h.grabs.find(Tcl_GetString(objv[2]));
    auto c = still ? h.grabs.find(still) : h.grabs.end();
    if (a == h.grabs.end() || b == h.grabs.end() || (still && c == h.grabs.end())) return Error(interp, "no such grab");
    const Hook::Image &A = a->second, &B = b->second;
    if (A.w != B.w || A.h != B.h || (still && (c->second.w != A.w || c->second.h != A.h))) {
        return Error(interp, "the grabs differ in size");
    }
    struct Px {
        int d;
        double la, lb;
    };
    auto differ = [](const unsigned char* p, const unsigned char* q) {
        int d = 0;
        for (int i = 0; i < 3; i++) d = std::max(d, std::abs((int)p[i] - (int)q[i]));
        return d;
    };
    std::vector<Px> px;
    int moving = 0;
    for (int y = std::max(0, r[1]); y < std::min(A.h, r[3]); y++) {
        for (int x = std::max(0, r[0]); x < std::min(A.w, r[2]); x++) {
            const size_t at = ((size_t)y * A.w + x) * 3;
            const unsigned char* p = &A.rgb[at];
            const unsigned char* q = &B.rgb[at];
            const int d = differ(p, q);
            if (d < 3) continue;
            if (still && differ(q, &c->second.rgb[at]) >= 3) {
                moving++;
                continue;
            }
            px.push_back({d, Luminance(p), Luminance(q)});
        }
    }
    char buf[64];
    if (px.empty()) {
        snprintf(buf, sizeof(buf), "1.0 0 %d", moving);
        return Ok(interp, buf);
    }
    const size_t n = std::max<size_t>(1, px.size() / 10);
    double l1, l2;
    if (outline) {
        // The ink and its outline are both the text's own pixels: the
        // lightest tenth against the darkest.
        std::vector<double> l;
        for (const Px& x : px) l.push_back(x.la);
        std::sort(l.begin(), l.end());
        l1 = l[l.size() - 1 - n / 2];
        l2 = l[n / 2];
    } else {
        std::sort(px.begin(), px.end(), [](const Px& x, const Px& y) { return x.d > y.d; });
        std::vector<double> la, lb;
        for (size_t i = 0; i < n; i++) {
            la.push_back(px[i].la);
            lb.push_back(px[i].lb);
        }
        std::nth_element(la.begin(), la.begin() + n / 2, la.end());
        std::nth_element(lb.begin(), lb.begin() + n / 2, lb.end());
        l1 = la[n / 2];
        l2 = lb[n / 2];
    }
    const double ratio = (std::max(l1, l2) + 0.05) / (std::min(l1, l2) + 0.05);
    snprintf(buf, sizeof(buf), "%.2f %d %d", ratio, (int)px.size(), moving);
    return Ok(interp, buf);
}

// The presented image, as the game's own screenshot saves it (a BMP of the
// frame it presented last), turned into a PNG.
void SaveShot(const std::string& path, Hook::Image* keep = nullptr)
{
    const std::string bmp = path + ".bmp";
    int w = 0, h = 0, n = 0;
    unsigned char* pixels = nullptr;
    if (xGfxServer2::HasInstance() && xGfxServer2::Instance()->Screenshot(bmp.c_str())) {
        pixels = stbi_load(bmp.c_str(), &w, &h, &n, 3);
    }
    remove(bmp.c_str());
    if (keep && pixels) {
        keep->w = w;
        keep->h = h;
        keep->rgb.assign(pixels, pixels + (size_t)w * h * 3);
    }
    if (path.size() > 4 && path.compare(path.size() - 4, 4, ".bmp") == 0) {
        // A grab that asks for no picture is only kept.
    } else if (!pixels || !stbi_write_png(path.c_str(), w, h, 3, pixels, w * 3)) {
        fprintf(stderr, "e2e: could not write %s\n", path.c_str());
    } else {
        printf("e2e: screenshot %s\n", path.c_str());
    }
    stbi_image_free(pixels);
}

const char* const kPrelude =
    "proc frames {{n 1}} { for {set i 0} {$i < $n} {incr i} { yield } }\n"
    "namespace eval e2e {}\n";

void Start()
{
    Hook& h = TheHook();
    h.started = true;
    const char* scenario = getenv("X_E2E_SCENARIO");
    if (!scenario || !*scenario) {
        h.finished = true;
        return;
    }
    h.interp = Tcl_CreateInterp();
    struct {
        const char* name;
        Tcl_ObjCmdProc* proc;
    } const cmds[] = {
        {"game", CmdGame},         {"mouse", CmdMouse},       {"button", CmdButton},
        {"key", CmdKey},           {"text", CmdText},         {"centre", CmdCentre}, {"rect", CmdCentre},
        {"tilepixel", CmdTilePixel}, {"terrainsize", CmdTerrainSize}, {"tilefree", CmdTileFree},
        {"placement", CmdPlacement}, {"shot", CmdShot}, {"snapshot", CmdSnapshot},
        {"cheated", CmdCheated},   {"readback", CmdReadback}, {"bareframes", CmdBareFrames},
        {"made", CmdMade},         {"ticker", CmdTicker},     {"paused", CmdPaused},
        {"emptyframes", CmdEmptyFrames}, {"cputime", CmdCpuTime}, {"samples", CmdSamples},
        {"textlog", CmdTextLog},   {"texts", CmdTexts},       {"grab", CmdGrab},     {"contrast", CmdContrast},
        {"mangle", CmdMangle},     {"highscore", CmdHighscore}, {"drawintowindow", CmdDrawIntoWindow},
        {"events", CmdEvents}, {"narrations", CmdNarrations}, {"narrate", CmdNarrate},
        {"deliver", CmdDeliver}, {"statuswindow", CmdStatusWindow},
        {"windows", CmdWindows},   {"afterload", CmdAfterLoad}, {"tickerlines", CmdTickerLines},
    };
    for (const auto& c : cmds) Tcl_CreateObjCommand(h.interp, c.name, c.proc, nullptr, nullptr);
    Tcl_SetVar(h.interp, "scenario", scenario, TCL_GLOBAL_ONLY);
    if (Tcl_Eval(h.interp, kPrelude) != TCL_OK ||
        Tcl_Eval(h.interp, "coroutine e2e::run apply {{} { uplevel #0 [list source $::scenario]; return done }}") !=
            TCL_OK) {
        Fail(Tcl_GetVar(h.interp, "errorInfo", TCL_GLOBAL_ONLY));
    }
    if (!strcmp("done", Tcl_GetStringResult(h.interp))) h.finished = true;
}

void Resume()
{
    Hook& h = TheHook();
    if (Tcl_Eval(h.interp, "e2e::run") != TCL_OK) Fail(Tcl_GetVar(h.interp, "errorInfo", TCL_GLOBAL_ONLY));
    if (!strcmp("done", Tcl_GetStringResult(h.interp))) {
        h.finished = true;
        printf("e2e: the scenario ended\n");
        fflush(stdout);
    }
}

} // namespace

extern "C" void SDL_GL_SwapWindow(SDL_Window* window)
{
    typedef void (*SwapFunc)(SDL_Window*);
    static SwapFunc real = (SwapFunc)dlsym(RTLD_NEXT, "SDL_GL_SwapWindow");
    Hook& h = TheHook();
    h.window = window;
    HookFrames();
    // The first frame after a load returned goes to the screen now: what
    // the "afterload" script makes here comes while it is presented.
    if (InLoadStretch()) {
        RunAfterLoad(h.afterLoadPresents);
        const int state = ScholixServer::Instance()->GetState();
        if (ScholixServer::Loading != state) {
            const char* name = ScholixServer::StateToString(state);
            h.afterLoadState = name ? name : "?";
            h.afterLoadArmed = false;
        }
    }
    real(window);
    NoteWindows();
    if (h.running) return;
    h.loadingShown = ScholixServer::HasInstance() && ScholixServer::Loading == ScholixServer::Instance()->GetState();
    if (!h.pendingShot.empty()) {
        SaveShot(h.pendingShot);
        h.pendingShot.clear();
    }
    if (!h.pendingGrab.empty()) {
        const char* dir = getenv("X_E2E_DIR");
        std::string path = h.pendingGrabPng;
        if (path.empty()) path = std::string(dir && *dir ? dir : "/tmp") + "/grab.bmp";
        SaveShot(path, &h.grabs[h.pendingGrab]);
        h.pendingGrab.clear();
    }
    // While a loading screen shows, the player's input arrives during the
    // load: what waits goes first, and what the scenario makes now follows
    // at once.
    h.pushNow = h.loadingShown;
    if (h.pushNow) PushLater();
    h.running = true;
    if (!h.started) {
        Start();
    } else if (!h.finished) {
        Resume();
    }
    h.running = false;
    h.pushNow = false;
}

// Each pump of the window's events in the stretch after a load begins
// with the "afterload" script's input.
extern "C" int SDL_PollEvent(SDL_Event* event)
{
    typedef int (*PollFunc)(SDL_Event*);
    static PollFunc real = (PollFunc)dlsym(RTLD_NEXT, "SDL_PollEvent");
    Hook& h = TheHook();
    if (h.newPump && InLoadStretch()) RunAfterLoad(h.afterLoadPumps);
    const int got = real(event);
    h.newPump = 0 == got;
    return got;
}
