//------------------------------------------------------------------------------
//  GameState writer: the running game as the command script its replay
//  runs. The order is the replay's: the level file name before the
//  terrain, the terrain before every structure, a building before the
//  lines that name it, the archived news before the incoming ones, the
//  stored statistic snapshots before the current one.
//------------------------------------------------------------------------------
#include "scholix/flow/gamestate.h"
#include "scholix/flow/archivemanager.h"
#include "scholix/network/bridge.h"
#include "scholix/buildings/building.h"
#include "scholix/flow/eventmanager.h"
#include "scholix/flow/feedbackmanager.h"
#include "scholix/flow/game.h"
#include "scholix/economy/gamemaster.h"
#include "scholix/economy/gamescore.h"
#include "scholix/economy/gametime.h"
#include "scholix/tools/infrastructure.h"
#include "scholix/buildings/market.h"
#include "scholix/economy/product.h"
#include "scholix/buildings/renaconsumer.h"
#include "scholix/buildings/renaturation.h"
#include "scholix/buildings/population.h"
#include "scholix/buildings/residence.h"
#include "scholix/buildings/statisticmanager.h"
#include "scholix/network/techtreemanager.h"
#include "gameutil/preferences.h"
#include "kernel/xcmd.h"
#include "kernel/xpersistserver.h"
#include <string>

namespace {

// One command of the game state, filled argument by argument in
// prototype order and handed to the persistence server when it goes out
// of scope.
class Line {
public:
    Line(xPersistServer* ps, xRoot* obj, int code) : ps(ps), cmd(ps->GetCmd(obj, code)) {}
    ~Line() { this->ps->PutCmd(this->cmd); }
    Line& S(const char* s)
    {
        this->cmd->In()->SetS(s);
        return *this;
    }
    Line& S(const xString& s) { return this->S(s.Get()); }
    Line& I(int i)
    {
        this->cmd->In()->SetI(i);
        return *this;
    }
    // Clock values are doubles in the game and floats in the script.
    Line& F(double f)
    {
        this->cmd->In()->SetF((float)f);
        return *this;
    }
    Line& B(bool b)
    {
        this->cmd->In()->SetB(b);
        return *this;
    }
    Line& Date(const GameTimeStamp& d) { return this->F(d.GetSystemTime()).I(d.GetYear()).I(d.GetMonth()).I(d.GetDay()); }

private:
    xPersistServer* ps;
    xCmd* cmd;
};

// The longest text one line of a saved game carries: the arguments of a
// line of the binary script take less than 32768 bytes, two of them the
// text's length.
const size_t MaxLineText = 32765;

// A state text that grows with the tables (the event table, the
// communications) as lines: a text that fits one line is the line `code`,
// as it always was; a longer one is cut into pieces after an entry ('_')
// where one ends within a line, and each piece but the last goes out as a
// line `pieceCode`, which the loader joins to the line that follows.
void StateLines(xPersistServer* ps, xRoot* obj, int pieceCode, int code, const std::string& text)
{
    size_t at = 0;
    while (text.size() - at > MaxLineText) {
        const size_t cut = text.rfind('_', at + MaxLineText - 1);
        const size_t len = ((std::string::npos == cut) || (cut < at)) ? MaxLineText : cut + 1 - at;
        Line(ps, obj, pieceCode).S(text.substr(at, len).c_str());
        at += len;
    }
    Line(ps, obj, code).S(text.c_str() + at);
}

const char* BridgeTypeName(const Bridge* b)
{
    return (Bridge::TrackBridge == b->GetBridgeType()) ? "Track" : "Street";
}

} // namespace

bool GameState::IsWritable(xString& why)
{
    const struct {
        bool present;
        const char* what;
    } needs[] = {
        {this->FindGame() && this->FindGame()->IsOpen(), "open game"},
        {this->FindGameMaster() != nullptr, "game master"},
        {this->FindScore() != nullptr, "score"},
        {this->FindTime() != nullptr, "game time"},
        {this->FindInfrastructure() != nullptr, "infrastructure"},
        {this->FindEventManager() != nullptr, "event manager"},
        {this->FindArchiveManager() != nullptr, "message archive"},
        {this->FindTechTreeManager() != nullptr, "tech tree"},
        {this->FindStatisticManager() != nullptr, "statistic manager"},
        {FeedbackManager::HasInstance(), "feedback manager"},
        {Renaturation::HasInstance(), "renaturation"},
        {Population::HasInstance(), "population"},
        {Preferences::HasInstance(), "options store"},
    };
    for (const auto& n : needs) {
        if (!n.present) {
            why.Format("there is no %s", n.what);
            return false;
        }
    }
    return true;
}

