#ifndef TEST_XSCENEDRIVER_H
#define TEST_XSCENEDRIVER_H
//------------------------------------------------------------------------------
//  xSceneDriver: drives a frame through the render path the way the scene
//  server does, for tests and the graphics benchmark, until the scene
//  graph exists: Open reads the render path and opens the display; a frame
//  is BeginScene, AddShape and AddLight, RenderScene (lights, every pass,
//  phase and sequence with the shapes of the sequence's bucket, the shadow
//  pass), EndScene and PresentScene (queued text, end of scene, present).
//
//  A shape is a mesh drawn with the material shader of an effect path, a
//  model matrix and a MatDiffuse colour; its bucket is that shader's
//  sequence index, so a material whose path no sequence names is not
//  drawn. Consecutive shapes of one mesh and material bind once, as the
//  groups of one scene node do.
//------------------------------------------------------------------------------
#include "renderpath/xrenderpath2.h"
#include "gfx2/xgfxserver2.h"
#include "gfx2/xlight.h"
#include "shadow/xshadowserver.h"
#include "kernel/xref.h"
#include <functional>
#include <string>
#include <vector>

class xSceneDriver {
public:
    enum { NumBuckets = 32 };
    struct Shape {
        xMesh2* mesh;
        xShader2* shader;
        matrix44 model;
        vector4 diffuse;
        xTexture2* diffMap;
    };

    xSceneDriver();
    ~xSceneDriver();
    // Fatal when the file cannot be read.
    void Open(const char* renderPathFile);
    void Close();
    void BeginScene(const matrix44& camera);
    // The material shader of the path is loaded on first use.
    void AddShape(xMesh2* mesh, const char* materialPath, const matrix44& model, const vector4& diffuse,
                  xTexture2* diffMap = nullptr);
    void AddLight(const xLight& light);
    void RenderScene();
    void EndScene() {}
    bool PresentScene();

    // Called inside the shadow pass between the shadow server's BeginLight
    // and EndLight: the volumes of the frame. A render path with a shadow
    // pass needs the shadow server at "/sys/servers/shadow".
    std::function<void()> shadowVolumes;

    xRenderPath2& GetRenderPath() { return this->renderPath; }
    // Per frame: node changes and shapes drawn, as the scene server counts.
    int instanceGroups = 0;
    int instances = 0;
    int shadowPasses = 0;
    bool sceneBegun = false;

    // A unit box (-0.5..0.5) with normals and texture coordinates, and a
    // white 2 x 2 texture; the caller releases both.
    static xMesh2* NewBox();
    static xTexture2* NewWhiteTexture();

private:
    void DoRenderPath();
    void RenderShadow();

    xRenderPath2 renderPath;
    xAutoRef<xShadowServer> refShadowServer;
    std::vector<Shape> shapes;
    std::vector<int> buckets[NumBuckets];
    std::vector<xLight> lights;
    std::vector<xShader2*> materials;
};

#endif
