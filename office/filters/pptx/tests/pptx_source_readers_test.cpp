// The readers of the source package's parts: a source slide, notes slide or presentation
// part re-read into the part it becomes, read back by Python's xml.etree one element a
// line. Deleted shapes go with their animations, moved shapes take their new place, a
// retyped text stands in its first run (a field keeping its own), lists are rebuilt from
// the output's relationships, and hostile parts end in a part or a refusal, never a crash.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "ebase/brect.h"
#include "fonts/bdatastream.h"
#include "model/kdw_stream.h"
#include "ooxml/xml_package.h"
#include "opc/xml_glue.h"
#include "opc/xml_writer.h"
#include "pptx/pptx_source_readers.h"
#include "pptx/pptx_writer.h"
#include "pptx_fixture.h"
#include "wordproc/char_set.h"
#include "wordproc/drawing/shape.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/line.h"
#include "wordproc/page.h"
#include "wordproc/tables/table.h"
#include "wordproc_fixture.h"
#include "written_elements.h"

namespace source_readers_test {

using Elements = std::vector<std::string>;

std::string SlidePart(const std::string& tree, const std::string& timing = "")
{
    return std::string("<p:sld ") + pptx_testing::kPresentationNamespaces +
           "><p:cSld><p:spTree><p:nvGrpSpPr><p:cNvPr id=\"1\" name=\"\"/><p:cNvGrpSpPr/><p:nvPr/></p:nvGrpSpPr>"
           "<p:grpSpPr/>" +
           tree + "</p:spTree></p:cSld>" + timing + "</p:sld>";
}

// A box of that id whose body holds the paragraphs.
std::string Box(int id, const std::string& paragraphs = "<a:p><a:r><a:rPr b=\"1\"/><a:t>old</a:t></a:r></a:p>")
{
    return "<p:sp><p:nvSpPr><p:cNvPr id=\"" + std::to_string(id) +
           "\" name=\"Box\"/><p:cNvSpPr/><p:nvPr/></p:nvSpPr><p:spPr><a:xfrm><a:off x=\"1\" y=\"2\"/>"
           "<a:ext cx=\"3\" cy=\"4\"/></a:xfrm><a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom></p:spPr>"
           "<p:txBody><a:bodyPr/>" +
           paragraphs + "</p:txBody></p:sp>";
}

// A click group animating the shapes, with a build entry for each.
std::string Timing(const std::vector<std::vector<int>>& groups)
{
    std::string clicks;
    std::string builds;
    for (const std::vector<int>& group : groups) {
        clicks += "<p:par><p:cTn fill=\"hold\"><p:childTnLst>";
        for (int id : group) {
            clicks +=
                "<p:par><p:cTn presetClass=\"entr\"><p:childTnLst><p:set><p:cBhvr><p:cTn dur=\"1\"/>"
                "<p:tgtEl><p:spTgt spid=\"" +
                std::to_string(id) +
                "\"/></p:tgtEl><p:attrNameLst><p:attrName>style.visibility</p:attrName></p:attrNameLst>"
                "</p:cBhvr></p:set></p:childTnLst></p:cTn></p:par>";
            builds += "<p:bldP spid=\"" + std::to_string(id) + "\" grpId=\"0\"/>";
        }
        clicks += "</p:childTnLst></p:cTn></p:par>";
    }
    return "<p:timing><p:tnLst><p:par><p:cTn id=\"1\" nodeType=\"tmRoot\"><p:childTnLst><p:seq><p:cTn "
           "nodeType=\"mainSeq\"><p:childTnLst>" +
           clicks + "</p:childTnLst></p:cTn></p:seq></p:childTnLst></p:cTn></p:par></p:tnLst><p:bldLst>" + builds +
           "</p:bldLst></p:timing>";
}

class SourceReaders : public wordproc_testing::WordDoc {
protected:
    void SetUp() override
    {
        WordDoc::SetUp();
        page = doc->getEditingPage(1);
        att = Att(u"Arial", 360);
    }

    // A frame of the page imported with the shape id (0: made in the editor).
    CFrame* Frame(uint32_t shapeId, int kind = CFrame::kTextBox)
    {
        CFrame* frame = ListedFrame(kind, BRect(1440, 720, 4320, 2160));
        frame->m_nShapeId = shapeId;
        frame->m_nPageNum = page->m_nPageNum;
        return frame;
    }

