// The steps an undo and redo stop sweep takes of one seed's script.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "testing/case_sample.h"

namespace wordproc_testing {

// For a script that recorded `stateCount` states, the undos from the last state down, then
// the redos from the first, as far as the sample `sampleName` (every `stride`th step) takes
// them; it always takes the steps of `keptStops` (anything with `seed`, `redo` and `state`)
// of `seed`. `visit(redo, k, state)`: the step from state k to k - 1 (an undo) or from k - 1
// to k (a redo), `state` the one it ends in.
template <typename Stops, typename Visit>
void ForEachSampledStep(const std::string& sampleName, size_t stride, unsigned seed, size_t stateCount,
                        const Stops& keptStops, const Visit& visit)
{
    const size_t undos = stateCount - 1;
    const auto stepIndex = [undos](bool redo, size_t state) { return redo ? undos + state - 1 : undos - 1 - state; };
    std::vector<size_t> keptSteps;
    for (const auto& stop : keptStops) {
        if (stop.seed == seed && stop.state < stateCount) {
            keptSteps.push_back(stepIndex(stop.redo, stop.state));
        }
    }
    const case_sample::Sample steps(sampleName, 2 * undos, stride, keptSteps);
    for (const bool redo : {false, true}) {
        for (size_t k = stateCount - 1; k >= 1; --k) {
            const size_t state = redo ? k : k - 1;
            if (steps.takes(stepIndex(redo, state))) {
                visit(redo, k, state);
            }
        }
    }
}

}  // namespace wordproc_testing
