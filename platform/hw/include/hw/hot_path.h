// The board's per-access path: a few lines each, run for every modelled register access
// (hundreds of millions in a long boot or flash run). The sanitizers' checks of those lines
// (a shadow lookup per load, a type check per virtual call) cost more than the lines
// themselves, so they are left out there; the code under test that makes the accesses
// keeps every check, the device models behind them AddressSanitizer's.
#pragma once

#if defined(__clang__) || defined(__GNUC__)
#define VORN_HOT_PATH __attribute__((no_sanitize("address", "undefined")))
#else
#define VORN_HOT_PATH
#endif
