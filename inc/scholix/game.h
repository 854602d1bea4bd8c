#ifndef SCHOLIX_GAME_H
#define SCHOLIX_GAME_H
//------------------------------------------------------------------------------
//  Game (class "game", one instance, "/game/game"): runs one game. For now
//  it holds the two numbers the placement tools draw from while they keep
//  the street and track networks: the number of the last distribution
//  channel made and the last flood mark used when a network is split.
//  Both start at 0 with the game object and only grow.
//------------------------------------------------------------------------------
#include "kernel/xroot.h"

class Game : public xRoot {
public:
    Game();
    virtual ~Game();
    static Game* Instance();
    static bool HasInstance() { return 0 != Singleton; }

    // The next channel number (the first is 1).
    int NextChannelNumber() { return ++this->channelCounter; }
    int GetChannelCounter() const { return this->channelCounter; }
    // The next flood mark (the first is 1).
    int NextFloodID() { return ++this->floodCounter; }
    int GetFloodCounter() const { return this->floodCounter; }

private:
    static Game* Singleton;

    int channelCounter;
    int floodCounter;
};

#endif
