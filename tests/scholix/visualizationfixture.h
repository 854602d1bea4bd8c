#ifndef TEST_VISUALIZATIONFIXTURE_H
#define TEST_VISUALIZATIONFIXTURE_H
//------------------------------------------------------------------------------
//  Product visualizations on small maps of 10-unit tiles: a character map
//  gives the ground and the structures ('g' grass, 'a' farmland, 'w' water,
//  's' stone; 'S' a working street, 'b' a street in build, 'T' a working
//  track, 'R' a renaturation area holding points, 'Q' one on stone, 'H' a
//  building), the
//  game clock stands well after the start, and descriptions are made in
//  place.
//------------------------------------------------------------------------------
#include "scholix/worldfixture.h"
#include "scholix/world/ground.h"
#include "scholix/buildings/renaconsumer.h"
#include "scholix/buildings/productdistributionchannel.h"
#include "scholix/flow/productvisualization.h"
#include <string>
#include <vector>

class VisualizationTest : public WorldTest {
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        ks->New("structureregistry", "/game/game/infrastructure/registry");
        terrain = static_cast<Terrain*>(ks->New("terrain", "/game/game/infrastructure/terrain"));
        streetChannel = static_cast<ProductDistributionChannel*>(
            ks->New("productdistributionchannel", "/game/game/infrastructure/channels/streets"));
        trackChannel = static_cast<ProductDistributionChannel*>(
            ks->New("productdistributionchannel", "/game/game/infrastructure/channels/tracks"));
        gt->SetSystemTime(1000.0);
    }

    void Map(const std::vector<std::string>& rows)
    {
        terrain->Setup((int)rows.size(), (int)rows[0].size(), 10.0f, 10.0f);
        std::vector<ReNaConsumer*> areas;
        for (int z = 0; z < (int)rows.size(); z++) {
            for (int x = 0; x < (int)rows[z].size(); x++) {
                const char c = rows[z][x];
                Ground& g = terrain->TileAt(GridCoordinate(z, x));
                g.SetGroundType('w' == c                ? Ground::Water
                                : 'a' == c                ? Ground::Agrar
                                : ('s' == c || 'Q' == c) ? Ground::Stone
                                                         : Ground::Grass);
                switch (c) {
                case 'S': Place("street", z, x, Structure::Working); g.SetChannel(Ground::Street, streetChannel); break;
                case 'b': Place("street", z, x, Structure::Build); g.SetChannel(Ground::Street, streetChannel); break;
                case 'T': Place("track", z, x, Structure::Working); g.SetChannel(Ground::Track, trackChannel); break;
                case 'H': Place("building", z, x, Structure::Working); break;
                case 'R':
                case 'Q': {
                    ReNaConsumer* r = static_cast<ReNaConsumer*>(Place("renaconsumer", z, x, Structure::Working));
                    r->SetNumConsumedPoints(5);
                    areas.push_back(r);
                    break;
                }
                default: break;
                }
            }
        }
        for (ReNaConsumer* r : areas) r->RecomputeInfluences();
    }
    Structure* Place(const char* cl, int z, int x, int state)
    {
        const std::string path = std::string("/game/world/") + cl + std::to_string(z) + "_" + std::to_string(x);
        Structure* s = static_cast<Structure*>(ks->New(cl, path.c_str()));
        s->SetTerrain(terrain);
        s->SetGridArea(GridCoordinate(z, x), GridCoordinate(z, x));
        s->SetPosition(terrain->TileToPosition(GridCoordinate(z, x)));
        terrain->TileAt(GridCoordinate(z, x)).SetStructure(s);
        s->SetState(state);
        return s;
    }
    static ProductVisualizationDescription Desc(const char* way, float speed = 10.0f, float distance = 0.0f,
                                                const char* sound = "")
    {
        ProductVisualizationDescription d;
        d.SetResourceName("lkw_gemuese");
        d.SetDriveWayType(way);
        d.SetSpeed(speed);
        d.SetDistance(distance);
        d.SetSound(sound);
        return d;
    }
    // Where the model's origin stands in the world after a render.
    static vector3 Origin(ProductVisualization& v) { return v.GetModel().GetTransform().GetMatrix().GetTranslation(); }
    // The tile under a world point.
    GridCoordinate TileOf(const vector3& p) const { return terrain->PositionToTile(p); }
    // One frame of the game at clock t: update, then draw.
    void Frame(ProductVisualization& v, double t)
    {
        gt->SetSystemTime(t);
        v.Update(t);
        v.Render();
    }

    Terrain* terrain = nullptr;
    ProductDistributionChannel* streetChannel = nullptr;
    ProductDistributionChannel* trackChannel = nullptr;
};

#endif
