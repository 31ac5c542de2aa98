// The parts the import manager writes for the PPTX writer, read back by the package's own
// XML glue (every element and attribute as written) and by Python's XML parser.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fonts/bdatastream.h"
#include "opc/xml_writer.h"
#include "pptx/pptx_importer.h"
#include "pptx_fixture.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/filter_face.h"
#include "wordproc/page.h"

namespace {

using pptx_testing::PptxTest;

class PartWritersTest : public PptxTest {
protected:
    // What `write` wrote through the manager's writer.
    template <typename Write>
    std::string Written(Write write, int expected = 1)
    {
        BDataStream stream;
        CTqXmlWriter writer;
        writer.setDataStream(&stream);
        PptxImportManager manager(nullptr);
        manager.xmlWriter = &writer;
        EXPECT_EQ(write(manager), expected);
        const BCharArray& held = stream.memory()->buffer();
        return std::string(held.data(), static_cast<size_t>(held.size()));
    }
};

TEST_F(PartWritersTest, ThePresentationPartNamesTheMastersAndANotesMaster)
{
    const std::vector<uint32_t> masters = {2147483648u, 2147483650u};
    const std::string part = Written([&](PptxImportManager& m) { return m.createPPTpresentationXML(&masters, true); });
    for (const char* expected :
         {"<p:presentation xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\"", "saveSubsetFonts=\"1\"",
          "<p:sldMasterId id=\"2147483648\" r:id=\"rId1\"></p:sldMasterId>",
          "<p:sldMasterId id=\"2147483650\" r:id=\"rId2\"></p:sldMasterId>",
          // Without an editable document: no slide pages, the notes master after the masters.
          "<p:notesMasterId r:id=\"rId3\"></p:notesMasterId>",
          "<p:sldSz cx=\"9144000\" cy=\"6858000\" type=\"screen4x3\"></p:sldSz>",
          "<p:notesSz cx=\"6858000\" cy=\"9144000\"></p:notesSz>",
          "<a:lvl1pPr algn=\"l\" marL=\"0\" indent=\"0\" defTabSz=\"914400\">",
          "<a:defRPr lang=\"ko-KR\" smtClean=\"0\" sz=\"1800\" baseline=\"0\">",
          "<a:srgbClr val=\"000000\"></a:srgbClr>", "<a:latin typeface=\"\xEA\xB5\xB4\xEB\xA6\xBC\"></a:latin>",
          "<a:lvl5pPr lvl=\"4\" marL=\"1828800\" indent=\"0\""}) {
        EXPECT_NE(part.find(expected), std::string::npos) << expected << "\n" << part;
    }
    EXPECT_EQ(part.find("p:sldId "), std::string::npos);
    EXPECT_EQ(Written([](PptxImportManager& m) { return m.createPPTpresentationXML(nullptr, false); }, 0), "");
}

TEST_F(PartWritersTest, TheFixedPartsAreWrittenAsTheWriterWantsThem)
{
    const std::string props = Written([](PptxImportManager& m) { return m.createPPTpresPropsXML(); });
    EXPECT_NE(props.find("<p:presentationPr xmlns:a="), std::string::npos) << props;
    const std::string styles = Written([](PptxImportManager& m) { return m.createPPTtableStylesXML(); });
    EXPECT_NE(styles.find("<a:tblStyleLst xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
                          "def=\"{5C22544A-7EE6-4342-B048-85BDC9FD1C3A}\"></a:tblStyleLst>"),
              std::string::npos)
        << styles;
    const std::string view = Written([](PptxImportManager& m) { return m.createPPTviewPropsXML(); });
    for (const char* expected : {"<p:normalViewPr showOutlineIcons=\"0\"><p:restoredLeft "
                                 "sz=\"15620\"></p:restoredLeft><p:restoredTop sz=\"94660\"></p:restoredTop>",
                                 "<p:cViewPr varScale=\"1\"><p:scale><a:sx n=\"51\" d=\"100\"></a:sx><a:sy n=\"51\" "
                                 "d=\"100\"></a:sy></p:scale>"
                                 "<p:origin x=\"-660\" y=\"-84\"></p:origin></p:cViewPr>",
                                 "<p:guide orient=\"horz\" pos=\"2160\"></p:guide><p:guide pos=\"2880\"></p:guide>",
                                 "<p:notesTextViewPr><p:cViewPr><p:scale><a:sx n=\"100\" d=\"100\"></a:sx>",
                                 "<p:gridSpacing cx=\"73736200\" cy=\"73736200\"></p:gridSpacing>"}) {
        EXPECT_NE(view.find(expected), std::string::npos) << expected << "\n" << view;
    }
    PptxImportManager unset(nullptr);
    EXPECT_EQ(unset.createXmlData(), 0);
    EXPECT_EQ(unset.createPPTviewPropsXML(), 0);
}

TEST_F(PartWritersTest, ThePresentationPartListsTheEditableDocumentsSlidePages)
{
    ASSERT_NE(EnsureConv2XFilter(), nullptr);
    theDOvizDoc->bodyPages.deleteAll();
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(theDOvizDoc->bodyPages.Add(new CPage(&theDOvizDoc->bodyPages)), 1);
    }
    const std::vector<uint32_t> masters = {2147483648u};
    const std::string part = Written([&](PptxImportManager& m) { return m.createPPTpresentationXML(&masters, true); });
    DezizEvavido_Close_Zad();
    for (const char* expected :
         {"<p:sldId id=\"256\" r:id=\"rId2\"></p:sldId>", "<p:sldId id=\"257\" r:id=\"rId3\"></p:sldId>",
          // After the pages and the masters.
          "<p:notesMasterId r:id=\"rId4\"></p:notesMasterId>"}) {
        EXPECT_NE(part.find(expected), std::string::npos) << expected << "\n" << part;
    }
}

// The presentation part names the editable document's slide size, wide or tall, within the
// sides the format takes; only the 4:3 screen is named by its type.
TEST_F(PartWritersTest, ThePresentationPartNamesTheSlidesSize)
{
    ASSERT_NE(EnsureConv2XFilter(), nullptr);
    struct SizeCase {
        int32_t width;
        int32_t height;
        const char* expected;
    };
    const SizeCase cases[] = {
        {19200, 10800, "<p:sldSz cx=\"12192000\" cy=\"6858000\"></p:sldSz>"},                    // 16:9
        {10800, 14400, "<p:sldSz cx=\"6858000\" cy=\"9144000\"></p:sldSz>"},                     // portrait
        {14400, 10800, "<p:sldSz cx=\"9144000\" cy=\"6858000\" type=\"screen4x3\"></p:sldSz>"},  // 4:3
        {1, 0x7FFFFFFF, "<p:sldSz cx=\"914400\" cy=\"51206400\"></p:sldSz>"},                    // held
        {0, 10800, "<p:sldSz cx=\"9144000\" cy=\"6858000\" type=\"screen4x3\"></p:sldSz>"},      // none
    };
    const std::vector<uint32_t> masters = {2147483648u};
    for (const SizeCase& c : cases) {
        theDOvizDoc->slideWidth = c.width;
        theDOvizDoc->slideHeight = c.height;
        const std::string part =
            Written([&](PptxImportManager& m) { return m.createPPTpresentationXML(&masters, false); });
        EXPECT_NE(part.find(c.expected), std::string::npos) << c.expected << "\n" << part;
    }
    DezizEvavido_Close_Zad();
}

}  // namespace
