// The engine's run-time floor as start-up leaves it (memory map, pools, regions, thread
// manager) and its tear-down, for tests and benchmarks that need no more of the engine.
#pragma once

namespace rt_testing {

void StartEngineFloor();
void StopEngineFloor();

}  // namespace rt_testing
