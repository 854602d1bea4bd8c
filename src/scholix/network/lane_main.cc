//------------------------------------------------------------------------------
//  Lane
//------------------------------------------------------------------------------
#include "scholix/network/lane.h"
#include <cstring>
#include "kernel/xkernelserver.h"
#include "mathlib/xmath.h"

X_IMPLEMENT_CLASS(Lane, "structure");

Lane::Lane() : renderVisual(&looks[Straight]) {}

GfxObject& Lane::GetLook(int look)
{
    x_assert(look >= 0 && look < NumLooks);
    return this->looks[look];
}

int Lane::GetRenderLook() const
{
    return (int)(this->renderVisual - this->looks);
}

GfxObject& Lane::GetCurrentVisual()
{
    x_assert(0 != this->renderVisual);
    return *this->renderVisual;
}

void Lane::SetRenderVisual(GfxObject* v)
{
    x_assert(v);
    x_assert(this->renderVisual);
    if (v == this->renderVisual) return;
    v->SetPosition(this->renderVisual->GetPosition());
    v->SetRotation(this->renderVisual->GetRotation());
    this->renderVisual = v;
}

void Lane::UpdateShape()
{
    // Only streets and tracks know their neighbours.
    x_assertfail("false", __FILE__, __LINE__);
}

void Lane::Render()
{
    this->RenderLook(this->GetCurrentVisual());
}

void Lane::ApplyNeighbours(bool n, bool s, bool e, bool w)
{
    const int count = (int)n + (int)s + (int)e + (int)w;
    int look = Straight;
    float yaw = 0.0f;
    if (4 == count) {
        look = Cross;
    } else if (3 == count) {
        look = HCross;
        if (!w) yaw = (float)(X_PI / 2);
        else if (!e) yaw = -(float)(X_PI / 2);
        else if (!s) yaw = (float)X_PI;
    } else if (2 == count && (n || s) && (e || w)) {
        look = Curved;
        if (n && e) yaw = (float)X_PI;
        else if (n && w) yaw = -(float)(X_PI / 2);
        else if (s && e) yaw = (float)(X_PI / 2);
    } else if (n || s) {
        // One neighbour or a straight run along the columns.
        yaw = (float)(X_PI / 2);
    }
    this->Show(&this->looks[look], yaw);
}

void Lane::Show(GfxObject* look, float yaw)
{
    // A load updates the shape of every piece many times over; one that
    // keeps its look and turn is left where it is in the level renderer.
    const float current = this->GetRotation().y;
    if ((look == this->renderVisual) && (0 == memcmp(&current, &yaw, sizeof(yaw)))) return;
    this->SetRenderVisual(look);
    this->SetRotationY(yaw);
}
