// The XML parser, element tree and writer: against ElementTree both ways, the document
// shapes of the engine's clients, and every malformed input the parser names.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <new>
#include <random>

#include "crypto_support.h"
#include "json_text.h"
#include "memory_file.h"
#include "python_judge.h"
#include "wire_bytes.h"
#include "yx/base/dynamic_buffer_stream.h"
#include "yx/base/string_encoding.h"
#include "yx/base/xml.h"
#include "yx/testing/failing_allocator.h"

using namespace yx::test;

namespace {

using yx::test::utf8;

std::string utf8(const char16_t* text) { return utf8(YxString(text)); }

// The engine's tree in the judge's description.
std::string treeOf(const YxXMLElement* e)
{
    std::string out = "[" + jsonQuoted(e->getName()) + ", [";
    const YxObjectList names = e->getAttributeNames();
    for (uint32_t i = 0; i < names.getSize(); ++i) {
        const YxString name(names.getAt(i));
        out += (i ? ", [" : "[") + jsonQuoted(name) + ", " + jsonQuoted(e->getAttributeString(name.c_str())) + "]";
    }
    out += "], " + (e->getChildCount() ? std::string("\"\"") : jsonQuoted(e->getContent())) + ", [";
    for (uint32_t i = 0; i < e->getChildCount(); ++i)
        out += (i ? ", " : "") + treeOf(e->getChild(i));
    return out + "]]";
}

// Hands out a few bytes per read and gives no exact count of what is left.
class TricklingStream : public YxMemoryBufferInputStream {
public:
    using YxMemoryBufferInputStream::read;
    using YxMemoryBufferInputStream::YxMemoryBufferInputStream;
    YxResult read(unsigned char* buffer, uint32_t count, uint32_t* got) override
    {
        return YxMemoryBufferInputStream::read(buffer, count < 7 ? count : 7, got);
    }
    bool supportsAccurateAvailableBytes() override { return false; }
};

struct Parsed {
    std::unique_ptr<YxXMLParser> parser;
    std::string error;
    YxXMLElement* root;
};

Parsed parse(const std::string& text, bool collapse = true, bool mixed = false, bool document = false,
             uint32_t maxNodes = UINT32_MAX)
{
    YxMemoryBufferInputStream in(reinterpret_cast<const unsigned char*>(text.data()),
                                 static_cast<uint32_t>(text.size()));
    YxUTF8StringEncoding utf8Encoding;
    Parsed p;
    p.parser = std::make_unique<YxXMLParser>(&in, &utf8Encoding, document, collapse, mixed, maxNodes);
    p.error = utf8(p.parser->getErrorDescription());
    p.root = p.parser->getRootElement();
    return p;
}

std::string written(const YxXMLElement& e, uint32_t indent = 0, uint32_t step = 0, bool pretty = false)
{
    YxResult result = yx::kFailed;
    const std::string text = utf8(e.toYxString(&result, indent, step, pretty));
    EXPECT_EQ(result, yx::kOk);
    return text;
}

// The C++ heap, made to refuse large blocks while a parse runs: the parser's large work goes
// to the engine's heap, whose refusals fail the parse, and never to one that throws. Arrays
// are refused too, and by this program's own forms: the sanitizers' run-time brings array
// forms that would otherwise take those requests past the refusal.
bool cxxHeapRefusesLargeBlocks = false;
constexpr std::size_t kLargeBlock = 2048;

void* cxxBlock(std::size_t size, bool nothrow)
{
    void* block = cxxHeapRefusesLargeBlocks && size >= kLargeBlock ? nullptr : std::malloc(size ? size : 1);
    if (!block && !nothrow)
        throw std::bad_alloc();
    return block;
}

}  // namespace

void* operator new(std::size_t size) { return cxxBlock(size, false); }
void* operator new[](std::size_t size) { return cxxBlock(size, false); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return cxxBlock(size, true); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return cxxBlock(size, true); }
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { std::free(block); }

