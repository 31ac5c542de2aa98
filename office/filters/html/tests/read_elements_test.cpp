// Lists, form controls, rules and extension objects of pages opened through the import
// dispatch: the paragraphs and marks they give, and the frames anchored in the text with
// their sizes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "anchor_lines_judge.h"
#include "base_fixture.h"
#include "html/html_frames.h"
#include "html/html_image.h"
#include "html/html_reader.h"
#include "html/html_vml.h"
#include "judge.h"
#include "open_sweep.h"
#include "mime/saved_file.h"
#include "images/jpeg_codec.h"
#include "rt/mem_pool.h"
#include "scratch_folder.h"
#include "text_import_fixture.h"
#include "wordproc/bullet.h"
#include "wordproc/caret.h"
#include "wordproc/char_set.h"
#include "wordproc/drawing/draw_poly.h"
#include "wordproc/drawing/shape.h"
#include "wordproc/drawing/template.h"
#include "wordproc/drawing/ext_html_obj.h"
#include "wordproc/drawing/draw_round_rect.h"
#include "wordproc/drawing/image_object.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/drawing/grap_att.h"
#include "html/html_object.h"
#include "wordproc/line.h"
#include "wordproc/para_att.h"
#include "wordproc/text_proc.h"

namespace {

using wordproc_testing::Paragraphs;

class HtmlElements : public wordproc_testing::RegisteredReader<FennikDoc::kReadHtml, RegisterHtmlReader> {
protected:
    int Open(const std::string& body, const std::string& name = "page.html")
    {
        path = folder.Write(name, "<html><body>" + body + "</body></html>");
        return OpenThroughDispatch(path);
    }
    // The frames anchored in the text, in text order.
    std::vector<CFrame*> Anchored() const
    {
        std::vector<CFrame*> out;
        for (CLine* line = doc->getFirstLine(); line != nullptr; line = line->getNext()) {
            for (int i = 0; i < line->getCharNum(); ++i) {
                const CCharSet* c = line->getCharSet(i);
                if (c->isAnchorLink()) {
                    out.push_back(c->getFrame(doc));
                }
            }
        }
        return out;
    }
    // The lines holding text with their texts, paragraph ends left out.
    std::vector<std::pair<CLine*, std::u16string>> TextLines() const
    {
        std::vector<std::pair<CLine*, std::u16string>> out;
        for (CLine* line = doc->getFirstLine(); line != nullptr; line = line->getNext()) {
            std::u16string text;
            for (int i = 0; i < line->getCharNum(); ++i) {
                if (line->getCharSet(i)->code != 10) {
                    text += static_cast<char16_t>(line->getCharSet(i)->code);
                }
            }
            if (!text.empty()) {
                out.emplace_back(line, text);
            }
        }
        return out;
    }
    // The one frame a paragraph of the control's markup anchors in its text, in a new
    // document; null when it anchors none or more.
    CFrame* OneControl(const std::string& html)
    {
        Renew();
        EXPECT_EQ(Open("<p>a " + html + "</p>"), 1) << html;
        const std::vector<CFrame*> frames = Anchored();
        return frames.size() == 1 ? frames[0] : nullptr;
    }
    // A group frame's members, each checked to stand on its page within its rectangle.
    static std::vector<const CFrame*> MembersWithin(const CFrame& group)
    {
        std::vector<const CFrame*> members;
        for (CFrame* m = group.getChildList()->getFirst(); m != nullptr; m = group.getChildList()->getNext(m)) {
            members.push_back(m);
            EXPECT_EQ(m->m_pPage, group.m_pPage);
            EXPECT_GE(m->m_rcFrame.left, group.m_rcFrame.left);
            EXPECT_LE(m->m_rcFrame.right, group.m_rcFrame.right);
            EXPECT_GE(m->m_rcFrame.top, group.m_rcFrame.top);
            EXPECT_LE(m->m_rcFrame.bottom, group.m_rcFrame.bottom);
        }
        return members;
    }
    // The document list's one frame when it is of the type; null otherwise.
    CFrame* TheOnlyFrame(int type) const
    {
        CFrame* first = doc->frameList.getFirst();
        const bool alone = first != nullptr && doc->frameList.getNext(first) == nullptr;
        return alone && first->m_nType == type ? first : nullptr;
    }
    // The last frame of the type in the document's list; null when none is.
    CFrame* LastOfType(int type) const
    {
        CFrame* found = nullptr;
        for (CFrame* f = doc->frameList.getFirst(); f != nullptr; f = doc->frameList.getNext(f)) {
            found = f->m_nType == type ? f : found;
        }
        return found;
    }
    std::vector<std::string> TextParagraphs() const
    {
        std::vector<std::string> out;
        for (const std::string& p : Paragraphs(doc)) {
            if (p.find_first_not_of(" \x0b\x0c") != std::string::npos) {
                out.push_back(p);
            }
        }
        return out;
    }
    static std::string ReadWhole(const std::string& name)
    {
        std::ifstream in(name, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    base_testing::ScratchFolder folder;
    std::string path;
};

TEST_F(HtmlElements, OrderedListsOfLettersNumberEachItemAndShareTheirDefinition)
{
    ASSERT_EQ(Open("<ol type=\"a\"><li>one<li>two<li>three</ol><ol type=\"a\"><li>four</ol>"), 1);
    const std::vector<std::string> got = TextParagraphs();
    ASSERT_EQ(got.size(), 4u);
    EXPECT_NE(got[0].find("one"), std::string::npos);
    int definitions = 0;
    for (uint32_t i = 0; i < doc->bulletArray.count(); ++i) {
        const CBullet* b = doc->bulletArray.getAttr(static_cast<int>(i));
        definitions += b->levelCount == CBullet::kLevels && b->getBulletItem(0)->numberType == 4 &&
                       b->getBulletItem(0)->getBackStr() == BString(".");
    }
    EXPECT_EQ(definitions, 1);
    for (const auto& p : got) {
        ::testing::Test::RecordProperty("paragraph", p);
    }
}

TEST_F(HtmlElements, ControlsAreBoxesOfTheirKindAnchoredInTheText)
{
    struct Case {
        const char* html;
        uint16_t kind;
        int32_t width, height;  // twips
    } cases[] = {
        {"<input>", 6, 1515, 300},
        {"<input type=text size=3>", 6, (3 * 7 + 10) * 15, 300},
        {"<input type=button value=\"\">", 5, 13 * 15, 300},
        {"<textarea cols=40 rows=4>x</textarea>", 7, 301 * 15, 65 * 15},
        {"<input type=hidden>", 9, 0, 0},
        {"<input type=checkbox checked>", 1, 330, 330},
        {"<input type=radio>", 4, 330, 330},
    };
    for (const Case& c : cases) {
        const CFrame* control = OneControl(c.html);
        ASSERT_NE(control, nullptr) << c.html;
        EXPECT_EQ(control->m_nFormKind, c.kind) << c.html;
        CFrame copy;
        copy = *control;
        EXPECT_EQ(copy.m_nFormKind, c.kind) << "a copy is the same control";
        EXPECT_EQ((control->m_rcFrame.right - control->m_rcFrame.left), c.width) << c.html;
        EXPECT_EQ((control->m_rcFrame.bottom - control->m_rcFrame.top), c.height) << c.html;
    }
}

// A button's and a text field's style give their labels' colour and alignment; a control
// without them, or with an alignment of no name, keeps none.
TEST_F(HtmlElements, ControlsTakeTheirLabelsColourAndAlignmentFromTheirStyle)
{
    struct Case {
        const char* html;
        uint16_t kind;
        int32_t colour;  // 0x00BBGGRR
        int align;
    } cases[] = {
        {"<input type=button value=go style=\"color:#ff0000;text-align:center\">", 5, 0x0000FF, 2},
        {"<input type=text value=v style=\"color:#00ff00;text-align:right\">", 6, 0x00FF00, 1},
        {"<input type=unknown style=\"color:#0000ff\">", 6, 0xFF0000, -1},
        {"<input value=plain>", 6, -1, -1},
        {"<input type=button value=go style=\"color:#ff0000;text-align:bogus\">", 5, 0x0000FF, -1},
    };
    for (const Case& c : cases) {
        const CFrame* control = OneControl(c.html);
        ASSERT_NE(control, nullptr) << c.html;
        EXPECT_EQ(control->m_nFormKind, c.kind) << c.html;
        EXPECT_EQ(control->m_nFormTextColor, c.colour) << c.html;
        EXPECT_EQ(control->m_nFormTextAlign, c.align) << c.html;
        CFrame copy;
        copy = *control;
        EXPECT_EQ(copy.m_nFormTextColor, c.colour) << "a copy is the same control";
        EXPECT_EQ(copy.m_nFormTextAlign, c.align) << "a copy is the same control";
    }
    // LibreOffice reads the same colours, and the button's alignment; a text field's it shows
    // at the start whatever the style says, where a browser aligns its text as the style does.
    Renew();
    ASSERT_EQ(Open("<form><p>a <input type=button value=go style=\"color:#ff0000;text-align:center\"> <input "
                   "type=text value=v style=\"color:#00ff00;text-align:right\"></p></form>",
                   "controls.html"),
              1);
    std::vector<CFrame*> frames;
    for (CFrame* frame : Anchored()) {
        if (frame->m_nFormKind != 0) {
            frames.push_back(frame);
        }
    }
    ASSERT_EQ(frames.size(), 2u);
    std::istringstream office(html_judge::Run("office-controls " + folder.path() + " " + path));
    const auto rgb = [](int32_t bgr) {
        char text[8];
        std::snprintf(text, sizeof text, "%02x%02x%02x", bgr & 0xFF, bgr >> 8 & 0xFF, bgr >> 16 & 0xFF);
        return std::string(text);
    };
    std::string kind, colour, align;
    ASSERT_TRUE(office >> kind >> colour >> align);
    EXPECT_EQ(kind, "button");
    EXPECT_EQ(colour, rgb(frames[0]->m_nFormTextColor));
    EXPECT_EQ(align, "center");
    EXPECT_EQ(frames[0]->m_nFormTextAlign, 2);
    ASSERT_TRUE(office >> kind >> colour >> align);
    EXPECT_EQ(kind, "text");
    EXPECT_EQ(colour, rgb(frames[1]->m_nFormTextColor));
}

// A rule is the line character in a paragraph of its own.
TEST_F(HtmlElements, ARuleIsALineOfItsOwn)
{
    ASSERT_EQ(Open("<p>above<hr>below</p>"), 1);
    std::vector<std::string> got;
    for (const std::string& p : Paragraphs(doc)) {
        if (p.find_first_not_of(" \x0b") != std::string::npos) {
            got.push_back(p);
        }
    }
    EXPECT_EQ(got, (std::vector<std::string>{"above", "\x0c", "below"}));
    CCaret alone;
    EXPECT_EQ(alone.insertHorizontalLineChar(), 0) << "a caret of no engine inserts nothing";
}

TEST_F(HtmlElements, SelectsSizeByRowsAndListTheirOptions)
{
    ASSERT_EQ(Open("<select size=3><option>a<option selected>bbbb<option>c</select>"), 1);
    const std::vector<CFrame*> frames = Anchored();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0]->m_nFormKind, 8);
    EXPECT_EQ((frames[0]->m_rcFrame.bottom - frames[0]->m_rcFrame.top), 60 * 15);
    EXPECT_EQ(std::string(frames[0]->m_strText.latin1()), "a\nbbbb\nc");
}

TEST_F(HtmlElements, AnEmbedKeepsItsAttributesAndItsDeclaredWidth)
{
    ASSERT_EQ(Open("<p>x<embed src=\"movie.swf\" width=200>y</p>"), 1);
    const std::vector<CFrame*> frames = Anchored();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0]->m_nType, CFrame::kHtml);
    EXPECT_EQ((frames[0]->m_rcFrame.right - frames[0]->m_rcFrame.left), 200 * 15);
    EXPECT_EQ((frames[0]->m_rcFrame.bottom - frames[0]->m_rcFrame.top), 16 * 15);
    Renew();
    ASSERT_EQ(Open("<p><embed width=211111111 height=99999999999%></p>"), 1);
    const std::vector<CFrame*> huge = Anchored();
    ASSERT_EQ(huge.size(), 1u);
    EXPECT_EQ(huge[0]->m_rcFrame.right - huge[0]->m_rcFrame.left, 100000 * 15) << "a side is bounded";
}

}  // namespace

