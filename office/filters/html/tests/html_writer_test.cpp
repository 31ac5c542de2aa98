// Documents saved as HTML: the web archive judged by Python's email package and PIL, its root
// opened by LibreOffice Writer, read back by our reader to the same text and runs; the
// clipboard's fragment read by html.parser; saves that fail at any step, and two documents
// saved at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ebase/tq_text.h"
#include "docx/docx_reader.h"
#include "html/html_object.h"
#include "html/html_output_stream.h"
#include "html/html_page.h"
#include "html/html_reader.h"
#include "html/html_writer.h"
#include "archive_judge.h"
#include "judge.h"
#include "mime/mime_enc.h"
#include "mime/own_folder.h"
#include "porting/host_seams.h"
#include "rt/engine_context.h"
#include "rt/mem_pool.h"
#include "scratch_folder.h"
#include "text_import_fixture.h"
#include "painter/document_globals.h"
#include "painter/painter.h"
#include "painter/screen_buffers.h"
#include "wordproc/caret.h"
#include "wordproc/char_set.h"
#include "wordproc/cmd_engine.h"
#include "wordproc/doc_images.h"
#include "wordproc/drawing/ext_html_obj.h"
#include "wordproc/drawing/image_object.h"
#include "wordproc/drawing/shape.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/fennik_image.h"
#include "wordproc/line.h"
#include "wordproc/text_att.h"

namespace fs = std::filesystem;

namespace html_writer_testing {
namespace {

using wordproc_testing::Paragraphs;

std::string RunArchiveJudge(const std::string& arguments)
{
    return archive_judge::Run("mht_written_judge.py", arguments);
}

using archive_judge::ReadFile;

// Each frame anchored in the body: its type, form kind, size, shape, element and text.
std::vector<std::string> FrameTexts(FennikDoc* doc)
{
    std::vector<std::string> out;
    for (CLine* line = doc->getFirstLine(); line != nullptr; line = line->getNext()) {
        for (int i = 0; i < line->getCharNum(); ++i) {
            if (const CCharSet* c = line->getCharSet(i); c->isAnchorLink()) {
                CFrame* frame = c->getFrame(doc);
                std::string text = std::to_string(frame->m_rcFrame.right - frame->m_rcFrame.left) + "x" +
                                   std::to_string(frame->m_rcFrame.bottom - frame->m_rcFrame.top) + ":";
                if (const auto* shape = dynamic_cast<const CShape*>(frame->getTemplate())) {
                    text += "shape " + std::to_string(shape->shapeType) + ":";
                }
                if (const CExtHTMLObj* element = frame->getHtmlObj()) {
                    text += std::string(element->m_pTagName) + " " + std::to_string(element->m_nAttrCount);
                }
                for (uint32_t k = 0; k < frame->m_strText.length(); ++k) {
                    text += static_cast<char>(frame->m_strText.at(k).unicode);
                }
                // A box's own lines: a division's text.
                for (CLine* inner = frame->getFirstLine(); inner != nullptr; inner = inner->getNext()) {
                    for (int k = 0; k < inner->getCharNum(); ++k) {
                        text += static_cast<char>(inner->getCharSet(k)->code);
                    }
                }
                out.push_back(std::to_string(frame->m_nType) + "/" + std::to_string(frame->m_nFormKind) + "/" + text);
            }
        }
    }
    return out;
}

const char kPage[] =
    "<html><body>"
    "<p>Plain words, <b>bold</b>, <i>italic</i>, <u>under</u> and <s>struck</s>.</p>"
    "<p><font color=\"#3366cc\">coloured</font> and <span style=\"font-size:18pt\">large</span> "
    "and <span style=\"font-size:10.5pt\">small</span></p>"
    "<p>Caf\xc3\xa9 \xed\x95\x9c\xea\xb8\x80 &lt;tag&gt; &amp; \"quoted\"</p>"
    "<p>A <a href=\"http://www.example.test/x\">link</a> goes on.</p>"
    "<p>line one<br>line two</p>"
    "<p></p>"
    "<p>last  two spaces</p>"
    "</body></html>";

// Each text character of the body with the run it stands in.
std::vector<std::string> Runs(FennikDoc* doc)
{
    std::vector<std::string> out;
    for (CLine* line = doc->getFirstLine(); line != nullptr; line = line->getNext()) {
        for (int i = 0; i < line->getCharNum(); ++i) {
            const CCharSet* c = line->getCharSet(i);
            if (!c->isTextLink() || c->code == 10 || c->code == 32 || c->code == 160) {
                continue;
            }
            const CTextAtt* att = doc->textAttArray.getAttr(c->attrId);
            char row[96];
            snprintf(row, sizeof row, "%04x s%u b%d i%d u%d k%d c%06x", c->code, att->engSize,
                     (att->styleBits & CTextAtt::kBold) != 0, (att->styleBits & CTextAtt::kItalic) != 0,
                     (att->styleBits & CTextAtt::kUnderline) != 0, (att->styleBits & CTextAtt::kStrikeout) != 0,
                     att->textColor & 0xFFFFFF);
            out.push_back(row);
        }
    }
    return out;
}

class HtmlWriterTest : public wordproc_testing::RegisteredReader<FennikDoc::kReadHtml, RegisterHtmlReader> {
protected:
    void SetUp() override
    {
        RegisteredReader::SetUp();
        temp = folder.path() + "/tmp";
        fs::create_directories(temp);
        porting::SetTempPath(temp.c_str());
        RegisterHtmlWriter();
    }
    void TearDown() override
    {
        FennikDoc::registerWriter(FennikDoc::kSaveHtml, nullptr);
        porting::SetTempPath(nullptr);
        RegisteredReader::TearDown();
    }
    int Open(const std::string& bytes, const std::string& name = "page.html")
    {
        return OpenThroughDispatch(folder.Write(name, bytes));
    }
    int Save(const std::string& target) { return doc->doExportHtml(BString(target.c_str())); }
    // The page of a save's archive (empty, the test failed, when there is none); the save is
    // to run within the engine's memory, never stopping it.
    std::string SavedPage(const std::string& target)
    {
        Tqcontext.fatalErrorPending = 0;
        if (Save(target) != 1) {
            ADD_FAILURE() << "not saved";
            return {};
        }
        EXPECT_EQ(Tqcontext.fatalErrorPending, 0) << "the save ran out of the engine's memory";
        const auto rows = archive_judge::Written(target);
        if (rows.size() != 4u) {
            ADD_FAILURE() << rows.size() << " rows in the archive";
            return {};
        }
        return archive_judge::FromHex(rows[3][4]);
    }
    // A picture of Pillow's at the caret, in the line.
    CImageObject* PlacePicture(const std::string& name, int width, int height)
    {
        const std::string file = folder.path() + "/" + name;
        RunArchiveJudge("picture " + file + " " + std::to_string(width) + " " + std::to_string(height));
        const std::string bytes = ReadFile(file);
        BArray<uint8_t> array;
        EXPECT_NE(array.store(bytes.data(), static_cast<uint32_t>(bytes.size())), 0);
        auto* picture = new CFennikImage;
        picture->SetImage(array);
        auto* frame = new CImageObject;
        frame->m_pPage = doc->getEditingPage(1);
        frame->m_rcFrame = BRect(0, 0, width * 15, height * 15);
        frame->m_nRawID = static_cast<uint16_t>(doc->imageArray.AddImageObject(picture, 3, 1));
        frame->SetPath(BString(file.c_str()));
        const BRect rect(0, 0, width * 15, height * 15);
        EXPECT_EQ(doc->cmdEngine.placeImage(frame, &rect, nullptr, nullptr, 1, -1, 1), 1);
        return frame;
    }
    // The archive's root page, its "cid:" references turned into its parts' file names, as
    // LibreOffice Writer reads it: its text.
    std::string OfficeText(const std::string& archive)
    {
        const std::string office = folder.path() + "/office";
        fs::create_directories(office);
        RunArchiveJudge("root " + archive + " " + office);
        return html_judge::FromHex(html_judge::Run("office-text " + office + " " + office + "/root.html"));
    }
    // The members of the document's groups, in order.
    std::vector<CFrame*> GroupMembers() const
    {
        std::vector<CFrame*> out;
        for (CFrame* f = doc->frameList.getFirst(); f != nullptr; f = doc->frameList.getNext(f)) {
            const CFrameList* list = f->getChildList();
            for (CFrame* m = list != nullptr ? list->getFirst() : nullptr; m != nullptr; m = list->getNext(m)) {
                out.push_back(m);
            }
        }
        return out;
    }
    // Files under the save's temporary folder (nothing is left there after a save).
    std::set<std::string> Leftovers() const
    {
        std::set<std::string> names;
        for (const auto& entry : fs::recursive_directory_iterator(temp)) {
            names.insert(entry.path().string());
        }
        return names;
    }

