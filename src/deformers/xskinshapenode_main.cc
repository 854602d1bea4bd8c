//------------------------------------------------------------------------------
//  xSkinShapeNode: fragments drawn with the skeleton its animator hands
//  over.
//------------------------------------------------------------------------------
#include "deformers/xskinshapenode.h"
#include "deformers/xskinanimator.h"
#include "character/xcharskeleton.h"
#include "kernel/xkernelserver.h"
#include "kernel/xpersistserver.h"

X_IMPLEMENT_CLASS(xSkinShapeNode, "xshapenode");

// charSkeleton stays null until SetCharSkeleton is called, and RenderGeometry draws nothing until
// then.
xSkinShapeNode::xSkinShapeNode() : charSkeleton(nullptr), fragments(0, 16) {}

xSkinShapeNode::~xSkinShapeNode() {}

int xSkinShapeNode::GetMeshUsage()
{
    return xMesh2::WriteOnce | xMesh2::NeedsVertexShader;
}

void xSkinShapeNode::SetSkinAnimator(const char* path)
{
    x_assert(path);
    // Only the path is stored; it is resolved on each RenderGeometry relative to this node.
    this->refSkinAnimator.Set(path);
}

void xSkinShapeNode::SetCharSkeleton(const xCharSkeleton* skel)
{
    x_assert(skel);
    this->charSkeleton = skel;
}

void xSkinShapeNode::BeginFragments(int num)
{
    x_assert2(num > 0, "num > 0");
    // Discards every fragment and its palette, then appends num default Fragments.
    this->fragments.Clear();
    for (int i = 0; i < num; i++) this->fragments.Append(Fragment());
}

xSkinShapeNode::Fragment& xSkinShapeNode::GetFragmentAt(int index)
{
    x_assert(index >= 0 && index < this->fragments.Size());
    return this->fragments[index];
}

void xSkinShapeNode::BeginJointPalette(int fragIndex, int num)
{
    x_assert(num >= 0);
    xCharJointPalette& pal = this->GetFragmentAt(fragIndex).jointPalette;
    // The palette is reset to num zeros; SetJointIndices then fills it in runs of eight.
    pal.Clear();
    for (int i = 0; i < num; i++) pal.Append(0);
}

void xSkinShapeNode::SetJointIndices(int fragIndex, int start, const int indices[8])
{
    xCharJointPalette& pal = this->GetFragmentAt(fragIndex).jointPalette;
    x_assert(start >= 0 && start < pal.Size());
    // Stops at the palette end: with size 10 and start 8, only positions 8 and 9 are written.
    for (int i = 0; i < 8 && start + i < pal.Size(); i++) pal[start + i] = indices[i];
}

int xSkinShapeNode::GetJointIndex(int fragIndex, int pos)
{
    xCharJointPalette& pal = this->GetFragmentAt(fragIndex).jointPalette;
    x_assert(pos >= 0 && pos < pal.Size());
    return pal[pos];
}

bool xSkinShapeNode::ApplyGeometry(xSceneServer*)
{
    xMesh2* mesh = this->refMesh.get_unsafe();
    // A mesh that did not load draws nothing, as for the plain shape.
    if (!mesh || !mesh->IsValid()) return false;
    // The renderer is initialized on the first call that finds a valid mesh with weights and joint
    // indices; later calls skip this block.
    if (!this->charSkinRenderer.IsInitialized()) {
        if (!mesh->HasAllVertexComponents(xMesh2::Weights | xMesh2::JIndices)) {
            x_printf("xSkinShapeNode '%s': mesh '%s' has no weights and joint indices\n", this->GetName(),
                     this->meshName.Get());
            return false;
        }
        this->charSkinRenderer.Initialize(false, mesh);
    }
    return true;
}