// Documents in ElementTree's shapes parse in the engine to ElementTree's tree.
TEST(Xml, ParsesWhatElementTreeReadsToTheSameTree)
{
    const auto lines = runPython("xml_judge.py --build 150 111");
    ASSERT_EQ(lines.size(), 150u);
    for (const std::string& line : lines) {
        const size_t tab = line.find('\t');
        const ByteVector bytes = bytesOfHex(line.substr(0, tab));
        const Parsed p = parse(std::string(bytes.begin(), bytes.end()), false);
        ASSERT_TRUE(p.root) << p.error << "\n" << std::string(bytes.begin(), bytes.end());
        EXPECT_EQ(treeOf(p.root), line.substr(tab + 1)) << std::string(bytes.begin(), bytes.end());
    }
}

// Trees built here, with every character that needs escaping in names' values and text,
// written by the engine and parsed by ElementTree.
TEST(Xml, ElementTreeReadsTheEnginesDocumentsAsTheyWereBuilt)
{
    std::mt19937 rng(1111);
    const char16_t* const pieces[] = {u"a",   u"Z",      u"0",      u" ",          u"<",     u">",
                                      u"&",   u"\"",     u"'",      u"\t",         u"\n",    u"\r",
                                      u"]]>", u"\u00e9", u"\u4e2d", u"\U0001F600", u"&amp;", u"&#10;"};
    auto randomText = [&](int most) {
        YxString text(u"");
        for (int i = 0, n = static_cast<int>(rng() % most); i < n; ++i)
            text.append(pieces[rng() % std::size(pieces)]);
        return text;
    };
    std::vector<std::string> questions, ours;
    for (int doc = 0; doc < 40; ++doc) {
        YxXMLElement root(YxString(u"root"));
        std::vector<YxXMLElement*> open{&root};
        for (int i = 0; i < 12; ++i) {
            YxXMLElement* parent = open[rng() % open.size()];
            if (parent->getContent().length() > 0)
                continue;
            YxXMLElement* child = parent->addChild(YxString(i % 2 ? u"item" : u"yx-entry"));
            for (int a = 0, n = static_cast<int>(rng() % 3); a < n; ++a)
                child->addAttribute(YxString(a ? u"k" : u"key-name"), randomText(8), false, false);
            if (rng() % 2)
                open.push_back(child);
            else if (rng() % 3 == 0)
                child->setCDATA(randomText(6));
            else
                child->setText(randomText(10));
        }
        const std::string text = written(root);
        questions.push_back("tree " + hexOf(reinterpret_cast<const unsigned char*>(text.data()), text.size()));
        ours.push_back(treeOf(&root));
    }
    const auto answers = askPython("xml_judge.py", questions);
    ASSERT_EQ(answers.size(), ours.size());
    for (size_t i = 0; i < answers.size(); ++i) {
        // The writer drops the control characters XML cannot carry; CR, LF and tab survive.
        EXPECT_EQ(answers[i], ours[i]);
    }
}

TEST(Xml, ContentAttributesAndWhitespace)
{
    Parsed p = parse("<a x=\"1\" y = '2' z>t &amp;lt; u</a>");
    ASSERT_TRUE(p.root) << p.error;
    EXPECT_EQ(utf8(p.root->getAttributeString(u"x")), "1");
    EXPECT_EQ(utf8(p.root->getAttributeString(u"y")), "2");
    EXPECT_EQ(utf8(p.root->getAttributeString(u"z")), "");
    EXPECT_EQ(utf8(p.root->getContent()), "t &lt; u");

    const struct {
        const char* text;
        bool collapse;
        const char* content;
    } whitespace[] = {
        {"<a>  x   y  </a>", true, "x y"},
        {"<a>  x   y  </a>", false, "  x   y  "},
        {"<a>   </a>", true, ""},
        {"<a>   </a>", false, "   "},
        {"<a>\r\n x\ty\n</a>", true, "x y"},
        {"<a><![CDATA[x]]]></a>", true, "x]"},
        {"<a><![CDATA[x]]]]><![CDATA[>y]]><![CDATA[z]]></a>", true, "x]]>yz"},
        {"<a>&#65;&#x42;&#x1F600;&#0;&#xD800;&#65</a>", true, "AB\U0001F600&#0;&#xD800;&#65"},
        {"<a>&#013;&#010;&#9;</a>", true, "\r\n\t"},
        // A reference to a control character XML cannot carry is no reference: it stays text.
        {"<a>&#1;&#x1B;&#31;&#32;</a>", true, "&#1;&#x1B;&#31; "},
        // An ampersand not starting a reference stays text.
        {"<a>AT&T &amp;x &e &;</a>", true, "AT&T &x &e &;"},
        {"<a>&e-1 ;</a>", true, "&e-1 ;"},
        {"<a>&amp;e;</a>", true, "&e;"},
    };
    for (const auto& c : whitespace) {
        Parsed w = parse(c.text, c.collapse);
        ASSERT_TRUE(w.root) << c.text << ": " << w.error;
        EXPECT_EQ(utf8(w.root->getContent()), c.content) << c.text;
    }
    Parsed duplicate = parse("<a k='1' j k='2' j='3'/>");
    EXPECT_EQ(utf8(duplicate.root->getAttributeString(u"k")), "1");
    EXPECT_EQ(utf8(duplicate.root->getAttributeString(u"j")), "");
    EXPECT_EQ(duplicate.root->getAttributeNames().getSize(), 2u);
}