    base_testing::ScratchFolder folder;
    std::string temp;
};

// The page opened, saved as an archive email reads as the writer's structure, and read back
// by our reader to the same paragraphs and runs.
TEST_F(HtmlWriterTest, ASavedPageReadsBackToTheSameTextAndRuns)
{
    ASSERT_EQ(Open(kPage), 1);
    const std::vector<std::string> paragraphs = Paragraphs(doc);
    const std::vector<std::string> runs = Runs(doc);
    ASSERT_FALSE(runs.empty());
    const std::string target = folder.path() + "/saved.mht";
    ASSERT_EQ(Save(target), 1);
    EXPECT_TRUE(Leftovers().empty()) << "the save's folder is removed after it";
    EXPECT_EQ(g_FennikThreadAtom.progressDone, g_FennikThreadAtom.progressTotal) << "a save done shows done";

    const auto rows = archive_judge::Written(target);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0], (std::vector<std::string>{"top", "multipart/alternative", "2"}));
    EXPECT_EQ(rows[1][1], "1") << "a line not ended by CR LF";
    EXPECT_LE(std::stoi(rows[1][2]), 76);
    EXPECT_EQ(rows[3][1], "text/html");

    Renew();
    ASSERT_EQ(OpenThroughDispatch(target), 1);
    EXPECT_EQ(Paragraphs(doc), paragraphs);
    const std::vector<std::string> read = Runs(doc);
    ASSERT_EQ(read.size(), runs.size());
    for (size_t i = 0; i < runs.size(); ++i) {
        EXPECT_EQ(read[i], runs[i]) << "character " << i;
    }
}

// A page of many runs is saved whole and within the engine's memory: each text written once
// doubled the page's buffer, and past a few dozen the engine's memory was gone, which stops
// the engine on its long-process fiber.
TEST_F(HtmlWriterTest, APageOfManyRunsIsSavedWhole)
{
    std::string page = "<html><body>";
    for (int i = 0; i < 64; ++i) {
        page += "<p>paragraph <b>" + std::to_string(i) + "</b> <i>of</i> <u>many</u></p>";
    }
    ASSERT_EQ(Open(page + "</body></html>"), 1);
    const std::vector<std::string> paragraphs = Paragraphs(doc);
    ASSERT_EQ(paragraphs.size(), 64u);
    const std::vector<std::string> runs = Runs(doc);
    const std::string target = folder.path() + "/many.mht";
    const std::string html = SavedPage(target);
    ASSERT_FALSE(html.empty());
    size_t tags = 0;
    for (size_t at = html.find("<p"); at != std::string::npos; at = html.find("<p", at + 1)) {
        ++tags;
    }
    EXPECT_EQ(tags, 64u) << "every paragraph's tag written";
    EXPECT_NE(html.find("</html>"), std::string::npos) << "the page written to its end";
    Renew();
    ASSERT_EQ(OpenThroughDispatch(target), 1);
    EXPECT_EQ(Paragraphs(doc), paragraphs);
    EXPECT_EQ(Runs(doc), runs);
}

