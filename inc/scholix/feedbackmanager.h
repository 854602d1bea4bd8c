#ifndef SCHOLIX_FEEDBACKMANAGER_H
#define SCHOLIX_FEEDBACKMANAGER_H
//------------------------------------------------------------------------------
//  FeedbackManager (class "feedbackmanager", one instance,
//  "/game/game/feedback"): turns the economy's events into feedback for
//  the player. A sale plays the profit sound at the market; the first sale
//  of each food or medicine also plays the product's sound and posts a
//  ticker message. The first-sale flags and the hint flag belong to the
//  saved game.
//
//  Picking buildings, the visuals above them, tool tips and the loss
//  warnings belong to the game flow's screens and come with them.
//------------------------------------------------------------------------------
#include "scholix/observerclient.h"
#include "scholix/product.h"
#include "util/xfixedarray.h"
#include "kernel/xref.h"

class Building;
class Terrain;

class FeedbackManager : public ObserverClient {
public:
    FeedbackManager();
    virtual ~FeedbackManager();
    static FeedbackManager* Instance();
    static bool HasInstance() { return 0 != Singleton; }

    // A game starts with no first sales.
    void Open();
    void Close();
    bool IsOpen() const { return this->isOpen; }

    // A market sold products of this type today.
    void ReportSale(Building* building, int productType);

    bool IsFirstSaleDone(int productType) const;
    void ClearFirstSales();
    // The flags as saved games keep them: "Arbeiter(0),Strom(1),..." in
    // type order.
    xString FirstSalesToString() const;
    // Reads that text by position (the keys are not compared); a missing
    // piece clears its flag. A piece that is not "key(flag)" is refused:
    // false, with nothing changed.
    bool FirstSalesFromString(const xString& text);
    void SetHintShown(bool b) { this->hintShown = b; }
    bool IsHintShown() const { return this->hintShown; }

    // The calls the game and the application server make. First versions:
    // the visuals, warnings and end of the game come with the feedback
    // manager's screens.
    // Every running frame.
    void Trigger();
    // Every paused frame, before the event manager.
    void TriggerPaused();
    // The game's render pass.
    void Render();
    // The level's terrain, after a level or saved game is loaded (not null).
    void SetTerrain(Terrain* t);
    Terrain* GetTerrain() const;
    // After a load: the loss warning level (0..3) from the statistics.
    void UpdateLossWarningLevel();
    int GetLossWarningLevel() const { return this->lossWarningLevel; }
    // Whether the game is over; asked every frame of the game state.
    bool IsGameOver() const;
    // How often the game called each per-frame operation since
    // construction.
    struct GameCalls {
        int trigger = 0;
        int triggerPaused = 0;
        int render = 0;
    };
    const GameCalls& GetGameCalls() const { return this->gameCalls; }

private:
    xRef<Terrain> refTerrain;
    int lossWarningLevel = 0;
    GameCalls gameCalls;
    static FeedbackManager* Singleton;

    xFixedArray<bool> firstSales;
    bool hintShown;
    bool isOpen;
};

#endif
