#include <gtest/gtest.h>

#include <string>

#include "kwd/app.h"
#include "kwdhost/host.h"

using namespace Kwd;
using namespace Kwd::App;
using namespace Kwd::Base;

// What an app saves in its registry comes back the same from the file, whatever the text;
// a key the file cannot hold is refused rather than lost.
TEST(AppRegistryFile, SavedValuesComeBackTheSame)
{
    kwdhost::Host host("", "orvane");
    const std::string file = host.DeviceFolder() + "/apps/orvane/AppRegistry.ini";
    const wchar_t* const texts[] = {
        L"plain",
        L"",
        L" leading and trailing blanks ",
        L"two\nlines\r\nand a tab\t",
        L"looks like [a section]",
        L"back\\slash \\n not a break",
        L"한글 \U0001F600 = ; #",
    };
    {
        AppRegistry registry;
        ASSERT_EQ(registry.Load(file), E_SUCCESS);
        int n = 0;
        for (const wchar_t* text : texts) {
            ASSERT_EQ(registry.Add(String(L"text") + String(std::to_wstring(n++).c_str()), String(text)), E_SUCCESS);
        }
        EXPECT_EQ(registry.Add(String(L"REG_ORVANE_DISCLAIMER"), 1), E_SUCCESS);
        EXPECT_EQ(registry.Add(String(L"ratio"), 0.1), E_SUCCESS);
        for (const wchar_t* key : {L"", L"a=b", L"[s", L";comment", L"#x", L" padded", L"two\nlines"}) {
            EXPECT_EQ(registry.Add(String(key), 1), E_INVALID_ARG) << String(key).ToUtf8();
        }
        ASSERT_EQ(registry.Save(), E_SUCCESS);
    }
    AppRegistry reloaded;
    ASSERT_EQ(reloaded.Load(file), E_SUCCESS);
    int n = 0;
    for (const wchar_t* text : texts) {
        String value;
        EXPECT_EQ(reloaded.Get(String(L"text") + String(std::to_wstring(n++).c_str()), value), E_SUCCESS);
        EXPECT_EQ(value, String(text)) << String(text).ToUtf8();
    }
    int disclaimer = 0;
    double ratio = 0;
    EXPECT_EQ(reloaded.Get(String(L"REG_ORVANE_DISCLAIMER"), disclaimer), E_SUCCESS);
    EXPECT_EQ(disclaimer, 1);
    EXPECT_EQ(reloaded.Get(String(L"ratio"), ratio), E_SUCCESS);
    EXPECT_EQ(ratio, 0.1);
    String wrongType;
    EXPECT_EQ(reloaded.Get(String(L"REG_ORVANE_DISCLAIMER"), wrongType), E_INVALID_ARG);
    EXPECT_EQ(reloaded.Get(String(L"missing"), disclaimer), E_KEY_NOT_FOUND);
}
