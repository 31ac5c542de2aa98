// Typed values as XML, in both forms, written out as text and parsed back.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <random>

#include "yx/base/blob.h"
#include "yx/base/datetime.h"
#include "yx/base/error.h"
#include "yx/base/maps.h"
#include "yx/base/object_list.h"
#include "yx/base/scalars.h"
#include "yx/base/streams.h"
#include "yx/base/string_encoding.h"
#include "yx/base/timezone.h"
#include "yx/base/xml.h"
#include "yx/base/xml_serializer.h"
#include "wire_bytes.h"
#include "yx/testing/failing_allocator.h"

namespace {

using yx::test::utf8;

// The engine's key-name table both ways, as the IPC serializer offers it.
class TableLookup : public YxKeyNameLookupInterface {
public:
    TableLookup()
    {
        for (unsigned long key = 0x100800; key <= 0x119100; ++key)
            if (const char16_t* name = YxGetKeyName(key))
                keys_[std::u16string(name)] = static_cast<long>(key);
    }
    const char16_t* getKeyName(unsigned long key) override { return YxGetKeyName(key); }
    long getKeyValue(const char16_t* name) override
    {
        const auto found = keys_.find(name);
        return found == keys_.end() ? 0 : found->second;
    }
    size_t size() const { return keys_.size(); }

private:
    std::map<std::u16string, long> keys_;
};

class SerializerRandomValues {
public:
    explicit SerializerRandomValues(uint32_t seed) : rng_(seed) {}

    YxObject value(int depth)
    {
        switch (rng_() % (depth > 3 ? 9 : 14)) {
            case 0: return YxObject();
            case 1: return YxBoolean(rng_() % 2 == 0);
            case 2: return YxShort(static_cast<int16_t>(rng_()));
            case 3: return YxInteger(static_cast<int32_t>(rng_()));
            case 4: return YxLong(static_cast<int64_t>(uint64_t{rng_()} << 32 | rng_()));
            case 5: return text();
            case 6: return YxDateTime(static_cast<int64_t>(uint64_t{rng_()} << 20 | rng_()) - (int64_t{1} << 50));
            case 7: {
                std::vector<unsigned char> bytes(rng_() % 40);
                for (unsigned char& b : bytes)
                    b = static_cast<unsigned char>(rng_());
                // Buffers read back as blobs, which lists and maps tell apart: they have their own test.
                return YxBlob(bytes.data(), static_cast<uint32_t>(bytes.size()));
            }
            case 8: return YxTimeZone(static_cast<int32_t>(rng_() % 86));
            case 9: {
                YxObjectList list;
                for (int i = 0, n = static_cast<int>(rng_() % 4); i < n; ++i)
                    list.add(value(depth + 1));
                return list;
            }
            case 10: {
                YxArrayMap map;
                for (int i = 0, n = static_cast<int>(rng_() % 4); i < n; ++i)
                    map.put(YxInteger(i), value(depth + 1));
                if (rng_() % 2)
                    map.put(text(), value(depth + 1));
                return map;
            }
            case 11: {
                YxIntArrayMap map;
                static const int32_t kKeys[] = {
                    0x10700A, 0x101801, -1, 0, 7, 0x7FFFFFFF, static_cast<int32_t>(0x80000000)};
                for (int32_t key : kKeys)
                    if (rng_() % 2)
                        map.put(key, value(depth + 1));
                return map;
            }
            case 12:
                return YxError(static_cast<int32_t>(rng_()), rng_(), rng_() % 2 ? text() : YxString(YxObject()),
                               rng_() % 2 ? YxError(3, 0xC0010005) : YxError());
            default: return YxTimeZone(YxTimeZoneFields{});
        }
    }

private:
    YxString text()
    {
        static const char16_t* const kPieces[] = {u"a",  u" ",  u"<",      u"&",          u"\"",  u"'",   u"\t",
                                                  u"\n", u"\r", u"\u00e9", u"\U0001F600", u"]]>", u"x y", u"&amp;"};
        YxString out(u"");
        for (int i = 0, n = static_cast<int>(rng_() % 6); i < n; ++i)
            out.append(kPieces[rng_() % std::size(kPieces)]);
        return out;
    }

