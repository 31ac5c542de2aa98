// Ini files: each reader's syntax as a table, the typed getters, and the dynamic reader
// against Python's configparser over a generated file of 1,000 keys.
#include <sstream>

#include "port_fixture.h"
#include "python_judge.h"
#include "yx/base/file_streams.h"
#include "yx/base/ini.h"
#include "yx/testing/failing_allocator.h"

using namespace yx::test;

namespace {

std::string text(const YxString& s)
{
    return s.isNull() ? "<none>" : s.getNonUnicodeChars(YxStringEncoding::UTF8, nullptr).c_str();
}
std::string text(const char16_t* s) { return s ? text(YxString(s)) : "<none>"; }

// One lookup and what each reader answers (YxIniReader keeping leading keys, the dynamic one).
struct Lookup {
    const char* why;
    const char16_t* section;
    const char16_t* key;
    const char* inMemory;
    const char* dynamic;
};

const char kFile[] =
    "\xEF\xBB\xBF"
    "lead=before any section\r\n"
    "[Main]\r\n"
    "first=1\r\n"
    "first=2\r\n"
    "  key = value \r\n"
    "tabbed=\tv\t\n"
    "# comment=no\n"
    "; also=no\n"
    "no equals sign\n"
    "\r\n"
    "[other]\r"
    "x=y=z\r"
    "[main]\n"
    "more=on\n"
    "FIRST=3\n"
    "caf\xC3\xA9=cr\xC3\xA8me\n"
    "empty=\n";

const Lookup kLookups[] = {
    {"a key before any section", u"", u"lead", "before any section", "before any section"},
    {"the first value wins", u"main", u"first", "1", "1"},
    {"a section named again continues", u"MAIN", u"more", "on", "on"},
    {"keys ignore case", u"Main", u"First", "1", "1"},
    {"in memory the blank before '=' is the key's", u"Main", u"key ", "value", "<none>"},
    {"the dynamic reader trims keys", u"Main", u"key", "<none>", "value"},
    {"tabs stay unless spaces are trimmed", u"Main", u"tabbed", "\tv\t", "v"},
    {"comments", u"Main", u"# comment", "<none>", "<none>"},
    {"a CR alone ends a line", u"other", u"x", "y=z", "y=z"},
    {"UTF-8 keys and values", u"main", u"caf\u00e9", "cr\xC3\xA8me", "cr\xC3\xA8me"},
    {"an empty value", u"main", u"empty", "", ""},
    {"a missing section", u"none", u"x", "<none>", "<none>"},
};

class IniFiles : public PortTest {};

}  // namespace

TEST_F(IniFiles, EachReaderReadsTheSyntaxItsWay)
{
    putHostBytes("/Home/t.ini", kFile);
    FilePtr file = engineFile("/Home/t.ini");
    YxIniReader memory(file.get(), false, true);
    std::unique_ptr<YxDynamicIniReader> dynamic(YxDynamicIniReader::createIniReader(YxString(u"/Home/t.ini")));
    ASSERT_NE(dynamic, nullptr);
    for (const Lookup& l : kLookups) {
        EXPECT_EQ(text(memory.get(l.section, l.key)), l.inMemory) << l.why;
        EXPECT_EQ(text(dynamic->getValue(YxString(l.section), YxString(l.key))), l.dynamic) << l.why;
    }
    // Without the mark the same text reads the same.
    putHostBytes("/Home/t.ini", kFile + 3);
    YxIniReader plain(engineFile("/Home/t.ini").get(), false, true);
    for (const Lookup& l : kLookups)
        EXPECT_EQ(text(plain.get(l.section, l.key)), l.inMemory) << l.why;
    YxIterator<char16_t> keys(memory.getKeyNames(u"other"));
    char16_t* key = nullptr;
    ASSERT_TRUE(keys.getNext(key));
    EXPECT_EQ(text(key), "x");
    EXPECT_FALSE(keys.getNext(key));
    EXPECT_EQ(memory.getKeyNames(u"none"), nullptr);
    int sections = 0;
    YxIterator<char16_t> names(memory.getSectionNames());
    for (char16_t* name = nullptr; names.getNext(name);)
        ++sections;
    EXPECT_EQ(sections, 3);
}

