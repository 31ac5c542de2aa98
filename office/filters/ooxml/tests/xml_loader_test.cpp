// The copier of the opened package on a file written as another program might write one:
// what it carries over, under which names, with which relationship items, and the saved
// package judged by python's zipfile against the source, byte for byte.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "fonts/bdatastream.h"
#include "ooxml/xml_loader.h"
#include "ooxml/xml_package.h"
#include "ooxml_fixture.h"
#include "opc/xml_writer.h"
#include "scratch_folder.h"
#include "testing/case_sample.h"

namespace {

using ooxml_testing::OoxmlTest;

constexpr char kR[] = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";

class XmlLoader : public OoxmlTest {
protected:
    void SetUp() override
    {
        OoxmlTest::SetUp();
        source = scratch.path() + "/opened.docx";
        base_testing::CheckedShell(std::string(VORN_SYSTEM_PYTHON) +
                                   " " OOXML_TESTS_DIR "/make_opened_package.py docx '" + source + "'");
    }
    BString Source() const { return BString::fromLatin1(source.c_str()); }
    static std::set<std::string> Registered(const CTqXmlPackage& package)
    {
        std::set<std::string> names;
        for (int n = 0; n < package.partCount(); ++n) {
            names.insert(package.part(n)->partName);
        }
        return names;
    }
    // "id kind type target [external]" for each item.
    static std::vector<std::string> Items(const CXmlRelItemArray& list)
    {
        std::vector<std::string> lines;
        for (int n = 0; n < list.count(); ++n) {
            const CXmlRelItem* item = list.at(n);
            std::string type = item->type != nullptr ? item->type->latin1() : "";
            if (type.rfind(kR, 0) == 0) {
                type = type.substr(sizeof(kR) - 1);
            }
            lines.push_back(std::string(item->id) + " " + std::to_string(item->kind) + " " + type + " " +
                            (item->target != nullptr ? item->target->latin1() : "-") +
                            (item->external != 0 ? " external" : ""));
        }
        return lines;
    }

