// The glue between expat and the importers: events in order, skipped subtrees, forced
// ends, handed-over children, whole texts, and the parts it refuses (a DOCTYPE, entity
// expansion, nesting past its stack, malformed XML).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "opc/xml_glue.h"
#include "opc_fixture.h"

namespace {

using opc_testing::PackageTest;
using opc_testing::ParseText;
using opc_testing::Recorder;
using Events = std::vector<std::string>;

using XmlGlueTest = PackageTest;

TEST_F(XmlGlueTest, EventsArriveInOrderWithNamesAsWritten)
{
    Recorder r;
    ASSERT_EQ(ParseText("<a:root x='1' b:y=\"2\"><a:child>text</a:child><empty/></a:root>", &r), 1);
    EXPECT_EQ(r.events, (Events{"start a:root x=1 b:y=2", "start a:child", "end a:child text", "start empty"}));
}

TEST_F(XmlGlueTest, ASkippedElementHidesItsSubtreeAndItsEnd)
{
    Recorder r;
    r.skip = "s";
    ASSERT_EQ(ParseText("<r><s><t>in</t>x</s><u>after</u></r>", &r), 1);
    EXPECT_EQ(r.events, (Events{"start r", "start s", "start u", "end u after"}));
}

TEST_F(XmlGlueTest, AnEmptyElementEndsOnlyWhenAsked)
{
    Recorder r;
    r.wantEnd = "e";
    ASSERT_EQ(ParseText("<r><e/><f/></r>", &r), 1);
    EXPECT_EQ(r.events, (Events{"start r", "start e", "end e ", "start f"}));
}

// Hands the children of "hand" to another importer; the end of "hand" still goes to the
// one that saw its start.
class Handing : public Recorder {
public:
    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override
    {
        Recorder::CallbackStartElement(info);
        if (std::string(info->element->name) == "hand") {
            info->handler = &other;
            info->word2 = 7;
        }
        return 1;
    }
    int CallbackEndElement(TQ_XML_Parser_Callback_Info* info) override
    {
        Recorder::CallbackEndElement(info);
        handlerAtEnd = info->handler;
        return 1;
    }
    Recorder other;
    TqCallbackBase* handlerAtEnd = nullptr;
};

TEST_F(XmlGlueTest, ChildrenHandedToAnotherImporterGoThere)
{
    Handing h;
    ASSERT_EQ(ParseText("<r><hand><c>1</c>tail</hand></r>", &h), 1);
    EXPECT_EQ(h.events, (Events{"start r", "start hand", "end hand tail"}));
    EXPECT_EQ(h.other.events, (Events{"start c", "end c 1"}));
    EXPECT_EQ(h.handlerAtEnd, &h.other);
}

// The stack grows under a handed-over context: the levels past its first 64 still go to the
// importer their ancestor named, and the ancestor's end to the one that saw its start.
TEST_F(XmlGlueTest, AHandedOverContextHoldsPastTheFirstLevels)
{
    std::string open, close;
    for (int i = 0; i < 200; ++i) {
        open += "<d>";
        close += "</d>";
    }
    Handing h;
    ASSERT_EQ(ParseText("<r><hand>" + open + "x" + close + "tail</hand></r>", &h), 1);
    EXPECT_EQ(h.events, (Events{"start r", "start hand", "end hand tail"}));
    ASSERT_EQ(h.other.events.size(), 201u);
    EXPECT_EQ(h.other.events.back(), "end d x");
    EXPECT_EQ(h.handlerAtEnd, &h.other);
}

TEST_F(XmlGlueTest, TextsAreKeptWholeHoweverLong)
{
    for (size_t n : {size_t{5121}, size_t{6000}, size_t{20000}, size_t{300000}}) {
        std::string text(n, 'w');
        text[n / 2] = '&';
        const std::string escaped = text.substr(0, n / 2) + "&amp;" + text.substr(n / 2 + 1);
        Recorder r;
        ASSERT_EQ(ParseText("<w:p><w:t>" + escaped + "</w:t></w:p>", &r), 1);
        ASSERT_EQ(r.events.size(), 3u);
        EXPECT_EQ(r.events[2], "end w:t " + text) << n << " bytes";
    }
}

TEST_F(XmlGlueTest, HostilePartsAreRefused)
{
    std::string deep;
    for (int i = 0; i < 100000; ++i) {
        deep += "<d>";
    }
    struct Row {
        const char* what;
        std::string xml;
    } rows[] = {
        {"a DOCTYPE", "<!DOCTYPE r><r/>"},
        {"entity expansion",
         "<!DOCTYPE r [<!ENTITY a 'aaaaaaaaaa'><!ENTITY b '&a;&a;&a;&a;&a;&a;&a;&a;'>]><r>&b;&b;&b;</r>"},
        {"an external entity", "<!DOCTYPE r [<!ENTITY e SYSTEM 'file:///etc/passwd'>]><r>&e;</r>"},
        {"100,000 nested elements", deep},
        {"one level past the deepest",
         [] {
             std::string s;
             for (int i = 0; i <= kTqXmlStackDepth; ++i) {
                 s += "<d>";
             }
             for (int i = 0; i <= kTqXmlStackDepth; ++i) {
                 s += "</d>";
             }
             return s;
         }()},
        {"a syntax error halfway", "<r><a>1</a><b>2</c></r>"},
    };
    for (const Row& row : rows) {
        Recorder r;
        EXPECT_EQ(ParseText(row.xml, &r), 0) << row.what;
        for (const std::string& e : r.events) {
            EXPECT_EQ(e.find("root:"), std::string::npos) << row.what;
        }
    }
    // The deepest levels are read, past the 64 the stack starts with (each level's context
    // kept as the stack grows: the text reaches the handler of its own level).
    std::string s;
    for (int i = 0; i < kTqXmlStackDepth; ++i) {
        s += "<d>";
    }
    s += "x";
    for (int i = 0; i < kTqXmlStackDepth; ++i) {
        s += "</d>";
    }
    Recorder r;
    EXPECT_EQ(ParseText(s, &r), 1);
    EXPECT_EQ(r.events.back(), "end d x");
}

TEST_F(XmlGlueTest, ThePartBeforeASyntaxErrorWasDelivered)
{
    Recorder r;
    EXPECT_EQ(ParseText("<r><a>1</a><b>2</c></r>", &r), 0);
    EXPECT_EQ(r.events, (Events{"start r", "start a", "end a 1", "start b"}));
}

}  // namespace
