// The PPTX writer's tables and pictures: a table frame as the graphic frame the DrawingML
// writer writes (read back by Python's xml.etree), its grid, spans, merges and borders; and
// the relationship items of pictures, their ids, de-duplication and targets.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "ebase/brect.h"
#include "ebase/tq_file.h"
#include "fixture_cache.h"
#include "porting/host_seams.h"
#include "scratch_folder.h"
#include "fonts/bdatastream.h"
#include "ooxml/dml_shape.h"
#include "ooxml/dml_writer.h"
#include "opc/xml_writer.h"
#include "pptx/pptx_writer.h"
#include "rt/mem_pool_seams.h"
#include "rt/engine_context.h"
#include "wordproc/char_set.h"
#include "wordproc/drawing/image_object.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/line.h"
#include "wordproc/tables/table.h"
#include "wordproc_fixture.h"
#include "written_elements.h"

namespace {

// One row of the table: the cells starting in it, by rectangle (twips).
using RowRects = std::vector<BRect>;

class SlideTables : public wordproc_testing::WordDoc {
protected:
    void TearDown() override
    {
        delete frame;
        frame = nullptr;
        WordDoc::TearDown();
    }

    // A table frame whose rows hold cells at the rectangles.
    void MakeTable(const std::vector<RowRects>& rows)
    {
        frame = new CFrame();
        frame->m_nType = CFrame::kTable;
        frame->m_pPage = doc->getEditingPage(1);
        auto* table = new CBTable();
        table->m_pFrame = frame;
        frame->m_pContent = table;
        BRect bounds(0, 0, 0, 0);
        for (const RowRects& rects : rows) {
            auto* row = new CCellList(table, static_cast<int>(rects.size()));
            table->addCellList(row);
            size_t c = 0;
            for (CBCell* cell = row->getFirstCell(); cell != nullptr; cell = cell->m_pNext, ++c) {
                ASSERT_NE(cell->createFrame(doc, frame->m_pPage, &rects[c], nullptr), nullptr);
                bounds.right = std::max(bounds.right, rects[c].right);
                bounds.bottom = std::max(bounds.bottom, rects[c].bottom);
            }
        }
        frame->m_rcFrame = bounds;
    }

    CBCell* Cell(int row, int column) const
    {
        CCellList* list = static_cast<CBTable*>(frame->m_pContent)->getFirstCellList();
        for (int r = 0; r < row; ++r) {
            list = list->getNext();
        }
        CBCell* cell = list->getFirstCell();
        for (int c = 0; c < column; ++c) {
            cell = cell->m_pNext;
        }
        return cell;
    }

    // The text at the start of the cell's first line.
    void PutText(CBCell* cell, const std::u16string& text)
    {
        CLine* line = cell->m_pFrame->getFirstLine();
        ASSERT_NE(line, nullptr);
        const uint16_t att = Att(u"Arial", 240);
        int at = 0;
        for (char16_t c : text) {
            line->charSets()->InsertAt(at++, CCharSet(static_cast<uint16_t>(c), att, CCharSet::kText, 0));
        }
    }

    // The graphic frame as the DrawingML writer writes it under a shape tree.
    std::string WrittenTree()
    {
        CPptxWriter pptx(*doc);
        std::unique_ptr<CTqDMLGraphicFrame> graphicFrame = pptx.convertZad2DMLGraphicFrame(frame);
        EXPECT_NE(graphicFrame, nullptr);
        if (graphicFrame == nullptr) {
            return "";
        }
        BDataStream stream;
        CTqXmlWriter writer;
        writer.setDataStream(&stream);
        CTqXmlElement* root = writer.createElement("p:spTree", 1, 0);
        root->addAttributeNode("xmlns:a", "http://schemas.openxmlformats.org/drawingml/2006/main");
        root->addAttributeNode("xmlns:p", "http://schemas.openxmlformats.org/presentationml/2006/main");
        CTqDMLWriter dml;
        dml.documentKind = CTqDMLWriter::kPresentation;
        dml.setXmlWriter(&writer);
        EXPECT_EQ(dml.convertGraphicFrame(root, graphicFrame.get()), 1);
        writer.saveXmlData();
        const BCharArray& held = stream.memory()->buffer();
        return std::string(held.data(), static_cast<size_t>(held.size()));
    }

    // The graphic frame alone, for a slide's shape tree.
    std::string WrittenShapes()
    {
        const std::string tree = WrittenTree();
        const size_t open = tree.find('>', tree.find("<p:spTree")) + 1;
        return tree.substr(open, tree.rfind("</p:spTree>") - open);
    }