TEST(Xml, DeclarationsCommentsAndTheByteOrderMark)
{
    for (const char* text : {"<?xml version=\"1.0\"?>\n<!-- c -->\n<a/>", "\xEF\xBB\xBF<a/>",
                             "<!-- c --><!-- d --><a/>", "<a/><b>ignored after the root"}) {
        Parsed p = parse(text);
        ASSERT_TRUE(p.root) << text << ": " << p.error;
        EXPECT_EQ(utf8(p.root->getName()), "a");
        EXPECT_EQ(p.root->getChildCount(), 0u);
    }
    Parsed inside = parse("<a><!-- c --><b/><?pi x?><c/></a>");
    ASSERT_TRUE(inside.root) << inside.error;
    EXPECT_EQ(inside.root->getChildCount(), 2u);
}

TEST(Xml, MixedContentJoinsTheText)
{
    Parsed refused = parse("<a>x<b/>y</a>");
    EXPECT_EQ(refused.root, nullptr);
    EXPECT_EQ(refused.error.rfind("Missing terminating entity (line 1, char ", 0), 0u) << refused.error;
    Parsed mixed = parse("<a>x<b/>y</a>", true, true);
    ASSERT_TRUE(mixed.root) << mixed.error;
    EXPECT_EQ(utf8(mixed.root->getContent()), "xy");
    EXPECT_EQ(mixed.root->getChildCount(), 1u);
}

// Every malformed input the parser names, with the message it gives.
TEST(Xml, MalformedInputGivesItsMessage)
{
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"<!DOCTYPE a><a/>", "Line 1, char 2: Expected element name, found '!'"},
        {"<a><b></a>", "Line 1, char 11: Incorrectly nested tag </a>. Expected </b>"},
        {"</a>", "Unexpected tag </a> while stack was empty at line 1, char 5"},
        {"<a>", "Unexpected end of file (line 1, char 4)"},
        {"", "Unexpected end of file (line 1, char 1)"},
        {"<a><![CDATA[x</a>", "Unexpected end of CDATA segment (line 1, char 18)"},
        {"<?xml version='1.0'",
         "Unexpected end of file (line 1, char 20) (no ending found for declaration starting at line 1, char 1)"},
        {"<!-- c", "Unexpected end of file (line 1, char 7) (no ending found for comment starting at line 1, char 1)"},
        {"<a k=1/>", "Unexpected character at line 1, char 7. Expected '\"', found '1'"},
        {"<a/ >", "Unexpected character at line 1, char 5. Expected '>', found ' '"},
        {"<a></a x>", "Unexpected character at line 1, char 9. Expected '>', found 'x'"},
        {"<a><!-- c -->x</a>", "Unexpected character at line 1, char 15. Expected '<', found 'x'"},
        {"text<a/>", "Missing terminating entity (line 1, char 5)"},
        {"<a>\xFF</a>", "Failed to decode content text ending at line 1, char 5"},
        {"<a>\xC0\xAF</a>", "Failed to decode content text ending at line 1, char 6"},
        {"<a>x\xE0\x80\xAF</a>", "Failed to decode content text ending at line 1, char 8"},
        {"<a>\xED\xA0\x80</a>", "Failed to decode content text ending at line 1, char 7"},
        {"<a>\xF4\x90\x80\x80</a>", "Failed to decode content text ending at line 1, char 8"},
        {"<a>\xE2\x82</a>", "Failed to decode content text ending at line 1, char 6"},
        {"<a>\xC3\xA9\x80</a>", "Failed to decode content text ending at line 1, char 7"},
        {"<\xFF/>", "Decoding string '?' at line 1, char 3 failed"},
        {"<a>\n<b>\n</c>", "Line 3, char 5: Incorrectly nested tag </c>. Expected </b>"},
        {"<!-- c -->\xFF<a/>", "Unexpected character at line 1, char 12. Expected '<', found '?'"},
        {"<a k=\x01/>", "Unexpected character at line 1, char 7. Expected '\"', found '?'"},
        // No document type is read, so no entity but the five is defined.
        {"<a k=\"&e;\"/>", "Undefined entity in the text ending at line 1, char 11"},
        {"<a k='x &nbsp;'/>", "Undefined entity in the text ending at line 1, char 16"},
        {"<a>x &e.f-1; y</a>", "Undefined entity in the text ending at line 1, char 15"},
        {"<a>&amp;e;&\xC3\xA9;</a>", "Undefined entity in the text ending at line 1, char 15"},
    };
    for (const auto& c : cases) {
        const Parsed p = parse(c.text);
        EXPECT_EQ(p.root, nullptr) << c.text;
        EXPECT_EQ(p.error, c.message) << c.text;
    }
    YxUTF8StringEncoding encoding;
    EXPECT_EQ(
        utf8(YxXMLParser(static_cast<YxInputStream*>(nullptr), &encoding, false, true, false).getErrorDescription()),
        "Invalid input stream");
    YxMemoryBufferInputStream in(static_cast<const unsigned char*>(nullptr), 0);
    EXPECT_EQ(utf8(YxXMLParser(&in, nullptr, false, true, false).getErrorDescription()), "No file encoding specified");
}