namespace {

std::string Be32(uint32_t v)
{
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
}

uint32_t Crc32(const std::string& bytes)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (const unsigned char b : bytes) {
        crc ^= b;
        for (int k = 0; k < 8; ++k) {
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
    }
    return ~crc;
}

std::string Chunk(const std::string& kind, const std::string& data)
{
    return Be32(static_cast<uint32_t>(data.size())) + kind + data + Be32(Crc32(kind + data));
}

// A grey PNG whose rows are stored uncompressed; its IDAT covers at most 64 rows, so that a
// header claiming a huge size stays a small file.
std::string Png(uint32_t width, uint32_t height)
{
    std::string raw;
    for (uint32_t y = 0; y < std::min(height, 64u); ++y) {
        raw += '\0';
        raw += std::string(std::min(width, 256u), '\x80');
    }
    uint32_t a = 1, b = 0;
    for (const unsigned char c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    std::string zlib("\x78\x01", 2);
    for (size_t at = 0; at < raw.size() || at == 0; at += 65535) {
        const size_t n = std::min<size_t>(65535, raw.size() - at);
        zlib += static_cast<char>(at + n >= raw.size() ? 1 : 0);
        zlib += {static_cast<char>(n), static_cast<char>(n >> 8), static_cast<char>(~n), static_cast<char>(~n >> 8)};
        zlib += raw.substr(at, n);
        if (raw.empty()) {
            break;
        }
    }
    zlib += Be32((b << 16) | a);
    const std::string header = Be32(width) + Be32(height) + std::string("\x08\x00\x00\x00\x00", 5);
    return std::string("\x89PNG\r\n\x1a\n", 8) + Chunk("IHDR", header) + Chunk("IDAT", zlib) + Chunk("IEND", "");
}

std::string Gif(uint16_t width, uint16_t height)
{
    std::string gif("GIF89a", 6);
    gif += {static_cast<char>(width), static_cast<char>(width >> 8), static_cast<char>(height),
            static_cast<char>(height >> 8)};
    gif += std::string("\x80\x00\x00\x00\x00\x00\xff\xff\xff,\x00\x00\x00\x00", 14);
    gif += {static_cast<char>(width), static_cast<char>(width >> 8), static_cast<char>(height),
            static_cast<char>(height >> 8)};
    gif += std::string("\x00\x02\x02\x44\x01\x00;", 7);
    return gif;
}

std::string Jpeg(int32_t width, int32_t height)
{
    const std::vector<uint8_t> pixels(static_cast<size_t>(width * height * 2), 0x80);
    int32_t length = 0;
    uint8_t* data = SaveJPGData(width, height, 16, pixels.data(), &length);
    std::string out(reinterpret_cast<const char*>(data), data != nullptr ? static_cast<size_t>(length) : 0);
    TqFree(data);
    return out;
}

}  // namespace

// Pictures take their natural size from their files, or the declared one; a picture that
// is missing, unreadable or claims an absurd size is a 28 x 30 pixel empty frame, whose
// aspect gives the height for a declared width.
TEST_F(HtmlElements, PicturesAreSizedByTheirFilesOrTheirAttributes)
{
    struct Case {
        const char* file;
        std::string bytes;
        const char* attributes;
        int32_t width, height;  // twips
        bool loaded;
    } cases[] = {
        {"a.png", Png(40, 20), "", 600, 300, true},
        {"b.gif", Gif(30, 60), "", 450, 900, true},
        {"c.jpg", Jpeg(64, 32), "", 960, 480, true},
        {"d.png", Png(40, 20), " width=100", 1500, 750, true},
        {"e.png", Png(40, 20), " width=100 height=100", 1500, 1500, true},
        {"", "", "", 420, 450, false},
        {"", "", " width=\"50%\"", 5953, 6798, false},
        {"huge.png", Png(100000, 100000), "", 420, 450, false},
        {"nothing.png", "not a picture", "", 420, 450, false},
    };
    for (const Case& c : cases) {
        Renew();
        const std::string file = *c.file != '\0' ? c.file : "missing.png";
        if (*c.file != '\0') {
            folder.Write(file, c.bytes);
        }
        ASSERT_EQ(Open("<p>x<img src=\"" + file + "\"" + c.attributes + "></p>"), 1) << file;
        const std::vector<CFrame*> frames = Anchored();
        ASSERT_EQ(frames.size(), 1u) << file;
        const auto* picture = static_cast<const CImageObject*>(frames[0]);
        EXPECT_EQ(picture->m_rcFrame.right - picture->m_rcFrame.left, c.width) << file << c.attributes;
        EXPECT_EQ(picture->m_rcFrame.bottom - picture->m_rcFrame.top, c.height) << file << c.attributes;
        EXPECT_EQ(picture->m_nRawID != 0, c.loaded) << file;
    }
}

// Two elements of one source (in any letter case) share one table entry; a source outside
// the page's folder is not read.
TEST_F(HtmlElements, PicturesOfOneSourceShareTheirEntryAndStayInThePagesFolder)
{
    folder.Write("p.gif", Gif(8, 8));
    ASSERT_EQ(Open("<p><img src=\"p.gif\"><img src=\"P.GIF\"><img src=\"../p.gif\"></p>"), 1);
    const std::vector<CFrame*> frames = Anchored();
    ASSERT_EQ(frames.size(), 3u);
    const auto* first = static_cast<const CImageObject*>(frames[0]);
    const auto* second = static_cast<const CImageObject*>(frames[1]);
    EXPECT_NE(first->m_nRawID, 0);
    EXPECT_EQ(first->m_nRawID, second->m_nRawID);
    EXPECT_EQ(static_cast<const CImageObject*>(frames[2])->m_nRawID, 0);
}

// The text frames of the body in text order.
namespace {
std::vector<CFrame*> TextFrames(const std::vector<CFrame*>& anchored)
{
    std::vector<CFrame*> out;
    for (CFrame* f : anchored) {
        if (f->m_nType == CFrame::kTextBox) {
            out.push_back(f);
        }
    }
    return out;
}
}  // namespace

// The outermost set spans the page less its margins: 200 pixels and the rest.
TEST_F(HtmlElements, AFrameSetSharesThePageBetweenItsFrames)
{
    folder.Write("left.html", "<html><body>left side</body></html>");
    folder.Write("right.html", "<html><body>right side</body></html>");
    path = folder.Write("set.html",
                        "<html><frameset cols=\"200,*\"><frame src=\"left.html\"><frame "
                        "src=\"gone.html\"><frame src=\"right.html\"></frameset></html>");
    ASSERT_EQ(OpenThroughDispatch(path), 1);
    const std::vector<CFrame*> frames = TextFrames(Anchored());
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0]->m_rcFrame.right - frames[0]->m_rcFrame.left, 3000);
    EXPECT_EQ(frames[1]->m_rcFrame.right - frames[1]->m_rcFrame.left, 8567);
    std::string all;
    for (CFrame* frame : frames) {
        for (CLine* line = frame->getFirstLine(); line != nullptr; line = line->getNext()) {
            for (int i = 0; i < line->getCharNum(); ++i) {
                all += static_cast<char>(line->getCharSet(i)->code);
            }
        }
    }
    ASSERT_NE(frames[0]->m_pShape, nullptr);
    EXPECT_EQ(frames[0]->m_pShape->m_Pen.m_nColor, 0x808080u);
    EXPECT_EQ(frames[0]->m_pShape->m_Pen.m_nWidth, 30);
    EXPECT_NE(all.find("left side"), std::string::npos) << all;
    EXPECT_NE(all.find("right side"), std::string::npos) << all;
}

