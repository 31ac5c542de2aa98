// The fonts a written run names when the document was opened from a PowerPoint 97 file:
// the position of the face in the file's font collection, as the reader kept it.

#include <gtest/gtest.h>

#include "ppt/ppt97_loader.h"
#include "ppt/ppt97_text_runs.h"
#include "ppt_fixture.h"
#include "scratch_folder.h"
#include "wordproc/bullet.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/text_att.h"
#include "wordproc_fixture.h"

using namespace ppt_test;

namespace {

class TextFontsTest : public wordproc_testing::WordDoc {
protected:
    // A reader of a file whose collection holds these faces, in order.
    std::unique_ptr<CPPLoader> Source(const std::vector<std::string>& faces)
    {
        PresentationPlan plan;
        plan.fonts = faces;
        const std::string path = WritePresentation(scratch.path() + "/fonts.ppt", plan);
        auto loader = std::make_unique<CPPLoader>(doc);
        EXPECT_NE(loader->readPowerPointFile(BString(path.c_str())), 0);
        EXPECT_NE(loader->readDocumentContainer(), 0);
        EXPECT_EQ(loader->getFonts().size(), faces.size());
        return loader;
    }

    uint16_t FontOf(const char16_t* face) { return static_cast<uint16_t>(doc->fontArray.getFontID(face)); }

    base_testing::ScratchFolder scratch;
};

TEST_F(TextFontsTest, RunsNameTheSourceFilesFontsByFace)
{
    const std::unique_ptr<CPPLoader> source = Source({"Arial", "Courier New", "Times New Roman"});
    struct Row {
        const char16_t* latin;
        const char16_t* asian;
        bool latinFound;
        uint16_t latinIndex;
        bool asianFound;
        uint16_t asianIndex;
    };
    const Row rows[] = {
        {u"Times New Roman", u"Arial", true, 2, true, 0},
        {u"Courier New", u"Gulim", true, 1, false, 0},
        {u"Batang", u"Courier New", false, 0, true, 1},
    };
    for (const Row& row : rows) {
        CTextAtt att;
        att.engFontId = FontOf(row.latin);
        att.hanFontId = FontOf(row.asian);
        CPPTCharFormat run;
        ASSERT_EQ(run.setAttribute(&att, source.get()), 1);
        EXPECT_EQ((run.m_nMask & CPPTCharFormat::kFont) != 0, row.latinFound);
        EXPECT_EQ((run.m_nMask & CPPTCharFormat::kAsianFont) != 0, row.asianFound);
        if (row.latinFound) {
            EXPECT_EQ(run.m_nFont, row.latinIndex);
        }
        if (row.asianFound) {
            EXPECT_EQ(run.m_nAsianFont, row.asianIndex);
        }
    }

    CBullet bullet;
    bullet.att.engFontId = FontOf(u"Courier New");
    CBulletItem item;
    item.numberType = CBulletItem::kBulletChar;
    item.character = 0xF0B7;
    CPPTParaFormat para;
    ASSERT_EQ(para.setBulletData(&bullet, &item, 0, source.get()), 1);
    EXPECT_EQ(para.m_nBulletFont, 1);
}

}  // namespace