// A NUL byte would cut the text where it stands, and the writer cannot write the other
// control characters but tab, LF and CR: the document is refused, wherever one is.
TEST(Xml, ANulByteOrAnotherControlCharacterIsRefused)
{
    using namespace std::string_literals;
    const struct {
        std::string text;
        const char* message;
    } cases[] = {
        {"<a>x\0y</a>"s, "Failed to decode content text ending at line 1, char 7"},
        {"<a>x\0</a>"s, "Failed to decode content text ending at line 1, char 6"},
        {"<a k=\"x\0y\"/>"s, "Decoding string 'x?y' at line 1, char 11 failed"},
        {"<a><![CDATA[x\0y]]></a>"s, "Failed to decode CDATA ending at line 1, char 19"},
        {"<a>x\x1By</a>"s, "Failed to decode content text ending at line 1, char 7"},
        {"<a k=\"\x01\"/>"s, "Decoding string '?' at line 1, char 9 failed"},
        {"<a k=\"x\x7F\x1F\"/>"s, "Decoding string 'x??' at line 1, char 11 failed"},
        {"<a\x08/>"s, "Decoding string 'a?' at line 1, char 4 failed"},
        {"<a><![CDATA[\x0B]]></a>"s, "Failed to decode CDATA ending at line 1, char 17"},
    };
    for (const auto& c : cases) {
        for (const bool mixed : {false, true}) {
            const Parsed p = parse(c.text, true, mixed);
            EXPECT_EQ(p.root, nullptr) << c.message;
            EXPECT_EQ(p.error, c.message);
        }
    }
}

// An element of 80,000 attributes (870 KB) reads and writes back whole; each attribute is
// written beside its own value, never looked up by name (bench/yx_xml_bench shows the time
// per attribute flat from 10,000 to 80,000).
TEST(Xml, ManyAttributesWriteBackAsRead)
{
    std::string text = "<a";
    for (int i = 0; i < 80000; ++i)
        text += " attribute" + std::to_string(i) + "=\"v" + std::to_string(i % 97) + "\"";
    text += "/>";
    ASSERT_GT(text.size(), 870000u);
    const Parsed p = parse(text);
    ASSERT_TRUE(p.root) << p.error;
    EXPECT_EQ(p.root->getAttributeNames().getSize(), 80000u);
    EXPECT_EQ(written(*p.root), text);
}

