// The language object over the middleware with the code-page plug-in linked: Korean, Chinese
// and Latin texts convert both ways as Python's codecs do, through each charset's converter.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "device_fixture.h"
#include "framework/pl_link.h"
#include "framework/tqCQuorlinFramework.h"
#include "langplugin/pluginLangComponent.h"
#include "pal/palCLanguageEx.h"
#include "python_codecs.h"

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
            std::string bytes = PythonEncoded(c.utf8, c.codec);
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

// What glibc's iconv program makes of `lines` (each followed by a newline of `unitBytes`) from
// `from` to `to` (whose newline is `outBytes` wide), skipping what it cannot convert, split
// back into lines of its output bytes.
std::vector<std::string> IconvLines(const std::vector<std::string>& lines, const std::string& from,
                                    const std::string& to, int unitBytes, int outBytes, const std::string& scratch)
{
    {
        std::ofstream file(scratch, std::ios::binary);
        for (const std::string& line : lines) {
            file << line;
            if (unitBytes == 1) {
                file << '\n';
            } else {
                file.write("\n\0\0\0", unitBytes);
            }
        }
    }
    const auto run = run_command("iconv -c -f " + from + " -t " + to + " " + shell_quoted(scratch) + " 2>/dev/null");
    std::remove(scratch.c_str());
    std::vector<std::string> out(1);
    const std::string newline = std::string("\n\0\0\0", outBytes);
    for (size_t at = 0; at + outBytes <= run.out.size(); at += outBytes) {
        const std::string unit = run.out.substr(at, outBytes);
        if (unit == newline) {
            out.emplace_back();
        } else {
            out.back() += unit;
        }
    }
    out.pop_back();  // what follows the last newline
    return out;
}

std::string Utf32(uint32_t code)
{
    return std::string{char(code), char(code >> 8), char(code >> 16), char(code >> 24)};
}

TEST_F(LanguagePlugins, EveryCharacterOfEachCodeSpaceConvertsAsIconvDoes)
{
    struct Case {
        int32_t charset;
        const char* iconv;
        bool doubleByte;
    };
    const Case cases[] = {{13, "CP949", true},
                          {15, "GB2312", true},
                          {4, "BIG5", true},
                          {22, "ISO-8859-1", false},
                          {23, "ISO-8859-2", false}};
    const std::string scratch = HostFile("code-space");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.iconv);
        // Every single byte but the terminator and the separator, then every pair of a lead
        // byte and a trail byte.
        std::vector<std::string> candidates;
        for (int b = 1; b < (c.doubleByte ? 0x80 : 0x100); ++b) {
            if (b != '\n') {
                candidates.emplace_back(1, char(b));
            }
        }
        for (int lead = 0x81; c.doubleByte && lead <= 0xFE; ++lead) {
            for (int trail = 0x40; trail <= 0xFE; ++trail) {
                // glibc's CP949 answers this one pair with a run of zeros and eats what follows.
                if (c.charset == 13 && lead == 0xA2 && trail == 0xE8) {
                    continue;
                }
                candidates.push_back(std::string{char(lead), char(trail)});
            }
        }
        const std::vector<std::string> decoded = IconvLines(candidates, c.iconv, "UTF-32LE", 1, 4, scratch);
        ASSERT_EQ(candidates.size(), decoded.size());
        // A character iconv decodes whole: one code point, not the trail byte left over from a
        // pair it skipped.
        std::vector<size_t> valid;
        for (size_t i = 0; i < candidates.size(); ++i) {
            const std::string& bytes = candidates[i];
            if (decoded[i].size() == 4 && !(bytes.size() == 2 && decoded[i] == Utf32(static_cast<uint8_t>(bytes[1])))) {
                valid.push_back(i);
            }
        }
        ASSERT_GT(valid.size(), c.doubleByte ? 5000u : 150u);
        std::vector<std::string> characters;
        for (size_t i : valid) {
            characters.push_back(decoded[i]);
        }
        const std::vector<std::string> encoded = IconvLines(characters, "UTF-32LE", c.iconv, 4, 1, scratch);
        ASSERT_EQ(characters.size(), encoded.size());
        Started([&](palCLanguageEx& language) {
            const auto charset = static_cast<__ENET_MIMECHARSET>(c.charset);
            int wrong = 0;
            for (size_t k = 0; k < valid.size() && wrong < 10; ++k) {
                std::string bytes = candidates[valid[k]];
                const uint32_t code = static_cast<uint8_t>(characters[k][0]) |
                                      static_cast<uint8_t>(characters[k][1]) << 8 |
                                      static_cast<uint32_t>(static_cast<uint8_t>(characters[k][2])) << 16;
                uint16_t units[4] = {};
                unsigned int count = 0;
                language.GetUnicodeLength(charset, bytes.data(), &count);
                language.MultibyteToUnicode(charset, bytes.data(), units, 3);
                if (count != 1 || units[0] != code) {
                    ++wrong;
                    ADD_FAILURE() << "decoding " << std::hex
                                  << (static_cast<uint8_t>(bytes[0]) << 8 |
                                      (bytes.size() > 1 ? static_cast<uint8_t>(bytes[1]) : 0))
                                  << ": " << units[0] << " for " << code;
                    continue;
                }
                char back[8] = {};
                unsigned int length = 0;
                language.GetMultibyteLength(units, &length, charset);
                language.UnicodeToMultibyte(units, back, 7, charset);
                if (std::string(back, length) != encoded[k]) {
                    ++wrong;
                    ADD_FAILURE() << "encoding U+" << std::hex << code;
                }
            }
        });
    }
}

}  // namespace language_plugins
