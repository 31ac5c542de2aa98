// Whether 'fsck --repair' mends every error of a volume, learned without writing the image:
// the repair is tried by this tool, run again, on a scratch copy of the image.
#pragma once

#include <string>

enum class TrialOutcome {
    kMended,     // the repair left the copy clean
    kNotMended,  // the repair failed, or left errors behind
    kNotTried,   // no copy could be made, or the tool could not run again
};

struct Trial {
    TrialOutcome outcome;
    std::string why;  // for kNotMended: the repair's own complaint, when it made one
};

// `imageArg` as the user gave it, "IMAGE" or "IMAGE@N".
Trial TryRepairOnCopy(const std::string& imageArg);