    // A line of the frame holding the text, then a paragraph mark when asked.
    CLine* AddLine(CFrame* frame, const std::u16string& text, bool mark, uint16_t textAtt = 0)
    {
        auto* line = new CLine();
        for (char16_t c : text) {
            line->charSets()->Add(CCharSet(static_cast<uint16_t>(c), textAtt != 0 ? textAtt : att, 0, 0));
        }
        if (mark) {
            line->charSets()->Add(CCharSet(10, textAtt != 0 ? textAtt : att, 0, 0));
        }
        line->setStatus(CLine::kParaPosition, 3);
        frame->lineList()->insertAtTail(line);
        return line;
    }

    // The part re-read through a loader as the re-writer sets it up; its elements, or
    // nothing when the reader failed.
    Elements Reemit(const std::string& xml, CPage* onPage, bool notes = false, CXmlRelItemArray* list = nullptr)
    {
        BDataStream stream;
        CTqXmlWriter writer;
        writer.setDataStream(&stream);
        CPPTXLoader loader;
        tagCallbackParam param{nullptr, 0, 0};
        loader.setData(&param, &writer, onPage);
        loader.setRelationList(list);
        loader.setNotesMode(notes);
        Parse(xml, &param);
        largest = loader.largestShapeId();
        if (loader.failed()) {
            return {"failed"};
        }
        writer.saveXmlData();
        const BCharArray& held = stream.memory()->buffer();
        return Judged(std::string(held.data(), static_cast<size_t>(held.size())));
    }

    static void Parse(const std::string& xml, const tagCallbackParam* param)
    {
        TQ_XML_Parser_User_Data parse;
        Initialize_XmlParser(&parse);
        std::string text = xml;
        KDWMemStream input(text.data(), static_cast<uint32_t>(text.size()));
        ParseXMLInfo(&input, param, &parse);
        Finalize_XmlParser(&parse);
    }

    static Elements Judged(const std::string& part)
    {
        const char* folder = getenv("TMPDIR");
        const std::string path =
            std::string(folder != nullptr ? folder : "/tmp") + "/source-readers-" + std::to_string(getpid()) + ".xml";
        FILE* file = fopen(path.c_str(), "wb");
        EXPECT_NE(file, nullptr);
        if (file == nullptr) {
            return {};
        }
        fwrite(part.data(), 1, part.size(), file);
        fclose(file);
        Elements lines = pptx_testing::ElementLines(path, true);
        std::remove(path.c_str());
        return lines;
    }

    static Elements Named(const Elements& lines, const std::string& name)
    {
        return pptx_testing::LinesNamed(lines, name);
    }

