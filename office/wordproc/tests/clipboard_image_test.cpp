// A copied picture handed to the platform: the file in the clipboard folder, named after the
// frame, read by Pillow at the frame's size at 100 % with the picture's colours where they
// were; what has no picture writes nothing, and a write that fails at any call leaves no file.
#include <dirent.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "ebase/bstring.h"
#include "porting/host_seams.h"
#include "rt/engine_context.h"
#include "rt/mem_pool_seams.h"
#include "rt/try_frame.h"
#include "scratch_folder.h"
#include "typing_fixture.h"
#include "wordproc/app_static.h"
#include "wordproc/drawing/image_object.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "images/image_types.h"

namespace wordproc_testing {
namespace {

class ClipboardImage : public Typing {
protected:
    void SetUp() override
    {
        Typing::SetUp();
        Start({u"one"});
        std::snprintf(AppStatic().clipboardFolder, sizeof AppStatic().clipboardFolder, "%s", folder.path().c_str());
        engine().dpiX = engine().dpiY = 96;
    }
    void TearDown() override
    {
        AppStatic().clipboardFolder[0] = '\0';
        engine().selFrames->removeAll(0);
        Typing::TearDown();
    }
    // Pillow's PNG of w x h pixels, red on its left half and blue on its right.
    static std::string HalvesPng(int w, int h)
    {
        const std::string hex = RunPython(
            "import io, sys\nfrom PIL import Image\n"
            "im = Image.new('RGB', (" +
            std::to_string(w) + ", " + std::to_string(h) +
            "), (0, 0, 255))\n"
            "im.paste((255, 0, 0), (0, 0, " +
            std::to_string(w / 2) + ", " + std::to_string(h) +
            "))\n"
            "out = io.BytesIO()\nim.save(out, 'PNG')\nsys.stdout.write(out.getvalue().hex())\n");
        std::string bytes;
        for (size_t i = 0; i + 1 < hex.size(); i += 2) {
            bytes.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
        }
        return bytes;
    }
    // A picture frame of the bytes over (0, 0, width, height) twips on page 1, selected.
    CImageObject* SelectedPicture(const std::string& bytes, int32_t width, int32_t height)
    {
        tagImageOpenStruct record;
        record.type = kImagePng;
        record.image = new CFennikImage;
        BArray<uint8_t> array;
        EXPECT_EQ(array.store(bytes.data(), static_cast<uint32_t>(bytes.size())), 1);
        record.image->SetImage(array);
        CImageObject* frame = doc->AddImageObject(nullptr, &record);
        EXPECT_NE(frame, nullptr);
        frame->m_flags[1] |= CImageObject::kPictureFrameBit;
        frame->m_pPage = doc->getEditingPage(1);
        frame->m_nPageNum = 1;
        frame->m_rcFrame = BRect(0, 0, width, height);
        doc->frameList.insertAtTail(frame);
        engine().selFrames->removeAll(0);
        engine().selFrames->insertAtTail(frame);
        return frame;
    }
    std::string Expected(const CFrame* frame) const
    {
        char name[64];
        std::snprintf(name, sizeof name, "/clipimg%02d.jpg", static_cast<int>(frame->m_nID));
        return folder.path() + name;
    }
    static bool Exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }
    static std::string ReadFile(const std::string& path)
    {
        std::string bytes;
        if (FILE* file = std::fopen(path.c_str(), "rb")) {
            char block[4096];
            for (size_t got; (got = std::fread(block, 1, sizeof block, file)) > 0;) {
                bytes.append(block, got);
            }
            std::fclose(file);
        }
        return bytes;
    }
    size_t FolderEntries() const
    {
        size_t count = 0;
        if (DIR* dir = opendir(folder.path().c_str())) {
            while (const dirent* entry = readdir(dir)) {
                count += entry->d_name[0] != '.' ? 1 : 0;
            }
            closedir(dir);
        }
        return count;
    }

