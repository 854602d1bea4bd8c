//------------------------------------------------------------------------------
//  FeedbackManager: the tooltip beside the mouse.
//------------------------------------------------------------------------------
#include "scholix/flow/feedbackmanager.h"
#include "locale/percenttext.h"
#include "gfx2/xgfxserver2.h"
#include "gui/xguiserver.h"
#include "input/xinputserver.h"
#include "kernel/xkernelserver.h"
#include "kernel/xtimeserver.h"
#include "koval/xkovalserver.h"
#include "locale/xlocaleserver.h"
#include "scholix/tools/bridgebuilder.h"
#include "scholix/buildings/building.h"
#include "scholix/tools/buildingbuilder.h"
#include "scholix/tools/dragbuilder.h"
#include "scholix/economy/gamescore.h"
#include "scholix/flow/game.h"
#include "gameutil/cameracontroller.h"
#include "scholix/world/ground.h"
#include "scholix/buildings/renaconsumer.h"
#include "scholix/buildings/residence.h"
#include "scholix/world/terrain.h"
#include "scholix/buildings/waterprovider.h"
#include "scholix/tools/wreckingball.h"
#include "scholix/buildings/structureregistry.h"
#include <utility>
#include <cfloat>
#include <cmath>

namespace {
const vector4 kBlack(0.0f, 0.0f, 0.0f, 1.0f);
const vector4 kRed(1.0f, 0.0f, 0.0f, 1.0f);

// Looks up the localized text for a key through the locale server; every caller here appends the
// returned text at once.
const char* L(const char* key)
{
    return xLocaleServer::Instance()->GetLocaleText(key);
}

// Appends "<key>: <value>".
void AppendValue(xString& text, const char* key, int value)
{
    text.Append(L(key));
    text.Append(": ");
    text.AppendInt(value);
}

// "Not enought money", a line feed and the costs.
void AppendNoMoney(xString& text, int costs)
{
    text.Append(L("Not enought money"));
    text.Append("\n");
    AppendValue(text, "Buildcosts", costs);
}

// Starts a new line and writes the factor as a rounded percentage. A factor of 0.853 gives
// lround(85.3) = 85, and -0.2 gives -20, which is how the neighbourhood penalties appear.
void AppendPercent(xString& text, const char* key, float factor)
{
    text.Append("\n");
    text.Append(L(key));
    text.Append(": ");
    text.Append(PercentText((int)std::lround(factor * 100.0f)));
}

// Keeps f within 0..1. It is used for the living-quality factor and for the squared overall factor
// that sets the red channel.
float Clamp01(float f)
{
    return (f < 0.0f) ? 0.0f : ((f > 1.0f) ? 1.0f : f);
}
}

// True only while the Koval server reference is valid and that server reports an open page;
// without the server no page counts as open.
bool FeedbackManager::IsPageOpen()
{
    return this->refKovalServer.IsValid() && this->refKovalServer->IsPageOpen();
}

// Shows the tooltip only after its text has stayed non-empty for longer than the GUI's tooltip
// delay. The first call with text records the start time, later calls compare against it, and any
// call with empty text restarts the wait.
void FeedbackManager::UpdateToolTip()
{
    xGuiServer* gui = xGuiServer::HasInstance() ? xGuiServer::Instance() : 0;
    // Over the GUI or with a page open this returns without touching toolTipPending. A wait that
    // had already begun keeps its old start, so the tooltip can appear as soon as the pointer
    // leaves the GUI.
    if ((gui && gui->IsMouseOverGui()) || this->IsPageOpen()) return;
    vector4 color = kBlack;
    xString text = this->GetToolTipFeedback(color);
    if (text.IsEmpty()) {
        this->toolTipPending = false;
        return;
    }
    const double now = xTimeServer::Instance()->GetTime();
    // With a delay of 0.5 s and text first seen at 10.0, the wait starts. At 10.4 nothing shows;
    // at 10.6, since 10.5 < 10.6, the tooltip shows with that frame's text. Without a GUI server
    // the wait starts but nothing is ever shown.
    if (!this->toolTipPending) {
        this->toolTipPending = true;
        this->toolTipStart = now;
    } else if (gui && (this->toolTipStart + gui->GetToolTipDelay() < now)) {
        gui->ShowToolTip(text.Get(), color);
    }
}