// The bar a save shows rises to each step's share from 1, whatever the work before it left,
// and never falls: adding each step's share to the last overshot and was clamped.
TEST(HtmlSaveProgress, RisesToEachStepAndNeverFalls)
{
    g_FennikThreadAtom.progressTotal = 57;
    g_FennikThreadAtom.progressDone = 57;
    html_save_progress::Start();
    EXPECT_EQ(g_FennikThreadAtom.progressTotal, 100);
    EXPECT_EQ(g_FennikThreadAtom.progressDone, 1);
    const struct {
        int percent, shown;
    } steps[] = {{20, 20}, {40, 40}, {60, 60}, {60, 60}, {30, 60}, {100, 100}, {250, 100}};
    for (const auto& step : steps) {
        html_save_progress::RaiseTo(step.percent);
        EXPECT_EQ(g_FennikThreadAtom.progressDone, step.shown) << step.percent << "%";
    }
}

// A tab and an empty paragraph are written as blanks that show them (a tab as wide as its
// blanks, an empty paragraph one blank high) and read back as themselves, not as blanks.
TEST_F(HtmlWriterTest, TabsAndEmptyParagraphsReadBackAsThemselves)
{
    ASSERT_EQ(Open("<html><body><p>first</p></body></html>"), 1);
    ASSERT_NE(doc->cmdEngine.caret.settleAt(doc, doc->getFirstLine(), 5), 0);
    const std::u16string typed = u"\tafter a tab\n\nafter an empty one\t";
    doc->cmdEngine.doInsertCWSTR(reinterpret_cast<const uint16_t*>(typed.data()), static_cast<int>(typed.size()), 0, 1,
                                 0);
    const std::vector<std::string> paragraphs = Paragraphs(doc);
    ASSERT_EQ(paragraphs, (std::vector<std::string>{"first\tafter a tab", "", "after an empty one\t"}));
    const std::string target = folder.path() + "/tabs.mht";
    const std::string html = SavedPage(target);
    ASSERT_FALSE(html.empty());
    EXPECT_NE(html.find("q:tab=\"1\">&nbsp;"), std::string::npos) << "a tab shows as blanks";
    EXPECT_NE(html.find("\">&nbsp;</"), std::string::npos) << "an empty paragraph holds a blank";
    Renew();
    ASSERT_EQ(OpenThroughDispatch(target), 1);
    EXPECT_EQ(Paragraphs(doc), paragraphs);
}

// Every element kind the reader makes into frames comes back from a save: a list's items, form
// controls of each kind with their values, a positioned division's text and a VML shape.
TEST_F(HtmlWriterTest, ListsControlsDivisionsAndShapesReadBack)
{
    ASSERT_EQ(Open("<html xmlns:v=\"urn:schemas-microsoft-com:vml\"><body>"
                   "<ol><li>first item</li><li>second item</li></ol>"
                   "<p>name <input type=\"text\" value=\"abc\"> <input type=\"checkbox\" checked></p>"
                   "<p><textarea rows=\"2\" cols=\"10\">note</textarea>"
                   "<select size=\"2\"><option>one</option><option>two</option></select></p>"
                   "<div style=\"position:absolute;left:40px;top:300px;width:120px;height:60px\">layer text</div>"
                   "<p>shape <v:rect style=\"width:80px;height:40px\" fillcolor=\"red\"></v:rect>"
                   "<v:oval style=\"width:50px;height:30px\" fillcolor=\"blue\"></v:oval>"
                   "<v:line from=\"0,0\" to=\"60,20\"></v:line>"
                   "<v:roundrect style=\"width:40px;height:20px\"></v:roundrect></p>"
                   "<v:shapetype id=\"star\" o:spt=\"12\"></v:shapetype>"
                   "<p><v:shape type=\"#star\" style=\"width:30px;height:30px\"></v:shape></p>"
                   "<p>clip <embed src=\"clip.swf\" width=\"200\" height=\"30\"></p>"
                   "</body></html>"),
              1);
    const std::vector<std::string> before = FrameTexts(doc);
    const std::vector<std::string> paragraphs = Paragraphs(doc);
    for (const std::string shape : {"shape 1:", "shape 2:", "shape 3:", "shape 12:"}) {
        EXPECT_TRUE(std::any_of(before.begin(), before.end(),
                                [&](const std::string& f) { return f.find(shape) != std::string::npos; }))
            << "a shape of the kind is read: " << shape;
    }
    for (const int kind : {CFrame::kLine, CFrame::kTextBox, CFrame::kHtml}) {
        EXPECT_TRUE(std::any_of(before.begin(), before.end(),
                                [&](const std::string& f) { return f.rfind(std::to_string(kind) + "/", 0) == 0; }))
            << "a frame of type " << kind << " is read";
    }
    const std::string target = folder.path() + "/elements.mht";
    ASSERT_EQ(Save(target), 1);
    Renew();
    ASSERT_EQ(OpenThroughDispatch(target), 1);
    // The frames' texts by their words, for the division's size below; compared whole after.
    const auto words = [](const std::vector<std::string>& texts) {
        std::vector<std::string> out;
        for (const std::string& text : texts) {
            std::string kept;
            for (const char c : text) {
                if (c == '\t' || c == '\n' || c == ' ') {
                    kept += kept.empty() || kept.back() == ' ' ? "" : " ";
                } else {
                    kept += c;
                }
            }
            while (!kept.empty() && kept.back() == ' ') {
                kept.pop_back();
            }
            if (!kept.empty() && kept.back() != '/') {
                out.push_back(kept);
            }
        }
        return out;
    };
    const std::vector<std::string> read = words(before);
    EXPECT_NE(std::find(read.begin(), read.end(), "3/0/1800x900:layer text"), read.end())
        << "a division keeps the width and height of its style";
    EXPECT_EQ(FrameTexts(doc), before) << "each frame's text to its last paragraph end";
    EXPECT_EQ(Paragraphs(doc), paragraphs);
    EXPECT_EQ(words(paragraphs).front(), "1. first item") << "the list's number comes back";
}

