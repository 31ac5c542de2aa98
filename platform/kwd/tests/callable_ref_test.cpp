#include "kwdhost/callable_ref.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace {

using kwdhost::CallableRef;

int CallTwice(CallableRef<int()> count)
{
    count();
    return count();
}

int Doubled(int value) { return 2 * value; }

// The harness's waits poll a lambda that keeps state between calls: each call must reach the
// caller's own lambda, never a copy of it.
TEST(CallableRef, CallsTheCallersOwnCallableEveryTime)
{
    int calls = 0;
    auto count = [calls]() mutable { return ++calls; };
    EXPECT_EQ(CallTwice(count), 2);
    EXPECT_EQ(count(), 3);
}

TEST(CallableRef, PassesArgumentsAndResultsThrough)
{
    auto read = [](std::unique_ptr<int> owned, const std::string& suffix) { return std::to_string(*owned) + suffix; };
    CallableRef<std::string(std::unique_ptr<int>, const std::string&)> ref(read);
    EXPECT_EQ(ref(std::make_unique<int>(7), "!"), "7!");
}

TEST(CallableRef, TakesConstCallablesFunctionObjectsAndFunctionPointers)
{
    const auto constant = [](int value) { return value + 1; };
    std::function<int(int)> function = [](int value) { return value - 1; };
    int (*pointer)(int) = &Doubled;
    EXPECT_EQ(CallableRef<int(int)>(constant)(4), 5);
    EXPECT_EQ(CallableRef<int(int)>(function)(4), 3);
    EXPECT_EQ(CallableRef<int(int)>(pointer)(4), 8);
    // A copy of the reference calls the same callable.
    int calls = 0;
    auto count = [&calls] { ++calls; };
    CallableRef<void()> first(count);
    CallableRef<void()> second = first;
    first();
    second();
    EXPECT_EQ(calls, 2);
}

}  // namespace
