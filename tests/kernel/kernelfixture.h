#ifndef TEST_KERNELFIXTURE_H
#define TEST_KERNELFIXTURE_H
#include "kernel/xkernelserver.h"
#include "support/xtestsupport.h"

// A kernel server for the duration of one test, with the user's folders
// (documents, data, config) in a temporary home.
class KernelTest : public ::testing::Test {
protected:
    void SetUp() override { this->ks = new xKernelServer; }
    void TearDown() override
    {
        delete this->ks;
        this->ks = nullptr;
    }
    xtest::TempUserHome userHome;
    xKernelServer* ks = nullptr;
};

#endif
