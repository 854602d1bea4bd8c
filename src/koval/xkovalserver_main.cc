//------------------------------------------------------------------------------
//  xKovalServer
//------------------------------------------------------------------------------
#include "koval/xkovalserver.h"
#include "koval/xkovalpagehandler.h"
#include "kernel/xkernelserver.h"

X_IMPLEMENT_SINGLETON_CLASS(xKovalServer, "xroot");

xKovalServer* xKovalServer::Singleton = 0;

xKovalServer::xKovalServer()
    : isOpen(true), isPageOpen(false), productName("Scholix"), pageHandlers(0, 16), gameWasPaused(false),
      pageMode(NoInstance), openedPage(-1), gameStartCount(0), gamePaused(false), variables(0, 16)
{
    x_assert(0 == xKovalServer::Singleton);
    Singleton = this;
}

xKovalServer::~xKovalServer()
{
    // A handler still attached would outlive the server it listens to.
    x_assert(this->pageHandlers.Size() == 0);
    x_assert(Singleton);
    Singleton = 0;
}

xKovalServer* xKovalServer::Instance()
{
    x_assert(Singleton);
    return Singleton;
}

void xKovalServer::SetProductName(const char* n)
{
    x_assert(n);
    this->productName = n;
}

int xKovalServer::FindVariable(const char* varName) const
{
    for (int i = 0; i < this->variables.Size(); i++) {
        if (this->variables[i].name == varName) {
            return i;
        }
    }
    return -1;
}

int xKovalServer::SetVariable(const char* varName, int value)
{
    x_assert(varName);
    x_assert(this->IsOpen());
    int i = this->FindVariable(varName);
    if (i < 0) {
        Variable v;
        v.name = varName;
        this->variables.Append(v);
        i = this->variables.Size() - 1;
    }
    this->variables[i].value = value;
    return 0;
}

bool xKovalServer::GetVariable(const char* varName, int& value)
{
    x_assert(varName);
    x_assert(this->IsOpen());
    int i = this->FindVariable(varName);
    if (i < 0) {
        return false;
    }
    value = this->variables[i].value;
    return true;
}

void xKovalServer::SetPageMode(PageMode m)
{
    x_assert(!this->isPageOpen);
    this->pageMode = m;
}

void xKovalServer::NotifyGameStart()
{
    this->gameStartCount++;
}

bool xKovalServer::OpenPage(int page)
{
    x_assert(!this->isPageOpen);
    if (NoInstance == this->pageMode) {
        return true;
    }
    this->isPageOpen = true;
    this->openedPage = page;
    this->gameWasPaused = this->IsGamePaused();
    if (!this->gameWasPaused) {
        this->SetGamePaused(true);
    }
    return true;
}

void xKovalServer::ClosePage()
{
    if (NoInstance == this->pageMode) return;
    x_assert(this->isOpen);
    x_assert(this->isPageOpen);
    this->isPageOpen = false;
}

void xKovalServer::DeliverPageResult(int code)
{
    x_assert(this->isPageOpen);
    this->ClosePage();
    this->SetGamePaused(this->gameWasPaused);
    // A handler may detach itself (or a later one) while it is called:
    // walk by index over the handlers attached when the page closed, and
    // never past the end of the list as it is now.
    const int num = this->pageHandlers.Size();
    for (int i = 0; (i < num) && (i < this->pageHandlers.Size()); i++) {
        xKovalPageHandler* h = this->pageHandlers[i];
        switch (code) {
        case 0: h->OnPageResult0(); break;
        case 1: h->OnPageResult1(); break;
        case 2: h->OnPageResult2(); break;
        case 3: h->OnPageResult3(); break;
        default: break;
        }
    }
}

void xKovalServer::AttachPageHandler(xKovalPageHandler* h)
{
    x_assert(h);
    x_assert(!h->IsAttached());
    this->pageHandlers.Append(h);
    h->SetAttached(true);
}

void xKovalServer::DetachPageHandler(xKovalPageHandler* h)
{
    x_assert(h);
    x_assert(h->IsAttached());
    int index = -1;
    for (int i = 0; i < this->pageHandlers.Size(); i++) {
        if (this->pageHandlers[i] == h) {
            index = i;
            break;
        }
    }
    x_assert2(index >= 0, "iter");
    this->pageHandlers.Erase(index);
    h->SetAttached(false);
}

xKovalGamePause* xKovalServer::RunningGame()
{
    xRoot* o = xKernelServer::Instance()->Lookup("/game/game");
    xKovalGamePause* game = dynamic_cast<xKovalGamePause*>(o);
    return (game && game->CanPause()) ? game : nullptr;
}

bool xKovalServer::IsGamePaused()
{
    xKovalGamePause* game = RunningGame();
    return game ? game->IsPaused() : this->gamePaused;
}

void xKovalServer::SetGamePaused(bool b)
{
    xKovalGamePause* game = RunningGame();
    if (game) {
        game->SetPaused(b);
    } else {
        this->gamePaused = b;
    }
}
