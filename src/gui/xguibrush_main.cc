//------------------------------------------------------------------------------
//  xGuiBrush
//------------------------------------------------------------------------------
#include "gui/xguibrush.h"
#include "gui/xguiresource.h"
#include "gui/xguiserver.h"
#include "gui/xguiskin.h"

// Starts with no resource and no failure on record, so the first GetGuiResource call runs Load.
xGuiBrush::xGuiBrush() : guiResource(nullptr), generation(0), failed(false), failedGeneration(0)
{
}

xGuiBrush::~xGuiBrush()
{
}

void xGuiBrush::SetName(const char* n)
{
    x_assert(n);
    // Setting the same name keeps the loaded resource; a new name drops it and clears the failure
    // mark so that the new name is looked up afresh.
    if (this->name == n) return;
    this->name = n;
    this->Unload();
    this->failed = false;
}

void xGuiBrush::Unload()
{
    this->guiResource = nullptr;
    this->refSkin.Invalidate();
}

bool xGuiBrush::IsLoaded() const
{
    const xGuiSkin* skin = this->refSkin.get_unsafe();
    // Loaded means a resource is held and the skin it came from still exists at the generation
    // seen when loading. Once that skin's generation changes, the next GetGuiResource reloads.
    return this->guiResource && skin && (skin->GetGeneration() == this->generation);
}

bool xGuiBrush::Load()
{
    this->Unload();
    if (this->name.IsEmpty() || !xGuiServer::HasInstance()) return false;
    xGuiServer* gui = xGuiServer::Instance();
    // The current skin first, then the other one, looked up directly: no
    // root window changes hands for a lookup.
    if (this->failed && (xGuiSkin::GetEpoch() == this->failedGeneration)) return false;
    xGuiSkin* skins[2] = {gui->GetSkin(), gui->GetFallbackSkin()};
    for (xGuiSkin* skin : skins) {
        if (!skin) continue;
        if (xGuiResource* res = skin->FindBrush(this->name.Get())) {
            this->refSkin = skin;
            this->guiResource = res;
            this->generation = skin->GetGeneration();
            this->failed = false;
            return true;
        }
    }
    // A typed console line may name any brush: logged once, drawn as
    // nothing.
    x_printf("xGuiBrush: could not resolve brush '%s'!\n", this->name.Get());
    this->failed = true;
    this->failedGeneration = xGuiSkin::GetEpoch();
    return false;
}

xGuiResource* xGuiBrush::GetGuiResource()
{
    // Loads lazily. Returns nullptr when neither skin has the brush; otherwise the resource is
    // marked touched before it is handed out.
    if (!this->IsLoaded() && !this->Load()) return nullptr;
    this->guiResource->touched = true;
    return this->guiResource;
}
