//------------------------------------------------------------------------------
//  xScholixControlMenu
//------------------------------------------------------------------------------
#include "scholixgui/xscholixcontrolmenu.h"
#include "kernel/xkernelserver.h"
#include "locale/xlocaleserver.h"
#include "scholix/flow/feedbackmanager.h"
#include "scholix/economy/gamemaster.h"
#include "scholix/economy/ticker.h"

X_IMPLEMENT_CLASS_NOCMDS(xScholixControlMenu, "xguiclientwindow");

xScholixControlMenu::xScholixControlMenu() : awaitingKovalPage(false), cheatsEnabled(false)
{
    for (double& t : this->blinkTimes) t = 0.0;
    // A new menu starts without cheats, and so does the feedback manager.
    if (FeedbackManager::HasInstance()) FeedbackManager::Instance()->SetCheatsActive(false);
}

xScholixControlMenu::~xScholixControlMenu() {}

void xScholixControlMenu::ToggleCheats()
{
    this->cheatsEnabled = !this->cheatsEnabled;
    const char* (*text)(const char*) = [](const char* key) { return xLocaleServer::Instance()->GetLocaleText(key); };
    if (this->cheatsEnabled) {
        // The cheated flag stays set for the rest of the game.
        if (GameMaster::HasInstance()) GameMaster::Instance()->SetCheated(true);
        if (Ticker::HasInstance()) {
            Ticker::Instance()->AddMessage(xString(text("Cheats activated")), 0);
            Ticker::Instance()->AddMessage(xString(text("Cheated game detected! Score is disabled!")), 2);
        }
    } else if (Ticker::HasInstance()) {
        Ticker::Instance()->AddMessage(xString(text("Cheats deactivated")), 0);
    }
    if (FeedbackManager::HasInstance()) FeedbackManager::Instance()->SetCheatsActive(this->cheatsEnabled);
}

void xScholixControlMenu::BlinkKnowledgeButton(int area)
{
    if ((area < 0) || (area >= NumKnowledgeAreas)) {
        x_printf("Invalid Knowledgetype: %d\n", area);
        return;
    }
    this->blinkTimes[area] = BlinkTime;
}

double xScholixControlMenu::GetKnowledgeBlinkTime(int area) const
{
    x_assert((area >= 0) && (area < NumKnowledgeAreas));
    return this->blinkTimes[area];
}