    // The graphic frame as written, one element a line.
    std::vector<std::string> Written()
    {
        const std::string tree = WrittenTree();
        const std::string path = std::string(getenv("TMPDIR") != nullptr ? getenv("TMPDIR") : "/tmp") + "/table-" +
                                 std::to_string(getpid()) + ".xml";
        FILE* file = fopen(path.c_str(), "wb");
        EXPECT_NE(file, nullptr);
        if (file == nullptr) {
            return {};
        }
        fwrite(tree.data(), 1, tree.size(), file);
        fclose(file);
        std::vector<std::string> lines = pptx_testing::ElementLines(path);
        unlink(path.c_str());
        return lines;
    }

    static std::vector<std::string> Named(const std::vector<std::string>& lines, const std::string& name)
    {
        return pptx_testing::LinesNamed(lines, name);
    }

    CFrame* frame = nullptr;
};

TEST_F(SlideTables, TwoByTwoEqualCells)
{
    MakeTable({{BRect(0, 0, 1440, 720), BRect(1440, 0, 2880, 720)},
               {BRect(0, 720, 1440, 1440), BRect(1440, 720, 2880, 1440)}});
    PutText(Cell(0, 0), u"A");
    const std::vector<std::string> lines = Written();
    EXPECT_EQ(Named(lines, "p:cNvPr"), std::vector<std::string>{"p:cNvPr id=4 name=\xED\x91\x9C 3"});
    EXPECT_EQ(Named(lines, "a:graphicFrameLocks"), std::vector<std::string>{"a:graphicFrameLocks noGrp=1"});
    EXPECT_EQ(Named(lines, "a:graphicData"),
              std::vector<std::string>{"a:graphicData uri=http://schemas.openxmlformats.org/drawingml/2006/table"});
    EXPECT_EQ(Named(lines, "a:tblPr"), std::vector<std::string>{"a:tblPr"});
    EXPECT_EQ(Named(lines, "a:gridCol"), (std::vector<std::string>{"a:gridCol w=914400", "a:gridCol w=914400"}));
    EXPECT_EQ(Named(lines, "a:tr"), (std::vector<std::string>{"a:tr h=457200", "a:tr h=457200"}));
    EXPECT_EQ(Named(lines, "a:tc"), std::vector<std::string>(4, "a:tc"));
    EXPECT_EQ(Named(lines, "a:t"), std::vector<std::string>{"a:t"});
    // The cell's run as the text writer puts it: English with Korean, size in whole points.
    const std::vector<std::string> run = Named(lines, "a:rPr");
    ASSERT_EQ(run.size(), 1u);
    for (const char* field : {"lang=en-US", "altLang=ko-KR", "sz=1200", "dirty=0"}) {
        EXPECT_NE(run[0].find(field), std::string::npos) << field << " in " << run[0];
    }
    const std::vector<std::string> ends = Named(lines, "a:endParaRPr");
    ASSERT_FALSE(ends.empty());
    EXPECT_NE(ends[0].find("lang=ko-KR"), std::string::npos) << ends[0];
    EXPECT_NE(ends[0].find("altLang=en-US"), std::string::npos) << ends[0];
    EXPECT_EQ(Named(lines, "a:tcPr").size(), 4u);
    EXPECT_EQ(Named(lines, "a:off"), std::vector<std::string>{"a:off x=0 y=0"});
    EXPECT_EQ(Named(lines, "a:ext"), std::vector<std::string>{"a:ext cx=1828800 cy=914400"});
}

TEST_F(SlideTables, ACellAcrossTwoColumnsIsFollowedByAMergedCell)
{
    MakeTable({{BRect(0, 0, 2880, 720)}, {BRect(0, 720, 1440, 1440), BRect(1440, 720, 2880, 1440)}});
    const std::vector<std::string> lines = Written();
    EXPECT_EQ(Named(lines, "a:gridCol").size(), 2u);
    EXPECT_EQ(Named(lines, "a:tc"), (std::vector<std::string>{"a:tc gridSpan=2", "a:tc hMerge=1", "a:tc", "a:tc"}));
    // The merged cell holds an empty body of one paragraph, and no properties.
    EXPECT_EQ(Named(lines, "a:txBody").size(), 4u);
    EXPECT_EQ(Named(lines, "a:tcPr").size(), 3u);
}

TEST_F(SlideTables, ACellDownTwoRowsIsCoveredInTheNextRow)
{
    MakeTable({{BRect(0, 0, 1440, 1440), BRect(1440, 0, 2880, 720)}, {BRect(1440, 720, 2880, 1440)}});
    const std::vector<std::string> lines = Written();
    EXPECT_EQ(Named(lines, "a:tr"), (std::vector<std::string>{"a:tr h=457200", "a:tr h=457200"}));
    EXPECT_EQ(Named(lines, "a:tc"), (std::vector<std::string>{"a:tc rowSpan=2", "a:tc", "a:tc vMerge=1", "a:tc"}));
}

TEST_F(SlideTables, ATableWithoutRowsStillWritesItsTable)
{
    MakeTable({});
    const std::vector<std::string> lines = Written();
    EXPECT_EQ(Named(lines, "a:tbl").size(), 1u);
    EXPECT_EQ(Named(lines, "a:tblPr").size(), 1u);
    EXPECT_EQ(Named(lines, "a:tblGrid").size(), 1u);
    EXPECT_TRUE(Named(lines, "a:tr").empty());
}

// Edges of an opened file past what 32 bits of EMU hold are held at its ends, as a shape's
// are, rather than overflow into another place and size.
TEST_F(SlideTables, EdgesPastThirtyTwoBitsOfEmuAreHeldAtTheirEnds)
{
    constexpr int32_t kFar = 4000000;  // twips; times 635 is past 32 bits
    MakeTable({{BRect(-kFar, 0, kFar, 720)}});
    frame->m_rcFrame = BRect(-kFar, -kFar, kFar, kFar);
    const std::vector<std::string> lines = Written();
    EXPECT_EQ(Named(lines, "a:off"), std::vector<std::string>{"a:off x=-2147483648 y=-2147483648"});
    EXPECT_EQ(Named(lines, "a:ext"), std::vector<std::string>{"a:ext cx=2147483647 cy=2147483647"});
    EXPECT_EQ(Named(lines, "a:gridCol"), std::vector<std::string>{"a:gridCol w=2147483647"});
}

TEST_F(SlideTables, BordersOfTheStylesWidthAreLeftOut)
{
    MakeTable({{BRect(0, 0, 1440, 720)}});
    CBCell* cell = Cell(0, 0);
    for (CCellLine& line : cell->m_pen.lines) {
        line.width = 20;
    }
    cell->m_pen.lines[CCellPen::kLeft].width = 15;
    cell->m_pen.lines[CCellPen::kLeft].color = 0x000000FF;
    cell->m_pen.lines[CCellPen::kBottom].width = 30;
    const std::vector<std::string> lines = Written();
    const std::vector<std::string> left = Named(lines, "a:lnL");
    ASSERT_EQ(left.size(), 1u);
    EXPECT_NE(left[0].find("w=9525"), std::string::npos) << left[0];
    EXPECT_TRUE(Named(lines, "a:lnR").empty());
    EXPECT_TRUE(Named(lines, "a:lnT").empty());
    const std::vector<std::string> bottom = Named(lines, "a:lnB");
    ASSERT_EQ(bottom.size(), 1u);
    EXPECT_NE(bottom[0].find("w=19050"), std::string::npos) << bottom[0];
    // The left border's own colour follows it.
    const auto at = std::find(lines.begin(), lines.end(), left[0]);
    ASSERT_LT(at + 2, lines.end());
    EXPECT_EQ(*(at + 2), "a:srgbClr val=FF0000");
}

TEST_F(SlideTables, DiagonalsByTheirKind)
{
    const struct {
        uint32_t mask;
        int32_t downWidth;
        int32_t upWidth;
        size_t down;
        size_t up;
    } rows[] = {{1, 15, 15, 1, 0}, {2, 15, 15, 0, 1}, {3, 15, 15, 1, 1}, {3, 20, 15, 0, 0}, {1, 20, 15, 0, 0}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.mask);
        delete frame;
        MakeTable({{BRect(0, 0, 1440, 720)}});
        CCrossLine cross;
        cross.mask = row.mask;
        cross.downLine.width = row.downWidth;
        cross.upLine.width = row.upWidth;
        ASSERT_EQ(Cell(0, 0)->setCrossLine(cross), 1);
        const std::vector<std::string> lines = Written();
        EXPECT_EQ(Named(lines, "a:lnTlToBr").size(), row.down);
        EXPECT_EQ(Named(lines, "a:lnBlToTr").size(), row.up);
    }
}

