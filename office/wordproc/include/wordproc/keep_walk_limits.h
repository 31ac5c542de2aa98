// How far the keep rules' walks go before a layout pass lays lines out as they fall: each
// bound makes a pass end whatever the keep rules ask, and none is reached by the documents
// known. A document carries its own bounds, so that one can be lowered to try what runs past it.
#pragma once

#include <cstdint>

struct KeepWalkLimits {
    // Keep-rule walks inside the keep rules' own layout nest no deeper: each holds a stack frame.
    static constexpr int32_t kDeepestKeepWalks = 32;
    // Returns in a row to a line standing in for a freed section line.
    static constexpr int32_t kMostKeepReturns = 8;
    // Times one paragraph's rule is asked after a carry laid it out anew.
    static constexpr int32_t kMostCarriesOfAParagraph = 4;

    int32_t deepestKeepWalks = kDeepestKeepWalks;
    int32_t mostKeepReturns = kMostKeepReturns;
    int32_t mostCarriesOfAParagraph = kMostCarriesOfAParagraph;

    // How often each bound stopped a walk since the document opened.
    struct Reached {
        int32_t deepestKeepWalks = 0;
        int32_t mostKeepReturns = 0;
        int32_t mostCarriesOfAParagraph = 0;
    } reached;
};
