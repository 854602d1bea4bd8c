#ifndef TEST_BUILDINGFIXTURE_H
#define TEST_BUILDINGFIXTURE_H
//------------------------------------------------------------------------------
//  Buildings on the test terrain: the world of the structure tests plus the
//  game master with the shipped prices, the ticker and the structure
//  registry below the infrastructure node; hand-made street channels.
//------------------------------------------------------------------------------
#include "scholix/worldfixture.h"
#include "scholix/buildings/building.h"
#include "scholix/economy/gamemaster.h"
#include "scholix/buildings/productdistributionchannel.h"
#include "scholix/buildings/structureregistry.h"
#include "scholix/economy/ticker.h"

class BuildingTest : public WorldTest {
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        GameMaster::SetDataFileList(kNoFiles, 0);
        gm = static_cast<GameMaster*>(ks->New("gamemaster", "/game/game/master"));
        gm->LoadPrices(xString("data:tables/prices.xml"));
        ticker = static_cast<Ticker*>(ks->New("ticker", "/game/game/ticker"));
        LoadTerrain();
        registry = static_cast<StructureRegistry*>(ks->New("structureregistry", "/game/game/infrastructure/registry"));
        gt->SetYear(0);
        gt->SetMonth(1);
        gt->SetDay(1);
        gt->SetSystemTime(100.0);
    }
    void TearDown() override
    {
        GameMaster::SetDataFileList(nullptr, 0);
        WorldTest::TearDown();
    }

    // A building of the class below "/game/b", on the terrain at rows
    // z0..z1, columns x0..x1.
    Building* Make(const char* cls, const char* name, int z0 = 4, int x0 = 4, int z1 = 5, int x1 = 5)
    {
        std::string path = std::string("/game/b/") + name;
        Building* b = static_cast<Building*>(ks->New(cls, path.c_str()));
        b->SetTerrain(terrain);
        b->SetGridArea(GridCoordinate(z0, x0), GridCoordinate(z1, x1));
        return b;
    }
    ProductDistributionChannel* Channel(const char* name)
    {
        std::string path = std::string("/game/channels/") + name;
        return static_cast<ProductDistributionChannel*>(ks->New("productdistributionchannel", path.c_str()));
    }
    static Product Of(int type, int quantity)
    {
        Product p(type);
        p.SetQuantity(quantity);
        return p;
    }
    // The types' keys as products: "Arbeiter" 0 .. "Medikamente" 12.
    enum { Workers = 0, Power = 1, Water = 2, ReNa = 3, Grain = 5, Bread = 9, Cheese = 10 };
    static const int AllProducts = (1 << 13) - 1;

    static constexpr CrcTableEntry kNoFiles[1] = {{"", 0}};
    GameMaster* gm = nullptr;
    Ticker* ticker = nullptr;
    StructureRegistry* registry = nullptr;
};

#endif