// Pages framing each other in a ring end: each source is loaded once on a chain of frames,
// and a chain of distinct sources ends at the deepest nesting.
TEST_F(HtmlElements, FramedPagesNeitherLoopNorNestWithoutEnd)
{
    folder.Write("a.html", "<p>A<iframe src=\"b.html\"></iframe></p>");
    folder.Write("b.html", "<p>B<iframe src=\"c.html\"></iframe></p>");
    folder.Write("c.html", "<p>C<iframe src=\"a.html\"></iframe></p>");
    for (int i = 0; i < 40; ++i) {
        folder.Write("chain" + std::to_string(i) + ".html",
                     "<p>" + std::to_string(i) + "<iframe src=\"chain" + std::to_string(i + 1) + ".html\"></iframe>");
    }
    path = folder.path() + "/a.html";
    ASSERT_EQ(OpenThroughDispatch(path), 1);
    EXPECT_LE(TextFrames(Anchored()).size(), 3u);
    Renew();
    path = folder.path() + "/chain0.html";
    ASSERT_EQ(OpenThroughDispatch(path), 1);
    EXPECT_LE(TextFrames(Anchored()).size(), static_cast<size_t>(CHtmlFramedPage::kDeepestFrames));
    // Each page of a chain frames the next ten times: the tree stops at its count of pages.
    for (int i = 0; i < 9; ++i) {
        std::string page = "<p>" + std::to_string(i);
        for (int k = 0; k < 10; ++k) {
            page += "<iframe src=\"wide" + std::to_string(i + 1) + ".html\"></iframe>";
        }
        folder.Write("wide" + std::to_string(i) + ".html", page + "</p>");
    }
    Renew();
    path = folder.path() + "/wide0.html";
    ASSERT_EQ(OpenThroughDispatch(path), 1);
    EXPECT_LE(TextFrames(Anchored()).size(), 10u);
}

TEST_F(HtmlElements, AnInlineFrameWithoutSizeIsThreeHundredByOneHundredFiftyPixels)
{
    folder.Write("in.html", "<p>inside</p>");
    ASSERT_EQ(Open("<p>x<iframe src=\"in.html\"></iframe><iframe src=\"none.html\"></iframe></p>"), 1);
    const std::vector<CFrame*> frames = Anchored();
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0]->m_nType, CFrame::kTextBox);
    EXPECT_EQ(frames[0]->m_rcFrame.right - frames[0]->m_rcFrame.left, 4500);
    EXPECT_EQ(frames[1]->m_nType, CFrame::kHtml);
    EXPECT_EQ(frames[1]->m_rcFrame.bottom - frames[1]->m_rcFrame.top, 2250);
}

