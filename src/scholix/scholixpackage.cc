/*
 * Sets the pick view that the structure placement tools read, then registers each class of the
 * game module with the kernel server under its script name. Code elsewhere looks classes up by
 * these names. TechTreeManager and Population find "structure", "building" and "residence" and
 * assert they exist, and Track names "lane" as its base. A renamed string here therefore breaks
 * those lookups.
 */
#include "scholix/scholixpackage.h"
#include "kernel/xkernelserver.h"
#include "scholix/flow/feedbackmanager.h"
#include "scholix/tools/structurebuilder.h"

void x_addscholixpackage(xKernelServer* ks)
{
    // The placement tools pick through the view the game flow shows.
    StructureBuilder::SetPickViewSource(&FeedbackManager::GetPickView);
    X_ADD_MODULE(ks, ObserverClient, "observerclient");
    X_ADD_MODULE(ks, Observer, "observer");
    X_ADD_MODULE(ks, GameTime, "gametime");
    X_ADD_MODULE(ks, GameMaster, "gamemaster");
    X_ADD_MODULE(ks, Population, "population");
    X_ADD_MODULE(ks, ProductDistributionChannel, "productdistributionchannel");
    X_ADD_MODULE(ks, GameScore, "gamescore");
    X_ADD_MODULE(ks, Ticker, "ticker");
    X_ADD_MODULE(ks, TechTreeManager, "techtreemanager");
    X_ADD_MODULE(ks, Structure, "structure");
    X_ADD_MODULE(ks, Lane, "lane");
    X_ADD_MODULE(ks, Street, "street");
    X_ADD_MODULE(ks, Track, "track");
    X_ADD_MODULE(ks, Bridge, "bridge");
    X_ADD_MODULE(ks, Building, "building");
    X_ADD_MODULE(ks, Consumer, "consumer");
    X_ADD_MODULE(ks, Producer, "producer");
    X_ADD_MODULE(ks, Provider, "provider");
    X_ADD_MODULE(ks, Contermination, "contermination");
    X_ADD_MODULE(ks, Farm, "farm");
    X_ADD_MODULE(ks, Market, "market");
    X_ADD_MODULE(ks, Exporter, "exporter");
    X_ADD_MODULE(ks, Residence, "residence");
    X_ADD_MODULE(ks, WaterProvider, "waterprovider");
    X_ADD_MODULE(ks, FireDepartment, "firedepartment");
    X_ADD_MODULE(ks, ResearchEstablishment, "researchestablishment");
    X_ADD_MODULE(ks, ReNaConsumer, "renaconsumer");
    X_ADD_MODULE(ks, Renaturation, "renaturation");
    X_ADD_MODULE(ks, StatisticManager, "statisticmanager");
    X_ADD_MODULE(ks, FeedbackManager, "feedbackmanager");
    X_ADD_MODULE(ks, EventManager, "eventmanager");
    // StructureRegistry is what Population queries for buildings by state and by class.
    X_ADD_MODULE(ks, StructureRegistry, "structureregistry");
    X_ADD_MODULE(ks, Terrain, "terrain");
    X_ADD_MODULE(ks, LevelRenderer, "levelrenderer");
    X_ADD_MODULE(ks, EnvironmentManager, "environmentmanager");
    // StructureFactory supplies the templates that TechTreeManager::Open reads, so its instance
    // must exist with templates loaded before the tech tree opens.
    X_ADD_MODULE(ks, StructureFactory, "structurefactory");
    X_ADD_MODULE(ks, Game, "game");
    X_ADD_MODULE(ks, StructureBuilder, "structurebuilder");
    X_ADD_MODULE(ks, BuildingBuilder, "buildingbuilder");
    X_ADD_MODULE(ks, DragBuilder, "dragbuilder");
    X_ADD_MODULE(ks, RoadBuilder2, "roadbuilder2");
    X_ADD_MODULE(ks, TrackBuilder2, "trackbuilder2");
    X_ADD_MODULE(ks, BridgeBuilder, "bridgebuilder");
    X_ADD_MODULE(ks, UpgradeBuilder, "upgradebuilder");
    X_ADD_MODULE(ks, WreckingBall, "wreckingball");
    X_ADD_MODULE(ks, Infrastructure, "infrastructure");
    X_ADD_MODULE(ks, VisualizationManager, "visualizationmanager");
    X_ADD_MODULE(ks, GameState, "gamestate");
    X_ADD_MODULE(ks, ArchiveManager, "archivemanager");
}
