// The platform context's start-up with the engine heap refusing an allocation at each step:
// every run is a failed start or one that works, and a later start with memory works.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform_context_fixture.h"
#include "yx/api/account_api.h"
#include "yx/testing/failing_allocator.h"

using namespace yx::test;
namespace fs = std::filesystem;

namespace {

// Counts without refusing: the allocator counts only while a refusal is armed.
constexpr int64_t kNever = INT64_MAX;

class StartUpMemory : public PlatformContext {
protected:
    // Starts with the allocation `refused` (counted from the start's first) and every one
    // after it refused; says whether the start reported success.
    bool startRefusingFrom(int64_t refused, int64_t* made = nullptr)
    {
        YxResult result = yx::kFailed;
        host.Call([&] {
            yx::testing::resetAllocationCount();
            yx::testing::failAllocationsFrom(refused);
            result = context->initialize();
            if (made)
                *made = yx::testing::allocationCount();
            yx::testing::allowAllocations();
        });
        return yx::succeeded(result);
    }
    bool answersItsGlobalProfile()
    {
        bool answered = false;
        host.Call([&] {
            YxConnectionProfile profile;
            answered =
                yx::succeeded(YxAccountGetGlobalConnectionProfile(context.get(), profile, false)) && !profile.isNull();
        });
        return answered;
    }
};

// CI takes a sample of the steps (the first ones all, then a stride);
// YX_PLATFORM_EVERY_ALLOCATION takes each one.
TEST_F(StartUpMemory, ARefusedAllocationAtAnyStepFailsTheStartOrLeavesOneThatWorks)
{
    int64_t steps = 0;
    ASSERT_TRUE(startRefusingFrom(kNever, &steps));
    stop();
    ASSERT_GT(steps, 10);
    const bool every = std::getenv("YX_PLATFORM_EVERY_ALLOCATION") != nullptr;
    const int64_t stride = every ? 1 : std::max<int64_t>(1, steps / 50);
    int failedStarts = 0;
    for (int64_t step = 0; step < steps; step += step < 20 ? 1 : stride) {
        const std::string why = " (allocation " + std::to_string(step) + " of " + std::to_string(steps) + " refused)";
        fs::remove_all(hostPath("/Home/yx"));
        make();
        if (startRefusingFrom(step))
            EXPECT_TRUE(answersItsGlobalProfile()) << why;
        else
            ++failedStarts;
        stop();
        make();
        ASSERT_TRUE(startRefusingFrom(kNever)) << "the next start" << why;
        EXPECT_TRUE(answersItsGlobalProfile()) << "the next start" << why;
        stop();
    }
    EXPECT_GT(failedStarts, 0);
}

}  // namespace
