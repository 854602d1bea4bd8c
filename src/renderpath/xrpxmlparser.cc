//------------------------------------------------------------------------------
//  xRpXmlParser: the render path file into the render path's records.
//
//  The file is a plain file on disk (TinyXML loads it from the expanded
//  path), not an archive member: render paths are edited in place while the
//  game is developed. Faults in it are fatal: the game cannot draw without
//  it.
//------------------------------------------------------------------------------
#include "renderpath/xrenderpath2.h"
#include "gfx2/xgfxserver2.h"
#include "variable/xvariableserver.h"
#include "kernel/xkernelserver.h"
#include "kernel/xfileserver2.h"
#include <tinyxml.h>
#include <cstdlib>
#include <string>
#include <new>

namespace {

// A missing attribute reads as an empty string, never null, so callers can assign it directly.
const char* StrAttr(TiXmlElement* elm, const char* name)
{
    const char* s = elm->Attribute(name);
    return s ? s : "";
}

// "true", "True", "on", "On", "yes", "Yes" are true, any other text false;
// an absent or empty attribute gives the default.
bool BoolAttr(TiXmlElement* elm, const char* name, bool def)
{
    const char* s = elm->Attribute(name);
    // Matching is exact, so "TRUE" or "1" give false rather than the default.
    if (!s || !s[0]) return def;
    static const char* const yes[] = {"true", "True", "on", "On", "yes", "Yes"};
    for (const char* y : yes) {
        if (0 == strcmp(s, y)) return true;
    }
    return false;
}

int IntAttr(TiXmlElement* elm, const char* name, int def)
{
    int val = def;
    // An absent or non-numeric value gives the default.
    if (TIXML_SUCCESS != elm->QueryIntAttribute(name, &val)) return def;
    return val;
}

float FloatAttr(TiXmlElement* elm, const char* name, float def)
{
    double val = def;
    // Parsed as a double and narrowed to float; an absent or non-numeric value gives the default.
    if (TIXML_SUCCESS != elm->QueryDoubleAttribute(name, &val)) return def;
    return (float)val;
}

// Four numbers split at spaces only (runs of spaces are one separator, a
// tab is part of a number); more than four are ignored, fewer are fatal.
// An absent or empty attribute gives the default.
void Float4Attr(TiXmlElement* elm, const char* name, float out[4], const float def[4])
{
    // For example, "1 0.5  0 1" gives 1, 0.5, 0 and 1, while "1 2 3" is fatal.
    const char* s = elm->Attribute(name);
    for (int i = 0; i < 4; i++) out[i] = def[i];
    if (!s || !s[0]) return;
    std::string pieces[4];
    int num = 0;
    const char* p = s;
    while (*p && num < 4) {
        while (' ' == *p) p++;
        if (!*p) break;
        const char* start = p;
        while (*p && ' ' != *p) p++;
        pieces[num++].assign(start, (size_t)(p - start));
    }
    if (num < 4) {
        x_error("xRpXmlParser: attribute '%s' of element '%s' needs four numbers, not '%s'!", name, elm->Value(), s);
    }
    // atof reads each piece from its start, so a piece that is not a number gives 0 and trailing
    // text after a number is dropped.
    for (int i = 0; i < 4; i++) out[i] = (float)atof(pieces[i].c_str());
}

// The default for Float4 values whose attribute is absent or empty.
const float Zero4[4] = {0.0f, 0.0f, 0.0f, 0.0f};

} // namespace

xRpXmlParser::xRpXmlParser() : renderPath(nullptr), xmlDocument(nullptr)
{
}

xRpXmlParser::~xRpXmlParser()
{
    // Frees the document if CloseXml was never called.
    delete this->xmlDocument;
}

TiXmlElement* xRpXmlParser::RootElement() const
{
    x_assert(this->xmlDocument);
    // Only the first RenderPath element is read; a file without one trips the assert.
    TiXmlElement* root = this->xmlDocument->FirstChildElement("RenderPath");
    x_assert(root);
    return root;
}

bool xRpXmlParser::OpenXml()
{
    x_assert(this->renderPath);
    x_assert(!this->xmlDocument);
    xString path = xKernelServer::Instance()->GetFileServer()->ManglePath(this->renderPath->filename.Get());
    this->xmlDocument = new TiXmlDocument;
    // On a failed load the document is freed and set to null, so OpenXml can be called again.
    if (!this->xmlDocument->LoadFile(path.Get())) {
        delete this->xmlDocument;
        this->xmlDocument = nullptr;
        return false;
    }
    TiXmlElement* root = this->RootElement();
    // Only the root's attributes are read here; targets, variables and passes wait for ParseXml.
    this->renderPath->name = StrAttr(root, "name");
    this->renderPath->shaderPath = StrAttr(root, "shaderpath");
    return true;
}

