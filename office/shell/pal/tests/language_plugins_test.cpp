// The language object over the middleware with the code-page plug-in linked: Korean, Chinese
// and Latin texts convert both ways as Python's codecs do, through each charset's converter.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "device_fixture.h"
#include "framework/pl_link.h"
#include "framework/tqCQuorlinFramework.h"
#include "langplugin/pluginLangComponent.h"
#include "pal/palCLanguageEx.h"

namespace language_plugins {

using vorn::tools::run_command;
using vorn::tools::shell_quoted;

class LanguagePlugins : public DeviceTest {
protected:
    void SetUp() override { framework::LinkComponent("langplugin", CreatelangpluginComponent); }
    void TearDown() override
    {
        framework::LinkComponent("langplugin", nullptr);
        DeviceTest::TearDown();
    }
    void Started(const std::function<void(palCLanguageEx&)>& work)
    {
        host.Call([&] {
            tqCQuorlinShareObj::CreateShareObj();
            tqCQuorlinFramework* fw = tqCQuorlinFramework::Instance();
            ASSERT_NE(fw, nullptr);
            ASSERT_EQ(fw->InitializeMiddleware(0xF00000, 0xF00000, 0, 0), framework::kOk);
            palCLanguageEx* language = palCLanguageEx::Instance();
            ASSERT_NE(language, nullptr);
            work(*language);
            EXPECT_EQ(fw->FinalizeMiddleware(), framework::kOk);
        });
    }
};

std::string Encoded(const std::string& text, const char* codec)
{
    const auto run = run_command(std::string(VORN_SYSTEM_PYTHON) + " -c " +
                                 shell_quoted("import sys\nsys.stdout.buffer.write(sys.argv[1].encode(sys.argv[2]))") +
                                 " " + shell_quoted(text) + " " + codec);
    EXPECT_EQ(run.exit_code, 0) << codec;
    return run.out;
}

TEST_F(LanguagePlugins, TextsConvertBothWaysAsPythonsCodecs)
{
    struct Case {
        int32_t charset;
        const char* codec;
        const char* utf8;
    };
    const Case cases[] = {
        {13, "euc_kr", "\xED\x95\x9C\xEA\xB5\xAD\xEC\x96\xB4 text"},  // 한국어
        {15, "gb2312", "\xE4\xB8\xAD\xE6\x96\x87 text"},              // 中文
        {4, "big5", "\xE4\xB8\xAD\xE6\x96\x87"},
        {22, "latin-1", "caf\xC3\xA9 cr\xC3\xA8me"},
    };
    Started([&](palCLanguageEx& language) {
        for (const Case& c : cases) {
            const auto charset = static_cast<__ENET_MIMECHARSET>(c.charset);
            std::string bytes = Encoded(c.utf8, c.codec);
            std::vector<uint16_t> expected;
            {
                unsigned int units = 0;
                std::string utf8 = c.utf8;
                ASSERT_EQ(language.GetUnicodeLength(kMimeUtf8, utf8.data(), &units), palCLanguageEx::kDone);
                expected.resize(units + 1, 0);
                language.MultibyteToUnicode(kMimeUtf8, utf8.data(), expected.data(), static_cast<int>(units));
            }
            unsigned int units = 0;
            ASSERT_TRUE(common::Succeeded(language.GetUnicodeLength(charset, bytes.data(), &units))) << c.codec;
            ASSERT_EQ(units + 1, expected.size()) << c.codec;
            std::vector<uint16_t> got(units + 1, 0);
            ASSERT_TRUE(common::Succeeded(
                language.MultibyteToUnicode(charset, bytes.data(), got.data(), static_cast<int>(units))))
                << c.codec;
            EXPECT_EQ(got, expected) << c.codec;
            unsigned int length = 0;
            ASSERT_TRUE(common::Succeeded(language.GetMultibyteLength(got.data(), &length, charset))) << c.codec;
            EXPECT_EQ(length, bytes.size()) << c.codec;
            std::string back(length + 1, '\0');
            ASSERT_TRUE(common::Succeeded(
                language.UnicodeToMultibyte(got.data(), back.data(), static_cast<int>(length), charset)))
                << c.codec;
            EXPECT_EQ(back.substr(0, length), bytes) << c.codec;
        }
    });
}

}  // namespace language_plugins
