// Animated pictures exported as one composed image a frame, judged by Pillow's own
// composition; pictures the page leaves encoded or deferred, decoded by the painter when the
// page is first drawn and not before.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "base_fixture.h"
#include "export_page_fixture.h"
#include "ebase/tq_image_loading.h"
#include "graphics/dib.h"
#include "images/image_load.h"
#include "images/png_codec.h"
#include "model/kdw_composer.h"
#include "model/kdw_doc.h"
#include "model/kdw_image.h"
#include "model/kdw_page.h"
#include "rt/engine_context.h"
#include "rt/mem_pool.h"
#include "rt/mem_pool_seams.h"
#include "rt/try_frame.h"
#include "scratch_folder.h"
#include "viewer_page_paint.h"
#include "wordproc/drawing/image_loader_doc.h"
#include "wordproc/drawing/image_object.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/fennik_image.h"
#include "wordproc/kdw_export.h"
#include "wordproc_fixture.h"

namespace wordproc_testing {
namespace {

constexpr int32_t kTwipsAt96 = 15;

// Three-frame pictures over a 40 x 30 screen, the file's background white (the viewer's page
// colour) and its palette kept as written. "restore": a checked board; a patch whose disposal
// asks for the background back; a box drawn at an offset over the restored screen. "keyed":
// the patch comes at an offset, its transparent pixels leaving the board showing.
const char* const kBoard = R"(from PIL import Image
W, H = 40, 30
pal = [255,255,255, 200,30,30, 30,160,40, 20,40,200, 240,200,20, 0,0,0] + [0] * 750
def board(draw):
    im = Image.new('P', (W, H), 0); im.putpalette(pal); px = im.load()
    for y in range(H):
        for x in range(W): px[x, y] = draw(x, y)
    return im
chk = lambda x, y: 1 if (x // 5 + y // 5) % 2 else 3
patch = lambda x, y: 5 <= x < 25 and 5 <= y < 15
box = lambda x, y: 25 <= x < 35 and 15 <= y < 25
f0 = board(chk)
)";
const char* const kRestoreGif = R"(f1 = board(lambda x, y: (2 if (x + y) % 3 else 5) if patch(x, y) else chk(x, y))
f2 = board(lambda x, y: 4 if box(x, y) else chk(x, y))
)";
const char* const kKeyedGif = R"(f1 = board(lambda x, y: (2 if (x + y) % 3 else 5) if patch(x, y) else 5)
f1.info['transparency'] = 5
f2 = board(lambda x, y: 4 if box(x, y) else chk(x, y))
)";
const char* const kSaveGif =
    "f0.save(PATH, save_all=True, append_images=[f1, f2], duration=[100, 200, 300], disposal=[1, 2, 1], loop=0, "
    "background=0, optimize=False)\n";

