//------------------------------------------------------------------------------
//  Game
//------------------------------------------------------------------------------
#include "scholix/flow/game.h"
#include "kernel/xkernelserver.h"

X_IMPLEMENT_SINGLETON_CLASS(Game, "xroot");

Game* Game::Singleton = 0;

Game::Game() : channelCounter(0), floodCounter(0)
{
    x_assert(0 == Singleton);
    Singleton = this;
}

Game::~Game()
{
    // Its managers unregister and close before they go with the children.
    if (this->isOpen) this->Close();
    x_assert(Singleton);
    Singleton = 0;
}

Game* Game::Instance()
{
    x_assert(Singleton);
    return Singleton;
}