// Only a whole byte-order mark is dropped: a first line that starts with other bytes beyond
// ASCII keeps them.
TEST_F(IniFiles, TheFirstLineKeepsItsBytesBeyondAscii)
{
    putHostBytes("/Home/t.ini", "\xC3\x84rger=1\n[s]\n\xC3\xBC=2\n");
    YxIniReader memory(engineFile("/Home/t.ini").get(), false, true);
    EXPECT_EQ(text(memory.get(u"", u"\u00c4rger")), "1");
    std::unique_ptr<YxDynamicIniReader> dynamic(YxDynamicIniReader::createIniReader(YxString(u"/Home/t.ini")));
    EXPECT_EQ(text(dynamic->getValue(YxString(u""), YxString(u"\u00c4rger"))), "1");
    EXPECT_EQ(text(dynamic->getValue(YxString(u"s"), YxString(u"\u00fc"))), "2");
    putHostBytes("/Home/t.ini", "\xE9t\xE9=\xE9\n");
    YxIniReader latin1(engineFile("/Home/t.ini").get(), true, true);
    EXPECT_EQ(text(latin1.get(u"", u"\u00e9t\u00e9")), "\xC3\xA9");
}

// Bytes that are no UTF-8, in a value, a key or a section name, read as an empty text; the
// file's other lines read, and neither reader takes them for memory running out.
TEST_F(IniFiles, BytesThatAreNoTextCostNoOtherLine)
{
    putHostBytes("/Home/t.ini", "[s]\nbad=\xFF\xFE\nafter=1\n\xC0=x\n[\xFF]\nin=2\n[t]\nlast=3\n");
    YxIniReader memory(engineFile("/Home/t.ini").get(), false, true);
    EXPECT_FALSE(memory.ranOutOfMemory());
    std::unique_ptr<YxDynamicIniReader> dynamic(YxDynamicIniReader::createIniReader(YxString(u"/Home/t.ini")));
    ASSERT_NE(dynamic, nullptr);
    const Lookup lookups[] = {
        {"a value", u"s", u"bad", "", ""},
        {"the line after it", u"s", u"after", "1", "1"},
        {"a key", u"s", u"", "x", "x"},
        {"a section name", u"", u"in", "2", "2"},
        {"the section after it", u"t", u"last", "3", "3"},
    };
    for (const Lookup& l : lookups) {
        EXPECT_EQ(text(memory.get(l.section, l.key)), l.inMemory) << l.why;
        EXPECT_EQ(text(dynamic->getValue(YxString(l.section), YxString(l.key))), l.dynamic) << l.why;
    }
}

// Lines longer than each reader's buffer (512 and 4,096 bytes), and a last line without
// its line end, read whole; a file of nothing but a mark, part of one, or blanks holds no key.
TEST_F(IniFiles, LongLinesAndBareEndsReadWhole)
{
    const std::string longValue(70000, 'v');
    const std::string longKey = "k" + std::string(600, 'e') + "y";
    putHostBytes("/Home/t.ini", "[s]\nlong=" + longValue + "\n" + longKey + "=2\nlast=end");
    YxIniReader memory(engineFile("/Home/t.ini").get(), false, false);
    std::unique_ptr<YxDynamicIniReader> dynamic(YxDynamicIniReader::createIniReader(YxString(u"/Home/t.ini")));
    ASSERT_NE(dynamic, nullptr);
    const YxString wideKey(longKey.c_str(), static_cast<int32_t>(longKey.size()), YxStringEncoding::UTF8);
    const struct {
        const char16_t* key;
        std::string value;
    } cases[] = {{u"long", longValue}, {wideKey.c_str(), "2"}, {u"last", "end"}};
    for (const auto& c : cases) {
        EXPECT_EQ(text(memory.get(u"s", c.key)), c.value) << text(c.key).substr(0, 8);
        EXPECT_EQ(text(dynamic->getValue(YxString(u"s"), YxString(c.key))), c.value) << text(c.key).substr(0, 8);
    }
    for (const char* bare : {"\xEF\xBB\xBF", " \t\r\n\n", "\xEF\xBB"}) {
        putHostBytes("/Home/t.ini", bare);
        YxIniReader none(engineFile("/Home/t.ini").get(), false, true);
        EXPECT_EQ(none.get(u"", u"x"), nullptr);
        std::unique_ptr<YxDynamicIniReader> empty(YxDynamicIniReader::createIniReader(YxString(u"/Home/t.ini")));
        ASSERT_NE(empty, nullptr);
        EXPECT_TRUE(empty->getValue(YxString(u""), YxString(u"x")).isNull());
    }
}