void GameState::SaveBuilding(xPersistServer* ps, Building* b)
{
    const char* name = b->GetName();
    const int state = b->GetState();
    const bool resting = (Structure::Dumb == state || Structure::Idle == state);
    Line(ps, this, 'MKBD')
        .S(b->GetTemplateName())
        .S(name)
        .S(b->GetOrientationName())
        .S(Structure::StateToString(state))
        .F(resting ? 0.0 : b->GetStateStartTime())
        .I(b->GetFirstCell().GetZ())
        .I(b->GetFirstCell().GetX())
        .I(b->GetLastCell().GetZ())
        .I(b->GetLastCell().GetX());

    // A fire counts only on a standing building.
    const bool standing = (Structure::Idle == state || Structure::Working == state);
    if (standing && b->GetFirePoints() != 0) {
        x_assert(b->GetFirePoints() >= 0);
        Line(ps, this, 'SBFP').S(name).I(b->GetFirePoints()).B(b->Burning()).Date(b->GetFireStart());
    }
    if (b->StrikeActive()) Line(ps, this, 'SBSA').S(name).B(true).Date(b->GetStrikeStart());
    const int needed = b->CountWorkersNeeded();
    if (needed > 0 && needed != b->CountPeakWorkersNeeded()) Line(ps, this, 'SBWN').S(name).I(needed);
    for (int i = 0; i < b->GetNumIncomingProducts(); i++) {
        const Product& p = b->GetStockIn(i);
        x_assert(p.GetQuantity() >= 0);
        Line(ps, this, 'SBSI').S(name).S(p.GetTypeName()).I(p.GetQuantity());
    }
    const int out = b->GetStockOut().GetQuantity();
    x_assert(out >= 0);
    if (out > 0) Line(ps, this, 'SBSO').S(name).I(out);
    // A finished batch keeps what ran beyond it, and a strike or a fire
    // stops the cycle but keeps its amount: either is the start of the
    // next unit and is saved as a running cycle is.
    if (b->IsProductionRunning() || (b->GetProductionAmount() > 0.0f)) {
        Line(ps, this, 'SPAM').S(name).F(b->GetProductionAmount());
    }
    for (int i = 0; i < b->GetNumTasks(); i++) Line(ps, this, 'ADTK').S(name).S(b->GetTask(i));
    if (b->PowerOutActive()) Line(ps, this, 'SBPA').S(name).B(true).Date(b->GetPowerOutStart());

    // At most one of the kinds, tried in this order.
    xClass* cls = b->GetClass();
    if (cls->IsA(this->marketClass)) {
        const Market* m = static_cast<const Market*>(b);
        for (int type = Market::FirstStockType; type <= Market::LastStockType; type++) {
            const Product& p = m->GetStockProduct(type);
            x_assert(p.GetQuantity() >= 0);
            Line(ps, this, 'SMAI').S(name).S(p.GetTypeName()).I(p.GetQuantity());
        }
    } else if (cls->IsA(this->residenceClass)) {
        const Residence* r = static_cast<const Residence*>(b);
        Line(ps, this, 'STRC').S(name).I(r->GetResidentCount()).I(r->GetReasonCode());
    } else if (cls->IsA(this->renaConsumerClass)) {
        const ReNaConsumer* r = static_cast<const ReNaConsumer*>(b);
        if (r->GetNumConsumedPoints() != 0) Line(ps, this, 'SRNP').S(name).I(r->GetNumConsumedPoints());
    }
}