// A bordered division in the flow is a shape holding its paragraphs: they come back through a
// save and a read back (the shape was written alone and came back empty).
TEST_F(HtmlWriterTest, ABorderedDivisionKeepsItsTextThroughASave)
{
    ASSERT_EQ(Open("<html><body><p>before</p>"
                   "<div style=\"border:1px solid red;background-color:#ddeeff\"><p>one</p><p>two</p></div>"
                   "<p>after</p></body></html>"),
              1);
    // Each frame without its size, which goes through whole pixels.
    const auto texts = [this] {
        std::vector<std::string> out = FrameTexts(doc);
        for (std::string& text : out) {
            const size_t type = text.find('/', text.find('/') + 1) + 1;
            text.erase(type, text.find(':', type) + 1 - type);
        }
        return out;
    };
    const std::vector<std::string> frames = texts();
    ASSERT_EQ(frames, (std::vector<std::string>{"3/0/shape 1:one\ntwo\n"}));
    const std::string target = folder.path() + "/bordered.mht";
    ASSERT_EQ(Save(target), 1);
    Renew();
    ASSERT_EQ(OpenThroughDispatch(target), 1);
    EXPECT_EQ(texts(), frames);
    const std::vector<std::string> paragraphs = Paragraphs(doc);
    ASSERT_FALSE(paragraphs.empty());
    EXPECT_EQ(paragraphs.front(), "before");
    EXPECT_EQ(paragraphs.back(), "after");
    ASSERT_NE(doc->frameList.getFirst(), nullptr);
    const auto* shape = dynamic_cast<const CShape*>(doc->frameList.getFirst()->m_pShape);
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->m_Pen.m_nColor & 0xFFFFFF, 0x0000FFu) << "the border's colour comes back";
    EXPECT_EQ(shape->m_Brush.m_nForeColor & 0xFFFFFF, 0xFFEEDDu) << "and its fill";

    // LibreOffice shows the division's text between the text before and after it.
    const std::string text = OfficeText(target);
    EXPECT_NE(text.find("beforeonetwoafter"), std::string::npos) << text;
}

// A group of drawings goes out as one VML group and comes back one group frame of the same
// members, in their order, with a member's text.
TEST_F(HtmlWriterTest, AGroupOfDrawingsComesBackAGroupOfTheSameMembers)
{
    RunArchiveJudge("picture " + folder.path() + "/member.png 8 8");
    ASSERT_EQ(
        Open("<html xmlns:v=\"urn:schemas-microsoft-com:vml\"><body><p>x</p>"
             "<v:group style=\"position:absolute;margin-left:0;margin-top:0;width:200pt;height:100pt\" "
             "coordsize=\"200,100\"><v:rect style=\"position:absolute;margin-left:0;margin-top:0;width:50;height:40\">"
             "<v:textbox><p>inside</p></v:textbox></v:rect>"
             "<v:oval style=\"position:absolute;margin-left:60;margin-top:0;width:40;height:40\"></v:oval>"
             "<v:image src=\"member.png\" style=\"position:absolute;margin-left:120;margin-top:10;width:30;"
             "height:30\"></v:image></v:group><p>after</p></body></html>"),
        1);
    // Each group's members by type, nested groups in brackets, and their texts; their sizes
    // apart, as they go through whole pixels.
    std::vector<int32_t> sizes;
    const auto shapes = [this, &sizes] {
        std::string out;
        sizes.clear();
        const std::function<void(const CFrame*)> walk = [&](const CFrame* frame) {
            out += std::to_string(frame->m_nType);
            sizes.push_back(frame->width());
            sizes.push_back(frame->height());
            for (CLine* line = frame->getFirstLine(); line != nullptr; line = line->getNext()) {
                for (int i = 0; i < line->getCharNum(); ++i) {
                    const uint16_t code = line->getCharSet(i)->code;
                    out += code >= 'a' && code <= 'z' ? static_cast<char>(code) : '\0';
                }
            }
            out.erase(std::remove(out.begin(), out.end(), '\0'), out.end());
            if (const CFrameList* members = frame->getChildList()) {
                out += "[";
                for (CFrame* m = members->getFirst(); m != nullptr; m = members->getNext(m)) {
                    walk(m);
                    out += " ";
                }
                out += "]";
            }
        };
        for (CFrame* f = doc->frameList.getFirst(); f != nullptr; f = doc->frameList.getNext(f)) {
            walk(f);
        }
        return out;
    };
    const std::string before = shapes();
    const std::vector<int32_t> sizesBefore = sizes;
    ASSERT_EQ(before, "1[3inside 3 6 ]");
    const std::string target = folder.path() + "/group.mht";
    ASSERT_EQ(Save(target), 1);
    Renew();
    ASSERT_EQ(OpenThroughDispatch(target), 1);
    EXPECT_EQ(shapes(), before);
    ASSERT_EQ(sizes.size(), sizesBefore.size());
    for (size_t i = 0; i < sizes.size(); ++i) {
        EXPECT_NEAR(sizes[i], sizesBefore[i], 15) << "within a pixel: " << i;
    }
}

// A stored picture's encoded bytes, else its decoded bitmap's size and pixels.
std::string PictureBytes(const CImageAttr* entry)
{
    const CFennikImage* image = entry != nullptr ? entry->m_pImage : nullptr;
    if (image == nullptr) {
        return "";
    }
    if (image->m_pRawData != nullptr) {
        return std::string(reinterpret_cast<const char*>(image->m_pRawData->data()), image->m_pRawData->count());
    }
    if (const _tBITMAPINFOHEADER* dib = image->m_pRaster) {
        return std::to_string(dib->biWidth) + "x" + std::to_string(dib->biHeight);
    }
    return "";
}