// Takes the feedback of the first active tool, in the fixed order building, road, track, wrecking
// ball, bridge. When no tool is active it falls back to the status of the structure under the
// mouse. The color starts black and each branch may redden it.
xString FeedbackManager::GetToolTipFeedback(vector4& color)
{
    color = kBlack;
    if (this->refBuildingBuilder.IsValid() && this->refBuildingBuilder->BuildActive()) {
        return this->GetBuildingBuilderFeedback(color);
    }
    if (this->refRoadBuilder.IsValid() && this->refRoadBuilder->BuildActive()) {
        return this->GetDragBuilderFeedback(this->refRoadBuilder.Get(), color);
    }
    if (this->refTrackBuilder.IsValid() && this->refTrackBuilder->BuildActive()) {
        return this->GetDragBuilderFeedback(this->refTrackBuilder.Get(), color);
    }
    if (this->refWreckingBall.IsValid() && this->refWreckingBall->BuildActive()) {
        return this->GetWreckingBallFeedback(color);
    }
    if (this->refBridgeBuilder.IsValid() && this->refBridgeBuilder->BuildActive()) {
        return this->GetBridgeBuilderFeedback(color);
    }
    return this->GetStructureInfoFeedback(color);
}

// Builds the text for the building being placed and colors it red by how bad the placement is.
// Four factors start at 1, each problem lowers one of them, and the smallest decides the color.
xString FeedbackManager::GetBuildingBuilderFeedback(vector4& color)
{
    BuildingBuilder* tool = this->refBuildingBuilder.Get();
    Building* b = tool->GetBuilding();
    x_assert(b);
    float placementFactor = 1.0f;
    float neighbourhoodFactor = 1.0f;
    float livingFactor = 1.0f;
    float groundFactor = 1.0f;
    xString text;
    const bool valid = tool->BuildAreaValid();
    // The placement error is read only for an invalid area and is 0 otherwise, so the later 1 !=
    // error test lets valid placements list their productivity lines.
    const int error = valid ? 0 : tool->GetPlacementError();
    if (valid) {
        AppendValue(text, "Buildcosts", b->GetConstructionCosts());
    } else {
        // Each error code gets its line. A code not listed adds no line, but the placement factor
        // below still drops to 0.
        switch (error) {
        case 1: text.Append(L("No build area")); break;
        case 2: AppendNoMoney(text, b->GetConstructionCosts()); break;
        case 3:
            if (b->HasGroundDependency(Ground::Water)) text.Append(L("Must be placed near water"));
            else if (b->HasGroundDependency(Ground::Stone)) text.Append(L("Must be placed near stone"));
            else text.Append("FIXME: unbekannte Resourcen-Abh\xe4ngigkeit!");
            break;
        case 4: text.Append(L("Area blocked")); break;
        case 6: text.Append(L("Building can be build only once!")); break;
        default: break;
        }
        // Any invalid placement forces the overall factor to 0, so the color turns fully red
        // whatever the other factors are.
        placementFactor = 0.0f;
    }
    // Only error 1 ("No build area") skips the productivity lines. Valid placements and every
    // other error still list them.
    if (1 != error) {
        const bool water = b->IsA(this->waterProviderClass);
        const float g = b->GetGroundProductivity();
        // The ground line appears whenever productivity differs from 1. For water providers and
        // farms it appears even at exactly 100%.
        if ((1.0f != g) || water || b->IsA(this->farmClass)) {
            AppendPercent(text, "Ground Productivity", g);
            groundFactor = g;
        }
        // A ReNa consumer below the minimum influence productivity gets a warning line and a zero
        // factor, which makes the color fully red.
        if (b->IsA(this->renaConsumerClass) && (b->GetInfluenceProductivity() < ReNaConsumer::MinInfluenceProductivity)) {
            text.Append("\n");
            text.Append(L("Area to much conterminated! Can't grow here!"));
            neighbourhoodFactor = 0.0f;
        }
        if (b->HasOutgoingProduct()) {
            if (water) {
                WaterProvider* wp = static_cast<WaterProvider*>(b);
                const float w = wp->GetWaterProducerInfluence();
                const float n = wp->GetBuildingInfluence();
                if (w < 0.0f) AppendPercent(text, "Water Neighbourhood Productivity", w);
                if (n < 0.0f) AppendPercent(text, "Neighbourhood Productivity", n);
                // Both influences are added and raised to the fourth power. For example, w = -0.1
                // and n = -0.1 give 0.8^4 ≈ 0.41. Percent lines appear only for negative
                // influences, but positive ones still lift the factor above 1.
                neighbourhoodFactor = std::pow(1.0f + w + n, 4.0f);
            } else {
                const float influence = b->GetInfluenceProductivity();
                // The line is skipped when the influence rounds to 0%; for example, 0.004 gives
                // lround(0.4) = 0.
                if (0 != std::lround(influence * 100.0f)) AppendPercent(text, "Neighbourhood Productivity", influence);
                neighbourhoodFactor = std::pow(1.0f + influence, 4.0f);
            }
        }
        if (b->IsA(this->residenceClass)) {
            Residence* r = static_cast<Residence*>(b);
            // The residence's living quality is updated before it is read. Any nonzero value gets
            // a line, positive ones included.
            r->UpdateLivingQuality();
            const int q = r->GetLivingQuality();
            if (0 != q) {
                text.Append("\n");
                AppendValue(text, "living quality", q);
            }
            // Only negative quality lowers the factor. q = -2 gives 3 * 0.2 = 0.6, and q = -5 or
            // lower clamps to 0.
            if (q < 0) livingFactor = Clamp01((q + 5) * 0.2f);
        }
    }
    // The smallest factor is squared before clamping. For example, f = 0.6 gives red 1 - 0.36 =
    // 0.64. Any f of 1 or more gives black, and an invalid placement gives full red.
    float f = X_MIN(X_MIN(placementFactor, neighbourhoodFactor), X_MIN(livingFactor, groundFactor));
    color.Set(1.0f - Clamp01(f * f), 0.0f, 0.0f, 1.0f);
    return text;
}

