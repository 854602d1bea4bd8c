#ifndef X_GUISERVER_H
#define X_GUISERVER_H
//------------------------------------------------------------------------------
//  xGuiServer (class "xguiserver", at "/sys/servers/gui"): owns the GUI:
//  the GUI root object below which every window lives, the current root
//  window, the GUI clock, the mouse position, the reference display size
//  and the colour everything drawn is modulated with.
//
//  The render path's GUI pass calls Render once per frame inside its scene
//  and shader pass; the application calls Trigger before. Without a root
//  window both do nothing, and Open leaves none set.
//
//  Windows live below the root window in z-order (NewWindow,
//  FindWindowByClass); widgets post GUI events to the registered listeners
//  (PutEvent). Trigger releases dismissed windows, takes the mouse position
//  from the frame's window mouse events and runs the windows' per-frame
//  work.
//
//  Trigger routes the frame's mouse and key events of the window mouse and
//  the keyboard into the root window (and the drag box), consumed or not.
//
//  Skins (xGuiSkin) hold the brushes widgets draw; after every rendered
//  frame the current skin gives back the textures nobody drew.
//
//  Without a graphics server the GUI is headless: Open makes no fonts,
//  and nothing is drawn, while windows, events, window logic and input
//  routing work as with one. The tooltip is kept as this frame's text and
//  colour.
//------------------------------------------------------------------------------
#include "kernel/xroot.h"
#include "kernel/xref.h"
#include "mathlib/vector.h"
#include "mathlib/vector2.h"
#include "gui/xguiwindow.h"
#include "gui/xguiskin.h"
#include "gfx2/xdynamicmesh.h"
#include "util/xarray.h"
#include "util/xstring.h"
#include <vector>

struct xGuiEvent;
class xGuiBrush;
class xGuiTextLabel;
class xInputEvent;
class xShader2;
class xTexture2;

class xGuiServer : public xRoot {
public:
    xGuiServer();
    virtual ~xGuiServer();
    static xGuiServer* Instance();
    static bool HasInstance() { return nullptr != Singleton; }

    // Routes the frame's input into the root window and runs its per-frame
    // work.
    virtual void Trigger();
    // Draws the visible windows with the graphics server's current settings.
    virtual void Render();

    // Creates the GUI root object when its path names none; no root window
    // afterwards.
    bool Open();
    void Close();
    bool IsOpen() const { return this->isOpen; }

    // Creates a font resource of the graphics server under `fontName`
    // (nothing headless); widgets find it by name.
    void AddSystemFont(const char* fontName, const char* typeFace, int height, bool bold, bool italic,
                       bool underline);
    void AddCustomFont(const char* fontName, const char* fontFile, const char* typeFace, int height, bool bold,
                       bool italic, bool underline);

    // Skins live below "/sys/share/rsrc/skins". A name already there is
    // refused (logged, null).
    xGuiSkin* NewSkin(const char* name);
    void SetSkin(xGuiSkin* skin);
    xGuiSkin* GetSkin() const { return this->refSkin.get_unsafe(); }
    void SetSystemSkin(xGuiSkin* skin);
    xGuiSkin* GetSystemSkin() const { return this->refSystemSkin.get_unsafe(); }
    // Where a brush not in the current skin is looked up: the saved user
    // skin while the system GUI is on, else the system skin.
    xGuiSkin* GetFallbackSkin() const;
    // Swaps skin and root window as a pair between the user's and the
    // system GUI; the new root window is shown when it was hidden. Without
    // the skin to switch to it logs, changes nothing and returns false.
    bool ToggleSystemGui();
    bool IsSystemGuiActive() const { return this->systemGuiActive; }

    // Draws the brush over a screen rectangle; an empty or unknown brush
    // draws nothing.
    void DrawBrush(const xGuiRect& rect, xGuiBrush& brush);
    // The brush's size in screen units against the reference display size;
    // (0, 0) for a brush no skin knows.
    vector2 ComputeScreenSpaceBrushSize(const char* brushName);
    // Starts the current skin's sound of that index (nothing without an
    // audio server, a skin or a sound).
    void PlaySound(int soundIndex);

