// A global operator new that can be told to fail: the program that links failing_new.cpp
// has every allocation of the C++ heap pass through it.
#pragma once

namespace failing_new {

// The n-th allocation from now (1 the next one) throws std::bad_alloc, once; 0 disarms.
void FailAllocation(long n);
// Whether the armed failure has happened.
bool Failed();
// Blocks allocated through it and not yet freed.
long LiveBlocks();

}  // namespace failing_new