// The tile error chooses between a cost line and an error line. While dragging, the costs are
// those of the whole path; otherwise they are those of one preview piece, or 0 when there is none.
xString FeedbackManager::GetDragBuilderFeedback(DragBuilder* tool, vector4& color)
{
    x_assert(tool->BuildActive());
    const bool dragging = tool->IsPlacementActive();
    const int onePiece = tool->HasPreviewPiece() ? tool->GetPreviewPiece()->GetConstructionCosts() : 0;
    xString text;
    color = kBlack;
    switch (tool->GetTileError()) {
    // Codes 1 and 2 both report costs in black. Before a drag, code 2 shows 0 instead of the piece
    // costs.
    case 1: AppendValue(text, "Buildcosts", dragging ? tool->GetPathCost() : onePiece); break;
    case 2: AppendValue(text, "Buildcosts", dragging ? tool->GetPathCost() : 0); break;
    case 3:
        color = kRed;
        text.Append(L("No build area"));
        break;
    case 4:
        color = kRed;
        AppendNoMoney(text, dragging ? tool->GetPathCost() : onePiece);
        break;
    case 5:
        color = kRed;
        text.Append(L("Area blocked"));
        break;
    // Any other code leaves the text empty, which UpdateToolTip treats as no tooltip.
    default: break;
    }
    return text;
}

// A valid area gives a black cost line. Otherwise the color is red with the error text; an
// unlisted code leaves the text empty, so no tooltip shows.
xString FeedbackManager::GetBridgeBuilderFeedback(vector4& color)
{
    BridgeBuilder* tool = this->refBridgeBuilder.Get();
    x_assert(tool->BuildActive());
    xString text;
    if (tool->BuildAreaValid()) {
        color = kBlack;
        AppendValue(text, "Buildcosts", tool->GetPreviewCosts());
        return text;
    }
    color = kRed;
    switch (tool->GetBridgeError()) {
    case 1: text.Append(L("No build area")); break;
    case 2: AppendNoMoney(text, tool->GetPreviewCosts()); break;
    case 3: text.Append(L("Area blocked")); break;
    case 4: text.Append(L("Bridge to long!")); break;
    default: break;
    }
    return text;
}

// With nothing under the cursor the text is empty and no tooltip shows. A home building gets only
// the refusal. Anything else gets "Tear down" plus lines for lost rena points and for costs or
// earnings.
xString FeedbackManager::GetWreckingBallFeedback(vector4& color)
{
    WreckingBall* tool = this->refWreckingBall.Get();
    x_assert(tool->BuildActive());
    color = kBlack;
    xString text;
    Structure* s = tool->GetStructureUnderCursor();
    if (!s) return text;
    if (s->IsHomeBuilding()) {
        text.Append(L("Can't wreck permanent structure!"));
        return text;
    }
    text.Append(L("Tear down"));
    if (s->IsA(this->renaConsumerClass)) {
        const int points = static_cast<ReNaConsumer*>(s)->GetNumConsumedPoints();
        if (points > 0) {
            text.Append("\n * ");
            text.AppendInt(points);
            text.Append(" ");
            text.Append(L("rena points will be lost!"));
            color = kRed;
        }
    }
    // Wrecking costs are signed. A positive value is a charge and turns the text red only when a
    // valid score holds less money. A negative value is paid out and shown positive, so -150 shows
    // as 150. Zero adds no line.
    const int c = s->GetWreckingCosts();
    if (c > 0) {
        text.Append("\n * ");
        AppendValue(text, "costs", c);
        if (this->refGameScore.IsValid() && (this->refGameScore->GetMoney() < c)) color = kRed;
    } else if (c < 0) {
        text.Append("\n * ");
        AppendValue(text, "earnings", -c);
    }
    return text;
}

