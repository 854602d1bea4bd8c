//------------------------------------------------------------------------------
//  WreckingBall
//------------------------------------------------------------------------------
#include "scholix/tools/wreckingball.h"
#include "kernel/xkernelserver.h"
#include "scholix/world/terrain.h"
#include "scholix/world/ground.h"

X_IMPLEMENT_CLASS_NOCMDS(WreckingBall, "structurebuilder");

WreckingBall::WreckingBall() : cursorPosition(0.0f, 0.0f, 0.0f), wreckingActive(false)
{
    xKernelServer* ks = xKernelServer::Instance();
    this->buildingClass = ks->FindClass("building");
    x_assert(this->buildingClass != 0);
    this->renaConsumerClass = ks->FindClass("renaconsumer");
    x_assert(this->renaConsumerClass != 0);
}

WreckingBall::~WreckingBall() {}

void WreckingBall::StartBuild(const xString& resourcePath)
{
    x_assert(!this->BuildActive());
    this->ball.SetResource(resourcePath.Get(), false);
    this->wreckingActive = true;
}

void WreckingBall::CancelBuild()
{
    x_assert(this->BuildActive());
    this->wreckingActive = false;
}

Structure* WreckingBall::GetStructureUnderCursor()
{
    if (!this->HasTerrain()) return 0;
    Terrain* terrain = this->GetTerrain();
    if (!terrain->Initialized()) return 0;
    Ground& tile = terrain->TileAt(terrain->PositionToTile(this->cursorPosition));
    return tile.HasStructure() ? tile.GetStructure() : 0;
}

bool WreckingBall::BuildActive()
{
    return this->wreckingActive;
}
