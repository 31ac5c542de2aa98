// The presentation part and the open of a package: the lists, the slide size, the
// attributes of `presentation`, table styles, and the codes of what cannot be opened.
#include <gtest/gtest.h>

#include <string>

#include "cfb_fixture.h"
#include "model/kdw_doc.h"
#include "model/kdw_page.h"
#include "painter/page_reading.h"
#include "ppt/qbimporter.h"
#include "pptx/pptx_importer.h"
#include "pptx_fixture.h"

namespace {

using pptx_testing::PptxTest;
using pptx_testing::PresentationParts;

class PresentationTest : public PptxTest {
protected:
    // The document opened and its presentation part read: ReadPptxMain's result.
    int Open(QbDocumentX& doc, const PresentationParts& parts)
    {
        std::string path = WritePresentation("p.pptx", parts);
        if (doc.Initialize(path.data()) == 0) {
            return -1;
        }
        return doc.ReadPptxMain();
    }
};

TEST_F(PresentationTest, ADocumentOfThePptxKindStartsWithoutErrors)
{
    QbDocumentX doc;
    EXPECT_EQ(doc.ErrorCode(), 1);
    EXPECT_TRUE(doc.IsPptx());
    ASSERT_NE(doc.Manager(), nullptr);
    EXPECT_EQ(doc.Manager()->pptManager, doc.Importer());
}

struct SizeCase {
    const char* cx;
    const char* cy;
    int32_t width;
    int32_t height;
};

TEST_F(PresentationTest, SlideSizesBecomeTwipsRoundedToTheNearest)
{
    const SizeCase cases[] = {
        {"9144000", "6858000", 14400, 10800},   // 4:3
        {"12192000", "6858000", 19200, 10800},  // 16:9
        {"317", "318", 0, 1},                   // 0.4992 and 0.5008 twips
        {"-914400", "abc", 0, 0},               // no side below nothing
        {"1e30", "9144000000000", 1 << 24, 1 << 24},
        {"nan", "inf", 0, 0},  // neither is a number the reader takes
    };
    for (const SizeCase& c : cases) {
        PresentationParts parts;
        parts.slideSize = std::string("<p:sldSz cx=\"") + c.cx + "\" cy=\"" + c.cy + "\"/>";
        QbDocumentX doc;
        ASSERT_EQ(Open(doc, parts), 1) << c.cx;
        EXPECT_EQ(doc.Manager()->slideWidth, c.width) << c.cx;
        EXPECT_EQ(doc.Manager()->slideHeight, c.height) << c.cy;
    }
}

TEST_F(PresentationTest, ListsHoldTheEntriesInDocumentOrder)
{
    PresentationParts parts;
    parts.AddSlide("");
    parts.AddSlide("");
    QbDocumentX doc;
    ASSERT_EQ(Open(doc, parts), 1);
    PptxImportManager& m = *doc.Manager();
    EXPECT_EQ(m.slideCount, 2);
    EXPECT_EQ(doc.SlideCount(), 2u);
    EXPECT_STREQ(m.GetSlideRelationshipID(kPptxSlideList, 1), "rIdS2");
    EXPECT_EQ(m.GetSlideID(kPptxSlideList, 0), 256);
    EXPECT_EQ(m.GetSlideID(kPptxSlideList, "rIdS2"), 257);
    EXPECT_EQ(m.GetSlideIndex(kPptxSlideList, "rIdS2"), 1);
    EXPECT_EQ(m.GetSlideID(kPptxMasterList, 0), 2147483648);
    EXPECT_EQ(m.GetSlidePersistEntryAt(kPptxSlideList, 0)->isSlide, 1);
    EXPECT_EQ(m.GetSlidePersistEntryAt(kPptxMasterList, 0)->isSlide, 0);
    // Outside the lists: nothing, never an entry past or before them.
    EXPECT_EQ(m.GetSlideRelationshipID(kPptxSlideList, 2), nullptr);
    EXPECT_EQ(m.GetSlideRelationshipID(kPptxSlideList, -1), nullptr);
    EXPECT_EQ(m.GetSlideIndex(kPptxSlideList, "rIdS9"), -1);
    EXPECT_EQ(m.GetSlideID(kPptxSlideList, 7), -1);
    EXPECT_EQ(m.GetPageList(2), nullptr);
    EXPECT_EQ(m.GetPageList(kPptxThirdList), nullptr);
    EXPECT_NE(m.GetPageList(kPptxNotesList), nullptr);
    m.SetSlideMasterID(5, 9);
    m.SetSlideMasterID(-1, 9);
    m.SetSlideMasterID(1, 9);
    EXPECT_EQ(m.GetSlidePersistEntryAt(kPptxSlideList, 1)->masterId, 9u);
    // From a slide through its layout to its master.
    EXPECT_STREQ(m.FindSlideMasterRelID("rIdS1").latin1(), "rIdM1");
    EXPECT_EQ(m.FindSlideMasterID("rIdS1"), 2147483648);
    EXPECT_EQ(m.FindSlideMasterID("rIdS9"), -1);
}

TEST_F(PresentationTest, AnEntryWithoutIdTakesItsPositionWithTheTopBit)
{
    PresentationParts parts;
    parts.AddSlide("");
    parts.AddSlide("");
    parts.presentationChildren = "";
    QbDocumentX doc;
    std::map<std::string, std::string> files = parts.Parts();
    std::string& presentation = files["ppt/presentation.xml"];
    presentation.replace(presentation.find("id=\"257\" "), 9, "id=\"0\" ");
    presentation.replace(presentation.find("id=\"256\" "), 9, "");
    std::string path = WritePackage("ids.pptx", files);
    ASSERT_EQ(doc.Initialize(path.data()), 1);
    ASSERT_EQ(doc.ReadPptxMain(), 1);
    EXPECT_EQ(doc.Manager()->GetSlideID(kPptxSlideList, 0), 0x80000000);
    EXPECT_EQ(doc.Manager()->GetSlideID(kPptxSlideList, 1), 0x80000001);
}

TEST_F(PresentationTest, FirstSlideNumberAndDirectionAreReadInEitherOrder)
{
    struct DirectionCase {
        const char* attributes;
        bool rightToLeft;
    };
    const DirectionCase cases[] = {
        {"firstSlideNum=\"5\"", false},
        {"firstSlideNum=\"5\" rtl=\"1\"", true},
        {"rtl=\"true\" firstSlideNum=\"5\"", true},
        {"firstSlideNum=\"5\" rtl=\"0\"", false},
        {"rtl=\"false\" firstSlideNum=\"5\"", false},
    };
    for (const DirectionCase& c : cases) {
        PresentationParts parts;
        parts.presentationAttributes = c.attributes;
        QbDocumentX doc;
        ASSERT_EQ(Open(doc, parts), 1) << c.attributes;
        EXPECT_EQ(doc.Importer()->GetFirstSlideNumber(), 5) << c.attributes;
        EXPECT_EQ(doc.Importer()->IsDocumentRightToLeft(), c.rightToLeft) << c.attributes;
    }
    QbDocumentX plain;
    ASSERT_EQ(Open(plain, PresentationParts()), 1);
    EXPECT_FALSE(plain.Importer()->IsDocumentRightToLeft());
    EXPECT_EQ(plain.Manager()->modifyVerifier, 0);
}

TEST_F(PresentationTest, AModifyVerifierAndADefaultTextStyleAreKept)
{
    PresentationParts parts;
    parts.presentationChildren =
        "<p:modifyVerifier cryptProviderType=\"rsaAES\" spinCount=\"100000\"/>"
        "<p:defaultTextStyle><a:lvl1pPr marL=\"0\"><a:defRPr sz=\"1800\"/></a:lvl1pPr>"
        "</p:defaultTextStyle>";
    QbDocumentX doc;
    ASSERT_EQ(Open(doc, parts), 1);
    EXPECT_EQ(doc.Manager()->modifyVerifier, 1);
    ASSERT_NE(doc.Manager()->defaultTextStyle, nullptr);
}

TEST_F(PresentationTest, TableStylesAreReadOneATblStyle)
{
    PresentationParts parts;
    parts.tableStyles = std::string(
        "<a:tblStyleLst xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
        "def=\"{A}\"><a:tblStyle styleId=\"{A}\" styleName=\"First\"><a:wholeTbl/>"
        "</a:tblStyle><a:other/><a:tblStyle styleId=\"{B}\" styleName=\"Second\"/>"
        "</a:tblStyleLst>");
    QbDocumentX doc;
    ASSERT_EQ(Open(doc, parts), 1);
    const FennikOfficeXTableStyleList& styles = doc.Manager()->tableStyles;
    ASSERT_EQ(styles.size(), 2u);
    EXPECT_STREQ(styles[0]->styleId.latin1(), "{A}");
    EXPECT_STREQ(styles[1]->styleName.latin1(), "Second");
}

TEST_F(PresentationTest, WhatCannotBeOpenedLeavesItsCode)
{
    const std::string encrypted = scratch.path() + "/encrypted.pptx";
    ASSERT_TRUE(cfb_testing::WriteCompoundFile(
        {{"EncryptionInfo", std::string(64, 'i')}, {"EncryptedPackage", std::string(4096, 'e')}}, encrypted));
    const std::string compound = scratch.path() + "/compound.pptx";
    ASSERT_TRUE(cfb_testing::WriteCompoundFile({{"Other", std::string(4096, 'o')}}, compound));
    const std::string text = scratch.Write("text.pptx", "neither a zip nor a compound file");
    struct Case {
        std::string path;
        int32_t code;
    };
    for (const Case& c : {Case{encrypted, QbDocument::kEncrypted}, Case{compound, QbDocument::kNotAPresentation},
                          Case{text, QbDocument::kNotAPresentation},
                          Case{scratch.path() + "/missing.pptx", QbDocument::kNotAPresentation}}) {
        QbDocumentX doc;
        std::string path = c.path;
        EXPECT_EQ(doc.Initialize(path.data()), 0) << c.path;
        EXPECT_EQ(doc.ErrorCode(), c.code) << c.path;
    }
}

TEST_F(PresentationTest, APackageWithoutItsPresentationPartIsAStreamMissing)
{
    PresentationParts parts;
    parts.withPresentation = false;
    QbDocumentX doc;
    EXPECT_EQ(Open(doc, parts), 0);
    EXPECT_EQ(doc.ErrorCode(), QbDocument::kStreamMissing);
}

TEST_F(PresentationTest, ListsHoldNoMoreEntriesThanPagesCanBeAskedFor)
{
    PresentationParts parts;
    std::map<std::string, std::string> files = parts.Parts();
    std::string entries = "<p:sldIdLst>";
    for (int i = 0; i < 70000; ++i) {
        entries += "<p:sldId id=\"" + std::to_string(256 + i) + "\" r:id=\"rIdS1\"/>";
    }
    entries += "</p:sldIdLst>";
    std::string& presentation = files["ppt/presentation.xml"];
    presentation.insert(presentation.find("<p:sldSz"), entries);
    std::string path = WritePackage("many.pptx", files);
    QbDocumentX doc;
    ASSERT_EQ(doc.Initialize(path.data()), 1);
    ASSERT_EQ(doc.ReadPptxMain(), 1);
    EXPECT_EQ(doc.Manager()->slideCount, 0xFFFF);
    EXPECT_EQ(doc.Manager()->GetPageList(kPptxSlideList)->size(), 0xFFFFu);
}

}  // namespace