    CPage* page = nullptr;
    uint16_t att = 0;
    int32_t largest = 0;
};

// Shapes the editor deleted leave the slide with the click groups that animate them and
// their build entries; a slide whose last group goes loses its timing.
TEST_F(SourceReaders, DeletedShapesTakeTheirAnimationsWithThem)
{
    struct Row {
        std::vector<uint32_t> frames;  // shapes the edited page still holds
        Elements shapes;
        Elements targets;
        Elements builds;
    };
    const Row rows[] = {
        {{2, 3},
         {"p:cNvPr id=1 name=", "p:cNvPr id=2 name=Box", "p:cNvPr id=3 name=Box"},
         {"p:spTgt spid=2", "p:spTgt spid=3"},
         {"p:bldP grpId=0 spid=2", "p:bldP grpId=0 spid=3"}},
        {{3}, {"p:cNvPr id=1 name=", "p:cNvPr id=3 name=Box"}, {"p:spTgt spid=3"}, {"p:bldP grpId=0 spid=3"}},
        {{}, {"p:cNvPr id=1 name="}, {}, {}},
    };
    for (const Row& row : rows) {
        Renew();
        page = doc->getEditingPage(1);
        for (uint32_t id : row.frames) {
            Frame(id);
        }
        const Elements lines = Reemit(SlidePart(Box(2) + Box(3), Timing({{2}, {3}})), page);
        EXPECT_EQ(Named(lines, "p:cNvPr"), row.shapes);
        EXPECT_EQ(Named(lines, "p:spTgt"), row.targets);
        EXPECT_EQ(Named(lines, "p:bldP"), row.builds);
        EXPECT_EQ(Named(lines, "p:timing").size(), row.targets.empty() ? 0u : 1u);
        EXPECT_EQ(largest, 3);
    }
}

// A group's own id is kept, its members' are not: their animations go, the group stays.
TEST_F(SourceReaders, AGroupKeepsItsMembersButNotTheirAnimations)
{
    // The group's own edits are no edits of its members' texts.
    CFrame* frame = Frame(5, CFrame::kGroup);
    frame->m_flags2 |= CFrame::kModifiedText | CFrame::kModifiedTextAttribute;
    const std::string group =
        "<p:grpSp><p:nvGrpSpPr><p:cNvPr id=\"5\" name=\"Group\"/><p:cNvGrpSpPr/><p:nvPr/>"
        "</p:nvGrpSpPr><p:grpSpPr/>" +
        Box(6) + Box(7) + "</p:grpSp>";
    const Elements lines = Reemit(SlidePart(group, Timing({{6}, {5}})), page);
    EXPECT_EQ(Named(lines, "p:cNvPr"), (Elements{"p:cNvPr id=1 name=", "p:cNvPr id=5 name=Group",
                                                 "p:cNvPr id=6 name=Box", "p:cNvPr id=7 name=Box"}));
    EXPECT_EQ(Named(lines, "p:spTgt"), (Elements{"p:spTgt spid=5"}));
    EXPECT_EQ(Named(lines, "p:bldP"), (Elements{"p:bldP grpId=0 spid=5"}));
    EXPECT_EQ(Named(lines, "a:t"), (Elements{"a:t 'old'", "a:t 'old'"}));
    EXPECT_EQ(largest, 7);  // appended frames take ids past the members' too
}

// A moved shape keeps its source XML but its offset and extent, now the frame's in EMU;
// an extension's "a:ext" is no extent.
TEST_F(SourceReaders, AMovedShapeTakesOnlyItsNewPlace)
{
    CFrame* frame = Frame(2);
    frame->setModifiedSize();
    const std::string box = Box(2);
    const std::string withExtension = box.substr(0, box.find("<p:cNvSpPr/>")) +
                                      "<p:cNvSpPr/><p:nvPr><p:extLst><p:ext uri=\"{X}\"/></p:extLst></p:nvPr>" +
                                      box.substr(box.find("</p:nvSpPr>"));
    const Elements lines = Reemit(SlidePart(withExtension), page);
    EXPECT_EQ(Named(lines, "a:off"), (Elements{"a:off x=914400 y=457200"}));
    EXPECT_EQ(Named(lines, "a:ext"), (Elements{"a:ext cx=1828800 cy=914400"}));
    EXPECT_EQ(Named(lines, "p:ext"), (Elements{"p:ext uri={X}"}));
    EXPECT_EQ(Named(lines, "a:t"), (Elements{"a:t 'old'"}));
    EXPECT_EQ(Named(lines, "a:rPr"), (Elements{"a:rPr b=1"}));
}

// A text retyped without restyling stands whole in the first run, which keeps its
// properties; later runs go. A field's text is the field's own: it stays, and leaves the
// typed text to the run, before or after it.
TEST_F(SourceReaders, ARetypedTextStandsInItsFirstRunAndFieldsKeepTheirs)
{
    struct Row {
        const char* paragraphs;
        Elements texts;
    };
    const Row rows[] = {
        {"<a:p><a:r><a:rPr b=\"1\"/><a:t>old</a:t></a:r><a:r><a:t> more</a:t></a:r></a:p>", {"a:t 'new text'"}},
        {"<a:p><a:r><a:t>old</a:t></a:r><a:fld id=\"{F}\" type=\"slidenum\"><a:t>3</a:t></a:fld></a:p>",
         {"a:t 'new text'", "a:t '3'"}},
        {"<a:p><a:fld id=\"{F}\" type=\"slidenum\"><a:t>3</a:t></a:fld><a:r><a:t>old</a:t></a:r></a:p>",
         {"a:t '3'", "a:t 'new text'"}},
        // A paragraph with no run gets one before its end properties.
        {"<a:p><a:endParaRPr lang=\"en-US\"/></a:p>", {"a:t 'new text'"}},
    };
    for (const Row& row : rows) {
        Renew();
        page = doc->getEditingPage(1);
        CFrame* frame = Frame(2);
        AddLine(frame, u"new text", true);
        frame->m_flags2 |= CFrame::kModifiedText;
        const Elements lines = Reemit(SlidePart(Box(2, row.paragraphs)), page);
        EXPECT_EQ(Named(lines, "a:t"), row.texts) << row.paragraphs;
        const Elements runs = Named(lines, "a:r");
        EXPECT_EQ(runs.size(), 1u) << row.paragraphs;
    }
    const Elements empty = Reemit(SlidePart(Box(2, "<a:p><a:endParaRPr lang=\"en-US\"/></a:p>")), page);
    EXPECT_EQ(Named(empty, "a:endParaRPr"), (Elements{"a:endParaRPr lang=en-US"}));
}

// A second format or a second paragraph does not fit one run: the body is made anew from
// the frame, and nothing of the source's text stays.
TEST_F(SourceReaders, ATextOfManyFormatsOrParagraphsIsMadeAnew)
{
    for (int row = 0; row < 2; ++row) {
        Renew();
        page = doc->getEditingPage(1);
        att = Att(u"Arial", 360);
        CFrame* frame = Frame(2);
        if (row == 0) {
            AddLine(frame, u"plain ", false);
            AddLine(frame, u"bold", true, Att(u"Arial", 360, true));
        } else {
            AddLine(frame, u"first", true);
            AddLine(frame, u"second", true);
        }
        frame->m_flags2 |= CFrame::kModifiedText;
        const Elements lines = Reemit(SlidePart(Box(2)), page);
        const Elements texts = Named(lines, "a:t");
        EXPECT_EQ(std::count(texts.begin(), texts.end(), "a:t 'old'"), 0) << row;
        EXPECT_EQ(std::count(texts.begin(), texts.end(), row == 0 ? "a:t 'bold'" : "a:t 'second'"), 1) << row;
        EXPECT_EQ(Named(lines, "p:txBody").size(), 1u) << row;
        EXPECT_GE(Named(lines, "a:p").size(), row == 0 ? 1u : 2u) << row;
    }
}

// A shape whose look changed is made anew from its frame in the source shape's place: the
// source's properties go, its id stays, and so does the animation that names it.
TEST_F(SourceReaders, AShapeOfANewLookIsMadeAnewUnderItsOwnId)
{
    CFrame* frame = Frame(3);
    frame->setShape(CShape::createShape(1, frame->m_rcFrame, false, false));
    AddLine(frame, u"kept text", true);
    frame->m_flags2 |= CFrame::kModifiedAttribute;
    const Elements lines = Reemit(SlidePart(Box(3), Timing({{3}})), page);
    const Elements names = Named(lines, "p:cNvPr");
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[1].rfind("p:cNvPr id=3 ", 0), 0u) << names[1];
    EXPECT_EQ(Named(lines, "a:off"), (Elements{"a:off x=914400 y=457200"}));
    EXPECT_EQ(Named(lines, "a:rPr b=1"), Elements{});
    EXPECT_EQ(Named(lines, "a:t"), (Elements{"a:t 'kept text'"}));
    EXPECT_EQ(Named(lines, "p:spTgt"), (Elements{"p:spTgt spid=3"}));
}