    // Runs a script command string with `who` as working object; false,
    // doing nothing, for an empty string. The script's result is dropped.
    bool RunCommand(xGuiWidget* who, const char* command);
    // Moves the rectangle, keeping its size, into 0..1 on both axes.
    static void MoveRectIntoScreen(xGuiRect& rect);
    // One pixel of the reference display in screen units.
    vector2 GetPixelSize() const;
    // The drag box gets mouse input after the root window and is drawn over
    // everything; null clears it.
    void SetDragBox(xGuiWidget* dragBox);
    xGuiWidget* GetDragBox() const { return this->refDragBox.get_unsafe(); }
    xGuiWindow* GetSystemRootWindow() const { return this->refSystemRootWindow.get_unsafe(); }

    void SetRootPath(const char* path);
    const char* GetRootPath() const;
    // The window child of the GUI root of that name becomes the root window
    // (shown when it was hidden); null clears it. A name that names no such
    // child is logged and the root window stays.
    void SetRootWindow(const char* name);
    xGuiWindow* FindRootWindow(const char* name);
    // The current root window's name, or null.
    const char* GetRootWindow() const;
    xGuiWindow* GetRootWindowPointer() const { return this->refRootWindow.get_unsafe(); }
    // The columns of the screen (0..1) that no opaque window covers in the
    // frame about to be drawn: windows of the root window that say they
    // are opaque, are shown at full alpha and fill the screen's height at
    // its left or right edge. False when none does (or nothing is drawn).
    bool GetUncoveredBand(float& left, float& right);

    // Creates a window of the class below the root window (below the GUI
    // root without one) under the name "window<n>", shows it when asked,
    // and brings it to the front with the focus (a background window goes
    // behind its siblings). The class must be registered.
    xGuiWidget* NewWindow(const char* className, bool show);
    // The first child of the root window whose class is or derives from the
    // named one, searching after `after` when given; null when none or
    // without a root window. The class must be registered.
    xGuiWidget* FindWindowByClass(const char* className, xGuiWidget* after);
    // Releases every such child, first to last.
    void ReleaseWindowsOfClass(const char* className);

    void SetTime(double t) { this->time = t; }
    double GetTime() const { return this->time; }
    // Left presses routed so far; a window notes the count when it is shown.
    uint GetPressCount() const { return this->pressCount; }
    // Whether the left press being routed is the second press of a double
    // click whose first press came before the window was shown (the window
    // noted `shownAtPress`). Such a press is meant for what lay under the
    // mouse before: a double click on a building must not answer the page
    // its first click opened.
    bool IsPressBeforeShow(uint shownAtPress) const;
    // Two left presses less than this many seconds of the time server's
    // clock apart and at most this many reference pixels apart on each axis
    // make one double click for that rule: slower and looser than the
    // widgets' own double click, as a pupil's double click often is.
    static constexpr double DoubleClickSpan = 0.5;
    static constexpr float DoubleClickPixels = 4.0f;
    void SetDisplaySize(const vector2& size) { this->displaySize = size; }
    const vector2& GetDisplaySize() const { return this->displaySize; }
    // Screen space: 0..1 of the display, origin top left, y down.
    const vector2& GetMousePos() const { return this->curMousePos; }
    void SetMousePos(const vector2& pos) { this->curMousePos = pos; }
    void SetGlobalColor(const vector4& c) { this->globalColor = c; }
    const vector4& GetGlobalColor() const { return this->globalColor; }
    double GetToolTipDelay() const { return this->toolTipDelay; }
    double GetToolTipFadeInTime() const { return this->toolTipFadeInTime; }
    // Asks for the tooltip in this frame; a Render in which nobody asked
    // hides it. The text label "Tooltip" below the GUI root shows it: the
    // first request finds (and hides) it, later ones set its text and
    // colour and show it. Its state is kept without one too.
    void ShowToolTip(const char* text, const vector4& color);
    bool IsToolTipShown() const { return this->toolTipShown; }
    const char* GetToolTipText() const { return this->toolTipText.Get(); }
    const vector4& GetToolTipColor() const { return this->toolTipColor; }
    // Whether the mouse is over the GUI: a modal top-most window takes it
    // all, else any shown child of the root window that is not a
    // background window and holds the mouse position. False without a root
    // window.
    bool IsMouseOverGui() const;

