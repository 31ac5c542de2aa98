// Singletons by scope: freed by their scope (again while freeing made more), every one at the
// end with the "middleware" ones last, and the list gone with the last of them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "device_fixture.h"
#include "framework/common_ISingleton.h"
#include "framework/palCGlVarList.h"
#include "framework/palCTrace.h"

namespace {

std::vector<std::string> g_freed;

class Named final : public common_ISingleton {
public:
    Named(const char* scope, std::string name, const char* spawnScope = nullptr)
        : common_ISingleton(scope), name_(std::move(name)), spawnScope_(spawnScope)
    {}
    ~Named() override
    {
        g_freed.push_back(name_);
        if (spawnScope_ != nullptr) {
            new Named(spawnScope_, name_ + "'s child");
        }
    }

private:
    std::string name_;
    const char* spawnScope_;
};

class Singletons : public DeviceTest {};

TEST_F(Singletons, AScopeIsFreedWholeAndTheRestLast)
{
    OnDevice([] {
        g_freed.clear();
        new Named("middleware", "m1");
        new Named("viewer", "v1", "viewer");
        new Named("middleware", "m2");
        // The scope name is compared by bytes, not by the pointer.
        const std::string viewer = "viewer";
        framework::FreeAllInstanceForScope(viewer.c_str());
        EXPECT_EQ(g_freed, (std::vector<std::string>{"v1", "v1's child"})) << "made while freeing: freed too";
        EXPECT_EQ(framework::SingletonCount(), 2);

        g_freed.clear();
        new Named("engine", "e1", "middleware");
        palCTrace* trace = palCTrace::Instance();
        ASSERT_NE(trace, nullptr);
        framework::FreeAllSingletons();
        EXPECT_EQ(g_freed, (std::vector<std::string>{"e1", "m1", "m2", "e1's child"}))
            << "other scopes first, then the middleware's, until none is left";
        void* found = nullptr;
        EXPECT_NE(palIGlVarMgr_GetVar(kGlVarSingletonList, &found), 0x40000000u) << "the list went with the last";
        EXPECT_NE(palIGlVarMgr_GetVar(kGlVarTrace, &found), 0x40000000u) << "the trace is a middleware singleton";
        EXPECT_EQ(framework::SingletonCount(), 0);
    });
}

}  // namespace
