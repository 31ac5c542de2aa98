#pragma once

#include "kwd/result.h"

// The read seam under the apps' files, for failure tests: every read of an app's file on the
// host passes here first. A test makes the Nth read from now fail, as failing storage would,
// before it reads anything.
namespace Kwd::Host {

class ReadFaults {
public:
    // The `n`th read from now (1 = the next) fails with `failure`; 0 turns it off.
    static void FailAt(long n, result failure = Kwd::E_SYSTEM);
    static void Reset();
    // Reads since the last Reset.
    static long Steps();

    // Called by the platform before each read.
    static result BeforeRead();
};

}  // namespace Kwd::Host