    // Drawing, for widgets while Render runs. Quads of one texture and
    // nearly one colour (0.001 apart at most) go out in one draw call;
    // another texture, a visibly different colour, a full buffer or text
    // flushes the pending quads first. The colour is modulated by the
    // global colour. Headless, nothing is drawn.
    void DrawTexture(const xGuiRect& rect, const xGuiRect& uv, const vector4& color, xTexture2* texture);
    // Text at once in the current font; its alpha is modulated by the
    // global colour's alpha only.
    void DrawText(const char* text, const vector4& color, const xGuiRect& rect, int flags);
    // Draws the quads queued so far, for a widget that draws on its own
    // next (lines): what it draws must land over them.
    void FlushQuads()
    {
        if (this->Drawing()) this->Flush();
    }
    // The texts the last Render drew, kept while the log is on, for checks
    // of what a player can read: the widget that drew each, its colour, its
    // rectangle and the box its glyphs take (display fractions; for a
    // wrapped text the box of its lines), the font's pixel height and
    // weight; where any glyph shows, the box its glyphs' pixels cover as
    // drawn (the face's accents and descenders included) and the rectangle
    // that clips them. With texts hidden they are logged as usual but not
    // drawn, so a frame shows what lies behind them.
    struct DrawnText {
        xString widget;
        xString text;
        vector4 color;
        xGuiRect rect;
        xGuiRect extent;
        int flags;
        float fontPixels;
        bool bold;
        bool inked = false;
        xGuiRect ink;
        xGuiRect clip;
    };
    void SetTextLog(bool on, bool hideTexts)
    {
        this->textLogOn = on;
        this->textsHidden = on && hideTexts;
    }
    const std::vector<DrawnText>& GetTextLog() const { return this->textLog; }
    // The widget whose Render runs, for the text log.
    void SetRenderingWidget(xGuiWidget* w) { this->renderingWidget = w; }
    xGuiWidget* GetRenderingWidget() const { return this->renderingWidget; }
    // Quads queued and batches drawn by the last Render (text not counted).
    int GetFrameQuads() const { return this->frameQuads; }
    int GetFrameFlushes() const { return this->frameFlushes; }
    // Screen position (0..1, y down) to a view-space point just beyond the
    // near plane, in front of the scene.
    static vector3 ScreenToView(const vector2& p);

    // GUI event listeners, in registration order; a widget is registered
    // once. An unregistered or dead listener's entry stays cleared until
    // the next Trigger.
    void RegisterEventListener(xGuiWidget* w);
    void UnregisterEventListener(xGuiWidget* w);
    // Hands the event to every listener registered when the delivery
    // started.
    void PutEvent(const xGuiEvent& event);

private:
    static xGuiServer* Singleton;

    xRoot* WindowParent();
    void RunProc(const char* name);
    void Route(const xInputEvent& e);
    xClass* WindowClassOf(const char* className);
    bool Drawing() const { return nullptr != this->vertexPointer; }
    void LoadShader();
    void Flush();
    // Hides the tooltip when no widget asked for it in this frame.
    void EndToolTipFrame();
    void LogText(const char* text, const vector4& color, const xGuiRect& rect, int flags);

    xAutoRef<xRoot> refGui;
    xAutoRef<xRoot> refInputServer;
    xAutoRef<xRoot> refScriptServer;
    xRef<xGuiWindow> refRootWindow;
    xRef<xRoot> refSkins;
    xRef<xGuiWidget> refDragBox;
    xRef<xGuiTextLabel> refToolTip;
    xRef<xGuiWindow> refSystemRootWindow;
    xRef<xGuiSkin> refSkin;
    xRef<xGuiSkin> refSystemSkin;
    xRef<xGuiWindow> refUserRootWindow;
    xRef<xGuiSkin> refUserSkin;
    bool systemGuiActive;
    int uniqueId;
    bool isOpen;
    vector2 curMousePos;
    double time;
    uint pressCount = 0;
    double pressTime = 0.0;
    double previousPressTime = 0.0;
    vector2 pressPos;
    vector2 previousPressPos;
    vector4 globalColor;
    double toolTipFadeInTime;
    double toolTipDelay;
    bool toolTipSet;
    bool toolTipShown;
    xString toolTipText;
    vector4 toolTipColor;
    xArray<xRef<xGuiWidget>> eventListeners;
    vector2 displaySize;

    xDynamicMesh dynMesh;
    xRef<xShader2> refShader;
    xTexture2* curTexture;
    vector4 curColor;
    int maxVertices;
    // Set only between a pass's mesh Begin and End: drawing outside Render
    // (or headless) is dropped.
    float* vertexPointer;
    int numVertices;
    int frameQuads;
    int frameFlushes;
    bool textLogOn = false;
    bool textsHidden = false;
    std::vector<DrawnText> textLog;
    xGuiWidget* renderingWidget = nullptr;
};

#endif