// The words of a text, white space runs as one.
std::string Normalised(const std::string& text)
{
    std::string out;
    std::istringstream words(text);
    for (std::string word; words >> word;) {
        out += (out.empty() ? "" : " ") + word;
    }
    return out;
}

TEST_F(SlideTables, LibreOfficeReadsTheWrittenTables)
{
    MakeTable({{BRect(1440, 1440, 4320, 2160), BRect(4320, 1440, 7200, 2160)},
               {BRect(1440, 2160, 4320, 2880), BRect(4320, 2160, 7200, 2880)}});
    PutText(Cell(0, 0), u"north");
    PutText(Cell(0, 1), u"east");
    PutText(Cell(1, 0), u"south");
    PutText(Cell(1, 1), u"west");
    const std::string plain = WrittenShapes();
    delete frame;
    MakeTable({{BRect(1440, 1440, 7200, 2160)}, {BRect(1440, 2160, 4320, 2880), BRect(4320, 2160, 7200, 2880)}});
    PutText(Cell(0, 0), u"across");
    PutText(Cell(1, 0), u"left");
    PutText(Cell(1, 1), u"right");
    const std::string spanned = WrittenShapes();
    const std::string folder = base_testing::MadeFixtureFolder(PPTX_TESTS_DIR "/written_slides_judge.py",
                                                               PPTX_FIXTURE_CACHE, {plain, spanned});
    const auto page = [&](int n) {
        std::ifstream in(folder + "/written.page-" + std::to_string(n) + ".txt");
        return Normalised(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
    };
    EXPECT_EQ(page(1), "north east south west");
    // The merged cell's text is said once, over both columns.
    EXPECT_EQ(page(2), "across left right");
}

class SlidePictures : public wordproc_testing::WordDoc {
protected:
    void SetUp() override
    {
        WordDoc::SetUp();
        porting::SetTempPath(scratch.path().c_str());
    }
    void TearDown() override
    {
        frames.clear();
        porting::SetTempPath(nullptr);
        WordDoc::TearDown();
    }

    static CPptxPicture Picture(const char* path, uint8_t firstByte)
    {
        CPptxPicture picture;
        picture.filePath = path;
        picture.kind = _SlideRelsItem::kPng;
        picture.byteSize = 1000;
        picture.digest[0] = firstByte;
        return picture;
    }

    // A picture frame on the page whose picture, in the document's table, is a PNG of the
    // size.
    CFrame* PictureFrame(int width, const char* format = "PNG", int type = 3)
    {
        auto frame = std::make_unique<CImageObject>();
        frame->m_pPage = doc->getEditingPage(1);
        frame->m_nType = CFrame::kRect;
        frame->m_flags[1] |= CImageObject::kPictureFrameBit;
        frame->m_rcFrame = BRect(0, 0, 24 * 15, 18 * 15);
        const std::string hex = wordproc_testing::RunPython(
            "import io\nfrom PIL import Image\nout = io.BytesIO()\nImage.new('RGB', (" + std::to_string(width) +
            ", 3), (10, 20, 30)).save(out, '" + std::string(format) + "')\nprint(out.getvalue().hex())\n");
        std::vector<uint8_t> bytes;
        for (size_t i = 0; i + 1 < hex.size() && hex[i] != '\n'; i += 2) {
            bytes.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
        }
        BArray<uint8_t> stored;
        EXPECT_NE(stored.store(bytes.data(), static_cast<uint32_t>(bytes.size())), 0);
        EXPECT_EQ(frame->replaceImageBytes(stored, type, doc->imageArray), 1);
        frames.push_back(std::move(frame));
        return frames.back().get();
    }

    base_testing::ScratchFolder scratch;
    std::vector<std::unique_ptr<CImageObject>> frames;
};

TEST_F(SlidePictures, TheSamePictureIsListedOnceAndRelatedEachTime)
{
    CPptxWriter pptx(*doc);
    const std::unique_ptr<CTqDMLPicture> first = pptx.convertZad2DMLDrawing(PictureFrame(4));
    const std::unique_ptr<CTqDMLPicture> again = pptx.convertZad2DMLDrawing(PictureFrame(4));
    const std::unique_ptr<CTqDMLPicture> other = pptx.convertZad2DMLDrawing(PictureFrame(5));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(first->fill, nullptr);
    ASSERT_NE(again->fill, nullptr);
    ASSERT_NE(other->fill, nullptr);
    // Relationships of a slide without notes count on from its layout's.
    EXPECT_EQ(first->fill->blipId, "rId2");
    EXPECT_EQ(again->fill->blipId, "rId3");
    EXPECT_EQ(other->fill->blipId, "rId4");
    EXPECT_EQ(first->fill->compressionState, "print");
    EXPECT_EQ(first->fill->fillRect, 1);
    const CTqDMLNonVisualDrawPro& drawn = *first->nonVisualPicturePro->drawPro;
    EXPECT_EQ(drawn.id, 9);
    EXPECT_EQ(drawn.name, "Picture 8");
    EXPECT_EQ(again->nonVisualPicturePro->drawPro->description, drawn.description);
    EXPECT_NE(other->nonVisualPicturePro->drawPro->description, drawn.description);
    EXPECT_EQ(first->nonVisualPicturePro->pictureDrawPro->pictureLock->noChangeAspect, 1);
    ASSERT_NE(first->shapePro, nullptr);
    EXPECT_EQ(first->shapePro->presetGeometry->presetName, "rect");
    EXPECT_EQ(first->shapePro->extents.x, 24 * 15 * 635);
    // The picture listed once is the one file kept for the media part; the repeated one's
    // own file went with its record.
    const std::string kept = scratch.path() + "/" + std::string(drawn.description.latin1());
    EXPECT_EQ(wordproc_testing::RunPython("import glob\nprint(len(glob.glob('" + scratch.path() + "/*.png')))\n"),
              "2\n");
    EXPECT_NE(TqFileExist(kept.c_str()), 0) << kept;
}

TEST_F(SlidePictures, AFrameWithoutAPictureKeepsItsElement)
{
    CPptxWriter pptx(*doc);
    CImageObject empty;
    empty.m_nType = CFrame::kRect;
    const std::unique_ptr<CTqDMLPicture> picture = pptx.convertZad2DMLDrawing(&empty);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->fill, nullptr);
    EXPECT_EQ(picture->shapePro, nullptr);
    EXPECT_TRUE(picture->nonVisualPicturePro->drawPro->name.isEmpty());
}