    std::mt19937 rng_;
};

// Through the writer to text and the parser back to elements.
std::unique_ptr<YxXMLElement> throughText(const YxXMLElement& element, std::string* text)
{
    YxResult result = yx::kFailed;
    const YxString written = element.toYxString(&result, 0, 2, true);
    EXPECT_EQ(result, yx::kOk);
    *text = utf8(written);
    YxMemoryBufferInputStream in(reinterpret_cast<const unsigned char*>(text->data()),
                                 static_cast<uint32_t>(text->size()));
    YxUTF8StringEncoding encoding;
    YxXMLParser parser(&in, &encoding, false, false, false);
    EXPECT_STREQ(utf8(YxString(parser.getErrorDescription())).c_str(), "") << *text;
    return std::unique_ptr<YxXMLElement>(parser.getRootElement() ? parser.getRootElement()->clone() : nullptr);
}

}  // namespace

TEST(XmlSerializer, RandomValueTreesRoundTripThroughBothFormsAndText)
{
    SerializerRandomValues values(105);
    TableLookup lookup;
    for (int form = 0; form < 5; ++form) {
        YxXMLSerializer serializer(form == 1 || form == 3);
        if (form >= 2 && form <= 3)
            serializer.setKeyNameLookupInterface(&lookup);
        for (int i = 0; i < 60; ++i) {
            const YxObject value = values.value(0);
            std::unique_ptr<YxXMLElement> element(form == 4 ? serializer.objectToXMLElement(u"value", value)
                                                            : serializer.yxobjectToXMLElement(value));
            ASSERT_TRUE(element);
            std::string text;
            const std::unique_ptr<YxXMLElement> parsed = throughText(*element, &text);
            ASSERT_TRUE(parsed) << text;
            const YxObject back =
                form == 4 ? serializer.xmlElementToObject(parsed.get()) : serializer.xmlElementToYxObject(parsed.get());
            EXPECT_TRUE(back.equals(value)) << "form " << form << "\n" << text;
        }
    }
}

TEST(XmlSerializer, TheTypedFormsNamesAndKeys)
{
    YxXMLSerializer verbose(false), compact(true);
    std::string text;
    const std::unique_ptr<YxXMLElement> seven(verbose.yxobjectToXMLElement(YxInteger(7)));
    EXPECT_EQ(utf8(seven->toYxString(nullptr, 0, 0, false)), "<yx-int>7</yx-int>");
    const std::unique_ptr<YxXMLElement> compactSeven(compact.yxobjectToXMLElement(YxInteger(7)));
    EXPECT_EQ(utf8(compactSeven->toYxString(nullptr, 0, 0, false)), "<int>7</int>");
    EXPECT_TRUE(verbose.xmlElementToYxObject(compactSeven.get()).isNull());

    TableLookup lookup;
    EXPECT_EQ(lookup.size(), 381u);
    YxIntArrayMap map;
    map.put(0x10700A, YxString(u"go"));
    const std::unique_ptr<YxXMLElement> plain(verbose.yxobjectToXMLElement(map));
    EXPECT_EQ(utf8(plain->toYxString(nullptr, 0, 0, false)),
              "<yx-int-map><yx-entry key=\"1077258\"><yx-string>go</yx-string></yx-entry></yx-int-map>");
    verbose.setKeyNameLookupInterface(&lookup);
    const std::unique_ptr<YxXMLElement> named(verbose.yxobjectToXMLElement(map));
    EXPECT_EQ(
        utf8(named->toYxString(nullptr, 0, 0, false)),
        "<yx-int-map><yx-entry key=\"1077258\" key-name=\"ipc_cmd\"><yx-string>go</yx-string></yx-entry></yx-int-map>");

    const struct {
        const char* attribute;  // null: no key attribute
        int32_t key;
    } keys[] = {{nullptr, -1}, {"0", 0}, {"-1", -1}, {"ipc_cmd", 0x10700A}, {"no_such_name", 0}, {"12", 12}, {"", -1}};
    for (const auto& k : keys) {
        YxXMLElement element(YxString(u"yx-int-map"));
        YxXMLElement* entry = element.addChild(YxString(u"yx-entry"));
        if (k.attribute)
            entry->addAttribute(YxString(u"key"), YxString(k.attribute, -1, YxStringEncoding::UTF8), false, false);
        entry->addChild(YxString(u"yx-null"));
        const YxIntArrayMap read(verbose.xmlElementToYxObject(&element));
        ASSERT_EQ(read.getCount(), 1) << (k.attribute ? k.attribute : "none");
        EXPECT_EQ(read.getKeyAt(0), k.key) << (k.attribute ? k.attribute : "none");
    }
    EXPECT_EQ(YxGetKeyName(0x100801), std::u16string(u"prov_error"));
    EXPECT_EQ(YxGetKeyName(0x11900D), std::u16string(u"ping_serviceKey"));
    EXPECT_EQ(YxGetKeyName(0x100802), nullptr);
}