// A group's pictures each come back with their own bytes and place, beside its rectangle:
// each member's shape type is its own, so no member reads another's.
TEST_F(HtmlWriterTest, EachPictureOfAGroupComesBackWithItsOwnBytesAndPlace)
{
    RunArchiveJudge("picture " + folder.path() + "/wide.png 12 6");
    RunArchiveJudge("picture " + folder.path() + "/tall.png 5 20");
    ASSERT_EQ(
        Open("<html xmlns:v=\"urn:schemas-microsoft-com:vml\"><body><p>x</p>"
             "<v:group style=\"position:absolute;margin-left:0;margin-top:0;width:200pt;height:100pt\" "
             "coordsize=\"200,100\"><v:rect style=\"position:absolute;margin-left:0;margin-top:0;width:50;height:40\">"
             "</v:rect><v:image src=\"wide.png\" style=\"position:absolute;margin-left:60;margin-top:10;width:36;"
             "height:18\"></v:image><v:image src=\"tall.png\" style=\"position:absolute;margin-left:120;"
             "margin-top:30;width:10;height:40\"></v:image></v:group></body></html>"),
        1);
    // Each member: its type, place and size, and its picture's bytes.
    struct Member {
        int type;
        BRect rect;
        std::string bytes;
    };
    const auto members = [this] {
        std::vector<Member> out;
        for (const CFrame* m : GroupMembers()) {
            const auto* picture = dynamic_cast<const CImageObject*>(m);
            out.push_back({m->m_nType, m->m_rcFrame,
                           picture != nullptr ? PictureBytes(doc->imageArray.Get(picture->m_nRawID)) : ""});
        }
        return out;
    };
    const std::vector<Member> before = members();
    ASSERT_EQ(before.size(), 3U);
    ASSERT_FALSE(before[1].bytes.empty());
    ASSERT_FALSE(before[2].bytes.empty());
    ASSERT_NE(before[1].bytes, before[2].bytes);
    const std::string target = folder.path() + "/pictures.mht";
    ASSERT_EQ(Save(target), 1);
    // The page's shape types, one id each.
    const std::string root = folder.path() + "/root";
    fs::create_directories(root);
    RunArchiveJudge("root " + target + " " + root);
    const std::string page = ReadFile(root + "/root.html");
    std::set<std::string> ids;
    int types = 0;
    const std::string mark = "<v:shapetype id=\"";
    for (size_t at = page.find(mark); at != std::string::npos; at = page.find(mark, at + 1)) {
        const size_t from = at + mark.size();
        ids.insert(page.substr(from, page.find('"', from) - from));
        ++types;
    }
    EXPECT_EQ(types, 2) << page;
    EXPECT_EQ(ids.size(), static_cast<size_t>(types)) << page;
    Renew();
    ASSERT_EQ(OpenThroughDispatch(target), 1);
    const std::vector<Member> after = members();
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < after.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(after[i].type, before[i].type);
        EXPECT_EQ(after[i].bytes, before[i].bytes);
        EXPECT_NEAR(after[i].rect.left, before[i].rect.left, 15);
        EXPECT_NEAR(after[i].rect.top, before[i].rect.top, 15);
        EXPECT_NEAR(after[i].rect.right - after[i].rect.left, before[i].rect.right - before[i].rect.left, 15);
        EXPECT_NEAR(after[i].rect.bottom - after[i].rect.top, before[i].rect.bottom - before[i].rect.top, 15);
    }
}

// A group's picture whose bytes are gone (its file was missing) comes back a missing picture
// at its place beside the group's rectangle, not lost.
TEST_F(HtmlWriterTest, AGroupsPictureWithoutBytesKeepsItsPlaceThroughASave)
{
    ASSERT_EQ(
        Open("<html xmlns:v=\"urn:schemas-microsoft-com:vml\"><body><p>x</p>"
             "<v:group style=\"position:absolute;margin-left:0;margin-top:0;width:200pt;height:100pt\" "
             "coordsize=\"200,100\"><v:rect style=\"position:absolute;margin-left:0;margin-top:0;width:50;height:40\">"
             "</v:rect><v:image src=\"gone/\\&quot;.png\" style=\"position:absolute;margin-left:60;margin-top:10;"
             "width:36;height:18\"></v:image></v:group></body></html>"),
        1);
    const auto members = [this] {
        std::vector<std::pair<int, BRect>> out;
        for (const CFrame* m : GroupMembers()) {
            out.emplace_back(m->m_nType, m->m_rcFrame);
        }
        return out;
    };
    const auto before = members();
    ASSERT_EQ(before.size(), 2U);
    const std::string target = folder.path() + "/missing.mht";
    ASSERT_EQ(Save(target), 1);
    Renew();
    ASSERT_EQ(OpenThroughDispatch(target), 1);
    const auto after = members();
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < after.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(after[i].first, before[i].first);
        EXPECT_NEAR(after[i].second.left, before[i].second.left, 15);
        EXPECT_NEAR(after[i].second.top, before[i].second.top, 15);
        EXPECT_NEAR(after[i].second.right, before[i].second.right, 15);
        EXPECT_NEAR(after[i].second.bottom, before[i].second.bottom, 15);
    }
}