// A refused request anywhere in a page of every kind of element is reported as the
// refusal it is, and nothing is left behind (VORN_EVERY_CASE=HtmlElementRefusals takes
// each request; CI a spread of them).
TEST_F(HtmlElements, EveryRefusedRequestIsReportedAndLeavesNothing)
{
    folder.Write("p.png", Png(12, 6));
    folder.Write("in.html", "<p>inside <b>it</b></p>");
    const std::string page = folder.Write(
        "all.html",
        "<html><body><ol type=a><li>one<li>two</ol><p><input><input type=checkbox checked>"
        "<select><option>a<option>bb</select><textarea>t</textarea><hr><img src=\"p.png\">"
        "<img src=\"p.png\"><img src=\"none.png\"><embed src=\"m.swf\"><iframe src=\"in.html\">"
        "</iframe></p><form action=x><p>in a form</p></form><v:rect style=\"position:absolute;width:9pt;"
        "height:9pt\" fillcolor=red><v:fill type=gradient angle=-90 focus=50%></v:fill></v:rect>"
        "<v:shapetype id=t o:spt=202></v:shapetype><p><v:shape type=\"#t\" style=\"width:20pt;"
        "height:9pt\"><v:textbox>in</v:textbox></v:shape><v:polyline points=\"0,0 9,9\"></v:polyline>"
        "</p><div style=\"position:absolute;left:9px;top:9px\">box</div>"
        "<div style=\"position:absolute;left:9px;top:40px\"><img src=\"p.png\"></div>"
        "<table align=right><tr><td>float</td></tr></table><p>beside</p>"
        "<v:group style=\"position:absolute;width:20pt;height:20pt\" coordsize=\"20,20\">"
        "<v:rect style=\"position:absolute;width:9;height:9\"><v:textbox>g</v:textbox></v:rect>"
        "<v:group style=\"position:absolute;margin-left:10;width:10;height:10\" coordsize=\"10,10\">"
        "<v:oval style=\"position:absolute;width:9;height:9\"></v:oval></v:group>"
        "<v:image src=\"p.png\" style=\"position:absolute;width:5;height:5\"></v:image></v:group></body></html>");
    base_testing::FailureSweep sweep =
        html_testing::OpenSweep([&] { DropDocument(); }, [&] { return OpenThroughDispatch(page); },
                                [&] { return doc != nullptr && Paragraphs(doc).empty(); }, "HtmlElementRefusals");
    sweep.stride = 7;
    EXPECT_GT(base_testing::SweepAllocationFailuresBothWays(sweep), 10);
}

namespace {

// The frames of the document's list that are drawings: lines, rectangles, polygons, shapes.
std::vector<CFrame*> Drawings(FennikDoc* doc)
{
    std::vector<CFrame*> out;
    CFrame* head = doc->frameList.m_pHead;
    for (CFrame* f = head != nullptr ? head->m_pNext : nullptr; f != nullptr && f != head; f = f->m_pNext) {
        if (f->m_nType == CFrame::kLine || f->m_nType == CFrame::kPoly || f->m_nType == CFrame::kArc ||
            f->m_nType == CFrame::kPie || f->m_pShape != nullptr) {
            out.push_back(f);
        }
    }
    return out;
}

}  // namespace

// A VML group is one group frame on the page holding its shapes, made once they are all
// read (a group in it a member group frame, a shape's text in its member, a picture a member
// at its place); the members are
// no frames of the document's own list, nor anchored in its text.
TEST_F(HtmlElements, AGroupOfDrawingsIsOneGroupFrameOfItsMembers)
{
    folder.Write("p.png", Png(8, 8));
    ASSERT_EQ(Open("<p>x</p><v:group style=\"position:absolute;margin-left:0;margin-top:0;width:200pt;height:100pt;"
                   "z-index:4\" coordsize=\"200,100\"><v:rect "
                   "style=\"position:absolute;margin-left:0;margin-top:0;width:50;height:40\" "
                   "fillcolor=\"red\"><v:textbox><p>inside</p></v:textbox></v:rect>"
                   "<v:oval style=\"position:absolute;margin-left:60;margin-top:0;width:40;height:40\"></v:oval>"
                   "<v:group style=\"position:absolute;margin-left:100;margin-top:50;width:100;height:50\" "
                   "coordsize=\"100,50\">"
                   "<v:line from=\"0,0\" to=\"100,50\"></v:line></v:group><v:image src=\"p.png\" "
                   "style=\"position:absolute;margin-left:120;margin-top:10;width:30;height:20\"></v:image>"
                   "</v:group><p>after</p>"),
              1);
    const CFrame* group = TheOnlyFrame(CFrame::kGroup);
    ASSERT_NE(group, nullptr) << "no member is a frame of the document's list";
    EXPECT_NE(group->m_pAnchorLine, nullptr) << "the group is anchored in the text";
    EXPECT_EQ(group->m_nZOrder, 4);
    ASSERT_NE(group->getChildList(), nullptr);
    const std::vector<const CFrame*> members = MembersWithin(*group);
    ASSERT_EQ(members.size(), 4u);
    // A picture is a member at its place in the group, not a picture in the line.
    const CFrame* picture = members[3];
    EXPECT_TRUE(picture->isPictureFrame());
    EXPECT_EQ(picture->m_rcFrame.right - picture->m_rcFrame.left, 30 * 20);
    EXPECT_EQ(picture->m_rcFrame.bottom - picture->m_rcFrame.top, 20 * 20);
    // Less the 7 pixels (105 twips) written beside every member's left, which the first,
    // at the group's left, has not.
    EXPECT_EQ(picture->m_rcFrame.left - members[0]->m_rcFrame.left, 120 * 20 - 105);
    EXPECT_EQ(picture->m_rcFrame.top - members[0]->m_rcFrame.top, 10 * 20);
    EXPECT_EQ(members[2]->m_nType, CFrame::kGroup);
    ASSERT_NE(members[2]->getChildList(), nullptr);
    EXPECT_EQ(members[2]->getChildList()->getFirst()->m_nType, CFrame::kLine);
    std::string text;
    for (CLine* line = members[0]->getFirstLine(); line != nullptr; line = line->getNext()) {
        for (int i = 0; i < line->getCharNum(); ++i) {
            text += static_cast<char>(line->getCharSet(i)->code);
        }
    }
    EXPECT_NE(text.find("inside"), std::string::npos) << text;
    for (const CFrame* anchored : Anchored()) {
        EXPECT_EQ(anchored, group) << "only the group is anchored in the text";
    }
}

// A rectangle placed by its style floats at its place with its order; a shape of a type
// whose o:spt is 202 is a rectangle holding its text.
TEST_F(HtmlElements, DrawingsArePlacedAndShapedByTheirStyleAndType)
{
    ASSERT_EQ(Open("<p>x</p><v:rect style=\"position:absolute;margin-left:10pt;margin-top:5pt;width:100pt;"
                   "height:50pt;z-index:3\" fillcolor=\"red\" strokecolor=\"blue\"></v:rect>"
                   "<v:shapetype id=\"t202\" o:spt=\"202\" path=\"m,l,21600r21600,l21600,xe\"></v:shapetype>"
                   "<p><v:shape type=\"#t202\" style=\"width:60pt;height:30pt\"><v:textbox><p>boxed</p>"
                   "</v:textbox></v:shape></p>"),
              1);
    const std::vector<CFrame*> drawings = Drawings(doc);
    ASSERT_EQ(drawings.size(), 2u);
    const CFrame* rect = drawings[0]->m_nZOrder == 3 ? drawings[0] : drawings[1];
    const CFrame* body = doc->getFirstLine()->getFrame();
    EXPECT_EQ(rect->m_rcFrame.left, body->m_rcFrame.left + 200 - 105) << "less the 7 pixels written beside it";
    EXPECT_GE(rect->m_rcFrame.top, body->m_rcFrame.top + 100) << "from the top of the line it stands after";
    EXPECT_EQ(rect->m_rcFrame.right - rect->m_rcFrame.left, 2000);
    EXPECT_EQ(rect->m_rcFrame.bottom - rect->m_rcFrame.top, 1000);
    EXPECT_EQ(HtmlVmlGraphicsOf(const_cast<CFrame*>(rect))->m_Brush.m_nForeColor, 0x0000FFu);
    const CFrame* box = rect == drawings[0] ? drawings[1] : drawings[0];
    std::string text;
    for (CLine* line = box->getFirstLine(); line != nullptr; line = line->getNext()) {
        for (int i = 0; i < line->getCharNum(); ++i) {
            text += static_cast<char>(line->getCharSet(i)->code);
        }
    }
    EXPECT_NE(text.find("boxed"), std::string::npos) << text;
}