// A refused allocation at any step, alone or with all after it: the reader says it ran out of
// memory and holds nothing, or it reads every value whole. A line cut short must not read as a
// shorter value, nor a key land in the section before its own.
TEST_F(IniFiles, TheInMemoryReaderShortOfMemoryReadsWholeOrNothing)
{
    const std::string longValue(300, 'v');
    putHostBytes("/Home/t.ini", "lead=0\n[a]\nshort=1\nlong=" + longValue + "\n[b]\nkey=value\nshort=2\n");
    const struct {
        const char16_t* section;
        const char16_t* key;
        std::string value;
    } kValues[] = {{u"", u"lead", "0"},     {u"a", u"short", "1"}, {u"a", u"long", longValue},
                   {u"b", u"key", "value"}, {u"b", u"short", "2"}, {u"a", u"key", "<none>"}};
    for (const bool alone : {true, false}) {
        int64_t step = 0;
        int outOfMemory = 0;
        for (bool failed = true; failed; ++step) {
            const auto file = engineFile("/Home/t.ini");
            ASSERT_TRUE(file->open(0, YxAbstractFile::kRead));
            YxAbstractFileInputStream stream(file.get(), false);
            yx::testing::resetAllocationCount();
            alone ? yx::testing::failOneAllocation(step) : yx::testing::failAllocationsFrom(step);
            const YxIniReader reader(&stream, false, true);
            failed = yx::testing::allocationCount() > step;
            yx::testing::allowAllocations();
            const std::string why =
                std::string(alone ? " (only" : " (from") + " allocation " + std::to_string(step) + " refused)";
            outOfMemory += reader.ranOutOfMemory() ? 1 : 0;
            for (const auto& v : kValues)
                EXPECT_EQ(text(reader.get(v.section, v.key)), reader.ranOutOfMemory() ? "<none>" : v.value)
                    << text(v.section) << "/" << text(v.key) << why;
        }
        EXPECT_GT(outOfMemory, 5);
    }
}

TEST_F(IniFiles, LeadingKeysAreDroppedUnlessKept)
{
    putHostBytes("/Home/t.ini", "lead=1\n[s]\nk=2\n");
    YxIniReader dropping(engineFile("/Home/t.ini").get(), false, false);
    EXPECT_EQ(dropping.get(u"", u"lead"), nullptr);
    EXPECT_EQ(text(dropping.get(u"s", u"k")), "2");
}

TEST_F(IniFiles, TypedGettersOfAnIniFile)
{
    putHostBytes("/Home/c.ini", "top=7\n[s]\none=1\nyes=true\nYES=x\ncaps=TRUE\nword=yes\nnum=-42x\nplus=+5\n");
    YxIniFile file(u"/Home/c.ini");
    struct BoolCase {
        const char16_t* key;
        bool value;
    } const bools[] = {{u"one", true}, {u"yes", true}, {u"caps", false}, {u"word", false}, {u"num", false}};
    for (const BoolCase& c : bools) {
        bool value = !c.value;
        EXPECT_TRUE(file.getBool(u"s", c.key, value)) << text(c.key);
        EXPECT_EQ(value, c.value) << text(c.key);
    }
    int number = 0;
    EXPECT_TRUE(file.getInt(u"s", u"num", number));
    EXPECT_EQ(number, -42);
    EXPECT_TRUE(file.getInt(u"s", u"plus", number));
    EXPECT_EQ(number, 0);
    EXPECT_TRUE(file.getInt(u"", u"top", number));
    EXPECT_EQ(number, 7);
    YxString value(u"untouched");
    EXPECT_FALSE(file.getString(u"s", u"missing", value));
    EXPECT_EQ(text(value), "untouched");

    YxIniFile missing(u"/Home/none.ini");
    bool flag = true;
    EXPECT_FALSE(missing.getBool(u"s", u"one", flag));
    EXPECT_FALSE(missing.getInt(u"s", u"num", number));
    EXPECT_EQ(YxDynamicIniReader::createIniReader(YxString(u"/Home/none.ini")), nullptr);
}

// Every key of a generated file of 1,000 keys in random order, as configparser reads it.
TEST_F(IniFiles, TheDynamicReaderAgreesWithConfigparser)
{
    const std::vector<std::string> expected =
        runPython("ini_judge.py --make '" + hostPath("/Home/big.ini") + "' " + std::to_string(getpid()));
    ASSERT_EQ(expected.size(), 1000u);
    std::unique_ptr<YxDynamicIniReader> reader(YxDynamicIniReader::createIniReader(YxString(u"/Home/big.ini")));
    ASSERT_NE(reader, nullptr);
    for (const std::string& line : expected) {
        std::istringstream fields(line);
        std::string section, key, value;
        std::getline(fields, section, '\t');
        std::getline(fields, key, '\t');
        std::getline(fields, value);
        for (size_t at = 0; (at = value.find("\\t", at)) != std::string::npos;)
            value.replace(at, 2, "\t");
        const YxString got = reader->getValue(YxString(section.c_str(), -1, YxStringEncoding::UTF8),
                                              YxString(key.c_str(), -1, YxStringEncoding::UTF8));
        ASSERT_FALSE(got.isNull()) << section << "/" << key;
        EXPECT_EQ(got.getNonUnicodeChars(YxStringEncoding::UTF8, nullptr).c_str(), value) << section << "/" << key;
    }
    EXPECT_TRUE(reader->getValue(YxString(u"general"), YxString(u"key.9999")).isNull());
}