// Floating objects come back where they stood after a save, within a pixel: a picture that
// a division round it alone made, a drawing, a group of drawings and pictures.
TEST_F(HtmlWriterTest, FloatingObjectsKeepTheirPlaceThroughASave)
{
    RunArchiveJudge("picture " + folder.path() + "/a.png 8 8");
    const char* const pages[] = {
        "<p>x</p><div style=\"position:absolute;left:100px;top:50px\"><img src=\"a.png\"></div><p>after</p>",
        "<p>x</p><v:rect style=\"position:absolute;margin-left:0;margin-top:0;width:50pt;height:40pt\"></v:rect>",
        "<p>x</p><v:group style=\"position:absolute;margin-left:0;margin-top:0;width:200pt;height:100pt\" "
        "coordsize=\"200,100\"><v:rect style=\"position:absolute;margin-left:0;margin-top:0;width:50;height:40\">"
        "</v:rect><v:image src=\"a.png\" style=\"position:absolute;margin-left:120;margin-top:10;width:30;height:30\">"
        "</v:image></v:group>",
    };
    for (const char* page : pages) {
        SCOPED_TRACE(page);
        Renew();
        ASSERT_EQ(Open(std::string("<html xmlns:v=\"urn:schemas-microsoft-com:vml\"><body>") + page + "</body></html>"),
                  1);
        const auto places = [this] {
            std::vector<BRect> out;
            for (CFrame* f = doc->frameList.getFirst(); f != nullptr; f = doc->frameList.getNext(f)) {
                out.push_back(f->m_rcFrame);
            }
            return out;
        };
        const std::vector<BRect> before = places();
        ASSERT_FALSE(before.empty());
        const std::string target = folder.path() + "/places.mht";
        ASSERT_EQ(Save(target), 1);
        Renew();
        ASSERT_EQ(OpenThroughDispatch(target), 1);
        const std::vector<BRect> after = places();
        ASSERT_EQ(after.size(), before.size());
        for (size_t i = 0; i < after.size(); ++i) {
            EXPECT_NEAR(after[i].left, before[i].left, 15) << i;
            EXPECT_NEAR(after[i].top, before[i].top, 15) << i;
        }
    }
}

// A table floating at a side is written aligned to it and floats there again when read back.
TEST_F(HtmlWriterTest, AFloatingTableFloatsAgainAfterASave)
{
    for (const char* side : {"left", "right"}) {
        SCOPED_TRACE(side);
        Renew();
        ASSERT_EQ(Open(std::string("<html><body><table align=") + side +
                       " width=200><tr><td>cell</td></tr></table><p>text beside the table</p></body></html>"),
                  1);
        const std::string target = folder.path() + "/floating-" + side + ".mht";
        ASSERT_EQ(Save(target), 1);
        Renew();
        ASSERT_EQ(OpenThroughDispatch(target), 1);
        CFrame* table = doc->frameList.getFirst();
        while (table != nullptr && table->m_nType != CFrame::kTable) {
            table = doc->frameList.getNext(table);
        }
        ASSERT_NE(table, nullptr);
        EXPECT_FALSE(table->isInline());
        EXPECT_EQ(table->alignCode(), std::string(side) == "left" ? 1 : 2);
    }
}

// A document opened from DOCX saves as a page our reader reads back to its paragraphs and the
// marks of its words (faces and sizes are the page's to choose).
TEST_F(HtmlWriterTest, ADocxDocumentSavesAndReadsBack)
{
    RegisterDocxReader();
    const std::string made = folder.path() + "/made.docx";
    wordproc_testing::RunPython(
        "import docx\nd = docx.Document()\np = d.add_paragraph('Plain ')\n"
        "r = p.add_run('bold'); r.bold = True\np.add_run(' and ')\n"
        "r = p.add_run('italic'); r.italic = True\n"
        "r = p.add_run(' under'); r.underline = True\n"
        "d.add_paragraph('Second \\u00e9 \\ud55c\\uae00 paragraph')\nd.save('" +
        made + "')\n");
    ASSERT_EQ(OpenThroughDispatch(made), 1);
    FennikDoc::registerReader(FennikDoc::kReadDocx, nullptr);
    const auto marks = [](FennikDoc* document) {
        std::vector<std::string> out;
        for (const std::string& run : Runs(document)) {
            out.push_back(run.substr(0, 4) + run.substr(run.find(" b")));
        }
        return out;
    };
    const auto texts = [](FennikDoc* document) {
        std::vector<std::string> out;
        for (const std::string& paragraph : Paragraphs(document)) {
            if (!paragraph.empty()) {
                out.push_back(paragraph);
            }
        }
        return out;
    };
    const std::vector<std::string> paragraphs = texts(doc);
    ASSERT_EQ(paragraphs.size(), 2u);
    const std::vector<std::string> words = marks(doc);
    const std::string target = folder.path() + "/docx.mht";
    ASSERT_EQ(Save(target), 1);
    Renew();
    ASSERT_EQ(OpenThroughDispatch(target), 1);
    EXPECT_EQ(texts(doc), paragraphs);
    EXPECT_EQ(marks(doc), words);
}

// A page whose archive passes what the engine's heap gives in one block is written whole,
// part by part: every word of the document is in the archive's page.
TEST_F(HtmlWriterTest, ALargePageIsWrittenWhole)
{
    std::string body;
    for (int i = 0; i < 20000; ++i) {
        body += i % 50 == 0 ? "<p>word" : " <b>word</b>";
    }
    ASSERT_EQ(Open("<html><body>" + body + "</body></html>"), 1);
    size_t words = 0;
    for (const std::string& paragraph : Paragraphs(doc)) {
        for (size_t at = paragraph.find("word"); at != std::string::npos; at = paragraph.find("word", at + 1)) {
            ++words;
        }
    }
    ASSERT_GT(words, 1000u);
    const std::string target = folder.path() + "/large.mht";
    ASSERT_EQ(Save(target), 1);
    const auto rows = archive_judge::Written(target);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0][1], "multipart/alternative");
    EXPECT_EQ(rows[3][1], "text/html");
    const std::string html = archive_judge::FromHex(rows[3][4]);
    size_t written = 0;
    for (size_t at = html.find("word", html.find("<body")); at != std::string::npos; at = html.find("word", at + 1)) {
        ++written;
    }
    EXPECT_EQ(written, words);
    EXPECT_NE(html.find("</html>"), std::string::npos);
}

