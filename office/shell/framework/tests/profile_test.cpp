// The profiler: nothing while off; texts collected once switched on, cut at the buffer's room,
// the overflow line once past its last start and nothing after; each navigation's end appends
// the text to the next numbered file and switches it off.
#include <gtest/gtest.h>

#include <cstdarg>
#include <string>

#include "device_fixture.h"
#include "framework/palCProfile.h"

namespace {

int Formatted(palCProfile& profile, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    const int recorded = profile.ProfileEx(format, arguments);
    va_end(arguments);
    return recorded;
}

class Profiler : public DeviceTest {};

TEST_F(Profiler, TextsAreCollectedWithinTheBufferAndWrittenOut)
{
    const std::string overflow = ">> OVERFLOW WARNING... PROFILE-TRACING IS DISABLED...\r\n";
    const std::string big(2u << 20, 'p');
    OnDevice([&] {
        palCProfile* profile = palCProfile::Instance();
        ASSERT_NE(profile, nullptr);
        EXPECT_EQ(palCProfile::Instance(), profile);
        EXPECT_EQ(profile->Profile("off"), 0) << "nothing while off";
        profile->SetHint("page");
        EXPECT_EQ(profile->Profile("a;"), 1);
        EXPECT_EQ(Formatted(*profile, "%d|%s;", 42, "b"), 1);
        int stored = -1;
        EXPECT_EQ(Formatted(*profile, "%n", &stored), 0) << "a format storing through its argument";
        EXPECT_EQ(stored, -1);
        EXPECT_TRUE(common::Succeeded(profile->OnNavigationComplete()));
        EXPECT_EQ(profile->Profile("off again"), 0) << "the write-out switches it off";

        profile->SetHint(nullptr);
        EXPECT_EQ(profile->Profile(big.c_str()), 1) << "a text past the room is cut there";
        EXPECT_EQ(Formatted(*profile, "%s", "late"), 0) << "past the last start: the overflow line";
        EXPECT_EQ(profile->Profile("later"), 0);
        EXPECT_TRUE(common::Succeeded(profile->OnNavigationComplete()));
        framework::FreeAllInstanceForScope(framework::kMiddlewareScope);
    });
    EXPECT_EQ(Bytes("_prof_0.txt"), "a;42|b;");
    const std::string second = Bytes("_prof_1.txt");
    EXPECT_EQ(second.size(), palCProfile::kBufferBytes - 1) << "the text and the overflow line fill the buffer";
    EXPECT_EQ(second.substr(second.size() - overflow.size()), overflow);
    EXPECT_EQ(second.find_first_not_of('p'), second.size() - overflow.size());
}

}  // namespace