// Local clients must not steer the parser into unbounded recursion.
TEST(Xml, NestingIsBounded)
{
    auto nested = [](uint32_t depth) {
        std::string text;
        for (uint32_t i = 0; i < depth; ++i)
            text += "<a>";
        for (uint32_t i = 0; i < depth; ++i)
            text += "</a>";
        return text;
    };
    EXPECT_TRUE(parse(nested(YxXMLParser::kMaxDepth)).root);
    const Parsed deep = parse(nested(YxXMLParser::kMaxDepth + 1));
    EXPECT_EQ(deep.root, nullptr);
    EXPECT_EQ(deep.error.rfind("Elements nest deeper than", 0), 0u) << deep.error;
    EXPECT_EQ(parse(std::string(100000, '<')).root, nullptr);
}

// A parser given a bound makes at most that many elements and attributes; a repeated
// attribute, text and comments make none.
TEST(Xml, NodesAreBounded)
{
    struct Case {
        const char* text;
        uint32_t nodes;
    };
    const Case cases[] = {
        {"<a/>", 1},
        {"<a><b/><c/></a>", 3},
        {"<a x=\"1\" y=\"2\"><b z=\"3\"/></a>", 5},
        {"<a x=\"1\" x=\"2\"><!-- a comment --><b>text</b></a>", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const Parsed within = parse(c.text, true, false, false, c.nodes);
        EXPECT_TRUE(within.root) << within.error;
        const Parsed over = parse(c.text, true, false, false, c.nodes - 1);
        EXPECT_EQ(over.root, nullptr);
        EXPECT_EQ(over.error.rfind("More elements and attributes than allowed", 0), 0u) << over.error;
    }
}

// A document cut at every byte fails with a message and leaves no tree; one with any byte
// changed parses or fails, but never reads outside what it was given.
TEST(Xml, CutOrChangedDocumentsFailCleanly)
{
    const std::string text =
        "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<!-- c --><a x=\"1 &amp; 2\" y='&#x41;' z>\n"
        "  <b>t &lt; u &#233;</b><c><![CDATA[raw <x> ]]]></c><d/>\n</a>";
    ASSERT_TRUE(parse(text).root) << parse(text).error;
    for (size_t cut = 0; cut < text.size(); ++cut) {
        for (bool collapse : {true, false}) {
            const Parsed p = parse(text.substr(0, cut), collapse);
            EXPECT_EQ(p.root, nullptr) << cut;
            EXPECT_FALSE(p.error.empty()) << cut;
        }
    }
    for (size_t at = 0; at < text.size(); ++at)
        for (char byte : {'<', '>', '/', '&', '"', '\'', ';', '!', '?', '\0', '\xFF', ' '}) {
            std::string changed = text;
            changed[at] = byte;
            const Parsed p = parse(changed, at % 2 == 0, at % 3 == 0);
            EXPECT_TRUE(p.root || !p.error.empty()) << at << " " << int(byte);
        }
}

// A document larger than the parser's window, read through a stream that hands out a few
// bytes at a time and one whose available count is not exact.
TEST(Xml, LargeDocumentsReadThroughTheWindow)
{
    std::string text = "<list>";
    for (int i = 0; i < 3000; ++i)
        text += "<item n=\"" + std::to_string(i) + "\" name" + std::to_string(i) + "=\"a longer value " +
                std::to_string(i) + "\">value " + std::to_string(i) + " &amp; more</item>\n";
    text += "</list>";
    const Parsed p = parse(text);
    ASSERT_TRUE(p.root) << p.error;
    ASSERT_EQ(p.root->getChildCount(), 3000u);
    EXPECT_EQ(utf8(p.root->getChild(2999u)->getContent()), "value 2999 & more");
    EXPECT_EQ(p.root->getChild(1234u)->getAttributeInt(u"n"), 1234);

    // Names, values and texts cut by the window's refills, whitespace collapsed or kept.
    for (const bool collapse : {true, false}) {
        TricklingStream in(reinterpret_cast<const unsigned char*>(text.data()), static_cast<uint32_t>(text.size()));
        YxUTF8StringEncoding encoding;
        YxXMLParser trickled(&in, &encoding, false, collapse, false);
        ASSERT_TRUE(trickled.getRootElement()) << utf8(trickled.getErrorDescription());
        EXPECT_EQ(treeOf(trickled.getRootElement()), treeOf(parse(text, collapse).root)) << collapse;
    }
}

// A text, a value or a section far longer than the window is gathered in a buffer that
// grows by doubling: one made again at its exact size for every run or byte would copy the
// whole of it each time (a 16 MiB text from a peer held the engine for minutes).
TEST(Xml, LongRunsAreGatheredInFewAllocations)
{
    const std::string run(256 * 1024, 'x');
    struct Row {
        const char* name;
        std::string text;
        bool collapse;
    } rows[] = {
        {"text kept", "<a>" + run + "</a>", false},
        {"text collapsed", "<a>" + run + " y</a>", true},
        {"attribute value", "<a b=\"" + run + "\"/>", false},
        {"CDATA section", "<a><![CDATA[" + run + "]]></a>", false},
        {"text with references", "<a>" + run + "&amp;</a>", false},
    };
    for (const Row& row : rows) {
        yx::testing::resetAllocationCount();
        yx::testing::failAllocationsFrom(INT64_MAX);  // counted, never refused
        const Parsed p = parse(row.text, row.collapse);
        const int64_t allocations = yx::testing::allocationCount();
        yx::testing::allowAllocations();
        ASSERT_TRUE(p.root) << row.name << ": " << p.error;
        EXPECT_GE(p.root->getContent().length() + p.root->getAttributeString(u"b").length(), run.size()) << row.name;
        EXPECT_LT(allocations, 100) << row.name;
    }
}

// One allocation refused, at each step of a parse (and every one from that step on): the
// parse fails, or gives the whole tree; never a tree with a value, a text or a byte missing,
// and never an exception (the C++ heap refuses every large block meanwhile).
TEST(Xml, ARefusedAllocationNeverGivesAPartTree)
{
    const std::string text = "<?xml version=\"1.0\"?><!-- c --><r a=\"1\" b='&amp;&#x41;' c=\"" +
                             std::string(1500, 'v') +
                             "\"><s>t &lt; u</s><k> \n </k><![CDATA[x]]><e/>\n <f g=\"\xc3\xa9\">\xc3\xa9 &amp;" +
                             std::string(1200, 'w') + "</f></r>";
    for (const bool collapse : {false, true}) {
        for (const bool onlyOne : {true, false}) {
            SCOPED_TRACE(std::string(collapse ? "collapsed" : "kept") + (onlyOne ? ", one refused" : ", all refused"));
            const std::string expected = treeOf(parse(text, collapse).root);
            for (int64_t step = 0;; ++step) {
                YxMemoryBufferInputStream in(reinterpret_cast<const unsigned char*>(text.data()),
                                             static_cast<uint32_t>(text.size()));
                YxUTF8StringEncoding encoding;
                yx::testing::resetAllocationCount();
                onlyOne ? yx::testing::failOneAllocation(step) : yx::testing::failAllocationsFrom(step);
                cxxHeapRefusesLargeBlocks = true;
                std::unique_ptr<YxXMLParser> parser;
                try {
                    parser = std::make_unique<YxXMLParser>(&in, &encoding, false, collapse, false);
                } catch (const std::bad_alloc&) {
                }
                cxxHeapRefusesLargeBlocks = false;
                ASSERT_TRUE(parser) << "the parse threw at allocation " << step;
                const bool refused = yx::testing::allocationCount() > step;
                yx::testing::allowAllocations();
                if (parser->getRootElement() && *parser->getErrorDescription() == 0)
                    EXPECT_EQ(treeOf(parser->getRootElement()), expected) << "allocation " << step << " refused";
                else
                    EXPECT_TRUE(refused) << utf8(parser->getErrorDescription());
                if (!refused)
                    break;
            }
        }
    }
}

// A parsed element holds a block for itself and its name, no more: the attribute lists, its
// text and the parser's scratch bytes are made only when there is something to hold. Blocks
// counted over documents of 100 and 200 elements of each shape (a name, a name and text, an
// attribute, two, one without a value), so that the parser's own set-up falls out.
TEST(Xml, AParsedElementTakesBlocksOnlyForWhatItHolds)
{
    struct Row {
        const char* shape;
        const char* element;
        int64_t blocks;  // an element, its name and each string it holds
    } rows[] = {
        {"empty", "<e/>", 2},
        {"closed by a tag", "<element-name></element-name>", 2},
        {"with text", "<e>text</e>", 3},
        {"with an attribute", "<e key=\"1077258\"/>", 6},
        {"with two attributes", "<e key=\"1\" key-name=\"ipc_cmd\"/>", 8},
        {"with an attribute without a value", "<e flag/>", 6},
    };
    for (const Row& row : rows) {
        int64_t blocks[2];
        for (const int n : {100, 200}) {
            std::string text = "<r>";
            for (int i = 0; i < n; ++i)
                text += row.element;
            text += "</r>";
            yx::testing::resetAllocationCount();
            yx::testing::failAllocationsFrom(INT64_MAX);  // counted, never refused
            const Parsed p = parse(text, false);
            blocks[n / 200] = yx::testing::allocationCount();
            yx::testing::allowAllocations();
            ASSERT_TRUE(p.root) << row.shape << ": " << p.error;
            ASSERT_EQ(p.root->getChildCount(), static_cast<uint32_t>(n)) << row.shape;
        }
        // The root's array of children doubles once more on the way to 200.
        EXPECT_LE(blocks[1] - blocks[0], 100 * row.blocks + 1) << row.shape;
    }
}

// What was not made at the parse reads as it always did: an empty text, no attributes, an
// empty value for an attribute written without one; the first attribute added later makes
// the lists, and when the heap refuses them at any step the element is as it was.
TEST(Xml, WhatAnElementHasNotMadeReadsEmptyAndIsMadeOnDemand)
{
    const Parsed p = parse("<r><e/><f flag/><g>t</g></r>", false);
    ASSERT_TRUE(p.root) << p.error;
    YxXMLElement* e = p.root->getChild(0u);
    EXPECT_FALSE(e->getContent().isNull());
    EXPECT_EQ(e->getContent().length(), 0u);
    EXPECT_EQ(e->getAttributeNames().getSize(), 0u);
    EXPECT_FALSE(e->hasAttribute(u"flag"));
    EXPECT_TRUE(e->getAttributeString(u"flag").isNull());
    EXPECT_EQ(e->getAttribute(u"flag"), nullptr);
    const YxString flag = p.root->getChild(1u)->getAttributeString(u"flag");
    ASSERT_FALSE(flag.isNull());
    EXPECT_EQ(flag.length(), 0u);
    EXPECT_EQ(written(*p.root), "<r><e/><f flag=\"\"/><g>t</g></r>");

    const YxString name(u"added"), value(u"v");
    for (const bool onlyOne : {true, false}) {
        for (int64_t step = 0;; ++step) {
            const Parsed q = parse("<r><e/></r>", false);
            ASSERT_TRUE(q.root) << q.error;
            YxXMLElement* fresh = q.root->getChild(0u);
            yx::testing::resetAllocationCount();
            onlyOne ? yx::testing::failOneAllocation(step) : yx::testing::failAllocationsFrom(step);
            const bool added = fresh->addAttribute(name, value, false, false);
            const bool refused = yx::testing::allocationCount() > step;
            yx::testing::allowAllocations();
            const std::string where = std::string(onlyOne ? "only " : "from ") + "allocation " + std::to_string(step);
            if (!refused) {
                EXPECT_TRUE(added) << where;
                EXPECT_EQ(written(*q.root), "<r><e added=\"v\"/></r>") << where;
                break;
            }
            EXPECT_FALSE(added) << where;
            EXPECT_FALSE(fresh->hasAttribute(u"added")) << where;
            EXPECT_EQ(written(*q.root), "<r><e/></r>") << where;
            EXPECT_TRUE(fresh->addAttribute(name, value, false, false)) << where << ": a later try succeeds";
            EXPECT_EQ(written(*q.root), "<r><e added=\"v\"/></r>") << where;
        }
    }
}

TEST(Xml, TheParserFillsACallersDocumentAndReadsFiles)
{
    auto disk = std::make_shared<ByteVector>();
    const std::string text = "<cfg><relay host=\"h.example\" port=\"7735\"/></cfg>";
    disk->assign(text.begin(), text.end());
    MemoryFile file(disk);
    YxUTF8StringEncoding encoding;
    YxXMLDocument document(YxString(u"root"));
    {
        YxXMLParser parser(&document, &file, &encoding, false, false);
        EXPECT_EQ(utf8(parser.getErrorDescription()), "");
    }
    ASSERT_TRUE(document.getRootElement());  // the caller's document outlives the parser
    EXPECT_EQ(utf8(document.getRootElement()->getChild(u"RELAY", true)->getAttribute(u"port")), "7735");
    YxXMLParser own(&file, &encoding, true, false);
    ASSERT_TRUE(own.getDocument());
    EXPECT_EQ(utf8(own.getRootElement()->getName()), "cfg");
    EXPECT_FALSE(file.isOpen());
}

TEST(Xml, WriterEscapesAndIndents)
{
    YxXMLElement a(YxString(u"a"));
    a.addAttribute(YxString(u"q"), YxString(u"a<\"b"), false, false);
    a.setText(YxString(u"x\ty\n\x01"));
    EXPECT_EQ(written(a), "<a q=\"a&lt;&quot;b\">x&#9;y&#10;</a>");

    YxXMLElement parent(YxString(u"a"));
    parent.addChild(YxString(u"b"));
    EXPECT_EQ(written(parent, 2, 4, true), "  <a>\r\n      <b/>\r\n  </a>\r\n");

    YxXMLElement cdata(YxString(u"c"));
    cdata.setCDATA(YxString(u"x]]>y"));
    const std::string text = written(cdata);
    const Parsed back = parse(text);
    ASSERT_TRUE(back.root) << text;
    EXPECT_EQ(utf8(back.root->getContent()), "x]]>y");
}

TEST(Xml, ElementOperations)
{
    YxXMLElement root(YxString(u"root"));
    EXPECT_EQ(root.addChild(YxString(u"")), nullptr);
    EXPECT_FALSE(root.addChild(static_cast<YxXMLElement*>(nullptr)));
    YxXMLElement* b = root.addChild(YxString(u"b"));
    YxXMLElement* c = root.addChild(YxString(u"C"));
    b->addAttribute(YxString(u"id"), YxString(u"One"), false, false);
    c->addAttribute(YxString(u"id"), YxString(u"two"), false, false);
    EXPECT_EQ(root.getChild(u"c", true), c);
    EXPECT_EQ(root.getChild(u"c", false), nullptr);
    EXPECT_EQ(root.getChildWithAttribute(u"id", u"one", true), b);
    EXPECT_EQ(root.getChildWithAttribute(u"id", u"one", false), nullptr);
    EXPECT_EQ(root.getChildWithAttribute(u"id", nullptr, false), b);
    EXPECT_EQ(b->getParent(), &root);

    EXPECT_FALSE(b->addAttribute(YxString(u"id"), YxString(u"x"), false, false));
    EXPECT_TRUE(b->addAttribute(YxString(u"id"), YxString(u"<x>"), true, true));
    EXPECT_EQ(utf8(b->getAttributeString(u"id")), "<x>");  // a replaced value is stored as given
    EXPECT_TRUE(b->addAttribute(YxString(u"e"), YxString(u"<"), true, false));
    EXPECT_EQ(utf8(b->getAttributeString(u"e")), "&lt;");
    EXPECT_TRUE(b->addAttributeInt(YxString(u"n"), -12, false));
    EXPECT_TRUE(b->addAttributeLong(YxString(u"l"), -5000000000LL, false));
    EXPECT_TRUE(b->addAttributeBool(YxString(u"t"), true, false));
    EXPECT_EQ(b->getAttributeInt(u"n"), -12);
    EXPECT_EQ(b->getAttributeLong(u"l"), -5000000000LL);
    EXPECT_EQ(b->getAttributeInt(u"missing"), -1);
    EXPECT_TRUE(b->getAttributeBool(u"t"));
    b->addAttribute(YxString(u"u"), YxString(u"TRUE"), false, false);
    EXPECT_FALSE(b->getAttributeBool(u"u"));

    std::unique_ptr<YxXMLElement> copy(root.clone());
    ASSERT_TRUE(copy);
    EXPECT_EQ(written(*copy), written(root));
    copy->getChild(0u)->addAttribute(YxString(u"shared"), YxString(u"yes"), false, false);
    EXPECT_TRUE(b->hasAttribute(u"shared"));  // clones share their attribute lists

    EXPECT_TRUE(c->remove());
    EXPECT_EQ(root.getChildCount(), 1u);
    YxXMLElement stranger(YxString(u"s"));
    EXPECT_FALSE(root.removeChild(&stranger));
    root.removeAllChildren();
    EXPECT_EQ(root.getChildCount(), 0u);
}