// Pictures go into the archive, one part each, and decode with PIL to the document's own;
// the root with its "cid:" references turned into file names opens in LibreOffice Writer
// with the document's text.
TEST_F(HtmlWriterTest, PicturesBecomePartsAndTheRootOpensInLibreOffice)
{
    ASSERT_EQ(Open("<html><body><p>Before the pictures</p><p>After them</p></body></html>"), 1);
    ASSERT_NE(doc->cmdEngine.caret.settleAt(doc, doc->getFirstLine(), 3), 0);
    PlacePicture("first.png", 24, 16);
    PlacePicture("second.png", 5, 40);
    const std::vector<std::string> paragraphs = Paragraphs(doc);
    const std::vector<std::string> frames = FrameTexts(doc);
    const std::string target = folder.path() + "/pictures.mht";
    ASSERT_EQ(Save(target), 1);
    EXPECT_TRUE(Leftovers().empty());

    const auto rows = archive_judge::Written(target);
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows[0], (std::vector<std::string>{"top", "multipart/related", "3"}));
    EXPECT_EQ(rows[1][1], "1");
    EXPECT_EQ(rows[1][2], "76");
    EXPECT_EQ(rows[3][1], "text/html");
    const std::string html = html_judge::FromHex(rows[3][4]);
    const std::string expected[] = {"24x16:", "5x40:"};
    for (int i = 0; i < 2; ++i) {
        const auto& row = rows[4 + i];
        EXPECT_EQ(row[1], "image/png");
        EXPECT_NE(html.find("src=\"cid:" + row[2] + "\""), std::string::npos) << "the page names its picture";
        EXPECT_EQ(row[4].substr(0, expected[i].size()), expected[i]);
        const std::string source = folder.path() + (i == 0 ? "/first.png" : "/second.png");
        EXPECT_EQ(row[4] + "\n", RunArchiveJudge("pixels " + source)) << "the picture as the document holds it";
    }

    const std::string text = OfficeText(target);
    EXPECT_NE(text.find("Beforethepictures"), std::string::npos) << text;
    EXPECT_NE(text.find("Afterthem"), std::string::npos) << text;

    Renew();
    ASSERT_EQ(OpenThroughDispatch(target), 1);
    std::vector<std::string> read = Paragraphs(doc);
    EXPECT_EQ(read.front().substr(0, 3), "Bef");
    EXPECT_EQ(FrameTexts(doc), frames) << "the pictures come back at their size";
}

// A failed save at each step of the archive's writing leaves the target as it was.
TEST_F(HtmlWriterTest, AFailedSaveLeavesTheTargetAsItWas)
{
    ASSERT_EQ(Open(kPage), 1);
    ASSERT_NE(doc->cmdEngine.caret.settleAt(doc, doc->getFirstLine(), 2), 0);
    PlacePicture("steps.png", 6, 6);
    const std::string target = folder.path() + "/steps.mht";
    using porting::FileCall;
    for (FileCall call : {FileCall::Open, FileCall::Write, FileCall::Sync, FileCall::Rename}) {
        for (long n = 1;; ++n) {
            SCOPED_TRACE("call " + std::to_string(static_cast<int>(call)) + " #" + std::to_string(n));
            std::ofstream(target, std::ios::binary) << "old archive";
            porting::FailFileCall(call, n);
            const int saved = Save(target);
            const bool failed = !porting::FileCallFailurePending(call);
            porting::FailFileCall(call, 0);
            EXPECT_EQ(archive_judge::TemporariesBeside(target), std::vector<std::string>{});
            EXPECT_TRUE(Leftovers().empty());
            if (!failed) {
                ASSERT_EQ(saved, 1);
                break;
            }
            if (saved == 0) {
                ASSERT_EQ(ReadFile(target), "old archive");
            } else {
                ASSERT_GE(archive_judge::Written(target).size(), 4u);
            }
        }
    }
}

// Two saves under way at once (the second encoded while the first is not archived yet), the
// picture of the same frame changed in between: each archive holds the picture its own save
// wrote; a shared folder would hand the first the second's file.
TEST_F(HtmlWriterTest, TwoSavesAtOnceNeverShareTheirPictures)
{
    ASSERT_EQ(Open("<html><body><p>document</p></body></html>"), 1);
    ASSERT_NE(doc->cmdEngine.caret.settleAt(doc, doc->getFirstLine(), 1), 0);
    CImageObject* frame = PlacePicture("before.png", 24, 16);
    const std::string later = folder.path() + "/after.png";
    RunArchiveJudge("picture " + later + " 17 12");
    struct Save {
        std::string folder;
        std::unique_ptr<CHtmlPage> page = std::make_unique<CHtmlPage>();
    };
    Save saves[2];
    for (int i = 0; i < 2; ++i) {
        if (i == 1) {
            ASSERT_EQ(frame->replaceImage(BString(later.c_str()), doc->imageArray), 1);
        }
        saves[i].folder = MakeOwnTemporaryFolder("html-save");
        ASSERT_FALSE(saves[i].folder.empty());
        saves[i].page->m_imageFolder = saves[i].folder.c_str();
        ASSERT_EQ(saves[i].page->encodeContent(doc, (saves[i].folder + "/temp.html").c_str(), nullptr, nullptr), 1);
    }
    EXPECT_NE(saves[0].folder, saves[1].folder);
    const char* sizes[] = {"24x16:", "17x12:"};
    for (int i = 0; i < 2; ++i) {
        CHtmlOutputStream stream;
        saves[i].page->saveHtml(&stream, doc, saves[i].page.get(), nullptr);
        const int length = stream.length();
        auto* text = static_cast<uint16_t*>(TqCalloc(length + 1, sizeof(uint16_t)));
        std::copy(stream.text(), stream.text() + length, text);
        const std::string target = folder.path() + "/at_once" + std::to_string(i) + ".mht";
        CMimeEnc encoder;
        ASSERT_EQ(encoder.makeMimeMemory(target.c_str(), text, &saves[i].page->m_savedFiles), 1);
        const auto rows = archive_judge::Written(target);
        ASSERT_EQ(rows.size(), 5u);
        EXPECT_EQ(rows[4][4].substr(0, 6), sizes[i]) << "save " << i;
        RemoveOwnTemporaryFolder(saves[i].folder);
    }
}