TEST_F(HtmlElements, DrawingAttributesReadAsTheirTablesSay)
{
    struct Fill {
        const char* angle;
        const char* focus;
        int index;
    } fills[] = {{"-90", "50%", 5}, {"-90", "-50%", 4}, {"0", "100%", 2}, {"-45", nullptr, 10}};
    for (const Fill& f : fills) {
        CHtmlVMLFill fill;
        fill.set(nullptr, nullptr, "#00ff00", "gradient", f.focus, f.angle);
        EXPECT_EQ(fill.m_nIndex, f.index) << f.angle << " " << (f.focus != nullptr ? f.focus : "");
    }
    CHtmlVMLPolyLine line;
    line.set(nullptr, "0,0 100,50", nullptr, nullptr, nullptr);
    ASSERT_EQ(line.m_points.size(), 2u);
    EXPECT_EQ(line.m_points[1].x, CHtmlStyleSheet::getLength("100"));
    EXPECT_EQ(line.m_points[1].y, CHtmlStyleSheet::getLength("50"));
    CHtmlVML stroke;
    stroke.set(nullptr, "v:stroke", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
               nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "classic", nullptr, nullptr, nullptr,
               nullptr);
    EXPECT_EQ(stroke.m_nStartArrow, -1);
    EXPECT_EQ(stroke.m_nEndArrow, 2);
    EXPECT_EQ(CHtmlVML::getArrowTypeFromString("Block"), 0);
}

// Paths and polylines of a million points are cut to the most a drawing takes; a picture
// without a style loads nothing.
TEST_F(HtmlElements, HugeDrawingsAreCutAndStyleLessImagesLoadNothing)
{
    std::string points;
    std::string path = "m0,0l";
    for (int i = 0; i < 1000000; ++i) {
        points += std::to_string(i % 500) + "," + std::to_string(i % 300) + " ";
        path += std::to_string(i % 21600) + "," + std::to_string(i % 900) + ",";
    }
    folder.Write("p.gif", Gif(4, 4));
    ASSERT_EQ(Open("<v:polyline points=\"" + points + "\"></v:polyline><v:shapetype id=\"big\" path=\"" + path +
                   "\"></v:shapetype><v:shape type=\"#big\" style=\"position:absolute;width:100pt;height:100pt\">"
                   "</v:shape><p><v:image src=\"p.gif\"></v:image></p>"),
              1);
    int polygons = 0;
    for (CFrame* frame : Drawings(doc)) {
        if (frame->m_nType == CFrame::kPoly) {
            ++polygons;
            EXPECT_LE(static_cast<const CDrawPoly*>(frame->getDrawObj())->m_nCount, 3 * CHtmlVML::kMaxPathPoints);
        }
    }
    EXPECT_EQ(polygons, 2);
    for (CFrame* frame : Anchored()) {
        EXPECT_FALSE(frame->isPictureFrame());
    }
}

// A division placed by its style is a text box with its content where the style puts it;
// a saved text box's offsets come back as its margins.
TEST_F(HtmlElements, PositionedDivisionsAreTextBoxes)
{
    ASSERT_EQ(Open("<p>x</p><div style=\"position:absolute;left:10px;margin-left:5px;top:20px;width:100px;"
                   "border:2px solid red;background-color:#00ff00\">placed</div><div style=\"position:relative\">"
                   "flowing</div>"),
              1);
    CHtmlLayer layer;
    layer.set(nullptr, nullptr, nullptr, "left:10px;margin-left:5px");
    EXPECT_EQ(layer.m_nLeft, 225);
    EXPECT_TRUE(layer.isPositioned());
    CHtmlLayer flowing;
    flowing.set(nullptr, nullptr, nullptr, "position:relative");
    EXPECT_FALSE(flowing.isPositioned());
    int boxes = 0;
    for (CFrame* frame : Anchored()) {
        if (frame->m_nType != CFrame::kTextBox) {
            continue;
        }
        ++boxes;
        std::string text;
        for (CLine* line = frame->getFirstLine(); line != nullptr; line = line->getNext()) {
            for (int i = 0; i < line->getCharNum(); ++i) {
                text += static_cast<char>(line->getCharSet(i)->code);
            }
        }
        EXPECT_NE(text.find("placed"), std::string::npos) << text;
        ASSERT_NE(frame->m_pShape, nullptr);
        EXPECT_EQ(frame->m_pShape->m_Pen.m_nColor, 0x0000FFu);
        EXPECT_EQ(frame->m_pShape->m_Brush.m_nForeColor, 0x00FF00u);
    }
    EXPECT_EQ(boxes, 1);
    std::string all;
    for (const std::string& p : Paragraphs(doc)) {
        all += p;
    }
    EXPECT_NE(all.find("flowing"), std::string::npos);
    CFrame saved;
    saved.m_nOffsetX = 1500;
    saved.m_nOffsetY = 3000;
    saved.m_rcFrame = BRect(0, 0, 1500, 750);
    CHtmlLayer::layerCounter() = 0;
    CHtmlLayer written;
    written.setLayerInfo(doc, &saved, nullptr, true, 2);
    EXPECT_EQ(std::string(written.getAttrString()),
              "id=\"Layer1\" style=\"position:absolute;left:0;margin-left:107px; margin-top:200px; width:100px; "
              "height:50px; z-index:2\"");
}

// A division placed by its style round one picture alone is that picture where the
// division stands, no box left; one holding text beside its picture stays a box round both.
TEST_F(HtmlElements, ADivisionHoldingOnlyAPictureIsThatPicture)
{
    folder.Write("a.png", Png(40, 20));
    const auto page = [](const char* first) {
        return std::string("<p>x</p><div style=\"position:absolute;left:100px;top:50px\">") + first +
               "</div><p>after</p><div style=\"position:absolute;left:200px;top:150px\">text <img src=\"a.png\">"
               "</div>";
    };
    // Where a division of text at the same place stands.
    ASSERT_EQ(Open(page("t")), 1);
    const CFrame* textBox = nullptr;
    for (CFrame* f = doc->frameList.getFirst(); f != nullptr && textBox == nullptr; f = doc->frameList.getNext(f)) {
        textBox = f->m_nType == CFrame::kTextBox ? f : nullptr;
    }
    ASSERT_NE(textBox, nullptr);
    const BPoint place(textBox->m_rcFrame.left, textBox->m_rcFrame.top);
    Renew();
    ASSERT_EQ(Open(page("<img src=\"a.png\">")), 1);
    std::vector<CFrame*> boxes, pictures;
    for (CFrame* f = doc->frameList.getFirst(); f != nullptr; f = doc->frameList.getNext(f)) {
        if (f->m_nType == CFrame::kTextBox) {
            boxes.push_back(f);
        } else if (f->isPictureFrame()) {
            pictures.push_back(f);
        }
    }
    ASSERT_EQ(boxes.size(), 1u) << "only the division with text is a box";
    ASSERT_EQ(pictures.size(), 2u);
    const CFrame* alone = pictures[0]->m_pAnchorLine->getFrame() == boxes[0] ? pictures[1] : pictures[0];
    ASSERT_NE(alone->m_pAnchorLine, nullptr);
    EXPECT_EQ(alone->m_pAnchorLine->getFrame()->m_nType, CFrame::kBasic) << "anchored in the body's text";
    EXPECT_FALSE(alone->isInline()) << "floating where the division stood";
    EXPECT_EQ(alone->m_rcFrame.left, place.x);
    EXPECT_EQ(alone->m_rcFrame.top, place.y);
    EXPECT_EQ(alone->m_rcFrame.right - alone->m_rcFrame.left, 40 * 15);
    EXPECT_EQ(alone->m_rcFrame.bottom - alone->m_rcFrame.top, 20 * 15);
    const CCharSet* anchor = alone->m_pAnchorLine->getCharSet(alone->m_nAnchorPos);
    ASSERT_NE(anchor, nullptr);
    EXPECT_TRUE(anchor->isAnchorLink());
    EXPECT_EQ(anchor->getFrame(doc), alone) << "the division's anchor is the picture's";
    EXPECT_EQ(boxes[0]->m_rcFrame.left, 3000);
    EXPECT_EQ(boxes[0]->m_rcFrame.top, 2250);
}