// A picture whose media file cannot be written (a full disk, a refused request) fails the
// save rather than leave the saved file an empty picture element, or a shape or background
// without its picture fill, reported as done; a frame without a picture still fills nothing.
TEST_F(SlidePictures, APictureWhoseFileCannotBeWrittenFailsItsFrame)
{
    CPptxWriter pptx(*doc);
    CFrame* frame = PictureFrame(4);
    porting::SetTempPath((scratch.path() + "/missing").c_str());
    const std::unique_ptr<CTqDMLPicture> picture = pptx.convertZad2DMLDrawing(frame);
    EXPECT_EQ(picture, nullptr) << "the picture was dropped from the saved file";
    CTqDMLFill fill;
    EXPECT_EQ(pptx.setPictureFill(frame, fill), 0) << "the picture fill was dropped from the saved file";
    EXPECT_EQ(fill.picture, 0);
    CImageObject empty;
    empty.m_nType = CFrame::kRect;
    EXPECT_EQ(pptx.setPictureFill(&empty, fill), 1);
    EXPECT_EQ(fill.picture, 0);
}

// A picture converted for the package (a bitmap becomes a PNG) whose copy, decoding or
// encoding meets a heap request left unmet fails its frame, or the refusal ends the save:
// it is never left out of a save that reports success. Each request refused in turn, for a
// small picture and for one whose requests are large (which answer null, ending nothing).
TEST_F(SlidePictures, APictureShortOfMemoryWhileConvertedFailsItsFrame)
{
    for (const int width : {4, 3000}) {
        SCOPED_TRACE(width);
        CFrame* frame = PictureFrame(width, "BMP", 4);
        long requests = 0;
        {
            CPptxWriter pptx(*doc);
            const long before = rt::HeapPoolRequests();
            ASSERT_NE(pptx.MakeSlideIMGRelItem(frame, 0), nullptr);
            requests = rt::HeapPoolRequests() - before;
        }
        for (long n = 1; n <= requests; ++n) {
            CPptxWriter pptx(*doc);
            Tqcontext.fatalErrorPending = 0;
            rt::RefuseHeapPoolRequest(n);
            bool writeFailed = false;
            const _SlideRelsItem* item = pptx.MakeSlideIMGRelItem(frame, 0, &writeFailed);
            rt::RefuseHeapPoolRequest(0);
            EXPECT_TRUE(item != nullptr || writeFailed || Tqcontext.fatalErrorPending != 0)
                << "request " << n << " of " << requests << ": the picture was dropped";
            Tqcontext.fatalErrorPending = 0;
        }
    }
}