// A changed table is made anew from its frame under the source's graphic frame, with the
// source's table style; nothing of the source's graphic stays.
TEST_F(SourceReaders, AChangedTableKeepsItsStyleAndNothingOfItsSourceGraphic)
{
    CFrame* frame = Frame(4, CFrame::kTable);
    auto* table = new CBTable();
    table->m_pFrame = frame;
    frame->m_pContent = table;
    auto* row = new CCellList(table, 1);
    table->addCellList(row);
    BRect cell(1440, 720, 4320, 2160);
    ASSERT_NE(row->getFirstCell()->createFrame(doc, page, &cell, nullptr), nullptr);
    frame->m_flags2 |= CFrame::kModifiedText;
    const std::string source =
        "<p:graphicFrame><p:nvGraphicFramePr><p:cNvPr id=\"4\" name=\"Table\"/><p:cNvGraphicFramePr/><p:nvPr/>"
        "</p:nvGraphicFramePr><p:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"10\" cy=\"10\"/></p:xfrm><a:graphic>"
        "<a:graphicData uri=\"http://schemas.openxmlformats.org/drawingml/2006/table\"><a:tbl><a:tblPr "
        "firstRow=\"1\"><a:tableStyleId>{073A0DAA-6AF3-43AB-8588-CEC1D06C72B9}</a:tableStyleId></a:tblPr>"
        "<a:tblGrid><a:gridCol w=\"10\"/><a:gridCol w=\"20\"/></a:tblGrid><a:tr h=\"10\"><a:tc><a:txBody>"
        "<a:bodyPr/><a:p><a:r><a:t>source cell</a:t></a:r></a:p></a:txBody></a:tc></a:tr></a:tbl></a:graphicData>"
        "</a:graphic></p:graphicFrame>";
    const Elements lines = Reemit(SlidePart(source), page);
    EXPECT_EQ(Named(lines, "a:graphic").size(), 1u);
    EXPECT_EQ(Named(lines, "a:tableStyleId"), (Elements{"a:tableStyleId '{073A0DAA-6AF3-43AB-8588-CEC1D06C72B9}'"}));
    EXPECT_EQ(Named(lines, "a:gridCol").size(), 1u);
    EXPECT_EQ(Named(lines, "a:t"), Elements{});
    EXPECT_EQ(Named(lines, "p:cNvPr"), (Elements{"p:cNvPr id=1 name=", "p:cNvPr id=4 name=Table"}));
}

