#ifndef SCHOLIX_GAMESTATE_H
#define SCHOLIX_GAMESTATE_H
//------------------------------------------------------------------------------
//  GameState (class "gamestate"): the object a level file or a saved game
//  becomes when the game loads it, the child "state" of "/game/game". Its
//  commands rebuild the game in file order: the level file name and the
//  terrain, the clock, money and wages, the structures and their state,
//  the renaturation points. Each command is a thin setter: it finds the
//  manager that owns the value and hands the arguments on.
//
//  The commands that make or change structures run the infrastructure's
//  commands of the same prototype, so a level line and the same line typed
//  at the infrastructure are checked alike. Every command refuses a line
//  it can't carry out (no game open, a value out of range, a missing
//  building) and changes nothing then; a level file with such a line fails
//  its load.
//------------------------------------------------------------------------------
#include "kernel/xroot.h"
#include "kernel/xref.h"
#include <string>

class xClass;
class Game;
class GameMaster;
class GameScore;
class GameTime;
class Infrastructure;
class TechTreeManager;
class EventManager;
class ArchiveManager;
class StatisticManager;
class Building;
class xPersistServer;

class GameState : public xRoot {
public:
    GameState();
    virtual ~GameState();

    // The managers of the open game at their paths, each null when none
    // of its class stands there.
    Game* FindGame();
    GameMaster* FindGameMaster();
    GameScore* FindScore();
    GameTime* FindTime();
    Infrastructure* FindInfrastructure();
    TechTreeManager* FindTechTreeManager();
    EventManager* FindEventManager();
    ArchiveManager* FindArchiveManager();
    StatisticManager* FindStatisticManager();

    // Writes the running game as the script that replays it (a saved
    // game). False, logged, when no game is open or a manager is missing
    // (a script may save the object at any time), and for a clone.
    virtual bool SaveCmds(xPersistServer* ps) override;

    // Once the file has loaded: the level's end, where it has one, against
    // the lines that came after it (the clock, the score's freeze, the
    // statistics of the level's start, the patches still standing). False
    // with the reason for an end that no game of this level reaches.
    bool CheckLevelEnd(xString& why);

    // A state text longer than one line of a saved game holds (the event
    // manager's, the game master's) comes as lines of pieces before the
    // state's own line, which takes them all, joined in their order, in
    // front of its own text.
    enum PiecedText { EventStateText, GameMasterStateText, NumPiecedTexts };
    void AddTextPiece(int which, const char* piece);
    std::string TakeText(int which, const char* last);
    // Once the file has loaded: false with the reason when pieces wait for
    // a state line that never came.
    bool CheckTextPiecesTaken(xString& why) const;

private:
    // Every manager the writer reads is there (else false with the
    // missing one).
    bool IsWritable(xString& why);
    // The building's group of lines: MKBD, then its state.
    void SaveBuilding(xPersistServer* ps, Building* b);
    // The object at the reference's path when it is of the class.
    static xRoot* Resolve(xAutoRef<xRoot>& ref, const char* className);

    xAutoRef<xRoot> refGame;
    xAutoRef<xRoot> refGameMaster;
    xAutoRef<xRoot> refScore;
    xAutoRef<xRoot> refTime;
    xAutoRef<xRoot> refInfrastructure;
    xAutoRef<xRoot> refEventManager;
    xAutoRef<xRoot> refArchiveManager;
    xAutoRef<xRoot> refTechTreeManager;
    xAutoRef<xRoot> refStatisticManager;
    xClass* residenceClass;
    xClass* buildingClass;
    xClass* marketClass;
    xClass* renaConsumerClass;
    std::string textPieces[NumPiecedTexts];
};

#endif