TEST(XmlSerializer, ErrorsListsAndTheNamedForm)
{
    YxXMLSerializer verbose(false);
    const std::unique_ptr<YxXMLElement> error(verbose.yxobjectToXMLElement(YxError(3, 0xC0010005)));
    EXPECT_EQ(utf8(error->toYxString(nullptr, 0, 0, false)), "<yx-err code=\"3\" result=\"-1073676283\"/>");
    const std::unique_ptr<YxXMLElement> described(verbose.yxobjectToXMLElement(YxError(1, 2, YxString(u"a<b"))));
    EXPECT_EQ(utf8(described->toYxString(nullptr, 0, 0, false)), "<yx-err code=\"1\" result=\"2\" desc=\"a&lt;b\"/>");

    YxObjectList list;
    list.add(YxInteger(1));
    list.add(YxObject());
    const std::unique_ptr<YxXMLElement> withNull(verbose.yxobjectToXMLElement(list));
    EXPECT_EQ(utf8(withNull->toYxString(nullptr, 0, 0, false)), "<yx-list><yx-int>1</yx-int><yx-null/></yx-list>");
    const YxObjectList back(verbose.xmlElementToYxObject(withNull.get()));
    ASSERT_EQ(back.getSize(), 2u);
    EXPECT_TRUE(back.getAt(1).isNull());

    YxIntArrayMap map;
    map.put(0x0010700A, YxLong(-5));
    map.put(1, YxBuffer(reinterpret_cast<const unsigned char*>("ab"), 2));
    const std::unique_ptr<YxXMLElement> named(verbose.objectToXMLElement(u"v", map));
    EXPECT_EQ(utf8(named->toYxString(nullptr, 0, 0, false)),
              "<v type=\"11\"><x0A701000 type=\"4\">-5</x0A701000><x01000000 type=\"8\">YWI=</x01000000></v>");
    const YxIntArrayMap read(verbose.xmlElementToObject(named.get()));
    EXPECT_TRUE(read.equals(map));
    EXPECT_EQ(read.get(1).getType(), YX_TYPE_BLOB);

    YxXMLElement untyped(YxString(u"s"));
    untyped.setText(YxString(u"text"));
    EXPECT_EQ(utf8(YxString(verbose.xmlElementToObject(&untyped))), "text");
    YxXMLElement emptyError(YxString(u"e"));
    emptyError.addAttribute(YxString(u"type"), YxString(u"12"), false, false);
    const YxError missing(verbose.xmlElementToObject(&emptyError));
    EXPECT_EQ(missing.getCode(), 0);
    EXPECT_TRUE(missing.getDescription().isNull());
    const std::unique_ptr<YxXMLElement> null(verbose.objectToXMLElement(u"x", YxObject()));
    EXPECT_EQ(utf8(null->toYxString(nullptr, 0, 0, false)), "<x type=\"0\"/>");
}

// Values nested deeper than the bound are neither written nor read.
TEST(XmlSerializer, NestingIsBounded)
{
    YxXMLSerializer serializer(false);
    YxObjectList deepest;
    YxObjectList outer = deepest;
    for (uint32_t i = 0; i < YxXMLSerializer::kMaxDepth + 5; ++i) {
        YxObjectList wrapper;
        wrapper.add(outer);
        outer = wrapper;
    }
    EXPECT_EQ(serializer.yxobjectToXMLElement(outer), nullptr);

    YxXMLElement root(YxString(u"yx-list"));
    YxXMLElement* at = &root;
    for (uint32_t i = 0; i < YxXMLSerializer::kMaxDepth + 5; ++i)
        at = at->addChild(YxString(u"yx-list"));
    const YxObject read = serializer.xmlElementToYxObject(&root);
    uint32_t depth = 0;
    for (YxObject level = read; level.getType() == YX_TYPE_LIST && YxObjectList(level).getSize() > 0;
         level = YxObjectList(level).getAt(0))
        ++depth;
    EXPECT_EQ(depth, YxXMLSerializer::kMaxDepth);  // the deepest list read holds a null in place of the rest
}

