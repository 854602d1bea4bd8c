#ifndef X_FONT2_H
#define X_FONT2_H
//------------------------------------------------------------------------------
//  xFontDesc: what a font looks like (height in pixels before scaling,
//  weight 0..4, italic, underline, antialiasing, type face, and a font file
//  to make available while the font is loaded).
//
//  xFont2: the font resource; it holds a description, set before loading,
//  that the device font turns into glyphs. The base loads without doing
//  anything.
//------------------------------------------------------------------------------
#include "resource/xresource.h"
#include "util/xstring.h"

class xFontDesc {
public:
    xFontDesc() : height(10), weight(2), italic(false), underline(false), antiAliased(true), typeFace("Arial") {}

    void SetHeight(int h) { this->height = h; }
    int GetHeight() const { return this->height; }
    void SetWeight(int w) { this->weight = w; }
    int GetWeight() const { return this->weight; }
    void SetItalic(bool b) { this->italic = b; }
    bool GetItalic() const { return this->italic; }
    void SetUnderline(bool b) { this->underline = b; }
    bool GetUnderline() const { return this->underline; }
    void SetAntiAliased(bool b) { this->antiAliased = b; }
    bool GetAntiAliased() const { return this->antiAliased; }
    void SetTypeFace(const char* name)
    {
        x_assert(name);
        if (this->typeFace != name) this->typeFace = name;
    }
    const char* GetTypeFace() const { return this->typeFace.Get(); }
    void SetFontFile(const char* name) { this->fontFile = name; }
    // Null when no file is named.
    const char* GetFontFile() const { return this->fontFile.IsEmpty() ? 0 : this->fontFile.Get(); }

private:
    int height;
    int weight;
    bool italic;
    bool underline;
    bool antiAliased;
    xString typeFace;
    xString fontFile;
};

class xFont2 : public xResource {
public:
    xFont2();
    virtual ~xFont2();
    void SetFontDesc(const xFontDesc& desc) { this->fontDesc = desc; }
    const xFontDesc& GetFontDesc() const { return this->fontDesc; }

private:
    xFontDesc fontDesc;
};

#endif
