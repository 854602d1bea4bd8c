#ifndef TEST_TOOLSFIXTURE_H
#define TEST_TOOLSFIXTURE_H
//------------------------------------------------------------------------------
//  The placement tools over the 10 x 10 test terrain: the game object, the
//  registry, the channels node, a factory with one template of each kind
//  ("haus" building, "feuerwehr" fire department, "strasse" street,
//  "gleis" track, "bruecke" street bridge), and the road and track tools
//  at their places below the infrastructure.
//------------------------------------------------------------------------------
#include "scholix/worldfixture.h"
#include "scholix/flow/game.h"
#include "scholix/world/ground.h"
#include "scholix/buildings/productdistributionchannel.h"
#include "scholix/tools/roadbuilder2.h"
#include "scholix/tools/trackbuilder2.h"
#include "scholix/network/structurefactory.h"
#include "scholix/buildings/structureregistry.h"
#include "scholix/network/street.h"
#include "scholix/network/track.h"
#include <string>

class ToolsTest : public WorldTest {
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        // The game object's place is taken by the managers' parent; the
        // tools reach it as the singleton.
        game = static_cast<Game*>(ks->New("game", "/game/thegame"));
        LoadTerrain();
        registry = static_cast<StructureRegistry*>(ks->New("structureregistry", "/game/game/infrastructure/registry"));
        channels = ks->New("xroot", "/game/game/infrastructure/channels");
        factory = static_cast<StructureFactory*>(ks->New("structurefactory", "/game/game/infrastructure/builders/factory"));
        factory->SetRootOfStructures(ks->New("xroot", "/game/game/infrastructure/refstructures"));
        for (const auto& [cl, name] : {std::pair<const char*, const char*>{"building", "haus"},
                                       {"firedepartment", "feuerwehr"},
                                       {"street", "strasse"},
                                       {"track", "gleis"},
                                       {"bridge", "bruecke"}}) {
            Structure* t = static_cast<Structure*>(
                ks->New(cl, (std::string("/game/game/infrastructure/refstructures/") + name).c_str()));
            t->SetResourceName(name);
        }
        streets = ks->New("xroot", "/game/game/infrastructure/streets");
        tracks = ks->New("xroot", "/game/game/infrastructure/tracks");
        road = static_cast<RoadBuilder2*>(ks->New("roadbuilder2", "/game/game/infrastructure/builders/road"));
        road->SetRootNode(streets);
        road->SetChannelsRootNode(channels);
        road->SetStructureFactory(factory);
        road->SetTerrain(terrain);
        track = static_cast<TrackBuilder2*>(ks->New("trackbuilder2", "/game/game/infrastructure/builders/track"));
        track->SetRootNode(tracks);
        track->SetChannelsRootNode(channels);
        track->SetStructureFactory(factory);
        track->SetTerrain(terrain);
    }

    Ground& Tile(int z, int x) { return terrain->TileAt(GridCoordinate(z, x)); }
    ProductDistributionChannel* Channel(int type, int z, int x) { return Tile(z, x).GetChannel(type); }

    // A piece of the kind's class on tile (z, x), not yet in a network.
    Structure* PieceOn(const char* cl, int z, int x)
    {
        const std::string path = std::string("/game/world/") + cl + std::to_string(z) + "_" + std::to_string(x);
        Structure* s = static_cast<Structure*>(ks->New(cl, path.c_str()));
        s->SetTerrain(terrain);
        s->SetGridArea(GridCoordinate(z, x), GridCoordinate(z, x));
        s->SetPosition(terrain->TileToPosition(GridCoordinate(z, x)));
        Tile(z, x).SetStructure(s);
        return s;
    }
    // A street piece on the tile, joined to the street networks.
    Structure* StreetOn(int z, int x)
    {
        Structure* s = PieceOn("street", z, x);
        road->AddToChannel(Ground::Street, GridCoordinate(z, x));
        return s;
    }
    // A track piece on the tile, joined to the track networks.
    Track* TrackOn(int z, int x)
    {
        Track* t = static_cast<Track*>(PieceOn("track", z, x));
        track->AddToChannel(Ground::Track, GridCoordinate(z, x));
        return t;
    }
    int NumChannels() const
    {
        int n = 0;
        for (xRoot* c = channels->GetHead(); c; c = c->GetSucc()) n++;
        return n;
    }

    Game* game = nullptr;
    StructureRegistry* registry = nullptr;
    xRoot* channels = nullptr;
    StructureFactory* factory = nullptr;
    xRoot* streets = nullptr;
    xRoot* tracks = nullptr;
    RoadBuilder2* road = nullptr;
    TrackBuilder2* track = nullptr;
};

#endif
