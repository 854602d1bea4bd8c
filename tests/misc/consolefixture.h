#ifndef TEST_CONSOLEFIXTURE_H
#define TEST_CONSOLEFIXTURE_H
//------------------------------------------------------------------------------
//  A kernel with the Tcl, variable and input servers, a graphics server
//  that records the queued texts, and the console at its place; a log
//  handler that keeps both the text and the ring of lines the console
//  shows.
//------------------------------------------------------------------------------
#include "kernel/xkernelserver.h"
#include "kernel/xdefaultloghandler.h"
#include "gfx2/xgfxserver2.h"
#include "input/xinputserver.h"
#include "misc/xconserver.h"
#include "script/xtclserver.h"
#include "support/xtestsupport.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

// Keeps the text and fills the line buffer, without standard output.
class ConsoleLog : public xDefaultLogHandler {
public:
    void Print(const char* fmt, va_list args) override;
    void Message(const char* fmt, va_list args) override { this->Print(fmt, args); }
    xLineBuffer* GetLineBuffer() override { return this->withBuffer ? &this->lineBuffer : nullptr; }
    std::string text;
    bool withBuffer = true;
};

// Answers a display mode and records every queued text.
class RecordingGfxServer : public xGfxServer2 {
public:
    struct Text {
        std::string text;
        vector4 color;
        float x;
        float y;
    };
    const xDisplayMode2& GetDisplayMode() const override { return this->mode; }
    void QueueText(const char* text, const vector4& color, float x, float y) override
    {
        this->texts.push_back({text, color, x, y});
    }
    xDisplayMode2 mode;
    std::vector<Text> texts;
};

// Keys of the input server's key table.
enum TestKey {
    K_BS = 4,
    K_TAB = 5,
    K_RETURN = 6,
    K_CTRL = 8,
    K_ESC = 12,
    K_END = 16,
    K_HOME = 17,
    K_LEFT = 18,
    K_UP = 19,
    K_RIGHT = 20,
    K_DOWN = 21,
    K_INSERT = 26,
    K_DELETE = 27,
    K_A = 39,
    K_F1 = 84,
};

class ConsoleTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // One frame of input: the events go through the input server's
    // trigger (and so to the console); their flags after it, in order.
    struct Ev {
        int type;
        int code;
    };
    std::vector<int> Frame(const std::vector<Ev>& events);
    // Types a line: characters as character events, and keys named in
    // angle brackets ("<left>", "<ctrl>" down, "</ctrl>" up, "<ret>", ...)
    // as a key down and, except for control, a key up.
    void Type(const std::string& keys);
    // The queued texts of one Render.
    std::vector<RecordingGfxServer::Text> Render();
    void SetDisplayHeight(int h);
    // Replaces the console by a new, open one.
    void NewConsole();

    xtest::TempUserHome userHome;
    xKernelServer* ks = nullptr;
    ConsoleLog setupLog;
    ConsoleLog log;
    xTclServer* tcl = nullptr;
    xInputServer* input = nullptr;
    RecordingGfxServer* gfx = nullptr;
    xConServer* con = nullptr;
};

#endif