// Numbers of any length from a local client: read by the lenient parse, cut to the type's
// width, never an arithmetic overflow (the sanitizers of the test build stop on one).
TEST(XmlSerializer, OverlongNumbersAreCutNotOverflowed)
{
    YxXMLSerializer verbose(false);
    const std::u16string digits(40, u'9');
    for (const char16_t* name : {u"yx-short", u"yx-int", u"yx-long", u"yx-date-time"})
        for (const std::u16string& text : {digits, u"-" + digits, std::u16string(u"-9223372036854775808")}) {
            YxXMLElement element{YxString(name)};
            element.setText(YxString(text.c_str()));
            EXPECT_FALSE(verbose.xmlElementToYxObject(&element).isNull());
            YxXMLElement named{YxString(u"v")};
            named.addAttribute(YxString(u"type"), YxString(text.c_str()), false, false);
            named.setText(YxString(text.c_str()));
            verbose.xmlElementToObject(&named);
        }
    YxXMLElement zone{YxString(u"yx-time-zone")};
    zone.addAttribute(YxString(u"sb"), YxString((u"-" + digits).c_str()), false, false);
    EXPECT_EQ(verbose.xmlElementToYxObject(&zone).getType(), YX_TYPE_TIMEZONE);
    YxXMLElement wrapped{YxString(u"yx-int")};
    wrapped.setText(YxString(u"4294967297"));  // 2^32 + 1
    EXPECT_EQ(YxInteger(verbose.xmlElementToYxObject(&wrapped)).getValue(), 1);
}

// Memory running out at each allocation in turn while a value is written as elements, the
// elements as text, and the text parsed: each step gives nothing or the whole, and nothing
// leaks. (With no memory left even the parser's message cannot be had; the missing root
// tells the failure.)
TEST(XmlSerializer, RunningOutOfMemoryAtEachStepGivesNothingOrTheWhole)
{
    YxXMLSerializer verbose(false);
    const YxObject value = SerializerRandomValues(1051).value(0);
    YxIntArrayMap map;
    map.put(1, value);
    map.put(2, YxString(u"a<b & c"));
    map.put(3, YxBlob(reinterpret_cast<const unsigned char*>("blob"), 4));
    const std::unique_ptr<YxXMLElement> whole(verbose.yxobjectToXMLElement(map));
    ASSERT_TRUE(whole);
    const std::string text = utf8(whole->toYxString(nullptr, 0, 0, false));
    std::unique_ptr<YxXMLElement> element;
    YxResult result = yx::kOk;
    YxString written;
    std::unique_ptr<YxXMLParser> parser;
    YxUTF8StringEncoding encoding;
    yx::testing::runOutOfMemoryAtEachStep(
        [&] {
            element.reset(verbose.yxobjectToXMLElement(map));
            written = whole->toYxString(&result, 0, 0, false);
            YxMemoryBufferInputStream in(reinterpret_cast<const unsigned char*>(text.data()),
                                         static_cast<uint32_t>(text.size()));
            parser = std::make_unique<YxXMLParser>(&in, &encoding, false, true, false);
        },
        [&](bool failedRun) {
            if (element) {
                EXPECT_EQ(utf8(element->toYxString(nullptr, 0, 0, false)), text);
            }
            if (yx::succeeded(result)) {
                EXPECT_EQ(utf8(written), text);
            }
            if (parser->getRootElement()) {
                EXPECT_EQ(utf8(parser->getRootElement()->toYxString(nullptr, 0, 0, false)), text);
            }
            EXPECT_TRUE(failedRun || (element && yx::succeeded(result) && parser->getRootElement()));
        });
}
