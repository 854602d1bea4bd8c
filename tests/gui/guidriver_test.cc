//------------------------------------------------------------------------------
//  The script program's GUI driver: the shipped GUI opened from a script,
//  a click and a key through injected input, the events they post, and
//  with a display the pixels the GUI draws.
//------------------------------------------------------------------------------
#include "support/xtestprocess.h"
#include "support/xtestsupport.h"
#include <gtest/gtest.h>

namespace {

const char* ClickScript = R"(source home:data/scripts/gui.tcl
xguiopen
/sys/servers/gui.setrootwindow RootWindow
set w [/sys/servers/gui.newwindow xguiwindow true]
$w.setrect 0.1 0.5 0.1 0.5
$w.setdefaultbrush window
$w.setescapecommand "puts escaped"
set b [new xguitextbutton $w/ok]
$b.setrect 0.1 0.2 0.1 0.15
$b.setdefaultbrush button_n
$b.settext "OK"
$b.setcommand "puts clicked"
xframe
xevents
set c [xcentre RootWindow/window0/ok]
puts "centre $c"
xmouse [lindex $c 0] [lindex $c 1]
xframe
xbutton left down
xframe 2
xbutton left up
xframe
puts "events [xevents]"
xkey esc down
xframe
)";

xtest::RunResult RunXScript(const std::vector<std::string>& args)
{
    xtest::RunOptions options;
    options.tempHome = true;
    options.mergeOutput = true;
    options.env = {"SDL_VIDEODRIVER=offscreen", "ALSOFT_DRIVERS=null"};
    std::vector<std::string> argv = {X_HOME_DIR "/bin/linux/xscript"};
    argv.insert(argv.end(), args.begin(), args.end());
    return xtest::Run(argv, options);
}

TEST(GuiDriver, HeadlessClickAndEscapeThroughInjectedInput)
{
    xtest::TempDir dir;
    xtest::WriteFile(dir.File("click.tcl"), ClickScript);
    xtest::RunResult r = RunXScript({"--gui", dir.File("click.tcl")});
    ASSERT_EQ(0, r.status) << r.out;
    EXPECT_NE(std::string::npos, r.out.find("centre 0.25 0.225")) << r.out;
    EXPECT_NE(std::string::npos, r.out.find("clicked\n")) << r.out;
    // Innermost first, once each; no double click on the first press.
    const std::string ok = "/gui/RootWindow/window0/ok";
    EXPECT_NE(std::string::npos,
              r.out.find("events {ButtonDown " + ok + "} {ButtonDown /gui/RootWindow/window0} "
                         "{ButtonUp /gui/RootWindow/window0} {ButtonUp " + ok + "} {Action " + ok + "}"))
        << r.out;
    EXPECT_NE(std::string::npos, r.out.find("escaped\n")) << r.out;
}

TEST(GuiDriver, WrongUsageAndHeadlessPixelsFail)
{
    xtest::TempDir dir;
    xtest::WriteFile(dir.File("pixel.tcl"), "xguiopen\nxframe\nxpixel 1 1\n");
    xtest::RunResult r = RunXScript({"--gui", dir.File("pixel.tcl")});
    EXPECT_EQ(1, r.status) << r.out;
    EXPECT_NE(std::string::npos, r.out.find("no display")) << r.out;
    EXPECT_EQ(2, RunXScript({"--display", "12", dir.File("pixel.tcl")}).status);
    EXPECT_EQ(2, RunXScript({"--gui"}).status);
}

TEST(GuiDriver, DisplayDrawsTheWindowBrush)
{
    xtest::TempDir dir;
    xtest::WriteFile(dir.File("draw.tcl"), R"(source home:data/scripts/gui.tcl
xguiopen
/sys/servers/gui.setrootwindow RootWindow
puts "before [xpixel 160 120]"
set w [/sys/servers/gui.newwindow xguiwindow true]
$w.setrect 0.0 0.5 0.0 0.5
$w.setdefaultbrush white
xframe 2
puts "inside [xpixel 80 60]"
puts "outside [xpixel 240 180]"
)");
    xtest::RunResult r = RunXScript({"--display", "320x240", dir.File("draw.tcl")});
    ASSERT_EQ(0, r.status) << r.out;
    EXPECT_NE(std::string::npos, r.out.find("inside 255 255 255")) << r.out;
    EXPECT_EQ(std::string::npos, r.out.find("outside 255 255 255")) << r.out;
}

} // namespace

