#ifndef X_SKINSHAPENODE_H
#define X_SKINSHAPENODE_H
//------------------------------------------------------------------------------
//  xSkinShapeNode (class "xskinshapenode"): a shape whose mesh is deformed
//  by a character skeleton. The mesh carries weights and joint indices per
//  vertex; the node draws it in fragments, each a mesh group with its own
//  joint palette (the skeleton joints whose skin matrices the group's
//  joint indices name by position), so that a draw needs at most 72
//  matrices. Each render asks the skin animator (a path, relative to the
//  node) for the render context's skeleton, then draws the fragments
//  through its xCharSkinRenderer.
//
//  xCharSkinRenderer: the palette path hands each fragment's skin matrices
//  to the shader's "JointPalette"; the CPU path (chosen by nobody here)
//  deforms the vertices into a dynamic mesh named "<mesh>_csr" with the
//  skin mesh deformer.
//
//  A node that has no skeleton (its animator does not resolve) draws
//  nothing.
//------------------------------------------------------------------------------
#include "scene/xshapenode.h"
#include "deformers/xskinmeshdeformer.h"

class xCharSkeleton;

class xCharSkinRenderer {
public:
    enum { MaxJointPaletteSize = 72 };

    xCharSkinRenderer();
    ~xCharSkinRenderer();

    // The source mesh must have weights and joint indices.
    bool Initialize(bool cpuSkinning, xMesh2* srcMesh);
    bool IsInitialized() const { return this->initialized; }
    bool IsCpuSkinning() const { return this->cpuSkinning; }
    void Begin(const xCharSkeleton* skel);
    void Render(int meshGroupIndex, const xCharJointPalette& jointPalette);
    void End();
    xMesh2* GetDstMesh() const { return this->refDstMesh.get_unsafe(); }

    // The process-wide palette matrices (identity until first written).
    static const matrix44* GetPaletteMatrices();

private:
    void InitCpuSkinning();
    void RenderPaletteSkinning(int meshGroupIndex, const xCharJointPalette& jointPalette);
    void RenderCpuSkinning(int meshGroupIndex, const xCharJointPalette& jointPalette);
    void DrawGroup(xMesh2* rangeMesh, int meshGroupIndex);

    bool initialized;
    bool cpuSkinning;
    bool inBegin;
    xRef<xMesh2> refDstMesh;
    xRef<xMesh2> refSrcMesh;
    const xCharSkeleton* charSkeleton;
};

class xSkinShapeNode : public xShapeNode {
public:
    struct Fragment {
        int meshGroupIndex = 0;
        xCharJointPalette jointPalette;
    };

    xSkinShapeNode();
    ~xSkinShapeNode() override;
    bool SaveCmds(xPersistServer* ps) override;
    bool ApplyGeometry(xSceneServer* sceneServer) override;
    bool RenderGeometry(xSceneServer* sceneServer, xRenderContext* renderContext) override;
    int GetMeshUsage() override;

    void SetSkinAnimator(const char* path);
    // Null when none is set.
    const char* GetSkinAnimator() const { return this->refSkinAnimator.getname(); }
    void SetCharSkeleton(const xCharSkeleton* skel);
    const xCharSkeleton* GetCharSkeleton() const { return this->charSkeleton; }

    void BeginFragments(int num);
    int GetNumFragments() const { return this->fragments.Size(); }
    Fragment& GetFragmentAt(int index);
    void SetFragGroupIndex(int fragIndex, int groupIndex) { this->GetFragmentAt(fragIndex).meshGroupIndex = groupIndex; }
    int GetFragGroupIndex(int fragIndex) { return this->GetFragmentAt(fragIndex).meshGroupIndex; }
    void BeginJointPalette(int fragIndex, int num);
    // Writes eight joint indices from the start position on, those that
    // fall inside the palette.
    void SetJointIndices(int fragIndex, int start, const int indices[8]);
    int GetJointPaletteSize(int fragIndex) { return this->GetFragmentAt(fragIndex).jointPalette.Size(); }
    int GetJointIndex(int fragIndex, int pos);

    const xCharSkinRenderer& GetCharSkinRenderer() const { return this->charSkinRenderer; }

private:
    bool FragmentFits(const Fragment& f, xMesh2* mesh) const;

    xAutoRef<xRoot> refSkinAnimator;
    const xCharSkeleton* charSkeleton;
    xArray<Fragment> fragments;
    xCharSkinRenderer charSkinRenderer;
};

#endif