// Saved pictures go into the page's own ".files" folder: a PNG as it was read, a GIF as a
// PNG that Python's zlib reads whole at the picture's size.
TEST_F(HtmlElements, SavedPicturesGoIntoThePagesFolder)
{
    const std::string png = Png(12, 6);
    folder.Write("a.png", png);
    folder.Write("b.gif", Gif(4, 4));
    ASSERT_EQ(Open("<p><img src=\"a.png\"><img src=\"b.gif\"></p>"), 1);
    const std::vector<CFrame*> frames = Anchored();
    ASSERT_EQ(frames.size(), 2u);
    const std::string first =
        static_cast<const char*>(CHtmlImage::saveImage(doc, "saved", static_cast<CImageObject*>(frames[0])));
    const std::string second =
        static_cast<const char*>(CHtmlImage::saveImage(doc, "saved", static_cast<CImageObject*>(frames[1])));
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());
    EXPECT_EQ(first.substr(0, folder.path().size() + 12), folder.path() + "/saved.files");
    EXPECT_EQ(first.substr(first.size() - 4), ".png");
    EXPECT_EQ(ReadWhole(first), png);
    const std::string judge = std::string(VORN_SYSTEM_PYTHON) +
                              " -c \"import struct,sys,zlib;d=open(sys.argv[1],'rb').read();"
                              "assert d[:8]==b'\\x89PNG\\r\\n\\x1a\\n';w,h=struct.unpack('>II',d[16:24]);"
                              "assert (w,h)==(4,4),(w,h)\" " +
                              second;
    EXPECT_EQ(std::system(judge.c_str()), 0) << second;
    EXPECT_EQ(CHtmlImage::s_HtmlImageSize[0], 4) << "the size the frame has";
}

// Picture boxes as LibreOffice Writer lays the same page out in its PDF export, within two
// pixels: PNG, GIF and JPEG pictures at their natural size, and one given both sides.
// (Given one side only, LibreOffice 7.4 shows the natural size; the reader keeps the
// picture's aspect, as browsers do, so those are not judged here.)
TEST_F(HtmlElements, PictureBoxesMatchLibreOfficesLayout)
{
    folder.Write("a.png", Png(40, 20));
    folder.Write("b.gif", Gif(30, 60));
    folder.Write("c.jpg", Jpeg(64, 32));
    folder.Write("d.png", Png(48, 24));
    ASSERT_EQ(Open("<p><img src=\"a.png\"> <img src=\"b.gif\"> <img src=\"c.jpg\"> <img src=\"d.png\" width=80 "
                   "height=70></p>"),
              1);
    std::istringstream judged(html_judge::Run("office-pictures " + folder.path() + " " + path));
    std::vector<std::pair<double, double>> office;
    for (double w = 0, h = 0; judged >> w >> h;) {
        office.emplace_back(w, h);
    }
    const std::vector<CFrame*> frames = Anchored();
    ASSERT_EQ(office.size(), 4u);
    ASSERT_EQ(frames.size(), 4u);
    for (size_t i = 0; i < frames.size(); ++i) {
        const double width = (frames[i]->m_rcFrame.right - frames[i]->m_rcFrame.left) / 15.0;
        const double height = (frames[i]->m_rcFrame.bottom - frames[i]->m_rcFrame.top) / 15.0;
        EXPECT_NEAR(width, office[i].first, 2.0) << "picture " << i;
        EXPECT_NEAR(height, office[i].second, 2.0) << "picture " << i;
    }
}

// A picture frame written back: its picture saved, referred to by its content id in the
// archive's list of saved files, its size in pixels and its placement in q: attributes.
TEST_F(HtmlElements, APictureFrameIsWrittenAsAnImgTag)
{
    folder.Write("a.png", Png(30, 15));
    ASSERT_EQ(Open("<p><img src=\"a.png\"></p>"), 1);
    const std::vector<CFrame*> frames = Anchored();
    ASSERT_EQ(frames.size(), 1u);
    CSavedFileList saved;
    CHtmlImage image;
    image.processImageFrame(doc, static_cast<CImageObject*>(frames[0]));
    const std::string attributes = static_cast<const char*>(image.getAttrString(doc, "out", &saved));
    ASSERT_EQ(saved.GetSize(), 1);
    const std::string cid = static_cast<const char*>(saved.GetAt(0)->GetCID());
    EXPECT_EQ(attributes,
              " src=\"cid:" + cid + "\" border=\"0\" height=\"15\" width=\"30\" q:anchor=on q:ra=no q:orgtype=page");
    CHtmlImage::clipboardMode() = true;
    CHtmlImage copied;
    copied.processImageFrame(doc, static_cast<CImageObject*>(frames[0]));
    const std::string byPath = static_cast<const char*>(copied.getAttrString(doc, "out", &saved));
    CHtmlImage::clipboardMode() = false;
    EXPECT_EQ(byPath.find(" src=\"cid:"), std::string::npos) << byPath;
}

// A picture's border is its frame's border record (a box of the border's width in twips,
// a black solid line, no fill), and the record is what the writer writes back.
TEST_F(HtmlElements, APicturesBorderIsItsFramesBorderRecord)
{
    folder.Write("a.png", Png(30, 15));
    ASSERT_EQ(Open("<p><img src=\"a.png\" border=\"3\"> <img src=\"a.png\"></p>"), 1);
    const std::vector<CFrame*> frames = Anchored();
    ASSERT_EQ(frames.size(), 2u);
    const auto* box = dynamic_cast<const CDrawRoundRect*>(frames[0]->getDrawObj());
    ASSERT_NE(box, nullptr) << "a bordered picture has its border record";
    EXPECT_EQ(box->m_Pen.m_nWidth, 45);
    EXPECT_EQ(box->m_Pen.m_nColor, 0u);
    EXPECT_EQ(box->m_Pen.m_nLineStyle, 1) << "a solid dash";
    EXPECT_EQ(box->m_Pen.m_nLineKind, 1) << "a single line";
    EXPECT_EQ(box->m_Brush.m_nFillType, 0) << "the picture shows through";
    EXPECT_EQ(frames[1]->getDrawObj(), nullptr) << "a picture without a border has none";
    const struct {
        uint8_t lineStyle, lineKind;
        uint32_t colour;
        const char* written;
    } records[] = {{1, 1, 0, " border=\"3\" height"},
                   {2, 1, 0x0000FF, "style=\"border:3 dotted #ff0000\""},
                   {4, 1, 0x00FF00, "style=\"border:3 dashed #00ff00\""},
                   {0, 1, 0, "style=\"border:3 none #000000\""}};
    auto* own = const_cast<CDrawRoundRect*>(box);
    for (const auto& record : records) {
        own->m_Pen.m_nLineStyle = record.lineStyle;
        own->m_Pen.m_nLineKind = record.lineKind;
        own->m_Pen.m_nColor = record.colour;
        CHtmlImage image;
        image.processImageFrame(doc, static_cast<CImageObject*>(frames[0]));
        const std::string attributes = static_cast<const char*>(image.getAttrString(doc, "out", nullptr));
        EXPECT_NE(attributes.find(record.written), std::string::npos) << attributes;
    }
    // The style's border, as pages give it and as the writer gives it back.
    const struct {
        const char* style;
        uint16_t width;
        uint8_t lineStyle;
        uint32_t colour;
    } styles[] = {{"border: 3px dotted #ff0000", 45, 2, 0x0000FF},
                  {"border:3 dashed #00ff00", 45, 4, 0x00FF00},
                  {"border: 2px solid", 30, 1, 0},
                  {"border: 4px none", 0, 0, 0}};
    for (const auto& style : styles) {
        SCOPED_TRACE(style.style);
        ASSERT_EQ(Open(std::string("<p><img src=\"a.png\" style=\"") + style.style + "\"></p>"), 1);
        const std::vector<CFrame*> read = Anchored();
        ASSERT_EQ(read.size(), 1u);
        const CDrawObj* record = read[0]->getDrawObj();
        if (style.width == 0) {
            EXPECT_EQ(record, nullptr) << "no border drawn, none kept";
            continue;
        }
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->m_Pen.m_nWidth, style.width);
        EXPECT_EQ(record->m_Pen.m_nLineStyle, style.lineStyle);
        EXPECT_EQ(record->m_Pen.m_nLineKind, 1);
        EXPECT_EQ(record->m_Pen.m_nColor, style.colour);
    }
}