namespace {

// A form laid out from a script: the attach commands, then the form's
// rectangle, then every child's; the last line fails the script.
const char* FormScript = R"(source home:data/scripts/gui.tcl
xguiopen
/sys/servers/gui.setrootwindow RootWindow
set w [/sys/servers/gui.newwindow xguiwindow true]
set f [new xguiformlayout $w/form]
set a [new xguiwidget $f/a]
set b [new xguiwidget $f/b]
set c [new xguiwidget $f/c]
puts "index [$f.attachform $a left 0.1]"
$f.attachform $a right 0.1
$f.attachform $a bottom 0.05
$f.attachwidget $c top $b 0.01
$f.attachform $b top 0.1
$f.attachpos $b bottom 0.6
$f.attachpos $c left 0.25
$f.attachpos $c right 0.75
$f.setrect 0.2 0.7 0.1 0.6
foreach k {a b c} {
    set milli {}
    foreach v [$f/$k.getrect] { lappend milli [expr {round($v * 1000)}] }
    puts "$k $milli"
}
$f.attachform $a Top 0.1
puts "not reached"
)";

TEST(GuiDriver, ScriptLaysOutAFormThroughItsAttachCommands)
{
    xtest::TempDir dir;
    xtest::WriteFile(dir.File("form.tcl"), FormScript);
    xtest::RunResult r = RunXScript({"--gui", dir.File("form.tcl")});
    EXPECT_EQ(1, r.status) << r.out;
    EXPECT_NE(std::string::npos, r.out.find("index 0\n")) << r.out;
    EXPECT_NE(std::string::npos, r.out.find("xGuiFormLayout: invalid Edge type string 'Top'")) << r.out;
    EXPECT_EQ(std::string::npos, r.out.find("not reached")) << r.out;
    // Thousandths of left, right, top, bottom, as the script command
    // gives them.
    EXPECT_NE(std::string::npos, r.out.find("a 100 400 0 450\n")) << r.out;
    EXPECT_NE(std::string::npos, r.out.find("b 0 1000 100 300\n")) << r.out;
    EXPECT_NE(std::string::npos, r.out.find("c 125 375 310 1000\n")) << r.out;
}

} // namespace

namespace {

// A client window of the shipped skin dragged past the left edge by its
// title bar, then closed by its close button (frames are 0.01 s apart).
// Its parts are placed once its rectangle is set while it is shown.
const char* ClientWindowScript = R"(source home:data/scripts/gui.tcl
xguiopen
/sys/servers/gui.setrootwindow RootWindow
set w [/sys/servers/gui.newwindow xguiclientwindow true]
$w.settitle "Fenster"
$w.setrect 0.1 0.6 0.1 0.6
xframe
set t [xcentre RootWindow/window0/TitleBar]
xmouse [lindex $t 0] [lindex $t 1]
xframe
xbutton left down
xframe
xmouse [expr {[lindex $t 0] - 0.5}] [lindex $t 1]
xframe
xbutton left up
xframe
set milli {}
foreach v [$w.getrect] { lappend milli [expr {round($v * 1000)}] }
puts "dragged $milli"
set c [xcentre RootWindow/window0/CloseButton]
xmouse [lindex $c 0] [lindex $c 1]
xframe
xbutton left down
xframe
xbutton left up
xframe 15
puts "after 0.15 s [exists $w]"
xframe 10
puts "after 0.25 s [exists $w]"
)";

TEST(GuiDriver, ClientWindowMovesByItsTitleBarAndClosesByItsButton)
{
    xtest::TempDir dir;
    xtest::WriteFile(dir.File("client.tcl"), ClientWindowScript);
    xtest::RunResult r = RunXScript({"--gui", dir.File("client.tcl")});
    ASSERT_EQ(0, r.status) << r.out;
    EXPECT_NE(std::string::npos, r.out.find("dragged 0 500 100 600\n")) << r.out;
    EXPECT_NE(std::string::npos, r.out.find("after 0.15 s 1\n")) << r.out;
    EXPECT_NE(std::string::npos, r.out.find("after 0.25 s 0\n")) << r.out;
}

} // namespace