// The clipboard's fragment: UTF-16 without html, head and body, which html.parser reads to
// the document's text, its picture named by a path in the clipboard folder.
TEST_F(HtmlWriterTest, TheClipboardFragmentReadsAsTheDocument)
{
    const std::string clipboard = folder.path() + "/clipboard";
    fs::create_directories(clipboard);
    ASSERT_EQ(Open("<html><body><p>Copied <b>text</b> \xed\x95\x9c</p></body></html>"), 1);
    ASSERT_NE(doc->cmdEngine.caret.settleAt(doc, doc->getFirstLine(), 1), 0);
    PlacePicture("copied.png", 8, 8);
    CHtmlWriter writer;
    uint16_t* fragment = writer.GetHtmlText(doc, nullptr, nullptr);
    ASSERT_NE(fragment, nullptr);
    std::string utf16;
    for (int i = 0; fragment[i] != 0; ++i) {
        utf16 += static_cast<char>(fragment[i] & 0xFF);
        utf16 += static_cast<char>(fragment[i] >> 8);
    }
    std::u16string units(reinterpret_cast<const char16_t*>(fragment));
    TqFree(fragment);
    const std::string visible = html_judge::FromHex(html_judge::Run("visible utf-16-le " + html_judge::Hex(utf16)));
    EXPECT_EQ(visible.substr(0, 12), "Copiedtext\xed\x95") << visible;
    const std::string ascii = wordproc_testing::Utf8(units);
    EXPECT_EQ(ascii.find("<html"), std::string::npos);
    EXPECT_EQ(ascii.find("<body"), std::string::npos);
    const size_t src = ascii.find("src=\"");
    ASSERT_NE(src, std::string::npos) << ascii;
    const std::string path = ascii.substr(src + 5, ascii.find('"', src + 5) - src - 5);
    EXPECT_TRUE(fs::exists(path)) << path;
    EXPECT_EQ(RunArchiveJudge("size " + path), "8x8\n");
}

// A copied drawing's picture takes a name no file of the folder has: the numbers a run
// counts from 1 again after a restart, or another copy's, skipped.
TEST_F(HtmlWriterTest, ACopiedDrawingsPictureNameIsNoFileAlreadyThere)
{
    const std::string clipboard = folder.path() + "/names";
    fs::create_directories(clipboard);
    const std::string first = static_cast<const char*>(CHtmlVML::getVmlTempImageName(doc, clipboard.c_str()));
    ASSERT_EQ(first.rfind("clipimg", 0), 0u) << first;
    const int counted = std::stoi(first.substr(7));
    std::vector<std::string> there;
    for (int n = counted + 1; n <= counted + 40; ++n) {
        there.push_back("clipimg" + std::to_string(n) + ".png");
        std::ofstream(clipboard + "/" + there.back(), std::ios::binary) << "taken";
    }
    const std::string next = static_cast<const char*>(CHtmlVML::getVmlTempImageName(doc, clipboard.c_str()));
    EXPECT_EQ(next.substr(next.size() - 4), ".png");
    EXPECT_EQ(std::find(there.begin(), there.end(), next), there.end()) << next;
    EXPECT_FALSE(fs::exists(clipboard + "/" + next)) << next;
}

// A copied drawing carries its picture for pages that read no VML: the frame drawn by the
// application's painter into a PNG of the clipboard folder, which PIL reads in the drawing's
// colour; without a painter nothing is drawn and the stand-in names no file.
TEST_F(HtmlWriterTest, ACopiedDrawingCarriesItsPictureForPagesWithoutVml)
{
    ASSERT_EQ(
        Open("<html xmlns:v=\"urn:schemas-microsoft-com:vml\"><body><p>x <v:rect "
             "style=\"width:60px;height:30px\" fillcolor=\"red\" strokecolor=\"red\"></v:rect></p></body></html>"),
        1);
    for (const bool painted : {false, true}) {
        SCOPED_TRACE(painted);
        Painter painter;
        gpPaint = painted ? &painter : nullptr;
        // A screen's resolution, as the application draws with.
        doc->cmdEngine.dpiX = doc->cmdEngine.dpiY = 96;
        CHtmlWriter writer;
        uint16_t* fragment = writer.GetHtmlText(doc, nullptr, nullptr);
        gpPaint = nullptr;
        resetDoc_Painter(&painter);
        ASSERT_NE(fragment, nullptr);
        const std::string ascii = wordproc_testing::Utf8(std::u16string(reinterpret_cast<const char16_t*>(fragment)));
        TqFree(fragment);
        const size_t fallback = ascii.find("<![if !vml]>");
        ASSERT_NE(fallback, std::string::npos) << ascii;
        const size_t src = ascii.find("src=\"", fallback);
        ASSERT_NE(src, std::string::npos) << ascii;
        const std::string path = ascii.substr(src + 5, ascii.find('"', src + 5) - src - 5);
        if (!painted) {
            EXPECT_EQ(path, "");
            continue;
        }
        EXPECT_NE(path.find("/clipimg"), std::string::npos) << path;
        ASSERT_TRUE(fs::exists(path)) << path;
        const std::string pixels = RunArchiveJudge("pixels " + path);
        const size_t colon = pixels.find(':');
        ASSERT_NE(colon, std::string::npos);
        size_t red = 0, all = 0;
        for (size_t at = colon + 1; at + 8 <= pixels.size(); at += 8, ++all) {
            red += pixels.compare(at, 8, "ff0000ff") == 0 ? 1 : 0;
        }
        EXPECT_GT(red * 2, all) << "the drawing's red fills its picture: " << pixels.substr(0, 200);
    }
}

}  // namespace
}  // namespace html_writer_testing