// A picture aligned or floated left or right in the body floats at that side, text wrapping
// beside it, and is written back with its side; centred, unaligned or in a cell (where lines
// are not cut around objects) it stays in its line.
TEST_F(HtmlElements, PicturesFloatAtTheSideTheirAlignmentOrStyleGives)
{
    folder.Write("a.png", Png(30, 15));
    const struct {
        const char* page;
        int alignCode;        // 0: in its line
        const char* written;  // by the writer of a floating picture
    } rows[] = {
        {"<p><img src=a.png align=right>text</p>", 2, "align=\"right\""},
        {"<p><img src=a.png align=LEFT>text</p>", 1, "align=\"left\""},
        {"<p><img src=a.png style=\"float: right\">text</p>", 2, "align=\"right\""},
        {"<p><img src=a.png align=right style=\"float:left\">text</p>", 1, "align=\"left\""},
        {"<p><img src=a.png align=center>text</p>", 0, nullptr},
        {"<p><img src=a.png style=\"float: none\">text</p>", 0, nullptr},
        {"<table><tr><td><img src=a.png align=right>text</td></tr></table>", 0, nullptr},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.page);
        ASSERT_EQ(Open(row.page), 1);
        CFrame* picture = nullptr;
        for (CFrame* f = doc->frameList.getFirst(); f != nullptr; f = doc->frameList.getNext(f)) {
            picture = dynamic_cast<CImageObject*>(f) != nullptr ? f : picture;
        }
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->isInline(), row.alignCode == 0);
        EXPECT_EQ(picture->alignCode(), row.alignCode);
        EXPECT_EQ(picture->wrapType(), row.alignCode != 0 ? 1 : 0);
        CHtmlImage image;
        image.processImageFrame(doc, static_cast<CImageObject*>(picture));
        if (row.written != nullptr) {
            const std::string attributes = static_cast<const char*>(image.getAttrString(doc, "out", nullptr));
            EXPECT_NE(attributes.find(row.written), std::string::npos) << attributes;
        }
    }
}

// A division floated left or right in the body is a box at that side, text wrapping beside it
// as beside a floating picture; in a cell, where lines are not cut round objects, it stays in
// its line, and one not floated stays a block of the text.
TEST_F(HtmlElements, DivisionsFloatAtTheSideTheirStyleGives)
{
    const struct {
        const char* page;
        int alignCode;  // 0: in its line; -1: no box
    } rows[] = {
        {"<div style=\"float:right;width:100px;border:1px solid black\">box</div><p>text</p>", 2},
        {"<div style=\"float: LEFT; width:100px\">box</div><p>text</p>", 1},
        {"<div style=\"float:right\">box</div><p>text</p>", 2},
        {"<div style=\"float:none\">box</div><p>text</p>", -1},
        {"<table><tr><td><div style=\"float:right;width:50px\">box</div>text</td></tr></table>", 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.page);
        ASSERT_EQ(Open(row.page), 1);
        CFrame* box = LastOfType(CFrame::kTextBox);
        if (row.alignCode == -1) {
            EXPECT_EQ(box, nullptr);
            continue;
        }
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->isInline(), row.alignCode == 0);
        EXPECT_EQ(box->alignCode(), row.alignCode);
        EXPECT_EQ(box->wrapType(), row.alignCode != 0 ? 1 : 0);
    }
}

// A division bordered by a style sheet's rule is a box drawn with the rule's line, as one
// bordered by its own style; a border that draws no line leaves it in the flow.
TEST_F(HtmlElements, ADivisionBorderedByAStyleSheetIsABoxWithItsLine)
{
    const struct {
        const char* page;
        bool box;
        uint32_t colour;
        int32_t width;
    } rows[] = {
        {"<style>.b{border:2px solid #0000ff}</style><div class=b>boxed</div>", true, 0xFF0000, 30},
        {"<style>#d{border-top:3px dashed red}</style><div id=d>boxed</div>", true, 0x0000FF, 45},
        {"<div style=\"border:1px solid\">boxed</div>", true, 0x000000, 15},
        {"<style>.n{border:none}</style><div class=n>flowing</div>", false, 0, 0},
        {"<style>.z{border-width:0}</style><div class=z>flowing</div>", false, 0, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.page);
        ASSERT_EQ(Open(std::string(row.page) + "<p>after</p>"), 1);
        CFrame* box = LastOfType(CFrame::kTextBox);
        if (!row.box) {
            EXPECT_EQ(box, nullptr);
            continue;
        }
        ASSERT_NE(box, nullptr);
        const auto* shape = dynamic_cast<const CShape*>(box->m_pShape);
        ASSERT_NE(shape, nullptr);
        EXPECT_EQ(shape->m_Pen.m_nColor & 0xFFFFFF, row.colour);
        EXPECT_EQ(shape->m_Pen.m_nWidth, row.width);
    }
}

// A division's CSS border given to a paragraph in the flow: the caret's paragraph, or the one
// before when the caret starts its line; one line of the last side's width and colour that
// gives them, on the sides given a style.
TEST_F(HtmlElements, ADivisionsBorderBecomesTheCaretParagraphsBorder)
{
    for (const bool atLineStart : {false, true}) {
        SCOPED_TRACE(atLineStart);
        ASSERT_EQ(Open("<p>one</p><p>two</p>"), 1);
        CLine* one = nullptr;
        CLine* two = nullptr;
        for (const auto& [line, words] : TextLines()) {
            one = words == u"one" ? line : one;
            two = words == u"two" ? line : two;
        }
        ASSERT_NE(one, nullptr);
        ASSERT_NE(two, nullptr);
        ASSERT_NE(doc->cmdEngine.caret.settleAt(doc, two, atLineStart ? 0 : 2), 0);
        CHtmlLayer layer;
        layer.m_cssBorder.setBorderLeft("3px solid #00ff00");
        layer.m_cssBorder.setBorderTop("1px dotted #0000ff");
        layer.m_bCssBorder = 1;
        layer.setParaAttBorder(doc);
        const auto paragraph = [this](const CLine* line) {
            CParaAtt att;
            doc->paraAttArray.getAttr(att, line->m_nParaAttrID);
            return att;
        };
        const CParaAtt got = paragraph(atLineStart ? one : two);
        EXPECT_EQ(got.border.sides(), tagPARABORDER::kLeft | tagPARABORDER::kTop);
        EXPECT_EQ(got.border.lineWidth, 15) << "the top's, the last side given";
        EXPECT_EQ(got.border.lineColor, 0xFF0000);
        const CParaAtt other = paragraph(atLineStart ? two : one);
        EXPECT_EQ(other.border.sides(), 0) << "the other paragraph keeps none";
    }
}