class AnimatedPicture : public ExportPageDoc {
protected:
    void TearDown() override
    {
        delete picture;
        ExportPageDoc::TearDown();
    }
    std::string Gif(const char* frames = kRestoreGif, const std::string& name = "three")
    {
        const std::string path = folder.path() + "/" + name + ".gif";
        RunPython(std::string("PATH = '") + path + "'\n" + kBoard + frames + kSaveGif);
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    // A picture frame over the bytes at (left, top), `width` x `height` pixels at 96 dpi.
    void Frame(const std::string& bytes, int32_t width, int32_t height)
    {
        auto* raw = new CFennikImage();
        BArray<uint8_t> array;
        for (char c : bytes) {
            ASSERT_NE(array.Add(static_cast<uint8_t>(c)), nullptr);
        }
        ASSERT_EQ(raw->SetImage(array), 1);
        const int32_t id = doc->imageArray.AddImageObject(raw, 4, 0);
        ASSERT_NE(id, 0);
        picture = new CImageObject();
        picture->m_nType = CFrame::kRect;
        picture->m_flags[1] |= CImageObject::kPictureFrameBit;
        picture->m_rcFrame = BRect(300, 450, 300 + width * kTwipsAt96, 450 + height * kTwipsAt96);
        picture->m_nRawID = static_cast<uint16_t>(id);
    }
    KDWImageInfo* Placement() const
    {
        for (uint32_t i = 0; i < page->dataObjects.count(); ++i) {
            if (page->dataObjects[i]->GetType() == kKDWImageInfo) {
                return static_cast<KDWImageInfo*>(page->dataObjects[i]);
            }
        }
        return nullptr;
    }

    base_testing::ScratchFolder folder;
    CImageObject* picture = nullptr;
};

// Each frame's image is the picture as it stands after that frame, at the placement's size:
// Pillow composes the same file frame by frame (over white where it leaves the screen
// clear) and every pixel agrees within one RGB565 step.
TEST_F(AnimatedPicture, ThreeFramesComposeToPillowsFramesAtThePlacementSize)
{
    const struct Case {
        const char* name;
        const char* frames;
    } cases[] = {{"restore", kRestoreGif}, {"keyed", kKeyedGif}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        delete picture;
        page->ImageReSize(0);
        for (uint32_t i = 0; i < page->dataObjects.count(); ++i) {
            KDWDelete(page->dataObjects[i]);
        }
        page->dataObjects.resize(0);
        Frame(Gif(c.frames, c.name), 40, 30);
        ASSERT_EQ(exporter->AddKDWImageByMemory(page, picture, nullptr), 1);
        ASSERT_EQ(page->GetImageSize(), 3);
        KDWImageInfo* placement = Placement();
        ASSERT_NE(placement, nullptr);
        EXPECT_EQ(placement->firstFrame, 0);
        EXPECT_EQ(placement->lastFrame, 2);
        EXPECT_EQ(placement->imageId, 0);
        EXPECT_EQ(placement->work[0] & 0x0F, 0x0C) << "the animated marker";
        EXPECT_EQ(placement->x, 300);
        EXPECT_NEAR(placement->width, 40 * kTwipsAt96, 1) << "the boundary, its right edge included";
        std::string paths;
        for (int i = 0; i < 3; ++i) {
            KDWImage* image = page->images[i];
            EXPECT_EQ(image->frame.notComposed, 0);
            EXPECT_EQ(image->transparentColor, 0xFFFFFFFFu);
            EXPECT_EQ(image->frame.delay, (i + 1) * 10);
            auto* dib = reinterpret_cast<_tBITMAPINFOHEADER*>(image->data);
            ASSERT_NE(dib, nullptr);
            EXPECT_EQ(DibWidth(dib), 40);
            EXPECT_EQ(DibHeight(dib), 30);
            EXPECT_EQ(static_cast<size_t>(image->length), DibBlockSize(dib));
            const std::string path = folder.path() + "/" + c.name + std::to_string(i) + ".png";
            ASSERT_EQ(SavePNG(path.c_str(), dib, 0xFFFFFFFFu), 1);
            paths += "'" + path + "',";
        }
        EXPECT_EQ(page->images[1]->frame.disposal, 2);
        const std::string verdict = RunPython(
            "from PIL import Image\n"
            "gif = Image.open('" +
            folder.path() + "/" + c.name +
            ".gif')\n"
            "worst = 0\n"
            "for i, ours in enumerate([" +
            paths +
            "]):\n"
            "    gif.seek(i)\n"
            "    theirs = Image.alpha_composite(Image.new('RGBA', gif.size, 'white'), gif.convert('RGBA'))\n"
            "    mine = Image.open(ours).convert('RGB')\n"
            "    assert mine.size == theirs.size, (mine.size, theirs.size)\n"
            "    for a, b in zip(mine.getdata(), theirs.convert('RGB').getdata()):\n"
            "        worst = max(worst, max(abs(p - q) for p, q in zip(a, b)))\n"
            "print('worst', worst)\n");
        ASSERT_NE(verdict.find("worst "), std::string::npos) << verdict;
        const int worst = std::atoi(verdict.substr(verdict.find("worst ") + 6).c_str());
        EXPECT_LE(worst, 8) << "one RGB565 step";
    }
}

// The composed frames are stretched to the placement, which need not be the picture's size;
// the frames' places stay in twips at 96 dpi.
TEST_F(AnimatedPicture, FramesAreStretchedToThePlacementAndKeepTheirPlacesInTwips)
{
    Frame(Gif(), 80, 45);
    ASSERT_EQ(exporter->AddKDWImageByMemory(page, picture, nullptr), 1);
    ASSERT_EQ(page->GetImageSize(), 3);
    for (int i = 0; i < 3; ++i) {
        auto* dib = reinterpret_cast<_tBITMAPINFOHEADER*>(page->images[i]->data);
        EXPECT_EQ(DibWidth(dib), 80);
        EXPECT_EQ(DibHeight(dib), 45);
    }
    EXPECT_EQ(page->images[2]->frame.x, 5 * kTwipsAt96) << "the last frame starts at the patch";
    EXPECT_EQ(page->images[2]->frame.y, 5 * kTwipsAt96);
}

// Frames past the 16-bit image indexes could never be shown: the picture is dropped whole,
// error 16, and the page keeps what it had.
TEST_F(AnimatedPicture, FramesOverflowingTheImageIndexesDropThePictureWithError16)
{
    Frame(Gif(), 40, 30);
    ASSERT_EQ(page->ImageReSize(32766), 1);
    g_FennikThreadAtom.errorCode = 0;
    EXPECT_EQ(exporter->AddKDWImageByMemory(page, picture, nullptr), 0);
    EXPECT_EQ(g_FennikThreadAtom.errorCode, 16);
    EXPECT_EQ(page->GetImageSize(), 32766);
    EXPECT_EQ(Placement(), nullptr);
    g_FennikThreadAtom.errorCode = 0;
}

// A refused request at any step leaves either the whole animation (a placement whose range
// names composed images only), or the picture as a still, or nothing of it; never a range
// over images left uncomposed, and nothing leaks. The decoder takes a refusal inside it as
// a picture it cannot read, so the sweep cannot ask for every refusal to be reported.
TEST_F(AnimatedPicture, EveryRefusedRequestLeavesComposedFramesOrNone)
{
    Frame(Gif(), 40, 30);
    int animated = 0;
    long n = 1;
    for (;; ++n) {
        SCOPED_TRACE(n);
        KDWPage* fresh = KDWNew<KDWPage>();
        ASSERT_NE(fresh, nullptr);
        const long before = rt::HeapPoolBlocksInUse();
        rt::RefuseHeapPoolRequest(n);
        FennikEscapePoint(0, [&] { return exporter->AddKDWImageByMemory(fresh, picture, nullptr); });
        const bool refused = !rt::HeapPoolRefusalPending();
        rt::RefuseHeapPoolRequest(0);
        g_FennikThreadAtom.errorCode = 0;
        Tqcontext.fatalErrorPending = 0;
        for (uint32_t i = 0; i < fresh->dataObjects.count(); ++i) {
            auto* placement = static_cast<KDWImageInfo*>(fresh->dataObjects[i]);
            ASSERT_EQ(placement->GetType(), kKDWImageInfo);
            if (placement->firstFrame == placement->lastFrame) {
                continue;  // the still picture
            }
            ++animated;
            ASSERT_GT(placement->lastFrame, placement->firstFrame);
            ASSERT_LT(placement->lastFrame, fresh->GetImageSize());
            for (int k = placement->firstFrame; k <= placement->lastFrame; ++k) {
                EXPECT_EQ(fresh->images[k]->frame.notComposed, 0) << k;
            }
        }
        EXPECT_LE(fresh->dataObjects.count(), 1u);
        KDWDelete(fresh);
        EXPECT_LE(rt::HeapPoolBlocksInUse(), before) << "a refused run leaked";
        if (!refused || ::testing::Test::HasFailure()) {
            EXPECT_FALSE(refused);
            break;
        }
    }
    EXPECT_GE(animated, 1) << "the run without a refusal exports the animation";
    EXPECT_GT(n, 20) << "the sweep reached past the decoder into the frames and their composition";
    std::printf("requests swept: %ld\n", n);
}

// A deferred loader standing in for a Word 97 picture: it counts its decodes, which give a
// small PNG's pixels.
class CountingLoader : public CDeferredPictureLoader {
public:
    void* LoadRawImage(int32_t& size, int) override
    {
        size = 0;
        return nullptr;
    }
    std::string png;
    int decodes = 0;

protected:
    bool SourceOpen() const override { return true; }
    _tBITMAPINFOHEADER* ReadPicture(tagDrawTarget_Info*, int32_t& size) override
    {
        ++decodes;
        uint32_t transparent = 0xFFFFFFFFu;
        size = static_cast<int32_t>(png.size());
        return LoadImagePtr(reinterpret_cast<const uint8_t*>(png.data()), static_cast<int>(png.size()), 0, 0, 0,
                            &transparent, nullptr, nullptr, 0, 0, nullptr, 0, nullptr);
    }
};

std::string RedPng(const base_testing::ScratchFolder& folder)
{
    const std::string path = folder.path() + "/red.png";
    RunPython("from PIL import Image\nImage.new('RGB', (30, 20), (220, 20, 20)).save('" + path + "')\n");
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The red of the painted page at the picture's middle (the page is white elsewhere).
bool RedAtMiddle(const std::string& png, const base_testing::ScratchFolder& folder)
{
    const std::string out = RunPython("from PIL import Image\nim = Image.open('" + png +
                                      "').convert('RGB')\nprint('red' if im.getpixel((50, 40))[0] > 180 and "
                                      "im.getpixel((50, 40))[1] < 80 else 'not')\n");
    (void)folder;
    return out.find("red") != std::string::npos;
}

// The page's picture left to a loader decodes when the page is first drawn, not at export
// or before; later draws of it reuse the loader's copy. An encoded picture the page holds is
// drawn too.
TEST_F(AnimatedPicture, DeferredAndEncodedPicturesDecodeWhenThePageIsFirstDrawn)
{
    auto* loader = new CountingLoader();
    loader->png = RedPng(folder);
    KDWDoc* viewerDoc = &composer->doc;
    page->property.width = 1440;
    page->property.height = 1440;
    struct Case {
        const char* name;
        bool deferred;
    } cases[] = {{"deferred", true}, {"encoded", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        page->ImageReSize(0);
        for (uint32_t i = 0; i < page->dataObjects.count(); ++i) {
            KDWDelete(page->dataObjects[i]);
        }
        page->dataObjects.resize(0);
        KDWImage* image = composer->AddImage(page);
        ASSERT_NE(image, nullptr);
        image->imageType = 3;
        if (c.deferred) {
            image->loader = loader;
        } else {
            ASSERT_EQ(image->SetData(loader->png.data(), static_cast<int32_t>(loader->png.size())), 1);
        }
        auto* placement = static_cast<KDWImageInfo*>(composer->AddData(page, kKDWImageInfo));
        ASSERT_NE(placement, nullptr);
        placement->x = 180;
        placement->y = 180;
        placement->width = 540;
        placement->height = 360;
        placement->imageId = 0;
        EXPECT_EQ(loader->decodes, c.deferred ? 0 : 1) << "nothing decoded before the page is drawn";
        const std::string png = folder.path() + "/" + c.name + ".png";
        ASSERT_TRUE(PaintViewerPage(viewerDoc, page, 100, png));
        EXPECT_TRUE(RedAtMiddle(png, folder)) << "the picture is drawn";
        ASSERT_TRUE(PaintViewerPage(viewerDoc, page, 100, png));
        EXPECT_TRUE(RedAtMiddle(png, folder)) << "and drawn again";
        EXPECT_EQ(loader->decodes, 1) << "the loader decodes once, on the first draw; encoded bytes need it not";
        image->loader = nullptr;
    }
    delete loader;
}

}  // namespace
}  // namespace wordproc_testing