    base_testing::ScratchFolder scratch;
    std::string source;
};

TEST_F(XmlLoader, TheDocumentsUnmodelledPartsAreCarriedOverWithTheirRelationships)
{
    CTqXmlPackage package;
    CTqXmlWriter writer;
    CXmlRelItemArray list(BString("word/_rels/document.xml.rels"));
    {
        CTqXmlLoader loader(Source(), CTqXmlLoader::kWordProcessing, &package, &writer);
        ASSERT_TRUE(loader.isOpen());
        ASSERT_EQ(loader.copy_File_In_ContentsType(), 1);
        ASSERT_EQ(loader.copy_File_In_FirstRelation(), 1);
        ASSERT_EQ(loader.copy_File_In_Relation("webSettings", &list, 15, 0, 0), 1);
        ASSERT_EQ(loader.copy_File_In_Relation("fontTable", &list, 12, 0, 0), 1);
        ASSERT_EQ(loader.copy_File_In_Relation("theme", &list, 23, 1, 0), 1);
        ASSERT_EQ(loader.copy_File_In_Relation("comments", &list, 30, 1, 0), 1);
        ASSERT_EQ(loader.copy_File_In_Relation(
                      "http://schemas.openxmlformats.org/officeDocument/2006/relationships/customXml", &list, 31, 1, 0),
                  1);
        ASSERT_EQ(loader.copy_File_In_Relation("hyperlink", &list, 5, 0, 0), 1);
        ASSERT_EQ(loader.copy_File_In_Relation("styles", &list, 4, 0, 0), 1) << "a part the file lacks gets no item";
    }
    // The ids are the new list's; each target is found by the file's own id and target.
    EXPECT_EQ(Items(list), (std::vector<std::string>{
                               "rId1 15 webSettings webSettings.xml",
                               "rId2 12 fontTable fontTable.xml",
                               "rId3 23 theme theme/theme1.xml",
                               "rId4 30 comments comments.xml",
                               "rId5 31 customXml ../customXml/item1.xml",
                               "rId6 5 hyperlink http://example.com/ external",
                           }));
    EXPECT_EQ(Registered(package), (std::set<std::string>{
                                       "_rels/.rels",
                                       "customXml/_rels/item1.xml.rels",
                                       "customXml/item1.xml",
                                       "customXml/itemProps1.xml",
                                       "docProps/app.xml",
                                       "docProps/core.xml",
                                       "docProps/custom.xml",
                                       "docProps/thumbnail.jpeg",
                                       "word/_rels/comments.xml.rels",
                                       "word/comments.xml",
                                       "word/fontTable.xml",
                                       "word/media/image2.png",
                                       "word/theme/_rels/theme1.xml.rels",
                                       "word/theme/theme1.xml",
                                       "word/webSettings.xml",
                                   }));
    const std::string target = scratch.path() + "/saved.docx";
    ASSERT_EQ(package.serialize(BString::fromLatin1((target + ".qbk").c_str()), BString::fromLatin1(target.c_str()), 0,
                                0, nullptr),
              1);
    // Every part carried over is the source's, byte for byte.
    EXPECT_EQ(base_testing::CheckedShell(std::string(VORN_SYSTEM_PYTHON) +
                                         " -c 'import sys, zipfile\n"
                                         "a, b = zipfile.ZipFile(sys.argv[1]), zipfile.ZipFile(sys.argv[2])\n"
                                         "assert b.testzip() is None\n"
                                         "for n in b.namelist(): print(n, a.read(n) == b.read(n))' '" +
                                         source + "' '" + target + "' | sort"),
              "_rels/.rels True\ncustomXml/_rels/item1.xml.rels True\ncustomXml/item1.xml True\n"
              "customXml/itemProps1.xml True\ndocProps/app.xml True\ndocProps/core.xml True\n"
              "docProps/custom.xml True\ndocProps/thumbnail.jpeg True\nword/_rels/comments.xml.rels True\n"
              "word/comments.xml True\nword/fontTable.xml True\nword/media/image2.png True\n"
              "word/theme/_rels/theme1.xml.rels True\nword/theme/theme1.xml True\nword/webSettings.xml True\n");
}

TEST_F(XmlLoader, TheMainPartsRelationshipsAreMatchedByTheirOwnIds)
{
    // Looked up as "rId1", "rId2", ... by position, only the one relationship the file
    // happens to call "rId1" was found.
    CTqXmlPackage package;
    CTqXmlWriter writer;
    CTqXmlLoader loader(Source(), CTqXmlLoader::kPresentation, &package, &writer);
    CXmlRelItemArray list(BString("word/_rels/document.xml.rels"));
    ASSERT_EQ(loader.copy_File_In_Main(&list), 1);
    EXPECT_EQ(Items(list), (std::vector<std::string>{
                               "rId1 0 webSettings webSettings.xml",
                               "rId2 0 fontTable fontTable.xml",
                               "rId3 0 theme theme/theme1.xml",
                               "rId4 0 comments comments.xml",
                               "rId5 0 customXml ../customXml/item1.xml",
                               "rId6 0 hyperlink http://example.com/ external",
                           }));
}

// A file whose main part lies in a folder of its own, with relationships to parts that are
// none (the content types, a relationships part, names that leave the package, a part the
// file lacks): the items target the carried parts from the saved main part, every target of
// the saved list is a part of the saved package, and nothing else is carried.
TEST_F(XmlLoader, OnlyPartsOfThePackageAreCarriedAndFromTheSavedMainPart)
{
    const std::string odd = scratch.path() + "/odd.docx";
    base_testing::CheckedShell(std::string(VORN_SYSTEM_PYTHON) + " -c '" + R"(
import sys, zipfile
R = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
def rels(*items):
    return ("<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">" +
            "".join("<Relationship Id=\"%s\" Type=\"%s%s\" Target=\"%s\"/>" % i for i in items) + "</Relationships>")
with zipfile.ZipFile(sys.argv[1], "w") as z:
    z.writestr("[Content_Types].xml", "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>")
    z.writestr("_rels/.rels", rels(("m", R, "officeDocument", "doc/main.xml")))
    z.writestr("doc/main.xml", "<w:document/>")
    z.writestr("doc/_rels/main.xml.rels", rels(
        ("c1", R, "comments", "notes/comments.xml"), ("c2", R, "comments", "../[Content_Types].xml"),
        ("c3", R, "comments", "_rels/main.xml.rels"), ("c4", R, "comments", "../../../outside.xml"),
        ("c5", R, "comments", "missing.xml"), ("c6", R, "comments", "../_rels/.rels"),
        ("x1", R, "customXml", "/customXml/item1.xml")))
    z.writestr("doc/notes/comments.xml", "<w:comments/>")
    z.writestr("doc/notes/_rels/comments.xml.rels", rels(("i", R, "image", "../../media/a.png"),
                                                         ("up", R, "image", "../../../../outside.xml")))
    z.writestr("media/a.png", "png")
    z.writestr("../outside.xml", "outside")
    z.writestr("outside.xml", "a part of the package after all")
    z.writestr("customXml/item1.xml", "<b:Sources/>")
)" + "' '" + odd + "'");
    CTqXmlPackage package;
    CTqXmlWriter writer;
    CXmlRelItemArray list(BString("word/_rels/document.xml.rels"));
    {
        CTqXmlLoader loader(BString::fromLatin1(odd.c_str()), CTqXmlLoader::kWordProcessing, &package, &writer);
        ASSERT_TRUE(loader.isOpen());
        ASSERT_EQ(loader.copy_File_In_Relation("comments", &list, 30, 1, 1), 1);
        ASSERT_EQ(loader.copy_File_In_Relation("customXml", &list, 31, 0, 1), 1);
    }
    // "../../../outside.xml" from doc/ is the package's own outside.xml: a reader resolves
    // it so, and so does the copier.
    EXPECT_EQ(Items(list), (std::vector<std::string>{
                               "rId1 30 comments ../doc/notes/comments.xml",
                               "rId2 30 comments ../outside.xml",
                               "rId3 31 customXml ../customXml/item1.xml",
                           }));
    EXPECT_EQ(Registered(package), (std::set<std::string>{"customXml/item1.xml", "doc/notes/_rels/comments.xml.rels",
                                                          "doc/notes/comments.xml", "media/a.png", "outside.xml"}));
}

TEST_F(XmlLoader, ContentTypesOfTheSavedPackage)
{
    CTqXmlPackage package;
    BDataStream stream;
    CTqXmlWriter writer;
    writer.setDataStream(&stream);
    CTqXmlLoader loader(Source(), CTqXmlLoader::kPresentation, &package, &writer);
    CTqXmlElement* types = writer.createElement("Types", 1, 0);
    loader.addOverrideContentType("ppt/charts/chart1.xml",
                                  "application/vnd.openxmlformats-officedocument.drawingml.chart+xml");
    EXPECT_EQ(loader.getCount(BString("application/vnd.openxmlformats-officedocument.drawingml.chart+xml")), 1);
    EXPECT_EQ(loader.getCount(BString("image/png")), 0);
    ASSERT_EQ(loader.createContentType(types), 1);
    writer.saveXmlData();
    const BCharArray& held = stream.memory()->buffer();
    const std::string path = scratch.Write("types.xml", std::string(held.data(), static_cast<size_t>(held.size())));
    const std::string judged =
        base_testing::CheckedShell(std::string(VORN_SYSTEM_PYTHON) + " " WRITTEN_JUDGE " --part '" + path + "'");
    EXPECT_NE(
        judged.find("Default Extension='bin' ContentType='application/vnd.openxmlformats-officedocument.oleObject'"),
        std::string::npos)
        << judged;
    EXPECT_NE(
        judged.find("Default Extension='vml' ContentType='application/vnd.openxmlformats-officedocument.vmlDrawing'"),
        std::string::npos);
    EXPECT_NE(judged.find("Override PartName='/word/comments.xml'"), std::string::npos);
    EXPECT_NE(judged.find("Override PartName='/ppt/charts/chart1.xml'"), std::string::npos);
    EXPECT_EQ(judged.find("slide1.xml"), std::string::npos) << "the writer writes its own slides";
}

TEST_F(XmlLoader, WhatIsCarriedByTypeAndDepth)
{
    CTqXmlLoader word(Source(), CTqXmlLoader::kWordProcessing, nullptr, nullptr);
    CTqXmlLoader slides(Source(), CTqXmlLoader::kPresentation, nullptr, nullptr);
    const BString image = BString((std::string(kR) + "image").c_str());
    const BString master = BString((std::string(kR) + "slideMaster").c_str());
    const BString layout = BString((std::string(kR) + "slideLayout").c_str());
    EXPECT_EQ(word.isMaintainOrgFile(image, 3), 1);
    EXPECT_EQ(word.isMaintainOrgFile(master, 0), 0);
    EXPECT_EQ(slides.isMaintainOrgFile(master, 0), 1);
    EXPECT_EQ(slides.isMaintainOrgFile(master, 1), 0);
    EXPECT_EQ(slides.isMaintainOrgFile(layout, 1), 1);
    EXPECT_EQ(slides.isMaintainOrgFile(layout, 0), 0);
    EXPECT_EQ(word.isMaintainOrgFile(BString("http://schemas.openxmlformats.org/package/2006/relationships/metadata/"
                                             "core-properties"),
                                     0),
              1);
    EXPECT_EQ(word.isExistPart("word/comments.xml"), 1);
    EXPECT_EQ(word.isExistPart(nullptr), 0);
    EXPECT_EQ(CTqXmlLoader::getSlideName(3, true), "ppt/slides/slide3.xml");
    EXPECT_EQ(CTqXmlLoader::getNoteRelationName(2, false), "notesSlide2.xml.rels");
    EXPECT_EQ(CTqXmlLoader::getChartRelationName(1, true), "ppt/charts/_rels/chart1.xml.rels");
    CTqXmlLoader none(BString::fromLatin1((scratch.path() + "/none.docx").c_str()), 15, nullptr, nullptr);
    EXPECT_FALSE(none.isOpen());
}

// Every request of the engine's heap refused in turn while a save carries parts over and
// replaces its target: the target keeps its bytes unless the save was whole, and no
// temporary zip or working file is left, whether the refusal answers null or unwinds.
TEST_F(XmlLoader, AShortHeapAtEachRequestOfASaveKeepsTheTarget)
{
    const std::string target = scratch.path() + "/saved.docx";
    base_testing::FailureSweep sweep;
    sweep.prepare = [&] { scratch.Write("saved.docx", "the old document"); };
    sweep.operation = [&] {
        CTqXmlPackage package;
        CTqXmlWriter writer;
        CXmlRelItemArray list(BString("word/_rels/document.xml.rels"));
        {
            CTqXmlLoader loader(Source(), CTqXmlLoader::kWordProcessing, &package, &writer);
            if (!loader.isOpen() || loader.copy_File_In_ContentsType() == 0 ||
                loader.copy_File_In_FirstRelation() == 0 ||
                loader.copy_File_In_Relation("comments", &list, 30, 1, 0) == 0) {
                return;
            }
        }
        package.serialize(BString::fromLatin1((target + ".qbk").c_str()), BString::fromLatin1(target.c_str()), 0, 0,
                          nullptr);
    };
    sweep.check = [&] {
        const std::string bytes = scratch.Read("saved.docx");
        if (bytes != "the old document") {
            EXPECT_EQ(base_testing::CheckedShell(
                          std::string(VORN_SYSTEM_PYTHON) +
                          " -c 'import sys, zipfile; print(zipfile.ZipFile(sys.argv[1]).testzip())' '" + target + "'"),
                      "None\n");
        }
        EXPECT_EQ(base_testing::EntriesOf(scratch.path()), (std::set<std::string>{"opened.docx", "saved.docx"}))
            << base_testing::CheckedShell("ls -la '" + scratch.path() + "'/opc_package_* 2>&1; echo");
    };
    sweep.release = [] {};
    // CI refuses a spread of the requests, moving with each commit, and always the last
    // stride's; VORN_EVERY_CASE naming the test refuses every one.
    sweep.stride = 14;
    sweep.sample = case_sample::CurrentTest();
    EXPECT_GT(base_testing::SweepAllocationFailuresBothWays(sweep), 0);
}

class SlideCopier : public XmlLoader {
protected:
    void SetUp() override
    {
        OoxmlTest::SetUp();
        source = scratch.path() + "/opened.pptx";
        base_testing::CheckedShell(std::string(VORN_SYSTEM_PYTHON) +
                                   " " OOXML_TESTS_DIR "/make_opened_package.py pptx '" + source + "'");
    }
};

TEST_F(SlideCopier, AMovedSlideKeepsItsRelationshipsUnderTheirOwnIds)
{
    CTqXmlPackage package;
    CTqXmlWriter writer;
    CTqXmlLoader loader(Source(), CTqXmlLoader::kPresentation, &package, &writer);
    loader.sourceSlide = 3;
    loader.targetSlide = 2;
    const std::unique_ptr<CXmlRelItemArray> list(loader.copy_oneSlide(0, 0));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->name(), BString("ppt/slides/_rels/slide2.xml.rels"));
    // The slide's XML, copied as it is, names them by the ids it had.
    EXPECT_EQ(Items(*list), (std::vector<std::string>{
                                "L 0 slideLayout ../slideLayouts/slideLayout2.xml",
                                "h 0 hyperlink http://example.com/ external",
                                "img 0 image ../media/image1.png",
                                "n 0 notesSlide ../notesSlides/notesSlide1.xml",
                                "c 0 chart ../charts/chart7.xml",
                            }));
    const std::set<std::string> registered = Registered(package);
    EXPECT_TRUE(registered.count("ppt/slides/slide2.xml"));
    EXPECT_TRUE(registered.count("ppt/slides/_rels/slide2.xml.rels"));
    EXPECT_TRUE(registered.count("ppt/media/image1.png"));
    EXPECT_FALSE(registered.count("ppt/slides/slide3.xml"));
    EXPECT_FALSE(registered.count("ppt/notesSlides/_rels/notesSlide1.xml.rels")) << "remade for the moved slide";
    const std::unique_ptr<CXmlRelItemArray> notes = loader.takeNoteRelations();
    ASSERT_NE(notes, nullptr);
    EXPECT_EQ(notes->name(), BString("ppt/notesSlides/_rels/notesSlide1.xml.rels"));
    EXPECT_EQ(Items(*notes),
              (std::vector<std::string>{"back 0 slide ../slides/slide2.xml", "nimg 0 image ../media/image1.png"}));
    const std::string target = scratch.path() + "/saved.pptx";
    ASSERT_EQ(package.serialize(BString::fromLatin1((target + ".qbk").c_str()), BString::fromLatin1(target.c_str()), 0,
                                0, nullptr),
              1);
    EXPECT_EQ(base_testing::CheckedShell("unzip -p '" + target + "' ppt/slides/slide2.xml"), "<p:sld>three</p:sld>");

