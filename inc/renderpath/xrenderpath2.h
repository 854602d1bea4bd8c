#ifndef X_RENDERPATH2_H
#define X_RENDERPATH2_H
//------------------------------------------------------------------------------
//  xRenderPath2: how a frame is drawn, read from one XML file. It declares
//  render target textures and global shader variables and holds a list of
//  passes. A pass draws into one render target: it may clear it, bind a
//  pass shader with parameters, draw the full-screen quad, draw the GUI or
//  stand for the shadow-volume stage; it holds phases. A phase binds a
//  phase shader and holds sequences; a sequence names the shader the
//  scene's shapes are drawn with, and the scene server files shapes in one
//  bucket per sequence shader (the shader's index).
//
//  One instance exists (a member of the scene server). Loading: OpenXml
//  (header), Open (everything), CloseXml. Per frame: n = Begin; for each
//  pass: m = pass Begin; for each phase: k = phase Begin; sequences; phase
//  End; pass End; render path End. Shaders and the quad load on the first
//  Begin; sequence shaders are numbered in the order they load.
//
//  The records hold counted references on their shaders, meshes and
//  textures: a copy takes its own, the destructor gives it back.
//------------------------------------------------------------------------------
#include "util/xarray.h"
#include "util/xstring.h"
#include "kernel/xref.h"
#include "mathlib/vector.h"
#include "resource/xshaderstate.h"
#include "resource/xshader2.h"
#include "resource/xmesh2.h"
#include "resource/xtexture2.h"
#include "variable/xvariable.h"

class TiXmlDocument;
class TiXmlElement;
class xRenderPath2;

// A counted reference on a resource: holding one means one reference count
// on the target. Adopt takes over a count the caller already has (what a
// factory returns).
template<class T> class xRpHold {
public:
    xRpHold() {}
    xRpHold(const xRpHold& rhs) { this->Share(rhs.Get()); }
    xRpHold& operator=(const xRpHold& rhs)
    {
        if (rhs.Get() != this->Get()) {
            this->Clear();
            this->Share(rhs.Get());
        }
        return *this;
    }
    ~xRpHold() { this->Clear(); }
    void Adopt(T* obj)
    {
        this->Clear();
        this->ref = obj;
    }
    void Clear()
    {
        T* obj = this->ref.get_unsafe();
        if (obj) {
            this->ref.Invalidate();
            obj->Release();
        }
    }
    T* Get() const { return this->ref.get_unsafe(); }
    bool IsSet() const { return this->ref.isvalid(); }

private:
    void Share(T* obj)
    {
        if (obj) obj->AddRef();
        this->ref = obj;
    }
    xRef<T> ref;
};

class xRpRenderTarget {
public:
    xRpRenderTarget();
    // Creates the texture when the record has none: width x height when
    // both are at least 1, else the display size times relSize, truncated.
    // A texture the device cannot make leaves the record without one.
    void CreateTexture();

    xString name;
    int format;
    float relSize;
    int width;
    int height;
    xRpHold<xTexture2> texture;
};

class xRpSequence {
public:
    void LoadResources(xRenderPath2* rp);
    xShader2* GetShader() const { return this->shader.Get(); }

    xString shaderPath;
    xRpHold<xShader2> shader;
};

class xRpPhase {
public:
    enum SortingOrder {
        None = 0,
        FrontToBack = 1,
        BackToFront = 2,
    };
    xRpPhase();
    void LoadResources(xRenderPath2* rp);
    // The number of sequences; the phase shader's single pass is open
    // until End.
    int Begin();
    void End();
    static SortingOrder StringToSortingOrder(const char* str);

    int GetNumSequences() const { return this->sequenceArray.Size(); }
    xRpSequence& GetSequence(int i) { return this->sequenceArray.At(i); }
    xShader2* GetShader() const { return this->shader.Get(); }
    xFourCC GetFourCC() const { return this->fourcc; }

    bool inBegin;
    xString name;
    xString shaderPath;
    xString technique;
    xFourCC fourcc;
    int sortingOrder;
    bool lightsEnabled;
    xArray<xRpSequence> sequenceArray;
    xRpHold<xShader2> shader;
};