void xRpXmlParser::CloseXml()
{
    x_assert(this->xmlDocument);
    delete this->xmlDocument;
    this->xmlDocument = nullptr;
}

bool xRpXmlParser::ParseXml()
{
    x_assert(this->renderPath);
    TiXmlElement* root = this->RootElement();
    // Unknown element names are ignored, and each known one is applied at once in file order, so
    // render targets get their textures while parsing and need the display mode to be set already.
    for (TiXmlElement* elm = root->FirstChildElement(); elm; elm = elm->NextSiblingElement()) {
        const char* what = elm->Value();
        if (0 == strcmp(what, "RenderTarget")) {
            this->ParseRenderTarget(elm);
        } else if (0 == strcmp(what, "Float")) {
            this->ParseGlobalVariable(elm, xVariable::Float);
        } else if (0 == strcmp(what, "Float4")) {
            // A Float4 element becomes a Vector4 variable.
            this->ParseGlobalVariable(elm, xVariable::Vector4);
        } else if (0 == strcmp(what, "Int")) {
            this->ParseGlobalVariable(elm, xVariable::Int);
        } else if (0 == strcmp(what, "Texture")) {
            this->ParseGlobalVariable(elm, xVariable::Object);
        } else if (0 == strcmp(what, "Pass")) {
            this->ParsePass(elm);
        }
    }
    // Always true; faults in the file end the program through x_error or an assert instead.
    return true;
}

void xRpXmlParser::ParseRenderTarget(TiXmlElement* elm)
{
    xRpRenderTarget rt;
    rt.name = StrAttr(elm, "name");
    // An absent format is as fatal as a wrong one.
    rt.format = xTexture2::StringToFormat(StrAttr(elm, "format"));
    // relSize only matters when width or height is missing or below 1; see CreateTexture.
    rt.relSize = FloatAttr(elm, "relSize", 1.0f);
    rt.width = IntAttr(elm, "width", 0);
    rt.height = IntAttr(elm, "height", 0);
    this->renderPath->AddRenderTarget(rt);
}

// A texture already loaded under that name is reused; a failed load releases the texture and is
// fatal.
xTexture2* xRpXmlParser::LoadTexture(const char* file)
{
    xTexture2* tex = xGfxServer2::Instance()->NewTexture(file);
    x_assert(tex);
    if (!tex->IsLoaded()) {
        tex->SetFilename(file);
        if (!tex->Load()) {
            tex->Release();
            x_error("xRpXmlParser::ParseGlobalVariable(): could not load texture '%s'!", file);
        }
    }
    return tex;
}

void xRpXmlParser::ParseGlobalVariable(TiXmlElement* elm, xVariable::Type type)
{
    const char* varName = StrAttr(elm, "name");
    xVariable::Handle h = xVariableServer::Instance()->GetVariableHandleByName(varName);
    // Missing or unreadable values fall back to 0 for Int and Float and to four zeros for Float4.
    switch (type) {
    case xVariable::Int:
        this->renderPath->AddVariable(xVariable(h, IntAttr(elm, "value", 0)));
        break;
    case xVariable::Float:
        this->renderPath->AddVariable(xVariable(h, FloatAttr(elm, "value", 0.0f)));
        break;
    case xVariable::Vector4: {
        float f[4];
        Float4Attr(elm, "value", f, Zero4);
        this->renderPath->AddVariable(xVariable(h, vector4(f[0], f[1], f[2], f[3])));
        break;
    }
    case xVariable::Object: {
        // The texture keeps the count NewTexture gave it for as long as the
        // program runs: the global variable may be read by any pass.
        xTexture2* tex = this->LoadTexture(StrAttr(elm, "value"));
        this->renderPath->AddVariable(xVariable(h, static_cast<xRoot*>(tex)));
        break;
    }
    // Only the four types that ParseXml passes can reach this switch.
    default: x_error("xRpXmlParser::ParseGlobalVariable(): invalid datatype for variable '%s'!", varName);
    }
}