// Shapes come back in the order of the page's frames, whatever order the source has.
TEST_F(SourceReaders, ShapesFollowTheOrderOfThePagesFrames)
{
    Frame(2);
    Frame(3);
    const Elements lines = Reemit(SlidePart(Box(3) + Box(2)), page);
    EXPECT_EQ(Named(lines, "p:cNvPr"),
              (Elements{"p:cNvPr id=1 name=", "p:cNvPr id=2 name=Box", "p:cNvPr id=3 name=Box"}));
}

// Alternatives (a shape for one version's readers, another for the rest) are no shapes of
// the page: they stay as the source has them.
TEST_F(SourceReaders, AlternativesStandAsTheSourceHasThem)
{
    Frame(2);
    const std::string alternatives =
        "<mc:AlternateContent xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\">"
        "<mc:Choice Requires=\"a14\">" +
        Box(5) + "</mc:Choice><mc:Fallback>" + Box(6) + "</mc:Fallback></mc:AlternateContent>";
    const Elements lines = Reemit(SlidePart(Box(2) + alternatives), page);
    EXPECT_EQ(Named(lines, "p:cNvPr"), (Elements{"p:cNvPr id=1 name=", "p:cNvPr id=5 name=Box", "p:cNvPr id=6 name=Box",
                                                 "p:cNvPr id=2 name=Box"}));
}

// A part under other prefixes than the usual ones keeps its shapes and their animations.
TEST_F(SourceReaders, OtherPrefixesKeepTheShapes)
{
    Frame(2);
    std::string part = SlidePart(Box(2) + Box(3), Timing({{2}, {3}}));
    for (const std::string& from : {"<p:", "</p:", "xmlns:p="}) {
        const std::string to = from.substr(0, from.size() - 1) + "p" + from.substr(from.size() - 1);
        for (size_t at = part.find(from); at != std::string::npos; at = part.find(from, at + to.size())) {
            part.replace(at, from.size(), to);
        }
    }
    const Elements lines = Reemit(part, page);
    EXPECT_EQ(Named(lines, "p:cNvPr"), (Elements{"p:cNvPr id=1 name=", "p:cNvPr id=2 name=Box"}));
    EXPECT_EQ(Named(lines, "p:spTgt"), (Elements{"p:spTgt spid=2"}));
    EXPECT_EQ(Named(lines, "p:bldP"), (Elements{"p:bldP grpId=0 spid=2"}));
    EXPECT_EQ(Named(lines, "p:attrName"), (Elements{"p:attrName 'style.visibility'"}));
}

