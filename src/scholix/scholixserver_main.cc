//------------------------------------------------------------------------------
//  ScholixServer: starting levels and saved games.
//------------------------------------------------------------------------------
#include "scholix/scholixserver.h"
#include "scholix/game.h"
#include "gameutil/cameracontroller.h"
#include "kernel/xkernelserver.h"
#include "kernel/xfileserver2.h"
#include "util/xstring.h"

// Owns the running game and the camera it is viewed through, and turns a level name or file path
// into a newly created and loaded Game object. The server is a singleton: the constructor
// registers it and creates the camera controller, and the destructor releases the game before
// deleting that camera. LoadGame replaces any existing game and keeps the new one paused while it
// loads. Only on success does it unpause the game, switch to GameState and attach the camera.
X_IMPLEMENT_SINGLETON_CLASS(ScholixServer, "xroot");

ScholixServer* ScholixServer::Singleton = 0;

namespace {
const int kStartYear = 2011;
}

ScholixServer::ScholixServer()
    : requestedState(Invalid), currentState(Invalid), forcedTaskSet(-1), camera(0)
{
    x_assert(0 == Singleton);
    Singleton = this;
    this->camera = new CameraController(xKernelServer::Instance());
}

ScholixServer::~ScholixServer()
{
    // The game below goes before the camera it looks through.
    xRoot* game = this->Find("game");
    if (game) game->Release();
    this->refGame.Invalidate();
    delete this->camera;
    this->camera = 0;
    x_assert(Singleton);
    Singleton = 0;
}

ScholixServer* ScholixServer::Instance()
{
    x_assert(Singleton);
    return Singleton;
}

void ScholixServer::SetState(int state)
{
    // Both fields get the same value, so a requested state counts as reached at once.
    this->requestedState = state;
    this->currentState = state;
}

int ScholixServer::GetStartYear(int) const
{
    return kStartYear;
}

void ScholixServer::EnableLevel(int)
{
}

bool ScholixServer::LevelLoad(const char* name)
{
    x_assert(name);
    xString path("levels:");
    path.Append(name);
    return this->LoadGame(path.Get());
}

bool ScholixServer::LoadGame(const char* path)
{
    x_assert(path != 0);
    // The file is the player's: a missing one is a message, not the end.
    if (!xFileServer2::Instance()->FileExists(path)) {
        x_printf("LoadGame(): file '%s' does not exist!\n", path);
        return false;
    }
    xKernelServer* ks = xKernelServer::Instance();
    // Any previous game is released first. The new one is created with the server as working
    // directory, so it becomes the server's child named "game".
    xRoot* old = ks->Lookup("/game/game");
    if (old) old->Release();
    this->refGame.Invalidate();
    ks->PushCwd(this);
    this->refGame = static_cast<Game*>(ks->New("game", "game"));
    ks->PopCwd();
    x_assert(this->refGame.isvalid());

    Game* game = this->refGame.Get();
    game->Open();
    game->SetPaused(true);
    const bool loaded = game->TryLoad(xString(path));
    // On failure the new game object still exists but is closed, and the state and camera are left
    // unchanged.
    if (!loaded) {
        if (game->IsOpen()) game->Close();
        return false;
    }
    game->SetPaused(false);
    this->SetState(GameState);
    game->SetCamera(this->camera);
    return true;
}
