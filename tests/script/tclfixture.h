#ifndef TEST_TCLFIXTURE_H
#define TEST_TCLFIXTURE_H
#include "support/xtclrun.h"
#include "support/xtestkernel.h"
#include "kernel/xkernelserver.h"
#include "base/xloghandler.h"
#include "script/xtclserver.h"
#include "support/xtestsupport.h"
#include <cstdio>
#include <string>

// Keeps what the engine logs; fatal texts still go to standard output so
// that death tests see them.


// A kernel with the Tcl server at "/sys/servers/script" for one test.
class TclTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ks = new xKernelServer;
        ks->SetLogHandler(&log);
        X_ADD_MODULE(ks, xTclServer, "xtclserver");
        tcl = static_cast<xTclServer*>(ks->NewTyped("xtclserver", "/sys/servers/script"));
        ASSERT_NE(nullptr, tcl);
    }
    void TearDown() override
    {
        delete ks;
        ks = nullptr;
    }

    // Runs a script with fail-on-error cleared; true when it completed.
    bool Run(const std::string& script, std::string* result = nullptr)
    {
        return xtest::RunTcl(tcl, script, result);
    }
    // The result of a script that must complete.
    std::string Eval(const std::string& script)
    {
        std::string r;
        EXPECT_TRUE(Run(script, &r)) << script << " -> " << r;
        return r;
    }
    // The error text of a script that must fail.
    std::string Error(const std::string& script)
    {
        std::string r;
        EXPECT_FALSE(Run(script, &r)) << script << " -> " << r;
        return r;
    }

    xKernelServer* ks = nullptr;
    xTclServer* tcl = nullptr;
    xtest::CaptureLog log;
};

#endif