class xRpPass {
public:
    xRpPass();
    void LoadResources(xRenderPath2* rp);
    // The number of phases, or 0 when the pass is skipped this frame (its
    // shadow condition does not hold, or the scene did not begin).
    int Begin(xRenderPath2* rp);
    // False when Begin skipped the pass; else whether the scene ended.
    bool End();
    // Takes the current values of the bound global variables.
    void UpdateVariableShaderParams();
    // Writes the quad for the current render target's size.
    void UpdateQuadMesh();

    int GetNumPhases() const { return this->phaseArray.Size(); }
    xRpPhase& GetPhase(int i) { return this->phaseArray.At(i); }
    xShader2* GetShader() const { return this->shader.Get(); }
    xMesh2* GetQuadMesh() const { return this->quadMesh.Get(); }

    bool inBegin;
    xString name;
    xString technique;
    xString shaderPath;
    xString renderTargetName;
    xShaderParams shaderParams;
    xRpHold<xShader2> shader;
    xRpHold<xMesh2> quadMesh;
    xArray<xRpPhase> phaseArray;
    xArray<xVariable> variableShaderParams;
    int clearFlags;
    float clearColor[4];
    float clearDepth;
    int clearStencil;
    bool drawQuad;
    bool drawShadowVolumes;
    bool drawGui;
    bool shadowEnabledCondition;
    // Whether Begin kept the pass off what opaque GUI covers.
    bool scissored;
};

// Reads the file into a render path.
class xRpXmlParser {
public:
    xRpXmlParser();
    ~xRpXmlParser();
    bool OpenXml();
    void CloseXml();
    bool ParseXml();
    bool HasDocument() const { return nullptr != this->xmlDocument; }

    xRenderPath2* renderPath;
    TiXmlDocument* xmlDocument;

private:
    TiXmlElement* RootElement() const;
    void ParseRenderTarget(TiXmlElement* elm);
    void ParseGlobalVariable(TiXmlElement* elm, xVariable::Type type);
    void ParsePass(TiXmlElement* elm);
    void ParseShaderState(TiXmlElement* elm, xShaderArg::Type type, xRpPass& pass);
    void ParsePhase(TiXmlElement* elm, xRpPass& pass);
    xTexture2* LoadTexture(const char* file);
};

class xRenderPath2 {
public:
    enum { MaxSequenceShaders = 32 };

    xRenderPath2();
    ~xRenderPath2();
    static xRenderPath2* Instance();
    static bool HasInstance() { return nullptr != Singleton; }

    bool OpenXml();
    bool Open();
    void CloseXml();
    void Close();
    // The number of passes; loads what is missing first.
    int Begin();
    void End();
    void LoadResources();

    xRpRenderTarget* FindRenderTarget(const char* name);
    void AddRenderTarget(const xRpRenderTarget& rt);
    void AddVariable(const xVariable& var);
    // The next number a sequence shader gets.
    int NextSequenceShaderIndex() { return this->sequenceShaderIndex++; }

    void SetFilename(const char* name) { this->filename = name; }
    const char* GetFilename() const { return this->filename.Get(); }
    const char* GetShaderPath() const { return this->shaderPath.Get(); }
    const char* GetName() const { return this->name.Get(); }
    bool IsOpen() const { return this->isOpen; }
    bool InBegin() const { return this->inBegin; }
    int GetNumPasses() const { return this->passArray.Size(); }
    xRpPass& GetPass(int i) { return this->passArray.At(i); }
    int GetNumRenderTargets() const { return this->renderTargetArray.Size(); }
    xRpRenderTarget& GetRenderTarget(int i) { return this->renderTargetArray.At(i); }
    const xArray<int>& GetVariableHandles() const { return this->variableHandles; }
    int GetSequenceShaderIndex() const { return this->sequenceShaderIndex; }

private:
    friend class xRpXmlParser;
    static xRenderPath2* Singleton;

    bool isOpen;
    bool inBegin;
    xString filename;
    xString shaderPath;
    xString name;
    xRpXmlParser xmlParser;
    xArray<xRpPass> passArray;
    xArray<xRpRenderTarget> renderTargetArray;
    xArray<int> variableHandles;
    int sequenceShaderIndex;
};

#endif