void xRpXmlParser::ParsePass(TiXmlElement* elm)
{
    xRpPass pass;
    pass.name = StrAttr(elm, "name");
    pass.shaderPath = StrAttr(elm, "shader");
    pass.renderTargetName = StrAttr(elm, "renderTarget");
    pass.technique = StrAttr(elm, "technique");
    // Each clear attribute that is present sets its buffer's flag; a present but unreadable
    // clearDepth or clearStencil clears to the default 1.0 or 0.
    pass.clearFlags = 0;
    if (elm->Attribute("clearColor")) {
        pass.clearFlags |= xGfxServer2::ColorBuffer;
        const float black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        Float4Attr(elm, "clearColor", pass.clearColor, black);
    }
    if (elm->Attribute("clearDepth")) {
        pass.clearFlags |= xGfxServer2::DepthBuffer;
        pass.clearDepth = FloatAttr(elm, "clearDepth", 1.0f);
    }
    if (elm->Attribute("clearStencil")) {
        pass.clearFlags |= xGfxServer2::StencilBuffer;
        pass.clearStencil = IntAttr(elm, "clearStencil", 0);
    }
    pass.drawQuad = BoolAttr(elm, "drawQuad", false);
    pass.drawShadowVolumes = BoolAttr(elm, "drawShadowVolumes", false);
    pass.drawGui = BoolAttr(elm, "drawGui", false);
    // A pass with this condition is skipped at Begin when there are no stencil bits or shadows are
    // off.
    pass.shadowEnabledCondition = BoolAttr(elm, "shadowEnabledCondition", false);

    // Shader states and phases may come in any order; phases are appended in file order, and
    // unknown children are ignored.
    for (TiXmlElement* child = elm->FirstChildElement(); child; child = child->NextSiblingElement()) {
        const char* what = child->Value();
        if (0 == strcmp(what, "Float")) {
            this->ParseShaderState(child, xShaderArg::Float, pass);
        } else if (0 == strcmp(what, "Float4")) {
            this->ParseShaderState(child, xShaderArg::Float4, pass);
        } else if (0 == strcmp(what, "Int")) {
            this->ParseShaderState(child, xShaderArg::Int, pass);
        } else if (0 == strcmp(what, "Texture")) {
            this->ParseShaderState(child, xShaderArg::Texture, pass);
        } else if (0 == strcmp(what, "Phase")) {
            this->ParsePhase(child, pass);
        }
    }
    this->renderPath->passArray.Append(pass);
}

void xRpXmlParser::ParseShaderState(TiXmlElement* elm, xShaderArg::Type type, xRpPass& pass)
{
    const char* paramName = StrAttr(elm, "name");
    // An unknown parameter name is fatal.
    int param = xShaderState::StringToParam(paramName);
    if (xShaderState::InvalidParameter == param) {
        x_error("xRpXmlParser::ParseShaderState(): invalid shader parameter name '%s'!", paramName);
    }
    xShaderArg arg;
    // A value attribute wins over a variable attribute; with neither, the element is ignored.
    if (elm->Attribute("value")) {
        switch (type) {
        case xShaderArg::Float: arg.SetFloat(FloatAttr(elm, "value", 0.0f)); break;
        case xShaderArg::Int: arg.SetInt(IntAttr(elm, "value", 0)); break;
        case xShaderArg::Float4: {
            float f[4];
            Float4Attr(elm, "value", f, Zero4);
            arg.SetFloat4(xFloat4{f[0], f[1], f[2], f[3]});
            break;
        }
        // Any type not listed here, in practice Texture, loads the named file as a texture.
        default: arg.SetTexture(this->LoadTexture(StrAttr(elm, "value"))); break;
        }
        pass.shaderParams.SetArg(param, arg);
    } else if (elm->Attribute("variable")) {
        xVariable::Handle h = xVariableServer::Instance()->GetVariableHandleByName(StrAttr(elm, "variable"));
        switch (type) {
        case xShaderArg::Float: arg.SetFloat(0.0f); break;
        case xShaderArg::Int: arg.SetInt(0); break;
        case xShaderArg::Float4: arg.SetFloat4(xFloat4{0.0f, 0.0f, 0.0f, 0.0f}); break;
        default: arg.SetTexture(nullptr); break;
        }
        pass.shaderParams.SetArg(param, arg);
        // The binding stores the parameter index as an Int value under the global variable's
        // handle.
        pass.variableShaderParams.Append(xVariable(h, param));
    }
}

void xRpXmlParser::ParsePhase(TiXmlElement* elm, xRpPass& pass)
{
    xRpPhase phase;
    phase.name = StrAttr(elm, "name");
    phase.shaderPath = StrAttr(elm, "shader");
    const char* fourcc = elm->Attribute("fourcc");
    // fourcc and sort are required; lights defaults to false here, although the phase
    // constructor's default is true.
    x_assert2(fourcc, "a Phase needs a fourcc");
    phase.fourcc = x_strtofourcc(fourcc);
    const char* sort = elm->Attribute("sort");
    x_assert2(sort, "a Phase needs a sort");
    phase.sortingOrder = xRpPhase::StringToSortingOrder(sort);
    phase.lightsEnabled = BoolAttr(elm, "lights", false);
    phase.technique = StrAttr(elm, "technique");
    // Only Sequence children count; any other child of a Phase is ignored.
    for (TiXmlElement* child = elm->FirstChildElement("Sequence"); child;
         child = child->NextSiblingElement("Sequence")) {
        xRpSequence seq;
        seq.shaderPath = StrAttr(child, "shader");
        phase.sequenceArray.Append(seq);
    }
    pass.phaseArray.Append(phase);
}
