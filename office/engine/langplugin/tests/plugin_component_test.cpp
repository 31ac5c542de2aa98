// The plug-in as the framework sees it: the load function, the classes it registers, the
// objects it makes, and the converters' rules through their interface.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "common/component_heap.h"
#include "langplugin/efIPluginLanguage.h"
#include "langplugin/pluginLangComponent.h"

namespace {

using langplugin::kLangOk;

// A registry that records what it is told.
class RecordingRegistry : public tqCLSIDRegistry {
public:
    std::vector<std::pair<std::string, ECLSID>> classes;
    std::vector<std::string> informal;
    int32_t baseId = 0x40001000;

    tqResult RegisterComponent(uint32_t, const char*) override { return common::kResultOk; }
    tqResult UnregisterComponent(uint32_t) override { return common::kResultOk; }
    tqResult RegisterDynamicClass(const char* name, ECLSID id) override
    {
        classes.emplace_back(name, id);
        return common::kResultOk;
    }
    tqResult RegisterInformalComponent(const char* name, const char* library, int32_t* base) override
    {
        informal.push_back(std::string(name) + "@" + library);
        *base = baseId;
        return common::kResultOk;
    }
};

struct Loaded {
    tqCQuorlinShareObj share;
    tqComponentLoadRecord record;
    Loaded()
    {
        record.shareObj = &share;
        EXPECT_EQ(CreatelangpluginComponent(&record), 1);
    }
    ~Loaded() { delete record.component; }
    common_IComponent& component() { return *record.component; }
};

efIPluginLanguage* Create(common_IComponent& component, ECLSID offset)
{
    void* object = nullptr;
    EXPECT_EQ(component.CreateInstance(offset, &object), kLangOk) << offset;
    auto* converter = static_cast<efIPluginLanguage*>(static_cast<common_IUnknown*>(object));
    converter->AddRef();
    return converter;
}

TEST(LangPluginComponent, LoadAttachesTheShareObjectAndNamesTheComponent)
{
    EXPECT_EQ(CreatelangpluginComponent(nullptr), 0);
    Loaded loaded;
    EXPECT_EQ(tqCQuorlinShareObj::Attached(), &loaded.share);
    EXPECT_STREQ(loaded.component().Name(), "langplugin");
}

TEST(LangPluginComponent, LoadFailsCleanlyWhenTheHeapRefuses)
{
    tqCQuorlinShareObj share;
    tqComponentLoadRecord record;
    record.shareObj = &share;
    common::RefuseComponentHeapRequest(1);
    EXPECT_EQ(CreatelangpluginComponent(&record), 0);
    EXPECT_EQ(record.component, nullptr);
}

TEST(LangPluginComponent, RegistersTheEightClassNamesInOrderUnderItsInformalComponent)
{
    Loaded loaded;
    RecordingRegistry registry;
    EXPECT_EQ(loaded.component().RegisterClass(&registry, "liblangplugin.so"), kLangOk);
    EXPECT_EQ(registry.informal, std::vector<std::string>{"LangPlugIn@liblangplugin.so"});
    const int32_t b = registry.baseId;
    std::vector<std::pair<std::string, ECLSID>> expected = {
        {"ZID:Lang:KS_C_5601", b + 1},   {"ZID:Lang:EUC_KR", b + 1},      {"ZID:Lang:US_ASCII", b + 2},
        {"ZID:Lang:ISO_8859_1", b + 16}, {"ZID:Lang:ISO_8859_2", b + 17}, {"ZID:Lang:KS_C_5601_1987", b + 1},
        {"ZID:Lang:GB2312", b + 5},      {"ZID:Lang:BIG5", b + 6},
    };
    EXPECT_EQ(registry.classes, expected);

    RecordingRegistry untouched;
    EXPECT_EQ(loaded.component().UnregisterClass(&untouched), kLangOk);
    EXPECT_TRUE(untouched.classes.empty() && untouched.informal.empty());
}

TEST(LangPluginComponent, CreatesOnlyTheOfferedClasses)
{
    Loaded loaded;
    for (ECLSID offset : {0, 3, 4, 7, 18, 30, 32}) {
        void* object = reinterpret_cast<void*>(1);
        EXPECT_EQ(loaded.component().CreateInstance(offset, &object), common::kResultNoInterface) << offset;
        EXPECT_EQ(object, reinterpret_cast<void*>(1));
    }
    common::RefuseComponentHeapRequest(1);
    void* object = nullptr;
    EXPECT_EQ(loaded.component().CreateInstance(langplugin::kClassKsc5601, &object), common::kResultFailed);
    EXPECT_EQ(object, nullptr);
}

TEST(LangPluginComponent, ObjectsStartUncountedAndFreeThemselvesOnTheLastRelease)
{
    Loaded loaded;
    long before = common::ComponentHeapBlocksInUse();
    void* object = nullptr;
    ASSERT_EQ(loaded.component().CreateInstance(langplugin::kClassBig5, &object), kLangOk);
    auto* converter = static_cast<pluginCodePage*>(static_cast<common_IUnknown*>(object));
    EXPECT_EQ(converter->RefCount(), 0);
    EXPECT_EQ(converter->AddRef(), common::kResultOk);
    EXPECT_EQ(converter->AddRef(), common::kResultOk);
    EXPECT_EQ(converter->Release(), common::kResultOk);
    EXPECT_EQ(common::ComponentHeapBlocksInUse(), before + 1);
    EXPECT_EQ(converter->Release(), common::kResultOk);
    EXPECT_EQ(common::ComponentHeapBlocksInUse(), before);
}

TEST(LangPluginComponent, TheTestSuiteAndProbesRecogniseNothing)
{
    Loaded loaded;
    void* object = nullptr;
    ASSERT_EQ(loaded.component().CreateInstance(langplugin::kClassTestSuite, &object), kLangOk);
    auto* suite = static_cast<common_ITestSuite*>(static_cast<common_IUnknown*>(object));
    suite->AddRef();
    EXPECT_EQ(suite->RunTest("all", nullptr, 0), langplugin::kRunTestResult);
    suite->Release();

    efIPluginLanguage* converter = Create(loaded.component(), langplugin::kClassKsc5601);
    int score = 7;
    uint8_t isThisSet = 1;
    EXPECT_EQ(converter->ProbingData("\xb0\xa1", 2, &score), common::kResultOk);
    EXPECT_EQ(converter->TestCharset("\xb0\xa1", 2, &isThisSet), common::kResultOk);
    EXPECT_EQ(score, 0);
    EXPECT_EQ(isThisSet, 0);
    converter->Release();
}

struct DecodeCase {
    ECLSID offset;
    std::string bytes;
    std::u16string units;
    const char* why;
};

TEST(LangPluginConverters, DecodeByTheRules)
{
    const DecodeCase cases[] = {
        {langplugin::kClassKsc5601, "\xb0\xa1", u"\uac00", "KS X 1001 pair"},
        {langplugin::kClassKsc5601, "\x81\x41", u"\uac02", "Unified Hangul Code pair"},
        {langplugin::kClassKsc5601, "\xc9\xa1", u"\ue000", "first user-defined row"},
        {langplugin::kClassKsc5601, "\xfe\xfe", u"\ue0bb", "last user-defined cell"},
        {langplugin::kClassKsc5601, "\x80", u"\u0080", "lone 0x80"},
        {langplugin::kClassKsc5601, "\xff", u"\u00ff", "lone 0xFF"},
        {langplugin::kClassKsc5601, "\xb0\x20", u"\u00b0 ", "lead without a trail"},
        {langplugin::kClassKsc5601, "a\xb0", u"a\u00b0", "lead cut at the end"},
        {langplugin::kClassGb2312, "\xa8\xa6", u"\u00e9", "GB2312 pair"},
        {langplugin::kClassGb2312, "\xa1\x41", u"\u00a1A", "GB2312 trail out of range"},
        {langplugin::kClassBig5, "\xa4\x40", u"\u4e00", "Big5 pair"},
        {langplugin::kClassAscii, "\xa2", u"\u0587", "ARMSCII-8, not a replacement"},
        {langplugin::kClassAscii, "\x9f", u"\u009f", "below 0xA0: itself"},
        {langplugin::kClassAscii, "\xa1z", u"\ufffdz", "unmapped: U+FFFD, never left unwritten"},
        {langplugin::kClassIso8859_2, "\xa1\xff", u"\u0104\u02d9", "ISO 8859-2"},
        {langplugin::kClassIso8859_1, "\xe9\xff", u"\u00e9\u00ff", "Latin-1, not a Korean pair"},
    };
    Loaded loaded;
    for (const auto& c : cases) {
        efIPluginLanguage* converter = Create(loaded.component(), c.offset);
        uint32_t count = 0;
        EXPECT_EQ(converter->GetUnicodeLength(c.bytes.c_str(), &count), kLangOk);
        EXPECT_EQ(count, c.units.size()) << c.why;
        std::u16string out(count, u'\0');
        EXPECT_EQ(converter->MultibyteToUnicode(c.bytes.c_str(), reinterpret_cast<uint16_t*>(out.data()), count),
                  kLangOk);
        EXPECT_EQ(out, c.units) << c.why;
        converter->Release();
    }
}

struct EncodeCase {
    ECLSID offset;
    std::u16string units;
    std::string bytes;
    const char* why;
};

TEST(LangPluginConverters, EncodeByTheRules)
{
    const EncodeCase cases[] = {
        {langplugin::kClassKsc5601, u"\u0080", "\x80", "U+0080 is its own byte"},
        {langplugin::kClassKsc5601, u"\u00a0", " ", "single-byte substitute"},
        {langplugin::kClassKsc5601, u"\u2013", "\xa1\xaa", "two-byte substitute"},
        {langplugin::kClassKsc5601, u"\u22c5A",
         "\xa1\xa4"
         "A",
         "dot operator: the middle dot, not 22 C5 eating the A"},
        {langplugin::kClassKsc5601, u"\u2009", "\x3f\x20", "thin space"},
        {langplugin::kClassKsc5601, u"\uac00\ue000\ue0bb", "\xb0\xa1\xc9\xa1\xfe\xfe", "mapping and user rows"},
        {langplugin::kClassKsc5601, u"\u0100x", "?x", "unmapped: '?', never raw UTF-16 with a NUL"},
        {langplugin::kClassGb2312, u"\u00c0\u00e9", " \xa8\xa6", "GB2312 unmapped and mapped"},
        {langplugin::kClassBig5, u"\u0100\u4e00", " \xa4\x40", "Big5 unmapped and mapped"},
        {langplugin::kClassAscii, u"\u0587A\u0100",
         "\xa2"
         "A?",
         "ARMSCII-8 unmapped: '?', not left unwritten"},
        {langplugin::kClassIso8859_2, u"\u0104\u4e00", "\xa1?", "ISO 8859-2 unmapped: '?'"},
        {langplugin::kClassIso8859_1, u"\u00e9\u0100", "\xe9?", "Latin-1"},
    };
    Loaded loaded;
    for (const auto& c : cases) {
        efIPluginLanguage* converter = Create(loaded.component(), c.offset);
        uint32_t count = 0;
        EXPECT_EQ(converter->GetMultibyteLength(reinterpret_cast<const uint16_t*>(c.units.c_str()), &count), kLangOk);
        EXPECT_EQ(count, c.bytes.size()) << c.why;
        std::string out(count, '\x55');
        EXPECT_EQ(converter->UnicodeToMultibyte(reinterpret_cast<const uint16_t*>(c.units.c_str()), out.data(), count),
                  kLangOk);
        EXPECT_EQ(out, c.bytes) << c.why;
        converter->Release();
    }
}

TEST(LangPluginConverters, OutputStopsAtTheCallersLengthWithWholeCharacters)
{
    Loaded loaded;
    efIPluginLanguage* converter = Create(loaded.component(), langplugin::kClassKsc5601);
    char bytes[4] = {'#', '#', '#', '#'};
    const std::u16string text = u"a\uac00\uac01";
    EXPECT_EQ(converter->UnicodeToMultibyte(reinterpret_cast<const uint16_t*>(text.c_str()), bytes, 2),
              langplugin::kLangOutputTooSmall);
    EXPECT_EQ(std::string(bytes, 4), "a###");
    uint16_t units[3] = {0x2323, 0x2323, 0x2323};
    EXPECT_EQ(converter->MultibyteToUnicode("\xb0\xa1\xb0\xa2z", units, 2), langplugin::kLangOutputTooSmall);
    EXPECT_EQ(units[0], 0xac00);
    EXPECT_EQ(units[1], 0xac01);
    EXPECT_EQ(units[2], 0x2323);
    converter->Release();
}

}  // namespace
