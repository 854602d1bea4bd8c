#ifndef X_GUISKIN_H
#define X_GUISKIN_H
//------------------------------------------------------------------------------
//  xGuiSkin (class "xguiskin"): the look of the GUI: a table of named
//  brushes (texture, pixel rectangle, colour), the texture name prefix and
//  postfix applied to brushes as they are added, eight colours, a window
//  border, three font names and the GUI's one sound, "ButtonClick". Skins
//  live below the GUI server's skins folder and are filled by scripts.
//
//  Brush records are allocated one by one and never move while they exist;
//  BeginBrushes destroys them and raises the skin's generation, so brushes
//  that had resolved into the old table resolve again.
//------------------------------------------------------------------------------
#include "kernel/xroot.h"
#include "kernel/xref.h"
#include "mathlib/vector.h"
#include "util/xarray.h"
#include "util/xstring.h"

class xGuiResource;
class xSound3;

class xGuiSkin : public xRoot {
public:
    enum Sound {
        ButtonClick = 0,
        NumSounds,
        InvalidSound = 2,
    };

    xGuiSkin();
    virtual ~xGuiSkin();

    // Exact, case-sensitive, first match; null when none.
    xGuiResource* FindBrush(const char* name) const;
    // Both refuse (false, logged) a name already in the table.
    bool AddBrush(const char* name, const char* texName, float u, float v, float w, float h, const vector4& color);
    bool AddDynamicBrush(const char* name, int width, int height);
    void BeginBrushes();
    void EndBrushes() {}
    int GetNumBrushes() const { return this->brushes.Size(); }
    xGuiResource* GetBrushAt(int i) const { return this->brushes[i]; }
    // Raised by BeginBrushes.
    unsigned GetGeneration() const { return this->generation; }
    // Raised by every change of any skin's brushes and of the skins the
    // GUI server uses: a brush name that did not resolve is tried again.
    static unsigned GetEpoch() { return epoch; }
    static void BumpEpoch() { epoch++; }
    // Unloads the textures of brushes not drawn since the last call and
    // clears the marks.
    void UnloadUntouchedBrushes();

    // "ButtonClick" is the one sound; anything else is InvalidSound.
    static Sound StringToSound(const char* name);
    void SetSoundFile(Sound s, const char* file);
    const char* GetSoundFile(Sound s) const;
    // The sound object, created and loaded on the first request; null
    // without a file name, without an audio back end or when the file does
    // not load (logged).
    xSound3* GetSound(Sound s);

    void SetTexturePrefix(const char* s) { this->texturePrefix = s; }
    const char* GetTexturePrefix() const { return this->texturePrefix.Get(); }
    void SetTexturePostfix(const char* s) { this->texturePostfix = s; }
    const char* GetTexturePostfix() const { return this->texturePostfix.Get(); }

    enum Color {
        ActiveWindowColor,
        InactiveWindowColor,
        TitleTextColor,
        ButtonTextColor,
        LabelTextColor,
        EntryTextColor,
        TextColor,
        MenuTextColor,
        NumColors,
    };
    void SetColor(Color c, const vector4& v) { this->colors[c] = v; }
    const vector4& GetColor(Color c) const { return this->colors[c]; }
    const vector4& GetActiveWindowColor() const { return this->colors[ActiveWindowColor]; }
    const vector4& GetInactiveWindowColor() const { return this->colors[InactiveWindowColor]; }
    void SetWindowBorder(const vector4& b) { this->windowBorder = b; }
    const vector4& GetWindowBorder() const { return this->windowBorder; }
    void SetWindowFont(const char* s) { this->windowFont = s; }
    const char* GetWindowFont() const { return this->windowFont.Get(); }
    void SetButtonFont(const char* s) { this->buttonFont = s; }
    const char* GetButtonFont() const { return this->buttonFont.Get(); }
    void SetLabelFont(const char* s) { this->labelFont = s; }
    const char* GetLabelFont() const { return this->labelFont.Get(); }

private:
    void ClearBrushes();

    static unsigned epoch;
    // Records by pointer: their addresses stay while the table grows.
    xArray<xGuiResource*> brushes;
    unsigned generation;
    xString texturePrefix;
    xString texturePostfix;
    vector4 colors[NumColors];
    vector4 windowBorder;
    xString windowFont;
    xString buttonFont;
    xString labelFont;
    xString soundFiles[NumSounds];
    xRef<xSound3> sounds[NumSounds];
};

#endif
