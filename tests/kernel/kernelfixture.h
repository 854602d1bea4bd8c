#ifndef TEST_KERNELFIXTURE_H
#define TEST_KERNELFIXTURE_H
#include "kernel/xkernelserver.h"
#include "support/xtestsupport.h"

// A kernel server for the duration of one test.
class KernelTest : public ::testing::Test {
protected:
    void SetUp() override { this->ks = new xKernelServer; }
    void TearDown() override
    {
        delete this->ks;
        this->ks = nullptr;
    }
    xKernelServer* ks = nullptr;
};

#endif
