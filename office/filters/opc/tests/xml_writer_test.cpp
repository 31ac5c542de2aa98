// The element tree and its writer: bytes as written, slices against the whole, and every
// text read back by python's xml.etree as it was given, special and forbidden characters
// among them.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "fonts/bdatastream.h"
#include "fonts/bfile.h"
#include "opc/xml_writer.h"
#include "opc_fixture.h"
#include "porting/host_seams.h"

namespace {

using opc_testing::PackageTest;

BString Units(const std::u16string& text) { return BString(reinterpret_cast<const BChar*>(text.data()), text.size()); }

// The bytes a memory stream holds.
std::string Bytes(BDataStream& stream)
{
    const BCharArray& held = stream.memory()->buffer();
    return std::string(held.data(), static_cast<size_t>(held.size()));
}

// The tree `build` makes under a root "r", saved whole.
template <typename Build>
std::string Saved(Build build)
{
    BDataStream stream;
    CTqXmlWriter writer;
    writer.setDataStream(&stream);
    CTqXmlElement* root = writer.createElement("r", 1, 0);
    build(writer, root);
    writer.saveXmlData();
    return Bytes(stream);
}

constexpr char kDeclaration[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";

class XmlWriter : public PackageTest {
protected:
    // xml.etree's reading of the part.
    std::string Judged(const std::string& bytes)
    {
        const std::string path = scratch.Write("part.xml", bytes);
        return opc_testing::Python("written_judge.py", "--part '" + path + "'");
    }
};

TEST_F(XmlWriter, EveryTextComesBackAsGivenAndForbiddenCharactersAreDropped)
{
    // Set from a text, from 8-bit bytes, added on and one character at a time: each way
    // escapes, and none lets a control character through.
    const std::u16string hostile = u"a&b<c>d\"e'f\x01g\x0bh\x1fi\xfffej";
    const std::string bytes = Saved([&](CTqXmlWriter& writer, CTqXmlElement* root) {
        writer.createAttribute(root, "t", Units(hostile));
        writer.createAttribute(root, "b", "x&y<z>\"'\x02");
        CTqXmlAttNode* added = writer.createAttribute(root, "d", "p");
        added->addText("&q\x03");
        added->addUnicodeText('<');
        writer.createAttribute(root, "w", Units(u"tab\tline\ncr\rend"));
        writer.createElement(root, "c", 0)->setContent(Units(hostile));
        CTqXmlElement* eight = writer.createElement(root, "e", 0);
        eight->setContent("1<2&3\x04");
        eight->addContent(">4\x05");
        eight->addContent(Units(u"\"5'"));
        CTqXmlElement* units = writer.createElement(root, "u", 0);
        for (char16_t c : std::u16string(u"<&\x06>")) {
            units->addUnicodeContent(c);
        }
        writer.createElement(root, "k", 0)->setContent(Units(u"cr\r\nlf\ttab"));
    });
    EXPECT_EQ(Judged(bytes),
              "r t='a&b<c>d\"e\\'fghij' b='x&y<z>\"\\'' d='p&q<' w='tab\\tline\\ncr\\rend' text=None\n"
              "c text='a&b<c>d\"e\\'fghij'\n"
              "e text='1<2&3>4\"5\\''\n"
              "u text='<&>'\n"
              "k text='cr\\r\\nlf\\ttab'\n");
    // The apostrophe is written as it is; the four others as their entities.
    EXPECT_NE(bytes.find("t=\"a&amp;b&lt;c&gt;d&quot;e'fghij\""), std::string::npos) << bytes;
}

// The part's bytes are gathered and handed over in large writes: every kind of unit comes out
// as the engine's UTF-8 coder writes it, and a part far larger than one write is whole.
TEST_F(XmlWriter, TextsAreWrittenAsUtf8WholeAcrossWrites)
{
    const std::string units = Saved([](CTqXmlWriter& writer, CTqXmlElement* root) {
        writer.createAttribute(root, "k", Units(u"\uD55C\u00E9"));
        writer.createElement(root, "pair", 0)->setContent(Units(u"a\U0001F600b"));
        writer.createElement(root, "lone", 0)->setContent(Units(u"\xD83Dx\xDE00"));
        writer.createElement(root, "e", 1);
    });
    EXPECT_EQ(units, std::string(kDeclaration) +
                         "<r k=\"\xED\x95\x9C\xC3\xA9\"><pair>a\xF0\x9F\x98\x80"
                         "b</pair>"
                         "<lone>\xEF\xBF\xBDx\xEF\xBF\xBD</lone><e /></r>");

    const auto build = [](CTqXmlWriter& writer, CTqXmlElement* root) {
        for (int n = 0; n < 20000; ++n) {
            writer.createAttribute(writer.createElement(root, "row", 0), "v", Units(u"\uD55C"))->addText(n);
        }
    };
    const std::string whole = Saved(build);
    ASSERT_GT(whole.size(), 200000U);
    const std::string path = scratch.path() + "/big.xml";
    {
        BFile file;
        ASSERT_EQ(file.Open(BString::fromLatin1(path.c_str()), "wb"), 1);
        BDataStream stream(&file);
        CTqXmlWriter writer;
        writer.setDataStream(&stream);
        build(writer, writer.createElement("r", 1, 0));
        writer.saveXmlData();
        EXPECT_FALSE(writer.writeFailed());
    }
    std::ifstream in(path, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), whole);
}

TEST_F(XmlWriter, NumbersByRadix)
{
    struct Case {
        int number;
        int radix;
        const char* written;
    } const cases[] = {
        {65280, 16, "00FF00"},
        {255, 16, "0000FF"},
        {-1, 16, "FFFFFFFF"},
        {0x1234567, 16, "1234567"},
        {-5, 10, "-5"},
        {2147483647, 10, "2147483647"},
        {-2147483647 - 1, 10, "-2147483648"},
        {5, 2, "101"},
    };
    for (const Case& c : cases) {
        const std::string bytes = Saved(
            [&](CTqXmlWriter& writer, CTqXmlElement* root) { writer.createAttribute(root, "v", c.number, c.radix); });
        EXPECT_EQ(bytes, std::string(kDeclaration) + "<r v=\"" + c.written + "\"></r>") << c.number;
    }
    const std::string hex = Saved([](CTqXmlWriter&, CTqXmlElement* root) {
        CTqXmlAttNode* colour = CTqXmlWriter::createAttribute("c");
        colour->radix = 16;
        colour->setText("ff");
        root->addAttributeNode(colour);
        root->addAttributeNodeUnsigned("u", 0xFFFFFFFFu, 10);
        root->setContent(-12, 10);
    });
    EXPECT_EQ(hex, std::string(kDeclaration) + "<r c=\"0000FF\" u=\"4294967295\">-12</r>");
}

TEST_F(XmlWriter, ShapesOfElements)
{
    const std::string bytes = Saved([](CTqXmlWriter& writer, CTqXmlElement* root) {
        CTqXmlElement* empty = writer.createElement(root, "e", 1);
        empty->addAttributeNode("a", "1");
        writer.createElement(empty, "lost", 0)->setContent("never");
        writer.createElement(root, "bare", 0);
        CTqXmlElement* both = writer.createElement(root, "both", 0);
        both->setContent("ignored");
        writer.createElement(both, "kid", 0);
        writer.createElement(root, "cut", 0)->setContent(Units(std::u16string(u"ab\0cd", 5)));
        CTqXmlAttNode* unset = CTqXmlWriter::createAttribute("unset");
        root->addAttributeNode(unset);
        root->addAttributeNode("emptyvalue", "");
        // Nothing is made without a parent, a name or a value.
        EXPECT_EQ(writer.createElement(nullptr, "x", 0), nullptr);
        EXPECT_EQ(writer.createAttribute(nullptr, "x", "y"), nullptr);
        EXPECT_EQ(root->addAttributeNode("x", static_cast<const char*>(nullptr)), nullptr);
        EXPECT_NE(root->addAttributeNode("blank", BString()), nullptr) << "an empty text is a value";
    });
    EXPECT_EQ(bytes,
              std::string(kDeclaration) +
                  "<r emptyvalue=\"\" blank=\"\"><e a=\"1\" /><bare></bare><both><kid></kid></both><cut>ab</cut></r>");
    EXPECT_EQ(bytes.find('\n'), std::string(kDeclaration).size() - 1) << "the declaration's is the only line break";
    EXPECT_EQ(bytes.find('\n', std::string(kDeclaration).size()), std::string::npos);
}

TEST_F(XmlWriter, ChildrenInsertedAndLookedUp)
{
    CTqXmlElement root("r");
    root.appendChild(new CTqXmlElement("b"));
    EXPECT_TRUE(root.insertChild(new CTqXmlElement("a"), 0));
    EXPECT_TRUE(root.insertChild(new CTqXmlElement("c"), 2));
    auto* refused = new CTqXmlElement("d");
    EXPECT_FALSE(root.insertChild(refused, 4));
    EXPECT_FALSE(root.insertChild(refused, -1));
    delete refused;
    ASSERT_EQ(root.childCount(), 3);
    EXPECT_EQ(root.getChildElement(0)->getName(), BString("a"));
    EXPECT_EQ(root.getChildElement(2)->getName(), BString("c"));
    EXPECT_EQ(root.getChildElement(3), nullptr);
    EXPECT_EQ(root.getChildElement(0)->getParent(), &root);
    EXPECT_TRUE(root.isChildElement("b"));
    EXPECT_FALSE(root.isChildElement("d"));
    // A child taken out stands alone; the others close up.
    std::unique_ptr<CTqXmlElement> taken = root.takeChild(1);
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(taken->getName(), BString("b"));
    EXPECT_EQ(taken->getParent(), nullptr);
    EXPECT_EQ(root.childCount(), 2);
    EXPECT_EQ(root.getChildElement(1)->getName(), BString("c"));
    EXPECT_EQ(root.takeChild(2), nullptr);
    EXPECT_EQ(root.takeChild(-1), nullptr);
    root.insertChild(taken.release(), 1);
    root.addAttributeNode("k", "v1");
    root.addAttributeNode("k", "v2");
    ASSERT_NE(root.GetNodeValue("k"), nullptr);
    EXPECT_EQ(*root.GetNodeValue("k"), BString("v1"));
    EXPECT_EQ(root.getLastAttribute()->getValue(), BString("v2"));
    EXPECT_EQ(root.GetNodeValue("none"), nullptr);
    root.deleteChildArray();
    EXPECT_FALSE(root.hasChild());
}

TEST_F(XmlWriter, SlicesWriteTheBytesOfTheWholeTree)
{
    const auto fill = [](CTqXmlWriter& writer, CTqXmlElement* e, int from, int to) {
        for (int n = from; n < to; ++n) {
            writer.createElement(e, "row", 0)->setContent(n, 10);
        }
    };
    const std::string whole = Saved([&](CTqXmlWriter& writer, CTqXmlElement* root) {
        writer.createElement(root, "a", 0)->setContent("first");
        fill(writer, writer.createElement(root, "e", 0), 0, 9);
        writer.createElement(root, "b", 1);
    });
    BDataStream stream;
    CTqXmlWriter writer;
    writer.setDataStream(&stream);
    CTqXmlElement* root = writer.createElement("r", 1, 0);
    writer.createElement(root, "a", 0)->setContent("first");
    CTqXmlElement* e = writer.createElement(root, "e", 0);
    fill(writer, e, 0, 3);
    writer.saveXmlData(e, 0);
    EXPECT_FALSE(writer.declarationPending());
    EXPECT_FALSE(e->hasChild()) << "a flushed slice is freed";
    fill(writer, e, 3, 6);
    writer.saveXmlData(e, 0);
    fill(writer, e, 6, 9);
    writer.saveXmlData(e, 1);
    EXPECT_FALSE(root->hasChild()) << "the closed element and its written siblings are freed";
    writer.createElement(root, "b", 1);
    writer.saveXmlData();
    EXPECT_EQ(writer.getRoot(), nullptr);
    EXPECT_EQ(Bytes(stream), whole);

    // Sliced at the root itself.
    const std::string flat = Saved([&](CTqXmlWriter& w, CTqXmlElement* r) { fill(w, r, 0, 4); });
    BDataStream second;
    writer.setDataStream(&second);
    root = writer.createElement("r", 1, 0);
    fill(writer, root, 0, 2);
    writer.saveXmlData(root, 0);
    fill(writer, root, 2, 4);
    writer.saveXmlData();
    EXPECT_EQ(Bytes(second), flat);
}

TEST_F(XmlWriter, NameSpacesByPrefixAndKind)
{
    struct Case {
        const char* prefix;
        int kind;
        const char* uri;
    } const cases[] = {
        {"xmlns", 0, "http://schemas.openxmlformats.org/package/2006/content-types"},
        {"xmlns", 3, "http://schemas.openxmlformats.org/officeDocument/2006/extended-properties"},
        {"xmlns", 4, "http://schemas.openxmlformats.org/officeDocument/2006/relationships/extended-properties"},
        {"xmlns", 5, "http://schemas.openxmlformats.org/officeDocument/2006/custom-properties"},
        {"xmlns", 102, "http://schemas.openxmlformats.org/spreadsheetml/2006/main"},
        {"xmlns", -1, "http://schemas.openxmlformats.org/package/2006/relationships"},
        {"xmlns:w", 0, "http://schemas.openxmlformats.org/wordprocessingml/2006/main"},
        {"xmlns:v", 7, "urn:schemas-microsoft-com:vml"},
        {"xmlns:o", 0, "urn:schemas-microsoft-com:office:office"},
        {"xmlns:w10", 0, "urn:schemas-microsoft-com:office:word"},
        {"xmlns:dc", 0, "http://purl.org/dc/elements/1.1/"},
        {"xmlns:a", 0, "http://schemas.openxmlformats.org/drawingml/2006/main"},
        {"xmlns:c", 0, "http://schemas.openxmlformats.org/drawingml/2006/chart"},
    };
    CTqXmlWriter writer;
    for (const Case& c : cases) {
        CTqXmlElement element("e");
        CTqXmlAttNode* node = writer.createNameSpaceAttribute(&element, c.prefix, c.kind);
        ASSERT_NE(node, nullptr) << c.prefix;
        EXPECT_EQ(node->getValue(), BString(c.uri)) << c.prefix << " " << c.kind;
    }
    CTqXmlElement element("e");
    EXPECT_EQ(writer.createNameSpaceAttribute(&element, "xmlns:W", 0), nullptr) << "names compare exactly";
    EXPECT_EQ(writer.createNameSpaceAttribute(nullptr, "xmlns", 0), nullptr);
}

TEST_F(XmlWriter, AStreamThatTakesLessIsNoticed)
{
    BFile file;
    ASSERT_EQ(file.Open(BString::fromLatin1((scratch.path() + "/part.xml").c_str()), "wb"), 1);
    BDataStream stream(&file);
    CTqXmlWriter writer;
    writer.setDataStream(&stream);
    CTqXmlElement* root = writer.createElement("r", 1, 0);
    for (int n = 0; n < 5000; ++n) {
        writer.createElement(root, "row", 0)->setContent(n, 10);
    }
    porting::FailFileCall(porting::FileCall::Write, 3);
    writer.saveXmlData();
    porting::FailFileCall(porting::FileCall::Write, 0);
    EXPECT_TRUE(writer.writeFailed());
    writer.setDataStream(nullptr);
    EXPECT_FALSE(writer.writeFailed());
}

}  // namespace