bool GameState::SaveCmds(xPersistServer* ps)
{
    if (!xRoot::SaveCmds(ps)) return false;
    // Scripts reach this through the generic save and clone commands. A
    // clone would replay the game over the game it copies, and a game
    // that is not open has nothing to write.
    if (xPersistServer::SAVEMODE_CLONE == ps->GetSaveMode()) {
        x_printf("GameState::SaveCmds(): the game state is not cloned\n");
        return false;
    }
    xString why;
    if (!this->IsWritable(why)) {
        x_printf("GameState::SaveCmds(): nothing to write: %s\n", why.Get());
        return false;
    }
    Game* game = this->FindGame();
    GameMaster* gm = this->FindGameMaster();
    GameScore* score = this->FindScore();
    GameTime* gt = this->FindTime();
    Infrastructure* infra = this->FindInfrastructure();

    Line(ps, this, 'SLFN').S(infra->GetLevelFileName());
    Line(ps, this, 'OPEN');
    const char* player = Preferences::Instance()->GetString("PlayerName");
    Line(ps, this, 'STPN').S(player ? player : "");
    Line(ps, this, 'STCH').B(gm->IsCheated());
    // Without a camera (no view) the look-at point it would take.
    const vector3 at = game->GetCamera() ? game->GetCameraLookAt() : game->GetLookAt();
    Line(ps, this, 'LKAT').F(at.x).F(at.y).F(at.z);
    Line(ps, this, 'STTI')
        .F(gt->GetSystemTime())
        .F(gt->GetDayStartTime())
        .I(gt->GetYear())
        .I(gt->GetMonth())
        .I(gt->GetDay());
    Line(ps, this, 'STMN').I(score->GetMoney());
    if (score->IsScoreFrozen()) Line(ps, this, 'STFS').I(score->GetYearOfScoreFreeze());
    if (score->HasLevelEnd()) {
        const GameScore::LevelEnd& end = score->GetLevelEnd();
        Line line(ps, this, 'STLE');
        line.S(end.town.ToString()).I(end.overallSales);
        for (int i = 0; i < Knowledge::NumKnowledgeTypes; i++) line.I(end.knowledge[i]);
    }
    Line(ps, this, 'STLV').I(gm->GetCurrentLevel());
    Line(ps, this, 'STWG').I(gm->GetCurrentWage());
    x_assert(gm->GetLastPayedWage() >= 0);
    Line(ps, this, 'STLW').I(gm->GetLastPayedWage());
    Line(ps, this, 'SMSP').S(gm->GetMiningSpot());
    // What the residents do not tell: where the town is heading and when
    // it next moves (a game without them moved up by a step after a load).
    Population* population = Population::Instance();
    Line(ps, this, 'STPO').I(population->GetTargetPeople()).I(population->GetDayCount());
    // The last day's production and demand are counted only at the next
    // new day: without them the loaded game shows no power and water
    // until then, and its first upgrades see no spare supply.
    for (int t = 0; t < Product::NumProducts; t++) {
        const int produced = infra->GetDailyProduction(t), needed = infra->GetDailyDemand(t);
        if (produced != 0 || needed != 0) Line(ps, this, 'SDFG').S(Product::TypeToString(t)).I(produced).I(needed);
    }

    for (xRoot* o = infra->GetBuildings()->GetHead(); o; o = o->GetSucc()) {
        this->SaveBuilding(ps, static_cast<Building*>(o));
    }
    const struct {
        xRoot* node;
        int code;
    } lanes[] = {{infra->GetStreets(), 'MKST'}, {infra->GetTracks(), 'MKTR'}};
    for (const auto& l : lanes) {
        for (xRoot* o = l.node->GetHead(); o; o = o->GetSucc()) {
            Structure* s = static_cast<Structure*>(o);
            Line(ps, this, l.code).S(s->GetTemplateName()).S(s->GetName()).I(s->GetFirstCell().GetZ()).I(
                s->GetFirstCell().GetX());
        }
    }
    // A bridge keeps its start time in every state.
    for (xRoot* o = infra->GetBridges()->GetHead(); o; o = o->GetSucc()) {
        Bridge* b = static_cast<Bridge*>(o);
        Line(ps, this, 'MKBR')
            .S(b->GetTemplateName())
            .S(b->GetName())
            .S(BridgeTypeName(b))
            .S(b->GetOrientationName())
            .S(Structure::StateToString(b->GetState()))
            .F(b->GetStateStartTime())
            .I(b->GetFirstCell().GetZ())
            .I(b->GetFirstCell().GetX())
            .I(b->GetLastCell().GetZ())
            .I(b->GetLastCell().GetX());
    }
    const xArray<xString> built = this->FindTechTreeManager()->GetBuiltNames();
    for (int i = 0; i < built.Size(); i++) Line(ps, this, 'NSBT').S(built[i]);

    Renaturation* rena = Renaturation::Instance();
    Line(ps, this, 'SRPP').I(rena->GetNumPointsInPool());
    Line(ps, this, 'SRMP').I(rena->GetMaxPoints());
    StateLines(ps, this, 'PEVS', 'SEVS', this->FindEventManager()->StateToString());
    ArchiveManager* archive = this->FindArchiveManager();
    const xArray<xString>& archived = archive->GetArchivedEvents();
    for (int i = 0; i < archived.Size(); i++) Line(ps, this, 'ANTA').S(archived[i]);
    const xArray<xString>& incoming = archive->GetIncomingEvents();
    for (int i = 0; i < incoming.Size(); i++) Line(ps, this, 'ANTI').S(incoming[i]);
    StatisticManager* stats = this->FindStatisticManager();
    for (int i = 0; i < stats->GetNumSnapshots(); i++) Line(ps, this, 'ADST').S(stats->GetSnapshot(i).ToString());
    Line(ps, this, 'STST').S(stats->GetCurrentSnapshot().ToString());
    StateLines(ps, this, 'PGMS', 'SGMS', gm->StateToString());
    Line(ps, this, 'RPAS').S(FeedbackManager::Instance()->FirstSalesToString());
    return true;
}
