//------------------------------------------------------------------------------
//  VisualizationManager script commands: for scripts that show the
//  visualizations without the economy (viewers, tests).
//------------------------------------------------------------------------------
#include "scholix/flow/visualizationmanager.h"
#include "scholix/economy/gametime.h"
#include "scholix/economy/product.h"
#include "scholix/world/terrain.h"
#include "kernel/xcmd.h"

static VisualizationManager* Self(void* o)
{
    return static_cast<VisualizationManager*>(static_cast<xRoot*>(o));
}

// The product type of a German product key, or -1 with the command failed.
static int ProductType(xCmd* cmd)
{
    const char* key = cmd->In()->GetS();
    const int type = key ? Product::StringToType(key) : Product::InvalidType;
    if (Product::InvalidType == type) {
        cmd->Fail("a product key is needed");
        return -1;
    }
    return type;
}

// One more visualization of the product, when a description allows it.
static void n_createvisualization(void* o, xCmd* cmd)
{
    const int type = ProductType(cmd);
    if (type < 0) return;
    if (!Self(o)->IsOpen()) {
        cmd->Fail("the visualization manager is not open");
        return;
    }
    cmd->Out()->SetB(Self(o)->CreateVisualization(type));
}

static void n_getnumvisualizations(void* o, xCmd* cmd)
{
    const int type = ProductType(cmd);
    if (type < 0) return;
    cmd->Out()->SetI(Self(o)->GetNumVisualizations(type));
}

// One game tick of every visualization.
static void n_trigger(void* o, xCmd* cmd)
{
    if (!Self(o)->IsOpen() || !GameTime::HasInstance() || !Terrain::HasInstance()) {
        cmd->Fail("the visualizations need an open manager, the game time and a terrain");
        return;
    }
    Self(o)->Trigger();
}

void VisualizationManager_initcmds(xClass* cl)
{
    cl->BeginCmds();
    cl->AddCmd("b_createvisualization_s", 'CRVI', n_createvisualization);
    cl->AddCmd("i_getnumvisualizations_s", 'GNVI', n_getnumvisualizations);
    cl->AddCmd("v_trigger_v", 'TRIG', n_trigger);
    cl->EndCmds();
}