TEST_F(SlidePictures, ALongFileNameIsTheWholeTarget)
{
    CPptxWriter pptx(*doc);
    const std::string name = "a-picture-name-far-longer-than-nineteen-bytes.png";
    const _SlideRelsItem* item = pptx.addImageData(Picture(("/tmp/work/" + name).c_str(), 1), _SlideRelsItem{});
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->target, name);
    EXPECT_EQ(item->imageKind, _SlideRelsItem::kPng);
}

TEST_F(SlidePictures, TheSamePictureIsFoundByItsContent)
{
    CPptxWriter pptx(*doc);
    ASSERT_NE(pptx.addImageData(Picture("/tmp/fImage1.png", 1), _SlideRelsItem{}), nullptr);
    EXPECT_EQ(pptx.isDuplicateImage(Picture("/tmp/fImage7.png", 1), nullptr), 0);
    EXPECT_EQ(pptx.isDuplicateImage(Picture("/tmp/fImage1.png", 2), nullptr), -1);
    CPptxPicture other = Picture("/tmp/fImage1.png", 1);
    other.kind = _SlideRelsItem::kJpeg;
    EXPECT_EQ(pptx.isDuplicateImage(other, nullptr), -1);
    EXPECT_EQ(pptx.searchSameImgRelItem(0), 0);
    EXPECT_EQ(pptx.searchSameImgRelItem(1), -1);
}

