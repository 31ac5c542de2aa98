// URIs, part names, the packaging URI operations, relationship targets and content types,
// each as a table of the cases the format's rules turn on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "opc/fennik_uri.h"
#include "opc/package_part.h"
#include "opc/package_part_name.h"
#include "opc/package_relationship.h"
#include "opc/utf8_text.h"
#include "opc_fixture.h"

namespace {

using opc_testing::PackageTest;

std::string Text(const BString& s)
{
    std::string out;
    for (uint32_t i = 0; i < s.length(); ++i) {
        out += s.at(i).unicode < 0x100 ? static_cast<char>(s.at(i).unicode) : '?';
    }
    return out;
}

class UriTest : public PackageTest {
protected:
    void SetUp() override
    {
        PackageTest::SetUp();
        helper = new PackagingURIHelper();
    }
    void TearDown() override
    {
        delete helper;
        PackageTest::TearDown();
    }
    PackagingURIHelper* helper = nullptr;
};

TEST_F(UriTest, TextsParseIntoTheirComponents)
{
    struct Row {
        const char* text;
        bool valid;
        const char* protocol;
        const char* user;
        const char* password;
        const char* host;
        int port;
        const char* path;
        const char* corrected;
        const char* query;
        const char* ref;
    } rows[] = {
        {"word/document.xml", true, "file", "", "", "", -1, "word/document.xml", "word/document.xml", "", ""},
        {"mailto:someone@example.com", true, "mailto", "", "", "", -1, "someone@example.com", "someone@example.com", "",
         ""},
        {"C:/folder/file.xml", true, "file", "", "", "", -1, "C:/folder/file.xml", "C:/folder/file.xml", "", ""},
        {"http://www.example.com:80/a/../b?x#y", true, "http", "", "", "www.example.com", 80, "/a/../b", "/b", "x#y",
         ""},
        {"ftp://me:se%63ret@host/p", true, "ftp", "me", "secret", "host", -1, "/p", "/p", "", ""},
        {"http://host/page#part?q", true, "http", "", "", "host", -1, "/page", "/page", "q", "part"},
        {"word\\media\\image1.png", true, "file", "", "", "", -1, "word/media/image1.png", "word/media/image1.png", "",
         ""},
        {"a//b", true, "file", "", "", "", -1, "a//b", "a/b", "", ""},
        {"", false, "file", "", "", "", -1, "", "", "", ""},
    };
    for (const Row& row : rows) {
        Fennik_URI uri{BString(row.text)};
        EXPECT_EQ(uri.isValid(), row.valid) << row.text;
        if (!row.valid) {
            continue;
        }
        EXPECT_EQ(Text(uri.protocol()), row.protocol) << row.text;
        EXPECT_EQ(Text(uri.user()), row.user) << row.text;
        EXPECT_EQ(Text(uri.password()), row.password) << row.text;
        EXPECT_EQ(Text(uri.host()), row.host) << row.text;
        EXPECT_EQ(uri.port(), row.port) << row.text;
        EXPECT_EQ(Text(uri.path()), row.path) << row.text;
        EXPECT_EQ(Text(uri.path(true)), row.corrected) << row.text;
        EXPECT_EQ(Text(uri.query()), row.query) << row.text;
        EXPECT_EQ(Text(uri.ref()), row.ref) << row.text;
    }
    EXPECT_EQ(Text(Fennik_URI(BString("word/document.xml")).toString()), "word/document.xml");
}

TEST_F(UriTest, EncodingEscapesAndDecodes)
{
    struct Row {
        std::u16string text;
        const char* encoded;
    } rows[] = {
        {u" ", "%20"},
        {u"a#b?c", "a%23b%3Fc"},
        {u"\u00e9", "%E9"},
        {u"\uac00", "%EA%B0%80"},         // above U+00FF: its UTF-8 bytes
        {u"\U0001F600", "%F0%9F%98%80"},  // a surrogate pair: one character
        {u"plain-text_1.xml", "plain-text_1.xml"},
    };
    for (const Row& row : rows) {
        BString text;
        text.setUnicodeCodes(reinterpret_cast<const uint16_t*>(row.text.data()),
                             static_cast<uint32_t>(row.text.size()));
        Fennik_URI::encode(text);
        EXPECT_EQ(Text(text), row.encoded);
    }
    BString escaped("%4a%2");
    Fennik_URI::decode(escaped);
    EXPECT_EQ(Text(escaped), "J%2");
}

TEST_F(UriTest, PartNamesCompareAndSplitAsTheRulesSay)
{
    FennikPackagePartName a(BString("word/Document.xml"), true);
    FennikPackagePartName b(BString("WORD/document.XML"), true);
    EXPECT_TRUE(a.equals(&b));
    EXPECT_EQ(a.CompareTo(&b), 0);
    EXPECT_EQ(Text(FennikPackagePartName(BString("word.d/file"), true).getExtension()), "d/file");
    EXPECT_EQ(Text(PackagingURIHelper::combine(BString("a/"), BString("/b"))), "");
    EXPECT_EQ(Text(PackagingURIHelper::combine(BString("a"), BString("b"))), "a/b");
    EXPECT_EQ(Text(PackagingURIHelper::combine(BString("a/"), BString("b"))), "a/b");
    const std::vector<BString> pieces = PackagingURIHelper::SplitBySep(BString("//a//b/"), '/');
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(Text(pieces[1]), "b");
    for (const char* bad : {"%41", "%2F", "%5c", "a%", "a%4"}) {
        EXPECT_FALSE(FennikPackagePartName::CheckPCharCompliance(bad, static_cast<uint32_t>(std::strlen(bad)))) << bad;
    }
    EXPECT_TRUE(FennikPackagePartName::CheckPCharCompliance("a%20b", 5));
    Fennik_URI valid{BString("/word/document.xml")};
    EXPECT_TRUE(FennikPackagePartName::IsInvalidPartUri(&valid));
    Fennik_URI own{BString("word/document.xml")};
    EXPECT_FALSE(FennikPackagePartName::IsAbsoluteUri(&own)) << "the package's own names have no leading slash";
    const std::string longSegment = "/" + std::string(400, 's') + ".xml";
    Fennik_URI longName{BString(longSegment.c_str())};
    EXPECT_TRUE(FennikPackagePartName::DoesPartNameHaveInvalidSegments(&longName)) << "a long segment is checked whole";
}

TEST_F(UriTest, RelationshipsPartNamesGoBothWays)
{
    struct Row {
        const char* part;
        const char* relationships;
        const char* source;  // as the relationships part name gives it back
    } rows[] = {
        {"word/document.xml", "word/_rels/document.xml.rels", "word/document.xml"},
        {"top.xml", "_rels/top.xml.rels", "/top.xml"},
        {"ppt/slides/slide1.xml", "ppt/slides/_rels/slide1.xml.rels", "ppt/slides/slide1.xml"},
    };
    for (const Row& row : rows) {
        FennikPackagePartName name(BString(row.part), true);
        FennikPackagePartName* rels = PackagingURIHelper::GetRelationshipPartName(&name);
        ASSERT_NE(rels, nullptr);
        EXPECT_EQ(Text(rels->toString()), row.relationships);
        EXPECT_TRUE(rels->IsRelationshipPartURI());
        EXPECT_EQ(PackagingURIHelper::GetRelationshipPartName(rels), nullptr);
        Fennik_URI* back = PackagingURIHelper::getSourcePartUriFromRelationshipPartUri(&rels->getURI());
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(Text(back->path(true)), row.source);
        delete back;
        DeletePartName(rels);
    }
}

TEST_F(UriTest, RelativeTargetsResolveAgainstTheirSource)
{
    struct Row {
        const char* source;
        const char* target;
        const char* full;
    } rows[] = {
        {"ppt/slides/slide1.xml", "../media/image1.png", "ppt/media/image1.png"},
        {"ppt/slides/slide1.xml", "chart1.xml", "ppt/slides/chart1.xml"},
        {"ppt/slides/slide1.xml", "../../../a.xml", "a.xml"},
        {"word/document.xml", "media/image1.png", "word/media/image1.png"},
        {"word/document.xml", "./x/../", "x/"},  // ".." takes a base segment; a dropped last one leaves "/"
        {"word/document.xml", "http://example.com/", "http://example.com/"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(Text(PackageRelationshipCollection::MakeFullTargetName(BString(row.source), BString(row.target))),
                  row.full)
            << row.target;
    }
    PackageRelationshipCollection collection;
    collection.addRelationship(new Fennik_URI(BString("a")), Internal, BString("t"), BString("rId1"));
    collection.addRelationship(new Fennik_URI(BString("b")), Internal, BString("t"), BString("rId3"));
    PackageRelationship* chosen =
        collection.addRelationship(new Fennik_URI(BString("c")), Internal, BString("t"), BString());
    EXPECT_EQ(Text(chosen->getId()), "rId2");
    collection.addRelationship(new Fennik_URI(BString("d")), Internal, BString("t"), BString("rId1"));
    EXPECT_EQ(Text(collection.relationshipsByID_get(BString("rId1"))->getTargetURI()->getUrl()), "a")
        << "of two with one id the first is found";
}

TEST_F(UriTest, ContentTypesFollowTheirRules)
{
    FennikContentTypeManager types;
    types.addDefaultContentType(BString("PNG"), BString("image/PNG"));
    types.addDefaultContentType(BString("png"), BString("image/other"));
    FennikPackagePartName image(BString("word/media/Image1.Png"), true);
    EXPECT_EQ(Text(types.getContentType(&image)), "image/png") << "stored lower-cased; the first wins";
    FennikContentType main(BString("application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"));
    EXPECT_EQ(Text(main.getType()), "application");
    EXPECT_EQ(Text(main.getSubType()), "vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml");
    FennikContentType none(BString("nothing"));
    EXPECT_TRUE(none.getType().isEmpty());
    PackagePartCollection parts;
    auto* first = new FennikPackagePartName(BString("a/B.xml"), true);
    auto* second = new FennikPackagePartName(BString("A/b.XML"), true);
    auto* partA = new FennikPackagePart(nullptr, first, BString("x/y"));
    auto* partB = new FennikPackagePart(nullptr, second, BString("x/y"));
    EXPECT_EQ(parts.put(first, partA), nullptr);
    EXPECT_EQ(parts.put(second, partB), partA) << "names differing only in case are one part";
    delete partA;
    EXPECT_EQ(parts.get(first == nullptr ? second : second), partB);
}

// A part name's URI is what the archive's entry, the target and the Override all write: a
// name already written as a URI comes out as it was (so a carried encoded name is not
// encoded twice), and a raw name and its URI are one name to the content types.
TEST_F(UriTest, PartNamesBecomeTheirUrisOnce)
{
    const struct {
        const char* name;
        const char* uri;
    } kRows[] = {
        {"word/media/image1.png", "word/media/image1.png"},
        {"word/media/사진 %.png", "word/media/%EC%82%AC%EC%A7%84%20%25.png"},
        {"word/media/%EC%82%AC%EC%A7%84%20%25.png", "word/media/%EC%82%AC%EC%A7%84%20%25.png"},
        {"a/100%2.png", "a/100%252.png"},
        {"a/%4a%", "a/%4a%25"},
        {"a/é#?.xml", "a/%C3%A9%23%3F.xml"},
        {"../x;y=1&z.xml", "../x;y=1&z.xml"},
    };
    for (const auto& row : kRows) {
        EXPECT_EQ(PartNameToUri(row.name), row.uri) << row.name;
        EXPECT_EQ(PartNameToUri(PartNameToUri(row.name)), row.uri) << row.name;
    }
    EXPECT_EQ(PartNameFromUri("word/media/%EC%82%AC%EC%A7%84%20%25.png"), "word/media/사진 %.png");
    FennikContentTypeManager types;
    types.addOverrideContentType(new FennikPackagePartName(FromUtf8("/customXml/%ED%95%AD%EB%AA%A9.xml"), true),
                                 BString("x/encoded"));
    FennikPackagePartName raw(FromUtf8("/customXml/항목.xml"), true);
    EXPECT_EQ(Text(types.getContentType(&raw)), "x/encoded") << "a raw name finds its encoded Override";
}

}  // namespace