// An explicit pick view on the feedback manager supplies all three values. Otherwise, without a
// graphics server the projection falls back to the stored one, or to DefaultPickNear and
// DefaultPickInvProjection() when there is no feedback manager. Without a camera the view falls
// back to the stored one or a default matrix44.
void FeedbackManager::GetPickView(float& nearPlane, matrix44& invProjection, matrix44& invView)
{
    // The game's camera gives the view and the graphics server's camera the
    // projection the world is drawn with, unless a view was set explicitly:
    // a ray through any other projection misses what the player points at
    // everywhere but in the middle of the screen.
    CameraController* camera = Game::HasInstance() ? Game::Instance()->GetCamera() : 0;
    const FeedbackManager* f = HasInstance() ? Instance() : 0;
    if (f && f->pickViewSet) {
        nearPlane = f->pickNearPlane;
        invProjection = f->pickInvProjection;
        invView = f->pickInvView;
        return;
    }
    if (xGfxServer2::HasInstance()) {
        xCamera2& projection = xGfxServer2::Instance()->GetCamera();
        nearPlane = projection.GetNearPlane();
        invProjection = projection.GetInvProjection();
    } else {
        nearPlane = f ? f->pickNearPlane : DefaultPickNear;
        invProjection = f ? f->pickInvProjection : DefaultPickInvProjection();
    }
    invView = camera ? camera->GetTransform() : (f ? f->pickInvView : matrix44());
}

// The parameter at which the line, from its start on, enters the box;
// false when it misses it or only grazes an edge or a face: the camera
// can look along a row of buildings so that one building's axis lines up
// with its neighbour's edge, and the neighbour must not win there.
static bool EnterBox(const line3& ray, const bbox3& box, float& t)
{
    // The depth test scales the parameter span by the direction length, so this threshold is a
    // distance along the ray in world units.
    const float kMinDepth = 0.01f;  // world units
    const float start[3] = {ray.b.x, ray.b.y, ray.b.z};
    const float dir[3] = {ray.m.x, ray.m.y, ray.m.z};
    const float lo[3] = {box.vmin.x, box.vmin.y, box.vmin.z};
    const float hi[3] = {box.vmax.x, box.vmax.y, box.vmax.z};
    float enter = 0.0f;
    float leave = FLT_MAX;
    // Slab test: each axis narrows the interval between entering and leaving the box. Because
    // enter starts at 0, a box wholly behind the ray's start is rejected, and a start inside the
    // box gives t = 0.
    for (int i = 0; i < 3; i++) {
        // A ray parallel to this axis's planes stays inside the slab all along or never; its start
        // coordinate alone decides which.
        if (0.0f == dir[i]) {
            if ((start[i] < lo[i]) || (start[i] > hi[i])) return false;
            continue;
        }
        float t0 = (lo[i] - start[i]) / dir[i];
        float t1 = (hi[i] - start[i]) / dir[i];
        if (t0 > t1) std::swap(t0, t1);
        enter = X_MAX(enter, t0);
        leave = X_MIN(leave, t1);
        if (enter > leave) return false;
    }
    // With a direction of length 2, enter 3.000 and leave 3.004, the depth is 0.008 world units,
    // below 0.01, so the box counts as missed.
    if ((leave - enter) * ray.m.Length() < kMinDepth) return false;
    t = enter;
    return true;
}

