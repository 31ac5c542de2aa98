// The shared platform context's start-up with the engine heap refusing an allocation at each
// step.
#include "platform_context_fixture.h"

using namespace yx::test;

namespace {

TEST_F(PlatformContext, ARefusedAllocationAtAnyStepFailsTheStartOrLeavesOneThatWorks) { sweepStartRefusingMemory(); }

}  // namespace
