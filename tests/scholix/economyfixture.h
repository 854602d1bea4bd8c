#ifndef TEST_ECONOMYFIXTURE_H
#define TEST_ECONOMYFIXTURE_H
//------------------------------------------------------------------------------
//  A kernel with the economy's classes, the home folder at the repository
//  (so "data:" is the shipped data), an open locale server holding the
//  shipped locale table, and the time server locked to steps the test
//  chooses.
//------------------------------------------------------------------------------
#include "kernel/kernelfixture.h"
#include "kernel/xfileserver2.h"
#include "kernel/xtimeserver.h"
#include "kernel/xcmd.h"
#include "locale/xlocaleserver.h"
#include "app/packages.h"
#include "support/xtestkernel.h"
#include "support/xtestsupport.h"
#include <string>
#include <vector>

class EconomyTest : public KernelTest {
protected:
    void SetUp() override
    {
        KernelTest::SetUp();
        ks->SetLogHandler(&log);
        x_addpackages(ks);
        xFileServer2* fs = xFileServer2::Instance();
        ASSERT_TRUE(fs->SetAssign("home", (std::string(X_HOME_DIR) + "/").c_str()));
        ASSERT_TRUE(fs->SetAssign("data", "home:data/"));
        ASSERT_TRUE(fs->SetAssign("levels", "home:levels/"));
        locale = static_cast<xLocaleServer*>(ks->New("xlocaleserver", "/sys/servers/locale"));
        ASSERT_TRUE(locale->Open());
        locale->AddLocaleTable("data:tables/locale.xml");
        time = ks->GetTimeServer();
        time->LockDeltaT(1.0);
    }
    void TearDown() override
    {
        // Children before the servers they use.
        if (xRoot* game = ks->Lookup("/game")) game->Release();
        KernelTest::TearDown();
    }

    // One frame of the given length on the kernel clock.
    void Step(double seconds)
    {
        if (seconds > 0.0) {
            time->LockDeltaT(seconds);
            time->Trigger();
        }
    }

    // Runs a script command of the object by its name ("pause"); false,
    // with the message, when the handler refused the call.
    bool Command(xRoot* o, const char* name, const std::vector<float>& floats = {}, std::string* error = nullptr,
                 xArg* result = nullptr)
    {
        xCmdProto* proto = o->GetClass()->FindCmdByName(name);
        EXPECT_TRUE(proto) << name;
        if (!proto) return false;
        xCmd* cmd = proto->NewCmd();
        for (float f : floats) cmd->In()->SetF(f);
        bool ok = o->Dispatch(cmd);
        if (error) *error = cmd->GetError();
        if (result) *result = *cmd->Out();
        proto->RelCmd(cmd);
        return ok;
    }

    xtest::CaptureLog log;
    xLocaleServer* locale = nullptr;
    xTimeServer* time = nullptr;
};

// A spreadsheet workbook with one table of text cells, as the table
// generator writes it.
std::string Workbook(const std::vector<std::vector<std::string>>& rows);

#endif