// A bordered division without a width is as wide as its text, and a long text wraps within
// the body's width, as LibreOffice 7.4 shows both.
TEST_F(HtmlElements, ABorderedDivisionWithoutAWidthIsAsWideAsItsTextWithinTheBody)
{
    std::string text;
    for (int i = 0; i < 60; ++i) {
        text += "report budget ";
    }
    for (const bool wide : {false, true}) {
        SCOPED_TRACE(wide);
        ASSERT_EQ(Open("<div style=\"border:1px solid black\">" + (wide ? text : std::string("report")) +
                       "</div><p>after</p>"),
                  1);
        CFrame* box = LastOfType(CFrame::kTextBox);
        ASSERT_NE(box, nullptr);
        const CFrame* body = doc->getFirstLine()->getFrame();
        ASSERT_NE(body, nullptr);
        // Laid out as a viewer lays out what it shows.
        box->getFirstLine()->setStatus(CLine::kDirty, 1);
        CTextProc::arrangeAndExpandFrame(doc, box->getFirstLine(), box->getLastLine(), 0, 0);
        EXPECT_LE(box->m_rcFrame.right, body->m_rcFrame.right);
        if (wide) {
            EXPECT_GT(box->width(), body->width() * 9 / 10);
        } else {
            EXPECT_LT(box->width(), body->width() / 4);
        }
    }
}

// A table aligned left or right, or floated by its style, in the body floats at that side,
// the next paragraph's text starting beside its top; centred or in a cell it stays in its
// line.
TEST_F(HtmlElements, TablesFloatAtTheSideTheirAlignmentOrStyleGives)
{
    std::string text;
    for (int i = 0; i < 100; ++i) {
        text += "xxx ";
    }
    const struct {
        const char* table;
        int alignCode;  // 0: in its line
    } rows[] = {
        {"<table align=right width=200><tr><td height=80>cell</td></tr></table>", 2},
        {"<table align=LEFT width=200><tr><td height=80>cell</td></tr></table>", 1},
        {"<table style=\"float: right\" width=200><tr><td height=80>cell</td></tr></table>", 2},
        {"<table align=center width=200><tr><td height=80>cell</td></tr></table>", 0},
        {"<table><tr><td><table align=right><tr><td>in</td></tr></table>cell</td></tr></table>", 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.table);
        ASSERT_EQ(Open(std::string(row.table) + "<p>" + text + "</p>"), 1);
        CFrame* table = nullptr;
        for (CFrame* f = doc->frameList.getFirst(); f != nullptr; f = doc->frameList.getNext(f)) {
            table = f->m_nType == CFrame::kTable && table == nullptr ? f : table;
        }
        ASSERT_NE(table, nullptr);
        if (row.alignCode == 0) {
            CFrame* inner = doc->frameList.getNext(table);
            EXPECT_TRUE(table->isInline());
            EXPECT_TRUE(inner == nullptr || inner->isInline());
            continue;
        }
        EXPECT_FALSE(table->isInline());
        EXPECT_EQ(table->alignCode(), row.alignCode);
        EXPECT_EQ(table->wrapType(), 1);
        CLine* beside = nullptr;
        for (const auto& [line, words] : TextLines()) {
            beside = beside == nullptr && words.find(u"xxx") != std::u16string::npos ? line : beside;
        }
        ASSERT_NE(beside, nullptr);
        const int32_t top = beside->m_nBase - beside->m_nAscent + beside->getFrame()->m_rcFrame.top;
        EXPECT_LT(std::abs(top - table->m_rcFrame.top), 300) << top << " " << table->m_rcFrame.top;
        EXPECT_LT(top, table->m_rcFrame.bottom);
    }
}

// A drawing floated out of a cell of a floating table (the malformed end tag is passed over,
// so the second cell is the table's): placing it lays the body out again, which joins the
// lines of the paragraph holding the table's anchor entry; every object anchored there, the
// table too, is then anchored on a live line at its entry.
TEST_F(HtmlElements, ObjectsFloatedOutOfAFloatingTableKeepLiveAnchorLines)
{
    for (const char* page : {
             "<table align=right><td></table\"><td>o<v:rect style=\"position:absolute;width:5pt;height:5pt\"></v:rect>",
             "<table align=right><td></table\"><td>o<v:group><v:rect></v:rect></v:group>",
         }) {
        SCOPED_TRACE(page);
        ASSERT_EQ(Open(page), 1);
        EXPECT_EQ(wordproc_testing::AnchorLineProblems(doc), "");
        int tables = 0;
        for (CFrame* f = doc->frameList.getFirst(); f != nullptr; f = doc->frameList.getNext(f)) {
            tables += f->m_nType == CFrame::kTable && !f->isInline() ? 1 : 0;
        }
        EXPECT_EQ(tables, 1) << "the table still floats";
    }
}

// Each item is a paragraph led by its number or bullet; a list inside a list is a level
// deeper; definitions lead by a tab.
TEST_F(HtmlElements, ListItemsLeadTheirParagraphsByNumberBulletOrTab)
{
    ASSERT_EQ(Open("<ol type=a><li>one<li>two</ol><ul><li>x<ul><li>y</ul></ul><dl><dt>t<dd>d</dl>"), 1);
    std::vector<std::u16string> texts;
    std::vector<int32_t> indents;
    for (const auto& [line, text] : TextLines()) {
        texts.push_back(text);
        indents.push_back(doc->paraAttArray.getAttr(line->m_nParaAttrID)->leftIndent);
    }
    const std::vector<std::u16string> want = {u"a.\tone", u"b.\ttwo", u"\u25CF\tx", u"\u25CF\ty", u"t", u"\td"};
    ASSERT_EQ(texts, want);
    EXPECT_GT(indents[3], indents[2]) << "the inner list is a level deeper";
}

// Each ordered list counts from 1, a list inside an item a level deeper with numbers of its
// own, and the outer list goes on after it, as LibreOffice numbers them.
TEST_F(HtmlElements, EachOrderedListCountsFromOneAndANestedOneWithinItsItem)
{
    ASSERT_EQ(Open("<ol><li>a<li>b<ol><li>c<li>d</ol><li>e</ol><p>between</p><ol><li>f<li>g</ol>"), 1);
    std::vector<std::u16string> texts;
    std::vector<int> depths;
    for (const auto& [line, text] : TextLines()) {
        texts.push_back(text);
        depths.push_back(line->bulletDepth());
    }
    const std::vector<std::u16string> want = {u"1.\ta", u"2.\tb",   u"1.\tc", u"2.\td",
                                              u"3.\te", u"between", u"1.\tf", u"2.\tg"};
    EXPECT_EQ(texts, want);
    ASSERT_EQ(depths.size(), want.size());
    EXPECT_EQ(depths[2], depths[0] + 1) << ::testing::PrintToString(depths);
    EXPECT_EQ(depths[3], depths[0] + 1) << ::testing::PrintToString(depths);
    EXPECT_EQ(depths[4], depths[0]);
}

// A web archive's pictures come from its parts, by content id and by location.
TEST_F(HtmlElements, AnArchivesPicturesComeFromItsParts)
{
    const std::string made =
        std::string(VORN_SYSTEM_PYTHON) + " " + MIME_TEST_DIR + "/mht_judge.py make " + folder.path();
    ASSERT_EQ(std::system(made.c_str()), 0);
    ASSERT_EQ(OpenThroughDispatch(folder.path() + "/page_crlf.mht"), 1);
    std::vector<const CImageObject*> pictures;
    for (CFrame* frame : Anchored()) {
        if (frame->isPictureFrame()) {
            pictures.push_back(static_cast<const CImageObject*>(frame));
        }
    }
    ASSERT_EQ(pictures.size(), 2u);
    EXPECT_NE(pictures[0]->m_nRawID, 0);
    EXPECT_EQ(pictures[0]->m_rcFrame.right - pictures[0]->m_rcFrame.left, 24 * 15);
    EXPECT_NE(pictures[1]->m_nRawID, 0);
    EXPECT_EQ(pictures[1]->m_rcFrame.right - pictures[1]->m_rcFrame.left, 15);
}
