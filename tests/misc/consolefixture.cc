/*
 * Sets up a kernel with the script, variable, misc, resource, gfx and input packages, a recording
 * gfx server and a console, then drives the console with synthetic input and captures what it
 * draws. Messages logged during SetUp go to setupLog and later ones go to log, which keeps startup
 * output out of the view. Type turns a key string into events for Frame, which links them to the
 * input server, triggers one pass and returns each event's flags before flushing. Render clears
 * the recorded texts before drawing, so it returns the output of one frame only.
 */
#include "misc/consolefixture.h"
#include "misc/xmiscpackage.h"
#include "script/xscriptpackage.h"
#include "variable/xvariablepackage.h"
#include "gfx2/xgfxpackage.h"
#include "resource/xresourcepackage.h"
#include "input/xinputpackage.h"
#include <cstdio>
#include <map>

X_IMPLEMENT_CLASS_NOCMDS(RecordingGfxServer, "xgfxserver2");

void ConsoleLog::Print(const char* fmt, va_list args)
{
    va_list copy;
    // args is used twice, here and by PutLineBuffer, so the formatting here consumes a copy.
    va_copy(copy, args);
    char buf[4096];
    // Longer messages are cut to 4095 characters in text.
    vsnprintf(buf, sizeof(buf), fmt, copy);
    va_end(copy);
    this->text += buf;
    this->PutLineBuffer(fmt, args);
}

void ConsoleTest::SetUp()
{
    ks = new xKernelServer;
    ks->SetLogHandler(&setupLog);
    x_addscriptpackage(ks);
    x_addvariablepackage(ks);
    x_addmiscpackage(ks);
    x_addresourcepackage(ks);
    x_addgfxpackage(ks);
    x_addinputpackage(ks);
    X_ADD_MODULE(ks, RecordingGfxServer, "recordinggfxserver");
    tcl = static_cast<xTclServer*>(ks->New("xtclserver", "/sys/servers/script"));
    ASSERT_TRUE(ks->New("xvariableserver", "/sys/servers/variable"));
    input = static_cast<xInputServer*>(ks->New("xinputserver", "/sys/servers/input"));
    gfx = static_cast<RecordingGfxServer*>(ks->New("recordinggfxserver", "/sys/servers/gfx"));
    SetDisplayHeight(600);
    NewConsole();
    // The view starts with no line but what the test logs.
    ks->SetLogHandler(&log);
}

void ConsoleTest::TearDown()
{
    // Releases the servers in reverse order of creation, skipping any path that no longer
    // resolves.
    for (const char* path : {"/sys/servers/console", "/sys/servers/gfx", "/sys/servers/input"}) {
        if (xRoot* o = ks->Lookup(path)) o->Release();
    }
    ks->SetLogHandler(nullptr);
    delete ks;
    ks = nullptr;
}

void ConsoleTest::NewConsole()
{
    if (xRoot* old = ks->Lookup("/sys/servers/console")) old->Release();
    con = static_cast<xConServer*>(ks->New("xconserver", "/sys/servers/console"));
    con->Open();
}

void ConsoleTest::SetDisplayHeight(int h)
{
    gfx->mode.SetWidth(800);
    gfx->mode.SetHeight(h);
}

std::vector<int> ConsoleTest::Frame(const std::vector<Ev>& events)
{
    std::vector<xInputEvent*> linked;
    for (const Ev& ev : events) {
        xInputEvent* e = input->NewEvent();
        e->type = ev.type;
        e->code = ev.code;
        // Event types up to Char count as keyboard and the rest as mouse, so this depends on the
        // order of the type values.
        e->deviceId = (ev.type <= xInputEvent::Char) ? xInputEvent::Keyboard : xInputEvent::Mouse;
        input->LinkEvent(e);
        linked.push_back(e);
    }
    input->Trigger(0.0);
    std::vector<int> flags;
    for (xInputEvent* e : linked) flags.push_back(e->flags);
    input->FlushEvents();
    return flags;
}

void ConsoleTest::Type(const std::string& keys)
{
    static const std::map<std::string, int> names = {
        {"bs", K_BS},     {"ret", K_RETURN}, {"ctrl", K_CTRL},    {"end", K_END},
        {"home", K_HOME}, {"left", K_LEFT},  {"up", K_UP},        {"right", K_RIGHT},
        {"down", K_DOWN}, {"ins", K_INSERT}, {"del", K_DELETE},
    };
    std::vector<Ev> events;
    for (size_t i = 0; i < keys.size(); i++) {
        if ('<' != keys[i]) {
            events.push_back({xInputEvent::Char, (unsigned char)keys[i]});
            continue;
        }
        // A tag "<name>" presses and releases the key, "</name>" only releases it, and "<ctrl>"
        // only presses, so ctrl stays held: "<ctrl>a</ctrl>" gives KeyDown ctrl, Char 'a', KeyUp
        // ctrl.
        size_t close = keys.find('>', i);
        ASSERT_NE(std::string::npos, close) << keys;
        std::string name = keys.substr(i + 1, close - i - 1);
        i = close;
        bool up = ('/' == name[0]);
        if (up) name = name.substr(1);
        ASSERT_TRUE(names.count(name)) << name;
        int code = names.at(name);
        events.push_back({up ? xInputEvent::KeyUp : xInputEvent::KeyDown, code});
        if (!up && K_CTRL != code) events.push_back({xInputEvent::KeyUp, code});
    }
    Frame(events);
}

std::vector<RecordingGfxServer::Text> ConsoleTest::Render()
{
    gfx->texts.clear();
    con->Render();
    return gfx->texts;
}
