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

class Building;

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

private:
    static FeedbackManager* Singleton;

    xFixedArray<bool> firstSales;
    bool hintShown;
    bool isOpen;
};

#endif
