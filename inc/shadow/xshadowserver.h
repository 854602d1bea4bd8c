#ifndef X_SHADOWSERVER_H
#define X_SHADOWSERVER_H
//------------------------------------------------------------------------------
//  xShadowServer (class "xshadowserver", at "/sys/servers/shadow"): draws
//  stencil shadow volumes. It owns one stencil shader and one streaming
//  vertex buffer per draw type (z-pass, z-fail), into which the shadow
//  casters write the extruded silhouettes of the current light, the
//  switches that decide whether and how shadows are cast, and the debug
//  view of the casters.
//
//  A frame: BeginScene (false: no shadow pass at all), BeginLight, the
//  casters write their volumes through the coordinate buffers, EndLight,
//  EndScene. The only draw calls are the flushes of a full buffer and
//  the rest at EndLight.
//
//  The server does not save itself; shadowColor is kept for scripts only.
//------------------------------------------------------------------------------
#include "kernel/xroot.h"
#include "kernel/xref.h"
#include "mathlib/vector.h"
#include "gfx2/xdynamicshadermesh.h"

class xShader2;
class xResource;
class xShadowCaster;

class xShadowServer : public xRoot {
public:
    enum DrawType {
        ZPass = 0,
        ZFail = 1,
        NumDrawTypes = 2,
    };
    enum CasterType {
        StaticCaster = 0,
        SkinCaster = 1,
    };
    // The light type the casters handle.
    enum { DirectionalLight = 1 };

    xShadowServer();
    ~xShadowServer() override;
    static xShadowServer* Instance();
    static bool HasInstance() { return nullptr != Singleton; }

    // Writes nothing: the switches belong to the options.
    bool SaveCmds(xPersistServer* ps) override;

    virtual bool LoadResources();
    virtual void UnloadResources();
    // Both stencil shaders and the debug shader Valid, both meshes valid.
    bool AreResourcesValid() const;

    // False (and nothing else changes but showShadows on a chipset that
    // cannot draw them) when no shadows are to be drawn.
    bool BeginScene();
    void EndScene();
    void BeginLight(int type, const vector3& lightVector);
    void EndLight();

    // The shared caster of that type and mesh file in the mesh pool, with
    // one more reference; the caller sets the file name and loads it.
    xShadowCaster* NewShadowCaster(int type, const char* name);

    // The casters' writing protocol, per draw type: write whole triangles
    // from the pointer of GetCoordBuffer; Swap before a triangle that would
    // pass GetMaxNumCoords; SetCoordBuffer with the advanced pointer and
    // count at the end.
    bool GetCoordBuffer(int type, float*& coordPtr, int& numCoords);
    bool SwapCoordBuffer(int type, float*& coordPtr, int& numCoords);
    void SetCoordBuffer(int type, float* coordPtr, int numCoords);
    int GetMaxNumCoords(int type);

    // Draw the graphics server's current mesh range with the debug shader.
    void DrawDebugTriangles(const vector4& color);
    void DrawDebugLines(const vector4& color);

    void SetShowShadows(bool b) { this->showShadows = b; }
    bool GetShowShadows() const { return this->showShadows; }
    void SetDebugShadows(bool b) { this->debugShadows = b; }
    bool GetDebugShadows() const { return this->debugShadows; }
    void SetUseZFail(bool b) { this->useZFail = b; }
    bool GetUseZFail() const { return this->useZFail; }
    void SetShadowColor(const vector4& c) { this->shadowColor = c; }
    const vector4& GetShadowColor() const { return this->shadowColor; }
    int GetLightType() const;
    const vector3& GetLightPos() const;

    bool InBeginScene() const { return this->inBeginScene; }
    bool InBeginLight() const { return this->inBeginLight; }
    xShader2* GetStencilShader(int type) const;
    xShader2* GetDebugShader() const { return this->refDebugShader.get_unsafe(); }
    const xDynamicShaderMesh& GetDynMesh(int type) const;

private:
    void UpdateStencilOps();
    void CheckCoordBuffer(int type) const;
    void DrawDebug(int primType, const vector4& color);
    static void ReleaseShader(xRef<xShader2>& ref);

    static xShadowServer* Singleton;

    xDynamicShaderMesh dynMesh[NumDrawTypes];
    float* coordBufferPos[NumDrawTypes];
    int maxNumCoord[NumDrawTypes];
    int numCoord[NumDrawTypes];
    xRef<xShader2> refStencilShader[NumDrawTypes];
    bool inBeginScene;
    bool inBeginLight;
    bool useZFail;
    bool showShadows;
    vector3 lightPos;
    int lightType;
    vector4 shadowColor;
    bool debugShadows;
    xRef<xShader2> refDebugShader;
};

#endif
