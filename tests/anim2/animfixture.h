#ifndef TEST_ANIMFIXTURE_H
#define TEST_ANIMFIXTURE_H
//------------------------------------------------------------------------------
//  A kernel with every class package, the variable, resource and animation
//  servers, and a render context whose "time" the test sets.
//------------------------------------------------------------------------------
#include "script/tclfixture.h"
#include "app/packages.h"
#include "scene/xrendercontext.h"
#include "variable/xvariableserver.h"

class AnimTest : public TclTest {
protected:
    void SetUp() override
    {
        TclTest::SetUp();
        x_addpackages(ks);
        ASSERT_TRUE(ks->NewTyped("xvariableserver", "/sys/servers/variable"));
        ASSERT_TRUE(ks->NewTyped("xresourceserver", "/sys/servers/resource"));
        ASSERT_TRUE(ks->NewTyped("xanimationserver", "/sys/servers/anim"));
        timeHandle = xVariableServer::Instance()->GetVariableHandleByName("time");
        rc.GetVariableContext().AddVariable(xVariable(timeHandle, 0.0f));
    }
    void SetTime(float t) { rc.GetVariableContext().GetVariable(timeHandle)->SetFloat(t); }
    template <class T> T* Get(const char* path) { return static_cast<T*>(ks->Lookup(path)); }

    xVariable::Handle timeHandle = xVariable::InvalidHandle;
    xRenderContext rc;
    // A render context without any variable.
    xRenderContext bare;
};

#endif