// Texts of any script survive the copy: names, font faces and bullet characters.
TEST_F(SourceReaders, TextsOfAnyScriptAreCopiedAsTheyStand)
{
    Frame(2);
    const std::string box =
        "<p:sp><p:nvSpPr><p:cNvPr id=\"2\" name=\"\xEC\xA0\x9C\xEB\xAA\xA9\"/><p:cNvSpPr/>"
        "<p:nvPr/></p:nvSpPr><p:spPr/><p:txBody><a:bodyPr/><a:p><a:pPr><a:buChar "
        "char=\"\xE2\x80\xA2\"/></a:pPr><a:r><a:rPr><a:ea typeface=\"\xEB\xA7\x91\xEC\x9D\x80\"/>"
        "</a:rPr><a:t>\xED\x95\x9C &amp; &lt;</a:t></a:r></a:p></p:txBody></p:sp>";
    const Elements lines = Reemit(SlidePart(box), page);
    EXPECT_EQ(Named(lines, "p:cNvPr")[1], "p:cNvPr id=2 name=\xEC\xA0\x9C\xEB\xAA\xA9");
    EXPECT_EQ(Named(lines, "a:buChar"), (Elements{"a:buChar char=\xE2\x80\xA2"}));
    EXPECT_EQ(Named(lines, "a:ea"), (Elements{"a:ea typeface=\xEB\xA7\x91\xEC\x9D\x80"}));
    EXPECT_EQ(Named(lines, "a:t"), (Elements{"a:t '\xED\x95\x9C & <'"}));
}

// The presentation's lists are rebuilt from the output's relationships: slides in the
// edited order from id 256, masters from 2147483648 by two, the others by their ids only;
// each embedded font's references take the font relationships in order.
TEST_F(SourceReaders, ThePresentationsListsComeFromTheNewRelationships)
{
    CXmlRelItemArray list(BString::fromLatin1("ppt/_rels/presentation.xml.rels"));
    for (uint32_t kind : {CPptxWriter::kRelSlideMaster, CPptxWriter::kRelSlideMaster, CPptxWriter::kRelNotesMaster,
                          CPptxWriter::kRelFont, CPptxWriter::kRelFont, CPptxWriter::kRelFont, CPptxWriter::kRelSlide,
                          CPptxWriter::kRelSlide}) {
        list.add()->kind = kind;
    }
    const std::string presentation =
        std::string("<p:presentation ") + pptx_testing::kPresentationNamespaces +
        "><p:sldMasterIdLst><p:sldMasterId id=\"2147483900\" r:id=\"rId9\"/></p:sldMasterIdLst>"
        "<p:notesMasterIdLst><p:notesMasterId r:id=\"rId8\"/></p:notesMasterIdLst>"
        "<p:sldIdLst><p:sldId id=\"300\" r:id=\"rId4\"/><p:sldId id=\"301\" r:id=\"rId5\"/>"
        "<p:sldId id=\"302\" r:id=\"rId6\"/></p:sldIdLst><p:sldSz cx=\"9144000\" cy=\"6858000\"/>"
        "<p:embeddedFontLst><p:embeddedFont><p:font typeface=\"One\"/><p:regular r:id=\"rId20\"/>"
        "<p:bold r:id=\"rId21\"/></p:embeddedFont><p:embeddedFont><p:font typeface=\"Two\"/>"
        "<p:regular r:id=\"rId22\"/><p:italic r:id=\"rId23\"/></p:embeddedFont></p:embeddedFontLst>"
        "</p:presentation>";
    const Elements lines = Reemit(presentation, nullptr, false, &list);
    EXPECT_EQ(Named(lines, "p:sldMasterId"),
              (Elements{"p:sldMasterId id=2147483648 r:id=rId1", "p:sldMasterId id=2147483650 r:id=rId2"}));
    EXPECT_EQ(Named(lines, "p:notesMasterId"), (Elements{"p:notesMasterId r:id=rId3"}));
    EXPECT_EQ(Named(lines, "p:sldId"), (Elements{"p:sldId id=256 r:id=rId7", "p:sldId id=257 r:id=rId8"}));
    EXPECT_EQ(Named(lines, "p:sldSz"), (Elements{"p:sldSz cx=9144000 cy=6858000"}));
    EXPECT_EQ(Named(lines, "p:font"), (Elements{"p:font typeface=One", "p:font typeface=Two"}));
    // Three font relationships for four references: the last is left out.
    EXPECT_EQ(Named(lines, "p:regular"), (Elements{"p:regular r:id=rId4", "p:regular r:id=rId6"}));
    EXPECT_EQ(Named(lines, "p:bold"), (Elements{"p:bold r:id=rId5"}));
    EXPECT_EQ(Named(lines, "p:italic"), Elements{});
}

