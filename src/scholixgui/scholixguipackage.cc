/*
 * Registers the scholix GUI module's classes with the kernel server, each under its lower-case
 * script name, so that the kernel can create these windows and widgets when a script or another
 * window asks for one by that name. The function keeps no state and has no conditions: every
 * X_ADD_MODULE runs on each call, in the order written. The grouping comments below say where that
 * order matters.
 */
#include "scholixgui/scholixguipackage.h"
#include "kernel/xkernelserver.h"

void x_addscholixguipackage(xKernelServer* ks)
{
    // Each string is the name that scripts and ks->New use to create the class, so it must be
    // spelt exactly as they write it; xArchiveWindow, for one, builds its list with
    // New("xguitextview", ...).
    X_ADD_MODULE(ks, xArchiveWindow, "xarchivewindow");
    X_ADD_MODULE(ks, xEndLevelMessageBox, "xendlevelmessagebox");
    X_ADD_MODULE(ks, xEventWindow, "xeventwindow");
    X_ADD_MODULE(ks, xFinishGameMessageBox, "xfinishgamemessagebox");
    X_ADD_MODULE(ks, xGuiIngameMenu, "xguiingamemenu");
    X_ADD_MODULE(ks, xLoadGameMessageBox, "xloadgamemessagebox");
    X_ADD_MODULE(ks, xNarratorWindow, "xnarratorwindow");
    X_ADD_MODULE(ks, xNewGameMessageBox, "xnewgamemessagebox");
    X_ADD_MODULE(ks, xQuitGameMessageBox, "xquitgamemessagebox");
    X_ADD_MODULE(ks, xScholixPdaWindow, "xscholixpdawindow");
    X_ADD_MODULE(ks, xScholixCommunicationWidget, "xscholixcommunicationwidget");
    X_ADD_MODULE(ks, xScholixCommunicationCategorieWidget, "xscholixcommunicationcategoriewidget");
    // The PDA's pages, the canvas after the diagram canvas of the GUI.
    X_ADD_MODULE(ks, xScholixBalanceWidget, "xscholixbalancewidget");
    X_ADD_MODULE(ks, xScholixProductsWidget, "xscholixproductswidget");
    X_ADD_MODULE(ks, xScholixCanvas, "xscholixcanvas");
    X_ADD_MODULE(ks, xScholixGraphWidget, "xscholixgraphwidget");
    // Status windows, each after its superclass.
    X_ADD_MODULE(ks, xBuildingStatusWindow, "xbuildingstatuswindow");
    X_ADD_MODULE(ks, xProviderStatusWindow, "xproviderstatuswindow");
    X_ADD_MODULE(ks, xWaterproducerStatusWindow, "xwaterproducerstatuswindow");
    X_ADD_MODULE(ks, xResidenceStatusWindow, "xresidencestatuswindow");
    X_ADD_MODULE(ks, xFactoryStatusWindow, "xfactorystatuswindow");
    X_ADD_MODULE(ks, xFarmStatusWindow, "xfarmstatuswindow");
    X_ADD_MODULE(ks, xExporterStatusWindow, "xexporterstatuswindow");
    X_ADD_MODULE(ks, xMarketStatusWindow, "xmarketstatuswindow");
    X_ADD_MODULE(ks, xMansionStatusWindow, "xmansionstatuswindow");
    X_ADD_MODULE(ks, xResearchStatusWindow, "xresearchstatuswindow");
    // The construction menu and its buttons, each after its superclass.
    X_ADD_MODULE(ks, xGuiBuildingButton, "xguibuildingbutton");
    X_ADD_MODULE(ks, xGuiScriptButton, "xguiscriptbutton");
    X_ADD_MODULE(ks, xGuiBuildingTab, "xguibuildingtab");
    X_ADD_MODULE(ks, xScholixTabLayout, "xscholixtablayout");
    X_ADD_MODULE(ks, xScholixCheckButtonGroup, "xscholixcheckbuttongroup");
    X_ADD_MODULE(ks, xScholixControlMenu, "xscholixcontrolmenu");
    X_ADD_MODULE(ks, xScholixOptionsWindow, "xscholixoptionswindow");
    X_ADD_MODULE(ks, xScholixSplashScreen, "xscholixsplashscreen");
    X_ADD_MODULE(ks, xScholixSaveGameDialog, "xscholixsavegamedialog");
    X_ADD_MODULE(ks, xScholixLoadGameDialog, "xscholixloadgamedialog");
    X_ADD_MODULE(ks, xScholixMainMenuWindow, "xscholixmainmenuwindow");
    X_ADD_MODULE(ks, xScholixNewGameWindow, "xscholixnewgamewindow");
    X_ADD_MODULE(ks, xScholixAnalysisWindow, "xscholixanalysiswindow");
    X_ADD_MODULE(ks, xScholixHighscoreWindow, "xscholixhighscorewindow");
    X_ADD_MODULE(ks, xScholixHttpLogin, "xscholixhttplogin");
    X_ADD_MODULE(ks, xScholixSubmitHiscoreWindow, "xscholixsubmithiscorewindow");
    // The debug window and the two browsers are registered like the game's own windows, so any
    // program that calls this function can create them by name.
    X_ADD_MODULE(ks, xDebugWindow, "xdebugwindow");
    X_ADD_MODULE(ks, xScholixKovalBrowser, "xscholixkovalbrowser");
    X_ADD_MODULE(ks, xScholixGraphicsBrowser, "xscholixgraphicsbrowser");
}
