#ifndef SCHOLIX_GAMEHOST_H
#define SCHOLIX_GAMEHOST_H
//------------------------------------------------------------------------------
//  What a game asks of the application that runs it: the year a level
//  starts in, the select task set that the command line forces, and the
//  application states that the level's events switch to (the analysis
//  when the game ends, the level's closing video, the levels the player
//  may start next). The application hands itself to Game::Open; a game
//  opened without one (the economy's own tests) starts in StartYear,
//  draws its task sets freely and leaves these requests unanswered.
//------------------------------------------------------------------------------

class GameHost {
public:
    virtual ~GameHost() {}

    // The start year of every level, whatever its index.
    static constexpr int StartYear = 2011;
    virtual int GetStartYear(int level) const = 0;
    // The select task set forced by the command line, -1 for none.
    virtual int GetForcedSelectTaskSet() const = 0;
    // The game is over: the analysis of the result follows.
    virtual void ShowAnalysis() = 0;
    // The level's closing video plays; the end of the level follows it.
    virtual void ShowFinishExtro() = 0;
    // The level (0..4) may be started from now on.
    virtual void EnableLevel(int level) = 0;
    // The game view is the application's current state (not the menu,
    // the analysis or the end of the level).
    virtual bool IsInGameView() const = 0;
};

#endif
