//------------------------------------------------------------------------------
//  Game
//------------------------------------------------------------------------------
#include "scholix/game.h"
#include "kernel/xkernelserver.h"

X_IMPLEMENT_SINGLETON_CLASS_NOCMDS(Game, "xroot");

Game* Game::Singleton = 0;

// Only one Game may exist at a time. The constructor asserts that no singleton is set, the
// destructor clears it, and Instance asserts that one exists.
Game::Game() : channelCounter(0), floodCounter(0)
{
    x_assert(0 == Singleton);
    Singleton = this;
}

Game::~Game()
{
    x_assert(Singleton);
    Singleton = 0;
}

Game* Game::Instance()
{
    x_assert(Singleton);
    return Singleton;
}