    base_testing::ScratchFolder folder;
};

// 2400 x 1800 twips at 96 dpi are 160 x 120 pixels at 100 %, whatever the view's zoom.
TEST_F(ClipboardImage, ACopiedPictureIsAFileOfTheFramesSizeAtFullZoom)
{
    CImageObject* frame = SelectedPicture(HalvesPng(40, 30), 2400, 1800);
    engine().zoom = 200;
    BString path;
    ASSERT_EQ(engine().copyImageToClipboard(path), 1);
    const std::string written = path.latin1();
    EXPECT_EQ(written, Expected(frame));
    const std::string judged = RunPython(
        "from PIL import Image\n"
        "im = Image.open('" +
        written +
        "').convert('RGB')\n"
        "l = im.getpixel((im.width // 4, im.height // 2))\n"
        "r = im.getpixel((3 * im.width // 4, im.height // 2))\n"
        "print(Image.open('" +
        written +
        "').format, im.size[0], im.size[1],"
        " l[0] > 200 and l[2] < 60, r[2] > 200 and r[0] < 60)\n");
    EXPECT_EQ(judged, "JPEG 160 120 True True\n");
}

// Nothing to write: no selected frame, a frame that is no picture, no clipboard folder,
// bytes that are no picture. No file is left and the path is untouched.
TEST_F(ClipboardImage, WhatHoldsNoPictureWritesNothing)
{
    const std::string png = HalvesPng(8, 8);
    const struct {
        const char* name;
        const char* bytes;  // null: the picture of `png`
        bool pictureFlag, selected, folderSet;
    } rows[] = {
        {"no selected frame", nullptr, true, false, true},
        {"a frame that is no picture", nullptr, false, true, true},
        {"no clipboard folder", nullptr, true, true, false},
        {"bytes that are no picture", "not a picture at all", true, true, true},
    };
    for (const auto& row : rows) {
        CImageObject* frame = SelectedPicture(row.bytes != nullptr ? std::string(row.bytes) : png, 1440, 1440);
        if (!row.pictureFlag) {
            frame->m_flags[1] &= static_cast<uint8_t>(~CImageObject::kPictureFrameBit);
        }
        if (!row.selected) {
            engine().selFrames->removeAll(0);
        }
        if (!row.folderSet) {
            AppStatic().clipboardFolder[0] = '\0';
        }
        BString path("kept");
        EXPECT_EQ(engine().copyImageToClipboard(path), 0) << row.name;
        EXPECT_STREQ(path.latin1(), "kept") << row.name;
        EXPECT_FALSE(Exists(Expected(frame))) << row.name;
        std::snprintf(AppStatic().clipboardFolder, sizeof AppStatic().clipboardFolder, "%s", folder.path().c_str());
    }
}

// Every open and write of the file failed in turn: the copy fails and no part of a file
// stands under the name; once no call fails, the whole picture is there.
TEST_F(ClipboardImage, AFailedOpenOrWriteLeavesNoFile)
{
    CImageObject* frame = SelectedPicture(HalvesPng(20, 20), 1440, 1440);
    for (porting::FileCall call : {porting::FileCall::Open, porting::FileCall::Write}) {
        int failures = 0;
        for (long n = 1; n < 200; ++n) {
            SCOPED_TRACE(testing::Message() << "call " << static_cast<int>(call) << " number " << n);
            porting::FailFileCall(call, n);
            BString path;
            const int copied = engine().copyImageToClipboard(path);
            const bool failed = !porting::FileCallFailurePending(call);
            porting::FailFileCall(call, 0);
            if (!failed) {
                ASSERT_EQ(copied, 1);
                EXPECT_EQ(RunPython("from PIL import Image\nprint(Image.open('" + Expected(frame) + "').size)\n"),
                          "(96, 96)\n");
                break;
            }
            ++failures;
            EXPECT_EQ(copied, 0);
            EXPECT_FALSE(Exists(Expected(frame)));
        }
        EXPECT_GT(failures, 0) << "call " << static_cast<int>(call) << " was never made";
        std::remove(Expected(frame).c_str());
    }
}

// A copy of the same frame that fails at any open or write keeps the file an earlier copy
// left, byte for byte: the platform clipboard may still name it. No scratch file stays.
TEST_F(ClipboardImage, AFailedRecopyKeepsTheEarlierFile)
{
    CImageObject* frame = SelectedPicture(HalvesPng(20, 20), 1440, 1440);
    BString path;
    ASSERT_EQ(engine().copyImageToClipboard(path), 1);
    const std::string earlier = ReadFile(Expected(frame));
    ASSERT_FALSE(earlier.empty());
    for (porting::FileCall call : {porting::FileCall::Open, porting::FileCall::Write}) {
        frame->m_rcFrame = BRect(0, 0, 2880, 1440);
        for (long n = 1; n < 200; ++n) {
            SCOPED_TRACE(testing::Message() << "call " << static_cast<int>(call) << " number " << n);
            porting::FailFileCall(call, n);
            BString again("kept");
            const int copied = engine().copyImageToClipboard(again);
            const bool failed = !porting::FileCallFailurePending(call);
            porting::FailFileCall(call, 0);
            if (!failed) {
                ASSERT_EQ(copied, 1);
                break;
            }
            EXPECT_EQ(copied, 0);
            EXPECT_STREQ(again.latin1(), "kept");
            EXPECT_EQ(ReadFile(Expected(frame)), earlier);
            EXPECT_EQ(FolderEntries(), 1u);
        }
        ASSERT_EQ(engine().copyImageToClipboard(path), 1);
        EXPECT_EQ(RunPython("from PIL import Image\nprint(Image.open('" + Expected(frame) + "').size)\n"),
                  "(192, 96)\n");
        frame->m_rcFrame = BRect(0, 0, 1440, 1440);
        ASSERT_EQ(engine().copyImageToClipboard(path), 1);
    }
}

// Every heap request of the copy refused in turn: no file is left behind a refusal, and
// nothing leaks.
TEST_F(ClipboardImage, ARefusedRequestAtEachStepLeavesNoFile)
{
    CImageObject* frame = SelectedPicture(HalvesPng(20, 20), 1440, 1440);
    for (long n = 1;; ++n) {
        BString path;
        rt::RefuseHeapPoolRequest(n);
        const int copied = FennikEscapePoint(0, [&] { return engine().copyImageToClipboard(path); });
        const bool refused = !rt::HeapPoolRefusalPending();
        rt::RefuseHeapPoolRequest(0);
        g_FennikThreadAtom = FennikThreadAtom{};
        Tqcontext.fatalErrorPending = 0;
        EXPECT_EQ(Exists(Expected(frame)), copied == 1) << "request " << n;
        if (!refused) {
            ASSERT_EQ(copied, 1);
            break;
        }
        std::remove(Expected(frame).c_str());
    }
}

}  // namespace
}  // namespace wordproc_testing
