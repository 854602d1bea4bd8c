//------------------------------------------------------------------------------
//  FeedbackManager: clicks on buildings, status windows and the warning
//  box.
//------------------------------------------------------------------------------
#include "scholix/flow/feedbackmanager.h"
#include "gui/xguiserver.h"
#include "gui/xguimessagebox.h"
#include "input/xinputserver.h"
#include "kernel/xkernelserver.h"
#include "koval/xkovalserver.h"
#include "locale/xlocaleserver.h"
#include "scholix/tools/bridgebuilder.h"
#include "scholix/buildings/building.h"
#include "scholix/tools/buildingbuilder.h"
#include "scholix/tools/dragbuilder.h"
#include "scholix/tools/infrastructure.h"
#include "scholix/buildings/structurespecialization.h"
#include "scholix/world/terrain.h"
#include "scholix/tools/wreckingball.h"
#include "scholix/flow/buildingview.h"
#include "gui/xguiclientwindow.h"

// Without the infrastructure object no build tool can be active, so this returns false.
bool FeedbackManager::AnyToolActive()
{
    return this->refInfrastructure.IsValid() && this->refInfrastructure->IsAnyBuildActive();
}

// The flag, not the builder, decides whether anything is hidden. The flag is cleared even when the
// builder reference is invalid, so Render stops drawing the fire department's auras either way.
void FeedbackManager::HideFireDepartmentAuras()
{
    if (!this->fireDepartmentAurasShown) return;
    if (this->refBuildingBuilder.IsValid()) this->refBuildingBuilder->HideAuras();
    this->fireDepartmentAurasShown = false;
}

// The mouse position comes from the GUI server, so without it no building can be picked.
Building* FeedbackManager::PickBuilding()
{
    if (!xGuiServer::HasInstance()) return 0;
    return this->PickBuilding(this->StructureAtMouse(xGuiServer::Instance()->GetMousePos()));
}

// Only a placed, finished building counts: the state must be Idle or Working, street and track
// pieces are skipped, the specialization must be known, and the IsA check is what lets the
// static_cast below hold.
Building* FeedbackManager::PickBuilding(Structure* s)
{
    if (!s) return 0;
    const int state = s->GetState();
    if ((Structure::Idle != state) && (Structure::Working != state)) return 0;
    if (s->IsStreetPiece() || s->IsTrackPiece()) return 0;
    if (StructureSpecialization::Unknown == s->GetSpecialization()) return 0;
    if (!s->IsA(this->buildingClass)) return 0;
    return static_cast<Building*>(s);
}

// The order of the checks decides the window. A building that is both producer and consumer gets
// the producer's window. Example: a farm is a producer and a farm, so it gets "xfarmstatuswindow".
// A null result means no status window; LeftClick then shows auras for the fire department.
const char* FeedbackManager::StatusWindowClass(Building* b) const
{
    if (b->IsA(this->producerClass)) {
        if (b->IsA(this->farmClass)) return "xfarmstatuswindow";
        if (b->IsA(this->marketClass)) return "xmarketstatuswindow";
        return "xfactorystatuswindow";
    }
    if (b->IsA(this->consumerClass)) {
        if (b->IsA(this->exporterClass)) return "xexporterstatuswindow";
        if (b->IsA(this->researchClass)) return "xresearchstatuswindow";
        if (b->IsA(this->fireDepartmentClass) || b->IsA(this->renaConsumerClass)) return 0;
        return "xbuildingstatuswindow";
    }
    if (b->IsA(this->providerClass)) {
        if (b->IsA(this->residenceClass)) {
            // Static, so the specialization name is looked up once, on the first residence.
            static const int domicile = StructureSpecialization::FromString(xString("Domizil"));
            return (domicile == b->GetSpecialization()) ? "xmansionstatuswindow" : "xresidencestatuswindow";
        }
        if (b->IsA(this->waterProviderClass)) return "xwaterproducerstatuswindow";
        return "xproviderstatuswindow";
    }
    return 0;
}

// The counter rises on every call, even when the click is then ignored. No click is handled while
// the mouse is over the GUI, a page is open or a build tool is active.
void FeedbackManager::Trigger()
{
    this->gameCalls.trigger++;
    xGuiServer* gui = xGuiServer::HasInstance() ? xGuiServer::Instance() : 0;
    if ((gui && gui->IsMouseOverGui()) || !this->TakesClicks()) return;
    if (!xInputServer::HasInstance()) return;
    xInputServer* input = xInputServer::Instance();

    if (input->GetButton("MouseButton1Down")) {
        Building* b = this->PickBuilding();
        // The true flag sends the task to the event window instead of its content page, and only
        // while cheats are on.
        if (b && (b->GetNumTasks() > 0) && this->cheatsActive) this->OpenTaskPage(b, true);
        this->HideFireDepartmentAuras();
    }
    // A left click also goes through LeftClick when it hits no building, so clicking empty ground
    // hides the auras.
    if (!input->GetButton("MouseButton0Down")) return;
    this->LeftClick(this->PickBuilding());
}

bool FeedbackManager::TakesClicks()
{
    // Clicks are taken only while no task page is open and no build tool is active.
    return !this->IsPageOpen() && !this->AnyToolActive();
}

// TakesClicks is checked again because LeftClick can be called directly as well as from Trigger.
void FeedbackManager::LeftClick(Building* b)
{
    if (!this->TakesClicks()) return;
    this->HideFireDepartmentAuras();
    if (!b) return;
    // A pending task wins over the status window. Only the first task is opened.
    if (b->GetNumTasks() > 0) {
        this->OpenTaskPage(b, false);
        return;
    }
    xGuiServer* gui = xGuiServer::HasInstance() ? xGuiServer::Instance() : 0;
    const char* windowClass = this->StatusWindowClass(b);
    if (windowClass && gui) {
        xGuiWidget* w = gui->NewWindow(windowClass, false);
        BuildingView* view = dynamic_cast<BuildingView*>(w);
        // Every status window class must derive from BuildingView; the assert names the class that
        // does not.
        x_assert2(view, windowClass);
        view->SetBuilding(b);
        w->Show();
    } else if (!windowClass && (b->GetClass() == this->fireDepartmentClass) && this->refBuildingBuilder.IsValid()) {
        this->refBuildingBuilder->ShowAuras(this->fireDepartmentClass, this->fireDepartmentClass);
        this->fireDepartmentAurasShown = true;
    }
}

// Returns true only when a box was really shown. CheckLosses pauses the game only in that case.
bool FeedbackManager::ShowWarningBox(const char* picture, const char* text)
{
    const char* message = xLocaleServer::Instance()->GetLocaleText(text);
    if (!xGuiServer::HasInstance()) {
        // Headless: nobody can answer a box, so the warning is logged and
        // counts as answered at once.
        x_printf("FeedbackManager: %s\n", message);
        return false;
    }
    xGuiMessageBox* box = static_cast<xGuiMessageBox*>(xGuiServer::Instance()->NewWindow("xguimessagebox", false));
    x_assert(box);
    // IsGameOver and TriggerPaused watch this reference to learn when the player has dismissed the
    // box. Close releases it.
    this->gameOverMessageBox.Set(box);
    box->SetButtons(xGuiMessageBox::Ok);
    box->SetOkText(xLocaleServer::Instance()->GetLocaleText("ok"));
    // Clears only the title bar flag and keeps the others.
    box->SetWindowFlags(box->GetWindowFlags() & ~xGuiClientWindow::TitleBar);
    box->SetModal(true);
    box->SetDefaultBrush("bg300x200");
    box->SetMessageText(message);
    box->SetIcon(picture);
    box->Show();
    return true;
}