// A notes slide: every shape stays, the body's text is the edited notes text.
TEST_F(SourceReaders, ANotesBodyTakesTheEditedNotes)
{
    CFrame* notes = SpecialFrame(page, CFrame::kSlideNotes, BRect(0, 0, 1440, 1440), {u"typed notes"}, att);
    notes->m_flags2 |= CFrame::kModifiedText;
    const std::string image =
        "<p:sp><p:nvSpPr><p:cNvPr id=\"2\" name=\"Image\"/><p:cNvSpPr/><p:nvPr><p:ph "
        "type=\"sldImg\"/></p:nvPr></p:nvSpPr><p:spPr/></p:sp>";
    const std::string body =
        "<p:sp><p:nvSpPr><p:cNvPr id=\"3\" name=\"Notes\"/><p:cNvSpPr/><p:nvPr><p:ph "
        "type=\"body\" idx=\"1\"/></p:nvPr></p:nvSpPr><p:spPr/><p:txBody><a:bodyPr/><a:p>"
        "<a:r><a:t>old notes</a:t></a:r></a:p></p:txBody></p:sp>";
    const std::string part = std::string("<p:notes ") + pptx_testing::kPresentationNamespaces +
                             "><p:cSld><p:spTree><p:nvGrpSpPr><p:cNvPr id=\"1\" name=\"\"/><p:cNvGrpSpPr/>"
                             "<p:nvPr/></p:nvGrpSpPr><p:grpSpPr/>" +
                             image + body + "</p:spTree></p:cSld></p:notes>";
    const Elements lines = Reemit(part, page, true);
    EXPECT_EQ(Named(lines, "p:ph"), (Elements{"p:ph idx=1 type=body", "p:ph type=sldImg"}));
    EXPECT_EQ(Named(lines, "a:t"), (Elements{"a:t 'typed notes'"}));
}

// Hostile parts: ids out of range or missing, targets without ids, build entries out of
// place, a timing of no group: a part or a refusal, no crash.
TEST_F(SourceReaders, HostilePartsGiveAPartOrARefusal)
{
    Frame(2);
    const std::string rows[] = {
        SlidePart("<p:sp><p:nvSpPr><p:cNvPr id=\"99999999999\"/></p:nvSpPr></p:sp><p:sp><p:nvSpPr><p:cNvPr/>"
                  "</p:nvSpPr></p:sp>" +
                  Box(2)),
        SlidePart(Box(2),
                  "<p:timing><p:tnLst><p:par><p:cTn><p:childTnLst><p:seq><p:cTn><p:childTnLst><p:par><p:cTn>"
                  "<p:childTnLst><p:spTgt/></p:childTnLst></p:cTn></p:par></p:childTnLst></p:cTn></p:seq>"
                  "</p:childTnLst></p:cTn></p:par></p:tnLst><p:bldP spid=\"2\"/></p:timing>"),
        SlidePart(Box(2), "<p:timing><p:bldLst><p:bldP/></p:bldLst><p:tnLst/></p:timing>"),
        "<p:sp " + std::string(pptx_testing::kPresentationNamespaces) +
            "><p:txBody><a:p><a:r><a:t>x</a:t></a:r>"
            "</a:p></p:txBody></p:sp>",
    };
    for (const std::string& row : rows) {
        const Elements lines = Reemit(row, page);
        EXPECT_FALSE(lines.empty()) << row;
    }
    // A reader with nowhere to write refuses the part.
    CPPTXLoader loader;
    tagCallbackParam param{nullptr, 0, 0};
    loader.setData(&param, nullptr, page);
    Parse(SlidePart(Box(2)), &param);
    EXPECT_TRUE(loader.failed());
}

}  // namespace source_readers_test