    loader.sourceSlide = 9;
    EXPECT_EQ(loader.copy_oneSlide(0, 0), nullptr) << "no such slide";
}

TEST_F(SlideCopier, RenumberedNotesAndChartsTakeTheNextFreeNumbers)
{
    CTqXmlPackage package;
    CTqXmlWriter writer;
    CTqXmlLoader loader(Source(), CTqXmlLoader::kPresentation, &package, &writer);
    loader.sourceSlide = 3;
    loader.targetSlide = 1;
    const std::unique_ptr<CXmlRelItemArray> list(loader.copy_oneSlide(1, 0));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(Items(*list)[3], "n 0 notesSlide ../notesSlides/notesSlide2.xml");
    EXPECT_EQ(Items(*list)[4], "c 0 chart ../charts/chart2.xml");
    const std::set<std::string> registered = Registered(package);
    EXPECT_TRUE(registered.count("ppt/notesSlides/notesSlide2.xml"));
    EXPECT_TRUE(registered.count("ppt/charts/chart2.xml"));
    EXPECT_TRUE(registered.count("ppt/embeddings/Microsoft_Office_Excel_____2.xlsx"));
    EXPECT_FALSE(registered.count("ppt/slides/_rels/slide1.xml.rels")) << "renumbered, the writer writes it";
    const std::unique_ptr<CXmlRelItemArray> chart = loader.takeChartRelations();
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(chart->name(), BString("ppt/charts/_rels/chart2.xml.rels"));
    EXPECT_EQ(Items(*chart),
              (std::vector<std::string>{"pkg 0 package ../embeddings/Microsoft_Office_Excel_____2.xlsx"}));
    EXPECT_EQ(loader.getCount(BString("application/vnd.openxmlformats-officedocument.drawingml.chart+xml")), 2);
}

}  // namespace
