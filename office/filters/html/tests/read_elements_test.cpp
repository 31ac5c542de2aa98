// Lists, form controls, rules and extension objects of pages opened through the import
// dispatch: the paragraphs and marks they give, and the frames anchored in the text with
// their sizes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "html/html_reader.h"
#include "scratch_folder.h"
#include "text_import_fixture.h"
#include "wordproc/bullet.h"
#include "wordproc/char_set.h"
#include "wordproc/drawing/ext_html_obj.h"
#include "wordproc/frame.h"
#include "wordproc/line.h"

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
        Renew();
        ASSERT_EQ(Open(std::string("<p>a ") + c.html + "</p>"), 1) << c.html;
        const std::vector<CFrame*> frames = Anchored();
        ASSERT_EQ(frames.size(), 1u) << c.html;
        EXPECT_EQ(frames[0]->m_nFormKind, c.kind) << c.html;
        EXPECT_EQ((frames[0]->m_rcFrame.right - frames[0]->m_rcFrame.left), c.width) << c.html;
        EXPECT_EQ((frames[0]->m_rcFrame.bottom - frames[0]->m_rcFrame.top), c.height) << c.html;
    }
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
}

}  // namespace