// Tests every standing building against the ray through a column over its own tiles. The nearest
// building not cleared by wrecking wins over the nearest cleared one. Returns null without a
// registry or when nothing is hit.
Building* FeedbackManager::BuildingInViewRay(const line3& ray)
{
    if (!this->refRegistry.IsValid()) return 0;
    StructureRegistry* registry = this->refRegistry.Get();
    // The terrain is dereferenced without a check; StructureAtMouse tests that it is valid and
    // initialized before calling.
    Terrain* t = this->terrain.Get();
    // Half a tile in x and z with no height: the four corners extended below span the full tiles
    // of the first and last cells.
    const vector3 half(t->GetTileWidth() * 0.5f, 0.0f, t->GetTileHeight() * 0.5f);
    // A tree's or rock's column fills its whole tile up to the crown, so
    // the ray to a house behind it often passes through it first. What the
    // wrecking ball clears takes the pointer only where the ray meets no
    // building that stands there for good.
    Building* nearest = 0;
    float nearestT = FLT_MAX;
    Building* nearestCleared = 0;
    float nearestClearedT = FLT_MAX;
    // A building in none of these states stands nowhere yet or any more.
    for (int state = Structure::Build; state <= Structure::Working; state++) {
        if (Structure::Wrecked == state) continue;
        const int num = registry->CountBuildingsByState(state);
        for (int i = 0; i < num; i++) {
            Building* b = registry->GetBuildingByState(state, i);
            // Buildings whose first or last cell lies off the terrain are skipped before
            // TileToPosition is used on them.
            if (!t->ValidIndex(b->GetFirstCell()) || !t->ValidIndex(b->GetLastCell())) continue;
            // The model's box, cut to the building's own tiles: a wind
            // turbine's rotor reaching over a neighbour's tile leaves that
            // tile to the neighbour.
            const bbox3& model = b->GetVisual().GetWorldBox();
            // A model whose top is at or below the ground has nothing to hit, so it is left to the
            // tile lookup in StructureAtMouse.
            if (model.vmax.y <= 0.0f) continue;
            bbox3 column;
            column.ResetForExtend();
            column.Extend(t->TileToPosition(b->GetFirstCell()) - half);
            column.Extend(t->TileToPosition(b->GetFirstCell()) + half);
            column.Extend(t->TileToPosition(b->GetLastCell()) - half);
            column.Extend(t->TileToPosition(b->GetLastCell()) + half);
            // The column runs from y = 0 to the model's top, with x and z cut to the overlap of
            // tiles and model. Tiles spanning x 10..14 with a rotor box of 9..15 give 10..14; a
            // model at 11..13 gives 11..13.
            column.vmin.Set(X_MAX(column.vmin.x, model.vmin.x), 0.0f, X_MAX(column.vmin.z, model.vmin.z));
            column.vmax.Set(X_MIN(column.vmax.x, model.vmax.x), model.vmax.y, X_MIN(column.vmax.z, model.vmax.z));
            // An empty overlap, with the model wholly beside its own tiles, gives nothing to hit.
            if ((column.vmin.x >= column.vmax.x) || (column.vmin.z >= column.vmax.z)) continue;
            float hit;
            if (!EnterBox(ray, column, hit)) continue;
            // Cleared and other buildings are tracked apart, each keeping the smallest entry
            // parameter seen.
            if (b->IsClearedByWrecking()) {
                if (hit < nearestClearedT) {
                    nearestCleared = b;
                    nearestClearedT = hit;
                }
            } else if (hit < nearestT) {
                nearest = b;
                nearestT = hit;
            }
        }
    }
    // A building not cleared by wrecking that the ray hits anywhere wins, even if a cleared one
    // lies nearer.
    return nearest ? nearest : nearestCleared;
}

// Returns null until the terrain is set and initialized. Otherwise it returns the building the
// view ray enters first, or the terrain's own screen lookup when the ray meets none.
Structure* FeedbackManager::StructureAtMouse(const vector2& mouse)
{
    if (!this->terrain.isvalid() || !this->terrain->Initialized()) return 0;
    float nearPlane;
    matrix44 invProjection, invView;
    GetPickView(nearPlane, invProjection, invView);
    // The ground under the mouse alone misses a tall, narrow building: its
    // mast or tower stands in front of the tiles behind it, and only its
    // foot covers its own tile. What the view ray meets first is what the
    // player points at; flat structures (streets, tracks) and headless
    // models, which have no height, go by the tile.
    if (Building* b = this->BuildingInViewRay(Terrain::ScreenRay(mouse, nearPlane, invProjection, invView))) return b;
    return this->terrain->GetStructureAtScreen(mouse, nearPlane, invProjection, invView);
}

// Without an input server, or over nothing, a street or a track, the text is empty and no tooltip
// shows. Otherwise the structure writes its own status text and may set the color.
xString FeedbackManager::GetStructureInfoFeedback(vector4& color)
{
    color = kBlack;
    if (!xInputServer::HasInstance()) return xString();
    Structure* s = this->StructureAtMouse(xInputServer::Instance()->GetMousePos());
    if (!s || s->IsStreetPiece() || s->IsTrackPiece()) return xString();
    return s->GetStatusText(color);
}
