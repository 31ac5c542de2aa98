#include <gtest/gtest.h>

#include "content/content_id.h"

namespace {

TEST(ContentId, OnlyIdsOfSafeCharactersNameFiles)
{
    struct Case {
        const wchar_t* id;
        bool safe;
        const char* why;
    };
    const Case cases[] = {
        {L"c20230101-42_x", true, "letters, digits, - and _"},
        {L"A", true, "one character"},
        {L"", false, "empty"},
        {L"../../Home/vexel_buddies", false, "climbs out of its folder"},
        {L"a/b", false, "a folder separator"},
        {L"..", false, "dots"},
        {L"a.html", false, "a dot names another file"},
        {L"a b", false, "a blank"},
        {L"a%ls", false, "a format directive"},
        {L"\u00e9t\u00e9", false, "non-ASCII letters"},
        {L"a\\b", false, "a backslash"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Vexel::IsSafeContentId(c.id), c.safe) << c.why;
    }
    EXPECT_TRUE(Vexel::IsSafeContentId(Kwd::Base::String(std::string(64, 'a').c_str())));
    EXPECT_FALSE(Vexel::IsSafeContentId(Kwd::Base::String(std::string(65, 'a').c_str())));
}

}  // namespace
