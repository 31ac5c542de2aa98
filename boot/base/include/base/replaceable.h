// Marks a boot-chain service that a test (or a later layer) may replace with its own double: the test's
// definition wins at link time, the boot loader's is used everywhere else.
#pragma once

#define REPLACEABLE __attribute__((weak))
