// The engine's code-page calls on the language object over the middleware, the code-page
// plug-in linked: texts in each locale charset convert both ways as Python's codecs do, and no
// call writes past the room it was given.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/porting.h"
#include "device_fixture.h"
#include "framework/palCClassFactory.h"
#include "framework/palCGlVarList.h"
#include "framework/pl_link.h"
#include "framework/tqCQuorlinFramework.h"
#include "langplugin/pluginLangComponent.h"
#include "pal/palCLanguageEx.h"
#include "pal/pal_classes.h"
#include "pal/pal_code_pages.h"
#include "porting/host_seams.h"
#include "python_codecs.h"

namespace engine_code_pages {

constexpr uint16_t kUnitSentinel = 0xBEEF;
constexpr char kByteSentinel = '\x5A';

class EngineCodePages : public DeviceTest {
protected:
    void SetUp() override { framework::LinkComponent("langplugin", CreatelangpluginComponent); }
    void TearDown() override
    {
        porting::UseCodePageBackEnd(nullptr);
        framework::LinkComponent("langplugin", nullptr);
        DeviceTest::TearDown();
    }
    // Runs `work` with the middleware up, the engine's calls on the language object and the
    // locale charset `locale`.
    void Started(int locale, const std::function<void()>& work)
    {
        host.Call([&] {
            tqCQuorlinShareObj::CreateShareObj();
            tqCQuorlinFramework* fw = tqCQuorlinFramework::Instance();
            ASSERT_NE(fw, nullptr);
            ASSERT_EQ(fw->InitializeMiddleware(0xF00000, 0xF00000, 0, 0), framework::kOk);
            pal::UseLanguageCodePages();
            ASSERT_NE(palCLanguageEx::Instance(), nullptr);
            palCLanguageEx::Instance()->SetCharsetForLocale(static_cast<__ENET_MIMECHARSET>(locale));
            work();
            EXPECT_EQ(fw->FinalizeMiddleware(), framework::kOk);
        });
    }
};

std::vector<uint16_t> Utf16(const std::string& text) { return Utf16LeUnits(PythonEncoded(text, "utf-16-le")); }

struct LocaleCase {
    int charset;
    const char* codec;
    const char* utf8;
};

const LocaleCase kLocales[] = {
    {40, "cp949", "\xED\x95\x9C\xEA\xB5\xAD\xEC\x96\xB4 text \xEB\x98\xA0"},  // 한국어 text 똠 (beyond EUC-KR)
    {15, "gb2312", "\xE4\xB8\xAD\xE6\x96\x87 text"},                          // 中文
    {4, "big5", "\xE4\xB8\xAD\xE6\x96\x87 text"},
    {22, "latin-1", "caf\xC3\xA9 cr\xC3\xA8me \xC3\xBF"},
    {23, "iso8859-2", "\xC5\xBB\xC3\xB3\xC5\x82w"},  // Żółw
};

TEST_F(EngineCodePages, CodePagesMapToTheConvertersCharsets)
{
    Started(40, [] {
        struct Row {
            int codePage, charset;
        };
        for (const Row& row : {Row{950, 4}, Row{51949, 40}, Row{54936, 15}, Row{65001, 51}, Row{949, 40}, Row{1252, 40},
                               Row{0, 40}, Row{-1, 40}}) {
            EXPECT_EQ(ConvertToSysCodeSet(row.codePage), row.charset) << row.codePage;
        }
        palCLanguageEx::Instance()->SetCharsetForLocale(static_cast<__ENET_MIMECHARSET>(22));
        EXPECT_EQ(ConvertToSysCodeSet(949), 22) << "other pages follow the locale";
        EXPECT_EQ(ConvertToSysCodeSet(950), 4);
    });
}

TEST_F(EngineCodePages, LocaleTextsConvertBothWaysAsPythonsCodecs)
{
    for (const LocaleCase& c : kLocales) {
        SCOPED_TRACE(c.codec);
        const std::string bytes = PythonEncoded(c.utf8, c.codec);
        const std::vector<uint16_t> units = Utf16(c.utf8);
        ASSERT_FALSE(bytes.empty());
        Started(c.charset, [&] {
            std::vector<uint16_t> got(units.size() + 4, kUnitSentinel);
            const int made = BConvertToUnicode(bytes.c_str(), -1, got.data(), static_cast<int>(got.size()));
            ASSERT_EQ(made, static_cast<int>(units.size()));
            EXPECT_EQ(std::vector<uint16_t>(got.begin(), got.begin() + made), units);
            EXPECT_EQ(got[units.size()], 0) << "terminated when there is room";

            std::string back(bytes.size() + 4, kByteSentinel);
            const int wrote = BConvertToMultiByte(units.data(), static_cast<int>(units.size()), back.data(),
                                                  static_cast<int>(back.size()));
            ASSERT_EQ(wrote, static_cast<int>(bytes.size()));
            EXPECT_EQ(back.substr(0, bytes.size()), bytes);
            EXPECT_EQ(back[bytes.size()], '\0');
        });
    }
}

TEST_F(EngineCodePages, CodePageCallsConvertByTheMappedCharset)
{
    const std::string big5 = PythonEncoded("\xE4\xB8\xAD\xE6\x96\x87", "big5");
    const std::string utf8 = "\xED\x95\x9C\xEA\xB5\xAD\xE4\xB8\xAD";  // 한국中
    const std::vector<uint16_t> chinese = Utf16("\xE4\xB8\xAD\xE6\x96\x87");
    const std::vector<uint16_t> mixed = Utf16(utf8);
    Started(40, [&] {
        uint16_t units[8] = {};
        ASSERT_EQ(BMultiByteToWideChar(950, big5.c_str(), -1, units, 8), 2);
        EXPECT_EQ(std::vector<uint16_t>(units, units + 2), chinese);
        char bytes[16] = {};
        ASSERT_EQ(BWideCharToMultiByte(950, chinese.data(), 2, bytes, sizeof bytes), 4);
        EXPECT_EQ(std::string(bytes, 4), big5);
        // UTF-8 is a charset of the converter here, both ways.
        ASSERT_EQ(BMultiByteToWideChar(65001, utf8.c_str(), -1, units, 8), 3);
        EXPECT_EQ(std::vector<uint16_t>(units, units + 3), mixed);
        ASSERT_EQ(BConvertUTF8ToUnicode(utf8.c_str(), -1, units, 8), 3);
        EXPECT_EQ(std::vector<uint16_t>(units, units + 3), mixed);
        ASSERT_EQ(BWideCharToMultiByte(65001, mixed.data(), 3, bytes, sizeof bytes), 9);
        EXPECT_EQ(std::string(bytes, 9), utf8);
    });
}

TEST_F(EngineCodePages, NoCallWritesPastItsRoom)
{
    const std::string korean = PythonEncoded("\xED\x95\x9C\xEA\xB5\xAD", "cp949");  // 한국, four bytes
    const std::vector<uint16_t> units = Utf16("\xED\x95\x9C\xEA\xB5\xAD");
    Started(40, [&] {
        struct ToUnicodeRow {
            const char* source;
            int size, capacity, made;
        };
        // Room for fewer units than the text makes gives the first ones; a size bounds the read.
        for (const ToUnicodeRow& row : {ToUnicodeRow{korean.c_str(), -1, 3, 2}, ToUnicodeRow{korean.c_str(), -1, 2, 2},
                                        ToUnicodeRow{korean.c_str(), -1, 1, 1}, ToUnicodeRow{korean.c_str(), -1, 0, 0},
                                        ToUnicodeRow{korean.c_str(), -1, -1, 0}, ToUnicodeRow{korean.c_str(), 2, 3, 1},
                                        ToUnicodeRow{korean.c_str(), 0, 3, 0}, ToUnicodeRow{"abc", 2, 3, 2},
                                        ToUnicodeRow{"", -1, 3, 0}, ToUnicodeRow{nullptr, -1, 3, 0}}) {
            SCOPED_TRACE(::testing::Message() << row.size << " " << row.capacity);
            std::vector<uint16_t> out(6, kUnitSentinel);
            EXPECT_EQ(BConvertToUnicode(row.source, row.size, out.data(), row.capacity), row.made);
            const size_t room = row.capacity > 0 ? static_cast<size_t>(row.capacity) : 0;
            for (size_t i = room; i < out.size(); ++i) {
                EXPECT_EQ(out[i], kUnitSentinel) << i;
            }
            if (row.made > 0) {
                EXPECT_EQ(out[0], row.source == korean.c_str() ? units[0] : 'a');
            }
        }
        EXPECT_EQ(BConvertToUnicode(korean.c_str(), -1, nullptr, 3), 0);

        struct ToBytesRow {
            int size, capacity, wrote;
        };
        // A character's bytes are written whole or not at all.
        for (const ToBytesRow& row :
             {ToBytesRow{-1, 5, 4}, ToBytesRow{-1, 4, 4}, ToBytesRow{-1, 3, 2}, ToBytesRow{-1, 2, 2},
              ToBytesRow{-1, 1, 0}, ToBytesRow{1, 4, 2}, ToBytesRow{0, 4, 0}, ToBytesRow{-1, 0, 0}}) {
            SCOPED_TRACE(::testing::Message() << row.size << " " << row.capacity);
            std::vector<uint16_t> text = units;
            text.push_back(0);
            std::string out(6, kByteSentinel);
            EXPECT_EQ(BConvertToMultiByte(text.data(), row.size, out.data(), row.capacity), row.wrote);
            EXPECT_EQ(out.substr(0, static_cast<size_t>(row.wrote)), korean.substr(0, static_cast<size_t>(row.wrote)));
            const size_t room = row.capacity > 0 ? static_cast<size_t>(row.capacity) : 0;
            for (size_t i = room; i < out.size(); ++i) {
                EXPECT_EQ(out[i], kByteSentinel) << i;
            }
        }
        EXPECT_EQ(BConvertToMultiByte(nullptr, -1, std::string(4, ' ').data(), 4), 0);
    });
}

TEST_F(EngineCodePages, ASurrogatePairIsWrittenWholeOrNotAtAll)
{
    Started(51, [] {
        const uint16_t text[] = {'a', 0xD83D, 0xDE00, 0};  // a, then a pair
        char whole[16] = {};
        const int all = BConvertToMultiByte(text, -1, whole, sizeof whole);
        const std::string emoji = "a\xF0\x9F\x98\x80";  // a, U+1F600
        EXPECT_EQ(std::string(whole, static_cast<size_t>(all)), PythonEncoded(emoji, "utf-8")) << "one four-byte form";
        EXPECT_EQ(Utf16(emoji), std::vector<uint16_t>(text, text + 3));
        uint16_t units[4] = {kUnitSentinel, kUnitSentinel, kUnitSentinel, kUnitSentinel};
        ASSERT_EQ(BConvertUTF8ToUnicode(emoji.c_str(), -1, units, 4), 3);
        EXPECT_EQ(std::vector<uint16_t>(units, units + 3), std::vector<uint16_t>(text, text + 3)) << "the pair back";
        ASSERT_GT(all, 1);
        struct Row {
            int capacity, wrote;
        };
        for (const Row& row : {Row{1, 1}, Row{2, 1}, Row{3, 1}, Row{4, 1}, Row{all - 1, 1}, Row{all, all}}) {
            SCOPED_TRACE(row.capacity);
            std::string out(16, kByteSentinel);
            EXPECT_EQ(BConvertToMultiByte(text, -1, out.data(), row.capacity), row.wrote);
            EXPECT_EQ(out.substr(0, static_cast<size_t>(row.wrote)),
                      std::string(whole, static_cast<size_t>(row.wrote)));
            for (size_t i = static_cast<size_t>(row.capacity); i < out.size(); ++i) {
                EXPECT_EQ(out[i], kByteSentinel) << i;
            }
        }
    });
}

TEST_F(EngineCodePages, BadInputStaysWithinItsRoom)
{
    Started(40, [] {
        struct Row {
            const char* utf8;
            std::vector<uint16_t> units;
        };
        // Bytes the UTF-8 decoder cannot place are characters of their own value.
        for (const Row& row : {Row{"\xC0\x80", {0xC0, 0x80}},
                               Row{"a\xFF"
                                   "b",
                                   {'a', 0xFF, 'b'}},
                               Row{"\xE4\xB8", {0xE4, 0xB8}}}) {
            std::vector<uint16_t> out(row.units.size() + 2, kUnitSentinel);
            ASSERT_EQ(BConvertUTF8ToUnicode(row.utf8, -1, out.data(), static_cast<int>(out.size())),
                      static_cast<int>(row.units.size()));
            EXPECT_EQ(std::vector<uint16_t>(out.begin(), out.begin() + row.units.size()), row.units);
        }
        // A lead byte with no trail byte, alone or at the end.
        for (const char* bytes : {"\xC7", "a\xC7", "\xC7\x01"}) {
            std::vector<uint16_t> out(4, kUnitSentinel);
            const int made = BConvertToUnicode(bytes, -1, out.data(), 2);
            EXPECT_GE(made, 0);
            EXPECT_LE(made, 2);
            EXPECT_EQ(out[2], kUnitSentinel);
            EXPECT_EQ(out[3], kUnitSentinel);
        }
    });
}

TEST_F(EngineCodePages, WithoutALanguageObjectEveryCallAnswersZero)
{
    Started(40, [] {
        palCClassFactory::RegisterClass(pal::kLanguageClassId, nullptr);
        EXPECT_EQ(ConvertToSysCodeSet(949), 0) << "the locale cannot be told";
        EXPECT_EQ(ConvertToSysCodeSet(950), 4) << "fixed rows need no converter";
        uint16_t units[4] = {kUnitSentinel, kUnitSentinel, kUnitSentinel, kUnitSentinel};
        EXPECT_EQ(BConvertToUnicode("abc", -1, units, 4), 0);
        EXPECT_EQ(BConvertUTF8ToUnicode("abc", -1, units, 4), 0);
        EXPECT_EQ(BMultiByteToWideChar(950, "abc", -1, units, 4), 0);
        EXPECT_EQ(units[0], kUnitSentinel);
        const uint16_t text[] = {'a', 0};
        char bytes[4] = {};
        EXPECT_EQ(BConvertToMultiByte(text, -1, bytes, 4), 0);
        EXPECT_EQ(BWideCharToMultiByte(950, text, 1, bytes, 4), 0);
        pal::RegisterClasses();
        EXPECT_EQ(BConvertToUnicode("abc", -1, units, 4), 3) << "registered again";
    });
}

// Without the code-page plug-in a mapped charset falls back to a UTF-16 locale, which reads the
// bytes a unit at a time: an odd number of them, on a block of exactly that size, is read no
// further than its last byte, which ends as a unit of its own.
TEST_F(EngineCodePages, AFallbackToAUtf16LocaleReadsOddTextsWithinTheirBytes)
{
    framework::LinkComponent("langplugin", nullptr);
    for (const int locale : {48, 49}) {
        Started(locale, [locale] {
            for (const int size : {3, -1}) {
                const auto exact = std::make_unique<char[]>(4);
                std::memcpy(exact.get(), "abc", 4);
                std::vector<uint16_t> units(4, kUnitSentinel);
                ASSERT_EQ(BMultiByteToWideChar(950, exact.get(), size, units.data(), 4), 2) << locale;
                const std::vector<uint16_t> made =
                    locale == 48 ? std::vector<uint16_t>{0x6261, 0x0063} : std::vector<uint16_t>{0x6162, 0x6300};
                EXPECT_EQ(std::vector<uint16_t>(units.begin(), units.begin() + 2), made) << locale;
                EXPECT_EQ(units[2], 0) << "its terminator";
                EXPECT_EQ(units[3], kUnitSentinel);
            }
        });
    }
}

TEST_F(EngineCodePages, TheWindowHandleIsTheMiddlewaresObject116)
{
    EXPECT_EQ(BGetKDWHandle(), nullptr) << "the host has none";
    Started(40, [] {
        EXPECT_EQ(BGetKDWHandle(), nullptr);
        int window = 0;
        ASSERT_TRUE(common::Succeeded(palIGlVarMgr_RegisterVar(kGlVarKDWHandle, &window)));
        EXPECT_EQ(BGetKDWHandle(), &window);
        palIGlVarMgr_UnRegisterVar(kGlVarKDWHandle);
        EXPECT_EQ(BGetKDWHandle(), nullptr);
    });
}

}  // namespace engine_code_pages
