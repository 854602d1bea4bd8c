/*
 * Registers the GUI's classes with the kernel server, one X_ADD_MODULE call per class, each under
 * the lowercase name that ks->New and FindClass take. Other GUI code creates and checks objects by
 * these names, for example "xguitextlabel", "xguibutton", "xguiwindow", "xguidragbox" and
 * "xguiskin". It has to run, with the kernel server that will create the objects, before any code
 * asks for one of these classes by name.
 */
#include "gui/xguipackage.h"
#include "kernel/xkernelserver.h"

// Registered in this order: every class after its superclass. The two
// slots left as comments, the graphics browser and the scene control
// window, work on the scene graph, which stands above the GUI: the
// scenetools package registers them right after this one.
void x_addguipackage(xKernelServer* ks)
{
    X_ADD_MODULE(ks, xGuiWidget, "xguiwidget");
    X_ADD_MODULE(ks, xGuiFormLayout, "xguiformlayout");
    X_ADD_MODULE(ks, xGuiSlider2, "xguislider2");
    X_ADD_MODULE(ks, xGuiButton, "xguibutton");
    // xGuiLabel's class macro names "xguiwidget" as its superclass, and that class is registered
    // at the top of this list.
    X_ADD_MODULE(ks, xGuiLabel, "xguilabel");
    X_ADD_MODULE(ks, xGuiTextLabel, "xguitextlabel");
    X_ADD_MODULE(ks, xGuiTextButton, "xguitextbutton");
    X_ADD_MODULE(ks, xGuiTextEntry, "xguitextentry");
    X_ADD_MODULE(ks, xGuiIpAddressEntry, "xguiipaddressentry");
    X_ADD_MODULE(ks, xGuiCheckButton, "xguicheckbutton");
    X_ADD_MODULE(ks, xGuiCheckButtonGroup, "xguicheckbuttongroup");
    X_ADD_MODULE(ks, xGuiCheckButtonGroup2, "xguicheckbuttongroup2");
    X_ADD_MODULE(ks, xGuiTextView, "xguitextview");
    X_ADD_MODULE(ks, xGuiTextTable, "xguitexttable");
    X_ADD_MODULE(ks, xGuiCmdEntry, "xguicmdentry");
    X_ADD_MODULE(ks, xGuiTextureView, "xguitextureview");
    X_ADD_MODULE(ks, xGuiWindow, "xguiwindow");
    X_ADD_MODULE(ks, xGuiClientWindow, "xguiclientwindow");
    X_ADD_MODULE(ks, xGuiConsoleWindow, "xguiconsolewindow");
    X_ADD_MODULE(ks, xGuiDockWindow, "xguidockwindow");
    X_ADD_MODULE(ks, xGuiContextMenu, "xguicontextmenu");
    X_ADD_MODULE(ks, xGuiTexBrowserWindow, "xguitexbrowserwindow");
    X_ADD_MODULE(ks, xGuiWatcherWindow, "xguiwatcherwindow");
    X_ADD_MODULE(ks, xGuiSystemInfoWindow, "xguisysteminfowindow");
    X_ADD_MODULE(ks, xGuiToolTip, "xguitooltip");
    X_ADD_MODULE(ks, xGuiDirLister, "xguidirlister");
    X_ADD_MODULE(ks, xGuiCategoryBrowser, "xguicategorybrowser");
    X_ADD_MODULE(ks, xGuiHoriSliderGroup, "xguihorislidergroup");
    X_ADD_MODULE(ks, xGuiColorSliderGroup, "xguicolorslidergroup");
    X_ADD_MODULE(ks, xGuiFileDialog, "xguifiledialog");
    // NewSkin creates objects of this class, and the skin script commands accept only objects that
    // are an "xguiskin".
    X_ADD_MODULE(ks, xGuiSkin, "xguiskin");
    X_ADD_MODULE(ks, xGuiTickerWidget, "xguitickerwidget");
    X_ADD_MODULE(ks, xGuiTabbedLayout, "xguitabbedlayout");
    // The message box's class macro names "xguiclientwindow" as its superclass, which is
    // registered earlier in this list.
    X_ADD_MODULE(ks, xGuiMessageBox, "xguimessagebox");
    X_ADD_MODULE(ks, xGuiServer, "xguiserver");
    X_ADD_MODULE(ks, xGuiCanvas, "xguicanvas");
    X_ADD_MODULE(ks, xGuiDiagramCanvas, "xguidiagramcanvas");
    // X_ADD_MODULE(ks, xGuiGraphicsBrowserWindow, "xguigraphicsbrowserwindow");
    X_ADD_MODULE(ks, xGuiDragBox, "xguidragbox");
    X_ADD_MODULE(ks, xGuiAdjustDisplayWindow, "xguiadjustdisplaywindow");
    X_ADD_MODULE(ks, xGuiTextWindow, "xguitextwindow");
    X_ADD_MODULE(ks, xGuiSettingsForm, "xguisettingsform");
    // X_ADD_MODULE(ks, xGuiSceneControlWindow, "xguiscenecontrolwindow");
    X_ADD_MODULE(ks, xGuiColorAdjust, "xguicoloradjust");
    X_ADD_MODULE(ks, xGuiColorLabel, "xguicolorlabel");
    X_ADD_MODULE(ks, xGuiColorAdjustWindow, "xguicoloradjustwindow");
    X_ADD_MODULE(ks, xGuiColorPicker, "xguicolorpicker");
    X_ADD_MODULE(ks, xGuiSlide, "xguislide");
    X_ADD_MODULE(ks, xGuiSlideShow, "xguislideshow");
}
