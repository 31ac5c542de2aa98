// Pictures from files: one inserted at its pixel size at the document's resolution, one
// wider than the page scaled down keeping its proportions, the selected one replaced and the
// replacement undone; files that hold no picture change nothing.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "painter/word_editor_pictures.h"
#include "scratch_folder.h"
#include "wordproc/drawing/image_object.h"
#include "wordproc/frame_list.h"
#include "wordproc/page.h"
#include "wordproc/undo_engine.h"
#include "word_editor_fixture.h"

namespace word_editor_testing {
namespace {

// A 24-bit bitmap file of one colour.
void WriteBmp(const std::string& path, int32_t width, int32_t height)
{
    const int32_t row = (width * 3 + 3) / 4 * 4;
    const uint32_t size = 54 + static_cast<uint32_t>(row * height);
    std::vector<uint8_t> bytes(size, 0);
    const auto put = [&bytes](size_t at, uint32_t value, int count) {
        for (int k = 0; k < count; ++k) {
            bytes[at + k] = static_cast<uint8_t>(value >> (8 * k));
        }
    };
    bytes[0] = 'B';
    bytes[1] = 'M';
    put(2, size, 4);
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, static_cast<uint32_t>(width), 4);
    put(22, static_cast<uint32_t>(height), 4);
    put(26, 1, 2);
    put(28, 24, 2);
    for (size_t i = 54; i < bytes.size(); ++i) {
        bytes[i] = static_cast<uint8_t>(i % 3 == 0 ? 0x40 : 0xC0);
    }
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

class WordEditorPictures : public WordEditorTest {
protected:
    std::string File(const char* name, int32_t width, int32_t height)
    {
        const std::string path = folder.path() + "/" + name;
        WriteBmp(path, width, height);
        return path;
    }
    void TearDown() override
    {
        if (doc != nullptr) {
            doc->frameSet.removeAll(0);
        }
        WordEditorTest::TearDown();
    }
    // The document's last picture frame.
    CImageObject* Inserted()
    {
        CImageObject* last = nullptr;
        for (CFrame* f = doc->frameList.getFirst(); f != nullptr; f = doc->frameList.getNext(f)) {
            last = f->isPictureFrame() ? static_cast<CImageObject*>(f) : last;
        }
        return last;
    }
    void Select(CFrame* frame)
    {
        doc->frameSet.removeAll(0);
        ASSERT_EQ(doc->frameSet.insertAtTail(frame), 1);
        engine().selFrames = &doc->frameSet;
    }

    base_testing::ScratchFolder folder;
};

TEST_F(WordEditorPictures, APictureGoesInAtItsPixelSize)
{
    Open(Pangrams());
    CaretAt(10);
    const std::string before = Decoded();
    ASSERT_EQ(DezizEvavido_InsertImage_ZAD(&painter, 0, File("p.bmp", 200, 100).c_str(), 0), 1);
    CImageObject* picture = Inserted();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->m_rcFrame.right - picture->m_rcFrame.left, 200 * 1440 / 96);
    EXPECT_EQ(picture->edgeHeight(), 100 * 1440 / 96);
    EXPECT_NE(Decoded(), before) << "the page stream holds the picture";
}

TEST_F(WordEditorPictures, APictureWiderThanThePageIsScaledKeepingItsShape)
{
    Open(Pangrams());
    CaretAt(10);
    ASSERT_EQ(DezizEvavido_InsertImage_ZAD(&painter, 0, File("wide.bmp", 2000, 100).c_str(), 0), 1);
    CImageObject* picture = Inserted();
    ASSERT_NE(picture, nullptr);
    EXPECT_LE(picture->width(), doc->getEditingPage(1)->m_paper.m_nWidth);
    EXPECT_NEAR(static_cast<double>(picture->width()) / picture->height(), 20.0, 0.5);
}

// The selected picture takes the other file's and the undo brings the first back.
TEST_F(WordEditorPictures, TheSelectedPictureIsReplacedAndTheReplacementUndone)
{
    Open(Pangrams());
    CaretAt(10);
    ASSERT_EQ(DezizEvavido_InsertImage_ZAD(&painter, 0, File("p.bmp", 200, 100).c_str(), 0), 1);
    CImageObject* picture = Inserted();
    ASSERT_NE(picture, nullptr);
    Select(picture);
    const uint16_t first = picture->m_nRawID;
    ASSERT_EQ(DezizEvavido_InsertImage_ZAD(&painter, 0, File("q.bmp", 30, 60).c_str(), 1), 1);
    EXPECT_EQ(Inserted(), picture) << "no new frame";
    EXPECT_NE(picture->m_nRawID, first);
    engine().OnUndo(editor);
    EXPECT_EQ(picture->m_nRawID, first) << "undone";
}

TEST_F(WordEditorPictures, AFileWithoutAPictureChangesNothing)
{
    Open(Pangrams());
    CaretAt(10);
    const std::string before = Decoded();
    const std::string text = folder.path() + "/notes.txt";
    std::ofstream(text) << "not a picture";
    EXPECT_EQ(DezizEvavido_InsertImage_ZAD(&painter, 0, text.c_str(), 0), 0);
    EXPECT_EQ(DezizEvavido_InsertImage_ZAD(&painter, 0, (folder.path() + "/missing.bmp").c_str(), 0), 0);
    EXPECT_EQ(DezizEvavido_InsertImage_ZAD(&painter, 0, nullptr, 0), 0);
    EXPECT_EQ(DezizEvavido_ReplaceImage_ZAD(&painter, File("p.bmp", 10, 10).c_str()), 0) << "nothing selected";
    EXPECT_EQ(Decoded(), before);
}

}  // namespace
}  // namespace word_editor_testing