bool xSkinShapeNode::RenderGeometry(xSceneServer* sceneServer, xRenderContext* renderContext)
{
    x_assert2(sceneServer, "sceneServer");
    x_assert2(renderContext, "renderContext");
    xKernelServer* ks = xKernelServer::Instance();
    // Making this node the current directory lets a relative animator path resolve from here;
    // PopCwd restores it at once.
    ks->PushCwd(this);
    xRoot* animator = this->refSkinAnimator.TryResolve();
    ks->PopCwd();
    if (animator) {
        // Another class at the path would take the call as its own kind.
        if (animator->IsA("xskinanimator")) {
            // Animate runs before the checks below, so it is called even on frames where the
            // renderer or skeleton is not yet ready.
            static_cast<xSkinAnimator*>(animator)->Animate(this, renderContext);
        }
    }
    if (!this->charSkinRenderer.IsInitialized()) return false;
    // No animator has ever handed over a skeleton: nothing to skin with.
    if (!this->charSkeleton) return false;
    // A fragment whose group or palette the mesh and skeleton lack comes
    // from a scene file: it is skipped, not drawn out of range.
    xMesh2* mesh = this->refMesh.get_unsafe();
    // Begin and End bracket the per-fragment Render calls with the current skeleton.
    this->charSkinRenderer.Begin(this->charSkeleton);
    for (int i = 0; i < this->fragments.Size(); i++) {
        const Fragment& f = this->fragments[i];
        if (!this->FragmentFits(f, mesh)) continue;
        this->charSkinRenderer.Render(f.meshGroupIndex, f.jointPalette);
    }
    this->charSkinRenderer.End();
    return true;
}

bool xSkinShapeNode::FragmentFits(const Fragment& f, xMesh2* mesh) const
{
    // Called only after charSkeleton was checked non-null; checks the group, the palette size and
    // every joint index.
    if (!mesh || f.meshGroupIndex < 0 || f.meshGroupIndex >= mesh->GetNumGroups()) return false;
    if (f.jointPalette.Size() > xCharSkinRenderer::MaxJointPaletteSize) return false;
    const int numJoints = this->charSkeleton->GetNumJoints();
    for (int k = 0; k < f.jointPalette.Size(); k++) {
        if (f.jointPalette[k] < 0 || f.jointPalette[k] >= numJoints) return false;
    }
    return true;
}

bool xSkinShapeNode::SaveCmds(xPersistServer* ps)
{
    if (!xShapeNode::SaveCmds(ps)) return false;
    xCmd* cmd = ps->GetCmd(this, 'SSKA');
    // The animator path is always written, even when empty, which n_setskinanimator accepts.
    cmd->In()->SetS(this->GetSkinAnimator());
    ps->PutCmd(cmd);
    const int numFragments = this->fragments.Size();
    // With no fragments nothing more is written, and a reload keeps the empty list of a new node.
    if (numFragments > 0) {
        cmd = ps->GetCmd(this, 'BGFR');
        cmd->In()->SetI(numFragments);
        ps->PutCmd(cmd);
        for (int i = 0; i < numFragments; i++) {
            const Fragment& f = this->fragments[i];
            cmd = ps->GetCmd(this, 'SFGI');
            cmd->In()->SetI(i);
            cmd->In()->SetI(f.meshGroupIndex);
            ps->PutCmd(cmd);
            const int size = f.jointPalette.Size();
            // An empty palette writes no commands; on reload the fragment keeps the empty palette
            // of a default Fragment.
            if (size > 0) {
                cmd = ps->GetCmd(this, 'BGJP');
                cmd->In()->SetI(i);
                cmd->In()->SetI(size);
                ps->PutCmd(cmd);
                // Runs of eight: a palette of 10 writes runs at 0 and 8, the second padded with
                // six zeros that loading ignores.
                for (int start = 0; start < size; start += 8) {
                    cmd = ps->GetCmd(this, 'SJID');
                    cmd->In()->SetI(i);
                    cmd->In()->SetI(start);
                    for (int k = 0; k < 8; k++) cmd->In()->SetI(start + k < size ? f.jointPalette[start + k] : 0);
                    ps->PutCmd(cmd);
                }
                cmd = ps->GetCmd(this, 'EDJP');
                cmd->In()->SetI(i);
                ps->PutCmd(cmd);
            }
        }
        // Closes the fragment list; its handler does nothing.
        ps->PutCmd(ps->GetCmd(this, 'EDFR'));
    }
    return true;
}