TEST_F(SlidePictures, APresentationsPicturesAreTheSameByTheirFile)
{
    doc->docType = 20;
    CPptxWriter pptx(*doc);
    ASSERT_NE(pptx.addImageData(Picture("/tmp/media/image1.png", 1), _SlideRelsItem{}), nullptr);
    EXPECT_EQ(pptx.isDuplicateImage(Picture("/tmp/media/image1.png", 9), nullptr), 0);
    EXPECT_EQ(pptx.isDuplicateImage(Picture("/tmp/media/image2.png", 1), nullptr), -1);
}

// Two different pictures whose files share a name (a presentation's own media and a picture
// the user added from a folder of their own) keep apart: each relationship reaches its own
// media part, never the other picture's.
TEST_F(SlidePictures, PicturesOfOneFileNameInTwoFoldersKeepTheirOwnParts)
{
    doc->docType = 20;
    CPptxWriter pptx(*doc);
    const _SlideRelsItem* first = pptx.addImageData(Picture("/tmp/media/image1.png", 1), _SlideRelsItem{});
    ASSERT_NE(first, nullptr);
    const std::string firstTarget = first->target;
    const _SlideRelsItem* second = pptx.addImageData(Picture("/tmp/photos/image1.png", 2), _SlideRelsItem{});
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second->target, firstTarget);
    EXPECT_EQ(pptx.searchSameImgRelItem(1), 1) << "the second picture's own relationship";

    // A file whose own name is the one a later picture would be given takes none of its part,
    // nor does a name that differs in case only (part names do not).
    CPptxWriter other(*doc);
    std::set<std::string> targets;
    for (const char* path :
         {"/tmp/a/image1.png", "/tmp/b/3-image1.png", "/tmp/c/image1.png", "/tmp/d/image1.png", "/tmp/e/IMAGE1.png"}) {
        const _SlideRelsItem* item = other.addImageData(Picture(path, 1), _SlideRelsItem{});
        ASSERT_NE(item, nullptr);
        std::string folded = item->target;
        std::transform(folded.begin(), folded.end(), folded.begin(), [](unsigned char c) { return std::tolower(c); });
        EXPECT_TRUE(targets.insert(folded).second) << path << " took " << item->target;
    }
}

TEST_F(SlidePictures, RelationshipsOfASlideCountOnFromTheLayouts)
{
    CPptxWriter pptx(*doc);
    CFrame picture;
    picture.m_nPageNum = 3;
    EXPECT_EQ(pptx.caculateSldRelItemId(&picture), 1);
    _SlideRelsItem item;
    item.pageNumber = 3;
    pptx.addImageData(Picture("/tmp/fImage1.png", 1), item);
    EXPECT_EQ(pptx.caculateSldRelItemId(&picture), 2);
    picture.m_nPageNum = 4;
    EXPECT_EQ(pptx.caculateSldRelItemId(&picture), 1);
}

}  // namespace
