//------------------------------------------------------------------------------
//  WreckingBall
//------------------------------------------------------------------------------
#include "scholix/wreckingball.h"
#include "kernel/xkernelserver.h"

X_IMPLEMENT_CLASS_NOCMDS(WreckingBall, "structurebuilder");

WreckingBall::WreckingBall() : cursorPosition(0.0f, 0.0f, 0.0f), wreckingActive(false)
{
    // Both classes are looked up once and asserted present, so the two members are not null after
    // construction.
    xKernelServer* ks = xKernelServer::Instance();
    this->buildingClass = ks->FindClass("building");
    x_assert(this->buildingClass != 0);
    this->renaConsumerClass = ks->FindClass("renaconsumer");
    x_assert(this->renaConsumerClass != 0);
}

WreckingBall::~WreckingBall() {}

// Answers with the wrecking flag, which starts false.
bool WreckingBall::BuildActive()
{
    return this->wreckingActive;
}
