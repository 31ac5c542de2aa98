// The image table, the picture reader and image frames: shared pictures and their use
// counts, ids, refusals at every step, decoding against Pillow's pixels, the decode cap
// and retry, frame sizes and the washout.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "graphics/dib.h"
#include "graphics/dib_blit.h"
#include "graphics/tq_dc.h"
#include "painter/painter.h"
#include "painter/screen_buffers.h"
#include "images/image_load.h"
#include "images/image_types.h"
#include "rt/engine_context.h"
#include "rt/mem_pool_seams.h"
#include "rt/try_frame.h"
#include "tools_common/run_command.h"
#include "wordproc/cmd_engine.h"
#include "wordproc/doc_images.h"
#include "wordproc/drawing/image_loader_doc.h"
#include "wordproc/draw_unit.h"
#include "wordproc/drawing/image_object.h"
#include "wordproc/drawing/image_reader.h"
#include "wordproc_fixture.h"

namespace {

using wordproc_testing::WordDoc;

// Pictures Pillow writes: a gradient with a mark so that rows and columns cannot swap,
// and its pixels as raw RGB beside each file.
const char* kMakePictures = R"PY(
import sys
from PIL import Image
out = sys.argv[1]
def picture(w, h):
    im = Image.new("RGB", (w, h))
    im.putdata([((x * 255) // max(1, w - 1), (y * 255) // max(1, h - 1), ((x + y) * 255) // max(1, w + h - 2))
                for y in range(h) for x in range(w)])
    return im
small = picture(40, 30)
for name, fmt, im in (("p.png", "PNG", small), ("p.bmp", "BMP", small),
                      ("p.gif", "GIF", small.quantize(256).convert("RGB")),
                      ("p.jpg", "JPEG", small)):
    (im if fmt != "GIF" else im.quantize(256)).save(out + "/" + name, fmt, **({"quality": 95} if fmt == "JPEG" else {}))
    open(out + "/" + name + ".rgb", "wb").write(Image.open(out + "/" + name).convert("RGB").tobytes())
picture(41, 30).save(out + "/q.png", "PNG")
big = picture(1000, 1000)
big.save(out + "/big.png", "PNG")
mid = picture(400, 300)
mid.save(out + "/mid.bmp", "BMP")
mid.save(out + "/mid.png", "PNG")
picture(278, 300).save(out + "/over.png", "PNG")   # 278 x 300 x 24 = 2,001,600
picture(277, 300).save(out + "/under.png", "PNG")  # 1,994,400
open(out + "/mid.png.rgb", "wb").write(mid.tobytes())
picture(3000, 1500).save(out + "/wide.jpg", "JPEG", quality=90)
wide = Image.open(out + "/wide.jpg").convert("RGB").resize((1500, 750), Image.BOX)
open(out + "/wide1500.rgb", "wb").write(wide.tobytes())
)PY";

// A 16-bit screen bound to a drawing context for the length of a test, white when asked.
struct BoundScreen {
    BoundScreen(int32_t width, int32_t height, bool white = false) : dib(MakeDeviceDIB(width, height, 16))
    {
        if (dib != nullptr && white) {
            FillColorDDB(dib, 0xFFFFFF, 255);
        }
        bound = dib != nullptr && bindContext(&dc, dib) == 1;
    }
    ~BoundScreen()
    {
        dc.clearBitmapDC();
        TqFree(dib);
    }
    BoundScreen(const BoundScreen&) = delete;
    BoundScreen& operator=(const BoundScreen&) = delete;
    bool ok() const { return bound; }

    _tBITMAPINFOHEADER* dib;
    TqDC dc;
    bool bound = false;
};

class ImageFrames : public WordDoc {
protected:
    static void SetUpTestSuite()
    {
        char dir[] = "/tmp/vorn-images-XXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        folder = dir;
        const std::string script = folder + "/make.py";
        std::FILE* f = std::fopen(script.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fputs(kMakePictures, f);
        std::fclose(f);
        const auto outcome = vorn::tools::run_command(std::string(VORN_SYSTEM_PYTHON) + " " + script + " " + folder);
        ASSERT_EQ(outcome.exit_code, 0) << outcome.out;
    }
    static void TearDownTestSuite() { vorn::tools::run_command("rm -rf " + vorn::tools::shell_quoted(folder)); }

    static BString Path(const char* name) { return BString((folder + "/" + name).c_str()); }
    static std::string Bytes(const std::string& name)
    {
        std::string bytes;
        if (std::FILE* f = std::fopen((folder + "/" + name).c_str(), "rb")) {
            char buffer[4096];
            size_t n;
            while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) {
                bytes.append(buffer, n);
            }
            std::fclose(f);
        }
        return bytes;
    }
    // A stored picture of the file's bytes as they are.
    static CFennikImage* Stored(const char* name)
    {
        const std::string bytes = Bytes(name);
        BArray<uint8_t> array;
        if (bytes.empty() || array.store(bytes.data(), static_cast<uint32_t>(bytes.size())) == 0) {
            return nullptr;
        }
        auto* image = new CFennikImage;
        image->SetImage(array);
        return image;
    }
    // A frame on page 1 over a raw entry of the file.
    CImageObject* FrameOver(const char* name, int type, const BRect& rect)
    {
        auto* frame = new CImageObject;
        frame->m_pPage = doc->getEditingPage(1);
        frame->m_rcFrame = rect;
        frame->m_nRawID = static_cast<uint16_t>(doc->imageArray.AddImageObject(Stored(name), type, 1));
        frame->SetPath(Path(name));
        return frame;
    }
    // The size of whatever the picture keeps decoded (plain, scaled or compressed).
    static BRect Kept(const CFennikImage* image)
    {
        const _tBITMAPINFOHEADER* dib = image->m_pScaled != nullptr ? image->m_pScaled : image->m_pRaster;
        _tBITMAPINFOHEADER* inflated = dib == nullptr ? image->getUncompressImage(0) : nullptr;
        if (inflated != nullptr) {
            dib = inflated;
        }
        BRect size(0, 0, DibWidth(dib), DibHeight(dib));
        TqFree(inflated);
        return size;
    }

    static std::string folder;
};
std::string ImageFrames::folder;

// The largest channel difference of a decoded DIB (16-bit, 24-bit or palette) against RGB
// bytes, in whole RGB565 steps of 8 levels: 1 is "within one step", the most that the
// decoders' truncation to 5 bits (up to 7 levels) and their ordered dither (one step of a
// 6-bit green is 4) leave without any resampling.
int MaxSteps565(const _tBITMAPINFOHEADER* dib, const std::string& rgb)
{
    DibLayout layout;
    if (!ReadDibLayout(dib, &layout) || rgb.size() != static_cast<size_t>(layout.width) * layout.height * 3) {
        return 1000;
    }
    int worst = 0;
    for (int32_t y = 0; y < layout.height; ++y) {
        for (int32_t x = 0; x < layout.width; ++x) {
            uint8_t bgr[3];
            const uint8_t* p = layout.pixels + layout.rowSize * y;
            if (layout.bits == 16) {
                WordToRGB(bgr, LoadPixel16(p + 2 * x));
            } else if (layout.bits >= 24) {
                std::copy(p + x * (layout.bits / 8), p + x * (layout.bits / 8) + 3, bgr);
            } else {
                WordToRGB(bgr, DibPaletteColor565(layout, DibIndexAt(layout, x, y)));
            }
            const auto* want = reinterpret_cast<const uint8_t*>(rgb.data()) + 3 * (y * layout.width + x);
            const int steps[3] = {std::abs(bgr[2] - want[0]) / 8, std::abs(bgr[1] - want[1]) / 8,
                                  std::abs(bgr[0] - want[2]) / 8};
            for (int s : steps) {
                worst = std::max(worst, s);
            }
        }
    }
    return worst;
}

// A 24-bit DIB (the device bitmaps are 16-bit) of w x h pixels, all (b0, b1, b2).
_tBITMAPINFOHEADER* Dib24(int32_t w, int32_t h, uint8_t b0, uint8_t b1, uint8_t b2)
{
    const size_t row = (24 * static_cast<size_t>(w) + 7) / 8;
    auto* dib = static_cast<_tBITMAPINFOHEADER*>(TqMalloc(static_cast<int>(kDibHeaderSize + row * h)));
    *dib = _tBITMAPINFOHEADER{};
    dib->biSize = kDibHeaderSize;
    dib->biWidth = w;
    dib->biHeight = h;
    dib->biPlanes = 1;
    dib->biBitCount = 24;
    dib->biSizeImage = static_cast<uint32_t>(row * h);
    uint8_t* pixels = reinterpret_cast<uint8_t*>(dib) + kDibHeaderSize;
    for (size_t i = 0; i + 2 < row * h; i += 3) {
        pixels[i] = b0;
        pixels[i + 1] = b1;
        pixels[i + 2] = b2;
    }
    return dib;
}

// ---- the table ----

TEST_F(ImageFrames, MakeIdFillsTheFirstGap)
{
    struct Row {
        std::vector<int32_t> ids;
        int32_t next;
    };
    const Row rows[] = {{{}, 1}, {{1, 2, 4}, 3}, {{5, 6}, 4}, {{1, 2, 3}, 4}, {{4, 1, 2}, 3}, {{2}, 1}, {{1, 3}, 2}};
    for (const Row& row : rows) {
        CImageArray table;
        for (int32_t id : row.ids) {
            auto* entry = new CImageAttr;
            ASSERT_NE(table.Add(entry), 0);
            entry->m_nID = id;
        }
        EXPECT_EQ(table.MakeID(), row.next) << testing::PrintToString(row.ids);
    }
}

// Equal pictures of one type share an entry; each added use needs one removal; other
// formats and other bytes keep entries of their own.
TEST_F(ImageFrames, EqualPicturesShareAnEntryWithUseCounts)
{
    CImageArray table;
    const struct {
        const char* name;
        int type;
    } files[] = {{"p.png", 3}, {"p.jpg", 1}, {"p.gif", 2}, {"p.bmp", 4}};
    std::vector<int32_t> ids;
    for (const auto& file : files) {
        SCOPED_TRACE(file.name);
        const int32_t first = table.AddImageObject(Stored(file.name), file.type, 1);
        const int32_t second = table.AddImageObject(Stored(file.name), file.type, 0);
        ASSERT_NE(first, 0);
        EXPECT_EQ(second, first);
        EXPECT_EQ(table.Get(first)->m_nUseCount, 2);
        EXPECT_EQ(table.Get(first)->m_nAttrUseCount, 1);
        ids.push_back(first);
    }
    EXPECT_EQ(table.count(), 4u);
    EXPECT_NE(table.AddImageObject(Stored("q.png"), 3, 0), ids[0]) << "other bytes";
    EXPECT_NE(table.AddImageObject(Stored("p.png"), 4, 0), ids[0]) << "another type";
    EXPECT_EQ(table.FindDuplicate(table.Get(ids[1])), ids[1]);
    CFennikImage* held = table.Get(ids[1])->m_pImage;
    EXPECT_EQ(table.AddImageObject(held, 1, 0), ids[1]) << "the stored picture itself";
    EXPECT_EQ(table.Get(ids[1])->m_nUseCount, 3);
    EXPECT_EQ(table.Get(ids[1])->m_pImage, held);
    EXPECT_NE(held->m_pRawData, nullptr) << "still alive";
    EXPECT_EQ(table.AddImageObject(nullptr, 3, 0), 0);
    EXPECT_EQ(table.AddImageObject(Stored("p.png"), 0, 0), 0) << "type 0";

    EXPECT_EQ(table.Remove(ids[0], 1), 0) << "one use remains";
    EXPECT_EQ(table.Get(ids[0])->m_nAttrUseCount, 0);
    EXPECT_EQ(table.Remove(ids[0], 0), 1);
    EXPECT_EQ(table.Get(ids[0]), nullptr);
    EXPECT_EQ(table.Remove(ids[0], 0), 0) << "unknown id";
    EXPECT_EQ(table.AddImageObject(Stored("p.bmp"), 9, 0), ids[0]) << "the freed id comes back";

    // A use count at the top of its 16 bits no longer moves: wrapping to 0 would free the
    // entry under the frames that still use it.
    CImageAttr* busy = table.Get(ids[0]);
    busy->m_nUseCount = 0xFFFF;
    EXPECT_EQ(table.AddImageObject(Stored("p.bmp"), 9, 0), ids[0]);
    EXPECT_EQ(busy->m_nUseCount, 0xFFFF);
    EXPECT_EQ(table.Remove(ids[0], 0), 0);
    EXPECT_EQ(table.Get(ids[0]), busy) << "kept until the table is cleared";
    EXPECT_EQ(busy->m_nUseCount, 0xFFFF);
}

// A picture that holds nothing yet (a decode that failed, a display entry still to be made)
// is no picture another one can equal: two frames of different pictures must not come to
// share one display entry, or the first to decode into it would show in the other.
TEST_F(ImageFrames, PicturesHoldingNothingAreNeverShared)
{
    CImageArray table;
    auto* empty = new CFennikImage;
    const int32_t first = table.AddImageObject(empty, 12, 0);
    const int32_t second = table.AddImageObject(new CFennikImage, 12, 0);
    ASSERT_NE(first, 0);
    ASSERT_NE(second, 0);
    EXPECT_NE(second, first);
    EXPECT_EQ(table.Get(first)->m_nUseCount, 1);
    EXPECT_EQ(table.AddImageObject(empty, 12, 0), first) << "the stored picture itself";
    EXPECT_EQ(table.Get(first)->m_nUseCount, 2);

    CImageObject* frames[2] = {};
    const char* names[] = {"p.png", "p.gif"};
    for (int i = 0; i < 2; ++i) {
        tagImageOpenStruct record;
        record.path = Path(names[i]);
        record.image = Stored(names[i]);
        frames[i] = doc->AddImageObject(new CFennikImage, &record);
        ASSERT_NE(frames[i], nullptr);
    }
    EXPECT_NE(frames[0]->m_nDisplayID, frames[1]->m_nDisplayID);
    for (CImageObject* frame : frames) {
        frame->Remove(doc->imageArray);
        delete frame;
    }
    EXPECT_EQ(doc->imageArray.count(), 0u);
}

// Each format inserted twice as a picture frame through its open record: the two frames
// share the stored entry (use count 2, both as frame pictures); decoded bitmaps are equal
// only as one object, so each frame has its own display entry. Removing both frames' uses
// empties the table.
TEST_F(ImageFrames, PictureFramesShareTheirEntries)
{
    for (const char* name : {"p.png", "p.jpg", "p.gif", "p.bmp"}) {
        SCOPED_TRACE(name);
        CImageObject* frames[2] = {};
        for (CImageObject*& frame : frames) {
            tagImageOpenStruct record;
            record.path = Path(name);
            CFennikImage* decoded = CImageReader::LoadFennikImage(record, 0, 0, 0);
            ASSERT_NE(decoded, nullptr);
            ASSERT_NE(record.image, nullptr);
            frame = doc->AddImageObject(decoded, &record);
            ASSERT_NE(frame, nullptr);
        }
        EXPECT_EQ(frames[0]->m_nRawID, frames[1]->m_nRawID);
        EXPECT_NE(frames[0]->m_nDisplayID, frames[1]->m_nDisplayID);
        EXPECT_NE(frames[0]->m_nID, frames[1]->m_nID);
        const CImageAttr* raw = doc->imageArray.Get(frames[0]->m_nRawID);
        ASSERT_NE(raw, nullptr);
        EXPECT_EQ(raw->m_nUseCount, 2);
        EXPECT_EQ(raw->m_nAttrUseCount, 2);
        EXPECT_EQ(raw->m_nType, CImageReader::GetImageType(&frames[0]->m_strName));
        EXPECT_EQ(doc->imageArray.count(), 3u);
        EXPECT_EQ(doc->imageArray.Get(frames[0]->m_nDisplayID)->m_nAttrUseCount, 0)
            << "a display use is no attribute use";
        frames[0]->Remove(doc->imageArray);
        EXPECT_EQ(raw->m_nUseCount, 1);
        EXPECT_EQ(raw->m_nAttrUseCount, 1) << "the removed frame's attribute use goes with it";
        delete frames[0];
        frames[1]->Remove(doc->imageArray);
        delete frames[1];
        EXPECT_EQ(doc->imageArray.count(), 0u);
    }
}

TEST_F(ImageFrames, RemoveUnusedDropsTheUnmarkedEntries)
{
    CImageArray table;
    const int32_t a = table.AddImageObject(Stored("p.png"), 3, 0);
    const int32_t b = table.AddImageObject(Stored("p.bmp"), 4, 0);
    const int32_t c = table.AddImageObject(Stored("p.gif"), 2, 0);
    table.Get(b)->SetAttribute(1);
    const uint8_t marks[] = {0, 1, 0};
    table.RemoveUnused(marks, 3);
    EXPECT_EQ(table.Get(a), nullptr);
    EXPECT_EQ(table.Get(c), nullptr);
    ASSERT_NE(table.Get(b), nullptr) << "use counts do not keep an unmarked entry, marks do";
    EXPECT_EQ(table.GetIndex(b), 0);
    table.RemoveAll();
    EXPECT_EQ(table.count(), 0u);
}

TEST_F(ImageFrames, CloneCopiesThePictureWithOneUse)
{
    CImageArray table;
    const int32_t id = table.AddImageObject(Stored("p.png"), 3, 1);
    table.Get(id)->SetAttribute(0);
    CImageAttr* clone = table.Get(id)->Clone();
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->m_nUseCount, 1);
    EXPECT_EQ(clone->m_nAttrUseCount, 1);
    EXPECT_EQ(clone->m_nType, 3);
    EXPECT_NE(clone->m_pImage, table.Get(id)->m_pImage);
    EXPECT_TRUE(clone->m_pImage->IsEqual(table.Get(id)->m_pImage));
    const int32_t cloneId = table.Add(clone);
    EXPECT_NE(cloneId, id);
}

// A refused request at each step of adding a picture frame: the document's table is as it
// was, the frame ids too, and nothing leaks.
TEST_F(ImageFrames, RefusalAtEveryStepOfAddingAPictureLeavesTheTable)
{
    const int32_t kept = doc->imageArray.AddImageObject(Stored("q.png"), 3, 0);
    ASSERT_NE(kept, 0);
    bool completed = false;
    for (long n = 1; n < 200 && !completed; ++n) {
        SCOPED_TRACE(testing::Message() << "request " << n << " refused");
        const long before = rt::HeapPoolBlocksInUse();
        const uint32_t counter = doc->frameIdCounter;
        {
            tagImageOpenStruct record;
            record.path = Path("p.png");
            record.image = Stored("p.png");
            CFennikImage* decoded = Stored("p.bmp");
            ASSERT_NE(record.image, nullptr);
            rt::RefuseHeapPoolRequest(n);
            CImageObject* frame =
                FennikEscapePoint<CImageObject*>(nullptr, [&] { return doc->AddImageObject(decoded, &record); });
            const bool refused = !rt::HeapPoolRefusalPending();
            rt::RefuseHeapPoolRequest(0);
            Tqcontext.fatalErrorPending = 0;
            EXPECT_EQ(record.image, nullptr) << "the picture is the table's or gone";
            if (!refused) {
                ASSERT_NE(frame, nullptr);
                completed = true;
                EXPECT_EQ(doc->imageArray.count(), 3u);
                EXPECT_EQ(doc->imageArray.Get(frame->m_nRawID)->m_nType, 3);
                EXPECT_EQ(doc->imageArray.Get(frame->m_nRawID)->m_nAttrUseCount, 1);
                EXPECT_EQ(doc->imageArray.Get(frame->m_nDisplayID)->m_nType, 12);
                EXPECT_EQ(frame->m_nType, 6);
                EXPECT_EQ(frame->m_nID, static_cast<int32_t>(counter + 1));
                EXPECT_TRUE(frame->isPictureFrame());
                EXPECT_STREQ(frame->GetImageExtension().latin1(), ".png");
                frame->Remove(doc->imageArray);
                delete frame;
            } else {
                EXPECT_EQ(frame, nullptr);
                EXPECT_EQ(doc->frameIdCounter, counter);
            }
        }
        EXPECT_EQ(doc->imageArray.count(), 1u);
        EXPECT_EQ(doc->imageArray.Get(kept)->m_nUseCount, 1);
        EXPECT_EQ(rt::HeapPoolBlocksInUse(), before) << "nothing leaks";
    }
    EXPECT_TRUE(completed);
}

// ---- the reader ----

// A picture's bytes are recognised from the whole array: an EMF's signature stands 40 bytes
// in, which a look at the first 16 missed, so that an imported EMF was refused by the table.
TEST_F(ImageFrames, AnEmfIsRecognisedAndTakenIntoTheTable)
{
    // The header record of an EMF (88 bytes, the signature at 40), then its end record.
    std::vector<uint8_t> emf(88 + 20, 0);
    const auto put = [&emf](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            emf[at + i] = static_cast<uint8_t>(v >> (8 * i));
        }
    };
    put(0, 1);
    put(4, 88);
    put(40, 0x464D4520u);
    put(44, 0x10000);
    put(48, static_cast<uint32_t>(emf.size()));
    put(52, 2);
    put(88, 14);
    put(92, 20);
    BArray<uint8_t> bytes;
    for (uint8_t b : emf) {
        ASSERT_NE(bytes.Add(b), nullptr);
    }
    EXPECT_EQ(CImageReader::GetImageMemHeaderType(&bytes), kImageEmf);
    int type = 0;
    EXPECT_GT(doc->AddPictureBytes(emf.data(), emf.size(), nullptr, type), 0);
    EXPECT_EQ(type, kImageEmf);
}

// Decoding a file without resampling gives Pillow's pixels within one RGB565 step; JPEG
// within two, as decoders may choose their own inverse transform and chroma upsampling.
TEST_F(ImageFrames, DecodedPicturesMatchPillow)
{
    const struct {
        const char* name;
        int type;
        int steps;
    } files[] = {{"p.png", 3, 1}, {"p.bmp", 4, 1}, {"p.gif", 2, 1}, {"p.jpg", 1, 2}};
    for (const auto& file : files) {
        SCOPED_TRACE(file.name);
        BArray<uint8_t>* bytes = CImageReader::LoadRawHandle(Path(file.name), 0, nullptr);
        ASSERT_NE(bytes, nullptr);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes->at(0)), bytes->count()), Bytes(file.name));
        EXPECT_EQ(CImageReader::GetImageMemHeaderType(bytes), file.type);
        uint32_t effects = 0;
        CFennikImage* image = CImageReader::LoadFennikImage(file.type, bytes, &effects, 40, 30, 0);
        delete bytes;
        ASSERT_NE(image, nullptr);
        ASSERT_NE(image->m_pRaster, nullptr);
        EXPECT_LE(MaxSteps565(image->m_pRaster, Bytes(std::string(file.name) + ".rgb")), file.steps);
        int32_t w = 0;
        int32_t h = 0;
        CImageReader::GetImageSize(image, w, h);
        EXPECT_EQ(w, 40);
        EXPECT_EQ(h, 30);
        delete image;
    }
    EXPECT_EQ(CImageReader::GetImageFileHeaderType(Path("p.gif")), 2);
    EXPECT_EQ(CImageReader::GetImageFileHeaderType(Path("missing.gif")), 0);
    // An EMF is known by the signature at byte 40 of its header (a window of 16 bytes never
    // saw it, and a DOCX's EMF pictures were dropped as no picture).
    std::string emf(108, '\0');
    emf[0] = 1;
    emf[4] = 108;
    emf.replace(40, 4, " EMF");
    BArray<uint8_t> emfBytes;
    ASSERT_NE(emfBytes.resize(static_cast<uint32_t>(emf.size())), 0);
    std::memcpy(emfBytes.at(0), emf.data(), emf.size());
    EXPECT_EQ(CImageReader::GetImageMemHeaderType(&emfBytes), kImageEmf);
    if (std::FILE* f = std::fopen((folder + "/p.emf").c_str(), "wb")) {
        std::fwrite(emf.data(), 1, emf.size(), f);
        std::fclose(f);
    }
    EXPECT_EQ(CImageReader::GetImageFileHeaderType(Path("p.emf")), kImageEmf);
    const BString name("a.b.JPG");
    EXPECT_EQ(CImageReader::GetImageType(&name), 1);
    EXPECT_EQ(CImageReader::GetImageType(nullptr), 0);
}

// Width x height x depth above 2,000,000 is re-encoded at no more than 800 x 800.
TEST_F(ImageFrames, LargeFilesAreReencodedSmaller)
{
    int converted = 0;
    BArray<uint8_t>* bytes = CImageReader::LoadRawHandle(Path("big.png"), 0, &converted);
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(converted, 1);
    tagIMG_INFO info{};
    ASSERT_NE(GetImageInfoPtr(bytes->at(0), static_cast<int>(bytes->count()), &info), 0);
    EXPECT_LE(info.width, 800);
    EXPECT_LE(info.height, 800);
    EXPECT_GT(info.width, 0);
    delete bytes;
    bytes = CImageReader::LoadRawHandle(Path("p.png"), 0, &converted);
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(converted, 0);
    delete bytes;
    // The rule's edge: width x height x depth above 2,000,000 is reduced, not at or below.
    for (const auto& edge : {std::make_pair("over.png", 1), std::make_pair("under.png", 0)}) {
        bytes = CImageReader::LoadRawHandle(Path(edge.first), 0, &converted);
        ASSERT_NE(bytes, nullptr);
        EXPECT_EQ(converted, edge.second) << edge.first;
        delete bytes;
    }
    EXPECT_EQ(CImageReader::LoadRawHandle(Path("p.txt"), 0, &converted), nullptr) << "no picture type";
    EXPECT_EQ(CImageReader::LoadRawHandle(Path("gone.png"), 0, &converted), nullptr);
}

// (b >> 4) | 0xF0 on each colour byte: 24-bit pixels, palettes, and 16-bit tiles, whose
// rows a 3-byte walk would overrun.
TEST_F(ImageFrames, WashoutLightensEveryColourByte)
{
    _tBITMAPINFOHEADER* rgb = Dib24(3, 2, 0x00, 0x80, 0xFF);
    ASSERT_NE(DibPixels(rgb), nullptr);
    EXPECT_EQ(CImageReader::MakeWaterMarkImage(rgb), 1);
    for (int x = 0; x < 3; ++x) {
        const uint8_t* p = DibPixels(rgb) + DibRowSize(rgb) + 3 * x;
        EXPECT_EQ(p[0], 0xF0);
        EXPECT_EQ(p[1], 0xF8);
        EXPECT_EQ(p[2], 0xFF);
    }
    TqFree(rgb);

    _tBITMAPINFOHEADER* indexed = MakeDeviceDIB(4, 4, 8);
    ASSERT_NE(indexed, nullptr);
    uint8_t* palette = DibPalette(indexed);
    const uint32_t entries = DibPaletteEntries(indexed);
    ASSERT_GT(entries, 0u);
    for (uint32_t i = 0; i < entries; ++i) {
        palette[4 * i] = 0x00;
        palette[4 * i + 1] = 0x80;
        palette[4 * i + 2] = 0x12;
        palette[4 * i + 3] = 0x34;
    }
    CImageReader::MakeWaterMarkImage(indexed);
    EXPECT_EQ(palette[4 * (entries - 1)], 0xF0);
    EXPECT_EQ(palette[4 * (entries - 1) + 1], 0xF8);
    EXPECT_EQ(palette[4 * (entries - 1) + 2], 0xF1);
    EXPECT_EQ(palette[4 * (entries - 1) + 3], 0x34) << "the reserved byte stays";
    TqFree(indexed);

    _tBITMAPINFOHEADER* tile = MakeDeviceDIB(5, 3, 16);
    ASSERT_NE(tile, nullptr);
    FillColorDDB(tile, 0x000000, 255);
    CImageReader::MakeWaterMarkImage(tile);
    uint8_t bgr[3];
    WordToRGB(bgr, LoadPixel16(DibPixels(tile) + DibRowSize(tile) * 2 + 8));
    EXPECT_GE(bgr[0], 0xF0);
    EXPECT_GE(bgr[1], 0xF0);
    EXPECT_GE(bgr[2], 0xF0);
    TqFree(tile);
}

TEST_F(ImageFrames, ClipCutsTheSourceInProportion)
{
    BRect source(0, 0, 100, 50);
    CImageReader::CalcClipArea(BRect(0, 0, 200, 100), source, BRect(50, 20, 150, 100));
    EXPECT_EQ(source.left, 25);
    EXPECT_EQ(source.top, 10);
    EXPECT_EQ(source.right, 75);
    EXPECT_EQ(source.bottom, 50);
    // Each side by its own ratio: half the width, a fifth of the height.
    source = BRect(0, 0, 100, 20);
    CImageReader::CalcClipArea(BRect(0, 0, 200, 100), source, BRect(50, 20, 150, 100));
    EXPECT_EQ(source, BRect(25, 4, 75, 20));
}

// ---- frames ----

TEST_F(ImageFrames, ExtensionsAndHits)
{
    const struct {
        const char* name;
        const char* extension;
    } rows[] = {{"photo", ""}, {"photo.png", ".png"}, {"a.b.jpeg", ".jpeg"}, {"dir.d/x", ".d/x"}, {"", ""}};
    CImageObject frame;
    for (const auto& row : rows) {
        frame.SetPath(BString(row.name));
        EXPECT_STREQ(frame.GetImageExtension().latin1() ? frame.GetImageExtension().latin1() : "", row.extension)
            << row.name;
    }
    EXPECT_TRUE(frame.isPictureFrame());
    EXPECT_EQ(frame.m_nEffectFlags, 0xFFFFFFFFu);
    EXPECT_EQ(frame.m_nOpenType, -1);
    frame.m_rcFrame = BRect(100, 100, 200, 200);
    const struct {
        BPoint point;
        bool in;
    } hits[] = {{{95, 150}, true},  {{205, 150}, true},  {{150, 95}, true},  {{150, 205}, true},
                {{94, 150}, false}, {{206, 150}, false}, {{150, 94}, false}, {{150, 206}, false}};
    for (const auto& hit : hits) {
        EXPECT_EQ(frame.ptInObject(hit.point, 5), hit.in) << hit.point.x << ", " << hit.point.y << " (edges included)";
    }
    CFrame* plain = frame.convertToBFrame();
    ASSERT_NE(plain, nullptr);
    EXPECT_FALSE(plain->isPictureFrame());
    EXPECT_EQ(plain->m_rcFrame.right, 200);
    delete plain;
}

// Metafile entries (plain, zlib-packed and the WMZ / EMZ forms) are not raster pictures;
// every other type, and a frame without a raw entry, is.
TEST_F(ImageFrames, MetafileEntriesAreNotRaster)
{
    CImageArray table;
    CImageObject frame;
    EXPECT_EQ(frame.IsRasterImage(table), 1) << "no raw entry";
    const struct {
        int type;
        int raster;
    } rows[] = {{1, 1},  {2, 1},  {3, 1},  {4, 1},  {12, 1}, {14, 1}, {17, 1},
                {10, 0}, {11, 0}, {15, 0}, {16, 0}, {18, 0}, {19, 0}};
    for (const auto& row : rows) {
        auto* entry = new CImageAttr;
        entry->SetImage(0, new CFennikImage, static_cast<int16_t>(row.type));
        entry->m_nUseCount = 1;
        frame.m_nRawID = static_cast<uint16_t>(table.Add(entry));
        EXPECT_EQ(frame.IsRasterImage(table), row.raster) << "type " << row.type;
        table.Remove(frame.m_nRawID, 0);
    }
}

// A frame whose picture is made through a loader kind hands the loader its values: the
// kind and parameter as the stream and offset, the crop values first, third, second and
// fourth; asked again with the same values it gets the same loader.
TEST_F(ImageFrames, LoaderKindPicturesTakeTheFramesValues)
{
    CImageArray table;
    CImageObject frame;
    frame.m_nLoaderKind = 2;
    frame.m_nLoaderParam = 77;
    frame.m_nEffectFlags = 123;
    const double crop[4] = {0.1, 0.2, 0.3, 0.4};
    std::copy(crop, crop + 4, frame.m_dCrop);
    CFennikImage* picture = frame.GetDisplayableDIB(table, 0, 0);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture, frame.m_pPrivateImage);
    auto* loader = static_cast<CImageLoader_ZAD*>(picture->m_pLoaders);
    ASSERT_NE(loader, nullptr);
    EXPECT_EQ(loader->m_nStream, 2);
    EXPECT_EQ(loader->m_nOffset, 77);
    EXPECT_EQ(loader->getCropLeft(), 0.1);
    EXPECT_EQ(loader->getCropTop(), 0.3);
    EXPECT_EQ(loader->getCropRight(), 0.2);
    EXPECT_EQ(loader->getCropBottom(), 0.4);
    EXPECT_EQ(frame.GetDisplayableDIB(table, 0, 0), picture);
    EXPECT_EQ(picture->m_pLoaders, loader);
    EXPECT_EQ(loader->next, nullptr) << "no second loader for the same values";
    // A frame's placement is no part of its picture: the picture draws in its own colours.
    EXPECT_EQ(loader->getBrightness(), 0);
    EXPECT_EQ(loader->getContrast(), 0);
    EXPECT_EQ(loader->getColorControl(), 1);
}

// The picture settings an Office drawing gives reach the decoder, each only when given;
// the frame's placement values never do.
TEST_F(ImageFrames, LoaderKindPicturesDrawWithTheirSettings)
{
    struct Row {
        uint8_t given;
        int32_t brightness;
        int32_t contrast;
    } rows[] = {
        {CPictureSettings::kHasBrightness | CPictureSettings::kHasContrast, -20, 30},
        {CPictureSettings::kHasBrightness, -20, 0},
        {CPictureSettings::kHasContrast, 0, 30},
        {0, 0, 0},
    };
    for (const Row& r : rows) {
        CImageArray table;
        CImageObject frame;
        frame.m_nLoaderKind = 1;
        frame.m_nLoaderParam = 5;
        frame.m_nOffsetX = 700;
        frame.m_nOffsetY = 9;
        frame.m_settings.brightness = -20;
        frame.m_settings.contrast = 30;
        frame.m_settings.given = r.given;
        CFennikImage* picture = frame.GetDisplayableDIB(table, 0, 0);
        ASSERT_NE(picture, nullptr);
        auto* loader = static_cast<CImageLoader_ZAD*>(picture->m_pLoaders);
        ASSERT_NE(loader, nullptr);
        EXPECT_EQ(loader->getBrightness(), r.brightness) << int{r.given};
        EXPECT_EQ(loader->getContrast(), r.contrast) << int{r.given};
        EXPECT_EQ(loader->getColorControl(), 1) << int{r.given};
    }
}

TEST_F(ImageFrames, FrameSizesFollowThePicture)
{
    CImageObject frame;
    CImageArray table;
    CFennikImage* decoded = CImageReader::LoadFennikImage(3, nullptr, nullptr, 0, 0, 0);
    frame.setFrameSize(decoded, table);
    EXPECT_EQ(frame.m_rcFrame, BRect(0, 0, 1500, 1500)) << "100 x 100 when unknown";
    delete decoded;
    frame.m_rcFrame = BRect(0, 0, 7, 7);
    frame.setFrameSize(nullptr, table);
    EXPECT_EQ(frame.m_rcFrame, BRect(0, 0, 1500, 1500)) << "no picture and no display entry";
    BArray<uint8_t>* bytes = CImageReader::LoadRawHandle(Path("p.png"), 0, nullptr);
    decoded = CImageReader::LoadFennikImage(3, bytes, nullptr, 40, 30, 0);
    delete bytes;
    frame.setFrameSize(decoded, table);
    EXPECT_EQ(frame.m_rcFrame, BRect(0, 0, 600, 450));
    delete decoded;

    struct Row {
        BRect frame;
        BRect room;
        BRect fitted;
    } rows[] = {
        // Fits: moved to the room's corner, then by its old corner (floating frame).
        {BRect(10, 20, 110, 70), BRect(0, 0, 1000, 1000), BRect(10, 20, 110, 70)},
        // Too wide: scaled by 500 / 1000.
        {BRect(0, 0, 1000, 400), BRect(0, 0, 500, 500), BRect(0, 0, 500, 200)},
        // Too high: scaled by 100 / 300, truncated.
        {BRect(0, 0, 200, 300), BRect(0, 0, 1000, 100), BRect(0, 0, 66, 100)},
        // A side that would vanish becomes 1.
        {BRect(0, 0, 1000, 1), BRect(0, 0, 100, 100), BRect(0, 0, 100, 1)},
    };
    for (const Row& row : rows) {
        frame.m_rcFrame = row.frame;
        frame.recalBSize(row.room);
        EXPECT_EQ(frame.m_rcFrame, row.fitted) << testing::PrintToString(row.frame.right);
    }
}

TEST_F(ImageFrames, CopiesNameTheSameEntriesWithoutCaches)
{
    CImageObject frame;
    frame.SetPath(BString("a.png"));
    frame.m_nRawID = 3;
    frame.m_nDisplayID = 4;
    frame.m_nImageFlags = CImageObject::kTiled;
    frame.m_dCrop[2] = 0.25;
    frame.m_pPrivateImage = new CFennikImage;
    CFrame* copy = frame.TqCopy(nullptr);
    ASSERT_NE(copy, nullptr);
    auto* image = static_cast<CImageObject*>(copy);
    EXPECT_EQ(image->m_nRawID, 3);
    EXPECT_EQ(image->m_nDisplayID, 4);
    EXPECT_EQ(image->m_nImageFlags, CImageObject::kTiled);
    EXPECT_EQ(image->m_dCrop[2], 0.25);
    EXPECT_EQ(image->m_pPrivateImage, nullptr);
    EXPECT_TRUE(image->isPictureFrame());
    delete copy;
}

// A frame's device rectangle: its corner through the unit's conversions (offset and
// scroll included), its extent as extent x dpi x zoom / 144000, cut to whole pixels.
TEST_F(ImageFrames, DeviceRectanglesCutTheirExtent)
{
    const struct {
        BRect twips;
        int32_t dpi, zoom, atZoom;  // atZoom 0: the unit's zoom
        BRect device;
    } rows[] = {{BRect(0, 0, 1440, 720), 96, 100, 0, BRect(6, -4, 102, 44)},
                {BRect(0, 0, 23, 23), 96, 100, 0, BRect(6, -4, 7, -3)},  // 1.53 pixels each way
                {BRect(1440, 0, 1469, 14), 96, 100, 0, BRect(102, -4, 103, -4)},
                {BRect(0, 0, 1440, 1440), 96, 50, 200, BRect(6, -4, 198, 188)},
                // A product beyond 32 bits: 33,333.3 pixels.
                {BRect(0, 0, 30000, 30000), 400, 400, 0, BRect(6, -4, 33339, 33329)}};
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::PrintToString(row.device));
        CDrawUnit unit;
        unit.xResolution = unit.yResolution = row.dpi;
        unit.zoom = row.zoom;
        unit.offsetX = 10;
        unit.scrollX = 4;
        unit.scrollY = 4;
        BRect rect = row.twips;
        if (row.atZoom != 0) {
            unit.doc2LogicalExt(rect, 1, row.atZoom);
        } else {
            unit.doc2LogicalExt(rect, 1);
        }
        EXPECT_EQ(rect, row.device);
    }
}

TEST_F(ImageFrames, DecodeSizeIsCappedAt1500)
{
    const struct {
        int32_t w, h, capW, capH;
    } rows[] = {{2000, 1000, 1500, 750}, {1500, 1500, 1500, 1500}, {1000, 3000, 500, 1500}, {10, 10, 10, 10}};
    for (const auto& row : rows) {
        int32_t w = row.w;
        int32_t h = row.h;
        CImageObject::capDecodeSize(w, h);
        EXPECT_EQ(w, row.capW);
        EXPECT_EQ(h, row.capH);
    }
}

// The frame's picture decoded at its device size is Pillow's picture; a frame of 2000 x
// 1000 device pixels over a larger picture decodes it at 1500 x 750.
TEST_F(ImageFrames, FramesDecodeAtTheirDeviceSize)
{
    CDrawUnit unit;
    unit.xResolution = 1440;
    unit.yResolution = 1440;
    BRect device(0, 0, 40, 30);
    CImageObject* frame = FrameOver("p.png", 3, BRect(0, 0, 40, 30));
    frame->drawImgObj(nullptr, nullptr, device, unit, 0);
    CImageAttr* display = doc->imageArray.Get(frame->m_nDisplayID);
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(display->m_nType, 12);
    ASSERT_NE(display->m_pImage->m_pScaled, nullptr) << "the exact device size is the scaled image";
    EXPECT_LE(MaxSteps565(display->m_pImage->m_pScaled, Bytes("p.png.rgb")), 1);
    EXPECT_NE(frame->m_nImageFlags & CImageObject::kEffectKnown, 0u);
    frame->Remove(doc->imageArray);
    EXPECT_EQ(doc->imageArray.count(), 0u);
    delete frame;

    // Larger than the frame (and not reduced by the decoder to it): scaled to the device
    // size, and that copy is the scaled image.
    BRect half(0, 0, 30, 20);
    frame = FrameOver("p.bmp", 4, half);
    frame->drawImgObj(nullptr, nullptr, half, unit, 0);
    display = doc->imageArray.Get(frame->m_nDisplayID);
    ASSERT_NE(display, nullptr);
    ASSERT_NE(display->m_pImage->m_pScaled, nullptr);
    EXPECT_EQ(Kept(display->m_pImage), BRect(0, 0, 30, 20));
    frame->Remove(doc->imageArray);
    delete frame;

    BRect wide(0, 0, 2000, 1000);
    // JPEG: its decoder reduces by eighths, so what it gives back follows the request.
    frame = FrameOver("wide.jpg", 1, wide);
    frame->drawImgObj(nullptr, nullptr, wide, unit, 0);
    display = doc->imageArray.Get(frame->m_nDisplayID);
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(Kept(display->m_pImage), BRect(0, 0, 1500, 750));
    EXPECT_NE(frame->m_nEffectFlags & CImageObject::kScaledToFrame, 0u);
    // Scaled by the engine: Pillow's box reduction of the same picture to the same size,
    // within 2 steps (the JPEG decoders' own differences, then two filters that weigh and
    // round their sums differently).
    _tBITMAPINFOHEADER* copy = display->m_pImage->getUncompressImage(0);
    ASSERT_NE(copy, nullptr);
    EXPECT_LE(MaxSteps565(copy, Bytes("wide1500.rgb")), 2);
    TqFree(copy);
    frame->Remove(doc->imageArray);
    delete frame;
}

// A decode refused its memory is retried at 60 % of the size and succeeds: the decoder
// reduces toward 240 x 180 by its own factor, so the picture comes back smaller than the
// frame (without the retry nothing would come back). A refusal anywhere leaks nothing.
TEST_F(ImageFrames, FailedDecodeRetriesAtSixtyPercent)
{
    CDrawUnit unit;
    BRect device(0, 0, 400, 300);
    // The table's slots are made once and kept.
    delete FrameOver("mid.png", 3, device);
    doc->imageArray.RemoveAll();
    bool retried = false;
    for (long n = 1; n < 80; ++n) {
        SCOPED_TRACE(testing::Message() << "request " << n << " refused");
        const long before = rt::HeapPoolBlocksInUse();
        CImageObject* frame = FrameOver("mid.png", 3, device);
        rt::RefuseHeapPoolRequest(n);
        FennikEscapePoint(0, [&] {
            frame->drawImgObj(nullptr, nullptr, device, unit, 0);
            return 0;
        });
        rt::RefuseHeapPoolRequest(0);
        Tqcontext.fatalErrorPending = 0;
        CImageAttr* display = doc->imageArray.Get(frame->m_nDisplayID);
        if (display != nullptr && display->m_pImage != nullptr) {
            const BRect kept = Kept(display->m_pImage);
            if (kept.right > 0 && kept.right < 400) {
                retried = true;
                EXPECT_NEAR(kept.bottom * 4, kept.right * 3, 4) << "proportions kept";
            }
        }
        frame->Remove(doc->imageArray);
        EXPECT_EQ(doc->imageArray.count(), 0u);
        delete frame;
        EXPECT_EQ(rt::HeapPoolBlocksInUse(), before);
    }
    EXPECT_TRUE(retried);
}

// Drawn 1:1 the frame's screen pixels are the picture's.
TEST_F(ImageFrames, DrawnPicturesMatchPillow)
{
    CDrawUnit unit;
    BoundScreen bound(200, 150, true);
    ASSERT_TRUE(bound.ok());
    _tBITMAPINFOHEADER* screen = bound.dib;
    TqDC& dc = bound.dc;
    BRect device(0, 0, 40, 30);
    CImageObject* frame = FrameOver("p.bmp", 4, device);
    frame->drawImgObj(nullptr, &dc, device, unit, 0);
    _tBITMAPINFOHEADER* part = MakeDeviceDIB(40, 30, 16);
    ASSERT_NE(part, nullptr);
    BitBltDDB_Faster(part, 0, 0, screen, 0, 0, 40, 30);
    EXPECT_LE(MaxSteps565(part, Bytes("p.bmp.rgb")), 1);
    TqFree(part);
    frame->Remove(doc->imageArray);
    delete frame;
}

// A cropped frame draws only what its crop leaves of the picture, stretched over the frame.
// The picture's red grows across and its green down, so the frame's corners tell the part.
TEST_F(ImageFrames, CroppedFramesDrawWhatTheirCropLeaves)
{
    CDrawUnit unit;
    BoundScreen bound(200, 150, true);
    ASSERT_TRUE(bound.ok());
    BRect device(0, 0, 40, 30);
    CImageObject* frame = FrameOver("p.bmp", 4, device);
    // Red and green of the screen's pixel.
    auto at = [&](int32_t x, int32_t y) {
        DibLayout layout;
        uint8_t bgr[3] = {};
        if (ReadDibLayout(bound.dib, &layout)) {
            WordToRGB(bgr, LoadPixel16(layout.pixels + layout.rowSize * y + 2 * x));
        }
        return std::pair<int, int>(bgr[2], bgr[1]);
    };
    const struct {
        const char* why;
        double crop[4];  // left, right, top, bottom
        uint8_t mode;
        std::pair<int, int> topLeft, bottomRight;
    } rows[] = {{"left and top halves cut", {0.5, 0, 0.5, 0}, 1, {131, 132}, {255, 255}},
                {"right and bottom halves cut", {0, 0.5, 0, 0.5}, 1, {0, 0}, {124, 123}},
                {"cuts leaving nothing cut nothing", {0.7, 0.7, 0.6, 0.6}, 1, {0, 0}, {255, 255}},
                {"crops not applied", {0.5, 0, 0.5, 0}, 0, {0, 0}, {255, 255}}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        std::copy(std::begin(row.crop), std::end(row.crop), std::begin(frame->m_dCrop));
        frame->m_bCropMode = row.mode;
        FillColorDDB(bound.dib, 0xFFFFFF, 255);
        frame->drawImgObj(nullptr, &bound.dc, device, unit, 0);
        for (const auto& [x, y, want] : {std::tuple(0, 0, row.topLeft), std::tuple(39, 29, row.bottomRight)}) {
            const auto [red, green] = at(x, y);
            EXPECT_NEAR(red, want.first, 24) << "red at " << x << ", " << y;
            EXPECT_NEAR(green, want.second, 24) << "green at " << x << ", " << y;
        }
    }
    frame->Remove(doc->imageArray);
    delete frame;
}

// The frame draws its picture where it stands; with images hidden only its border shows,
// and a frame left of the page draws nothing.
TEST_F(ImageFrames, FramesDrawTheirPictureUnlessImagesAreHidden)
{
    CDrawUnit unit;
    unit.xResolution = 1440;
    unit.yResolution = 1440;
    BoundScreen bound(100, 80);
    ASSERT_TRUE(bound.ok());
    _tBITMAPINFOHEADER* screen = bound.dib;
    TqDC& dc = bound.dc;
    doc->cmdEngine.drawState = CCmdEngine::kOffscreenDrawing;
    CImageObject* frame = FrameOver("p.bmp", 4, BRect(10, 20, 50, 50));
    const struct {
        const char* why;
        BRect rect;
        int images;
        bool drawn;
    } rows[] = {{"shown", BRect(10, 20, 50, 50), 1, true},
                {"images hidden", BRect(10, 20, 50, 50), 0, false},
                {"left of the page", BRect(-60, 20, -20, 50), 1, false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        FillColorDDB(screen, 0xFFFFFF, 255);
        frame->m_rcFrame = row.rect;
        unit.viewFlag.setStatus(5, row.images);
        frame->draw(nullptr, &dc, unit);
        _tBITMAPINFOHEADER* part = MakeDeviceDIB(40, 30, 16);
        ASSERT_NE(part, nullptr);
        BitBltDDB_Faster(part, 0, 0, screen, 10, 20, 40, 30);
        EXPECT_EQ(MaxSteps565(part, Bytes("p.bmp.rgb")) <= 1, row.drawn);
        TqFree(part);
    }

    // Shown at another size the picture is decoded again, unless a flick scroll runs.
    frame->m_rcFrame = BRect(10, 20, 30, 35);
    doc->cmdEngine.flickTimer = 1;
    frame->draw(nullptr, &dc, unit);
    CFennikImage* shown = doc->imageArray.Get(frame->m_nDisplayID)->m_pImage;
    EXPECT_EQ(Kept(shown), BRect(0, 0, 40, 30)) << "kept while scrolling";
    EXPECT_EQ(doc->cmdEngine.staleImage, 1) << "the screen is rendered again after the scroll";
    doc->cmdEngine.flickTimer = 0;
    doc->cmdEngine.staleImage = 0;
    frame->draw(nullptr, &dc, unit);
    EXPECT_EQ(Kept(shown), BRect(0, 0, 20, 15));
    frame->draw(nullptr, &dc, unit);
    EXPECT_EQ(doc->cmdEngine.staleImage, 0) << "a copy of the frame's size is not stale";
    frame->Remove(doc->imageArray);
    delete frame;
}

// Pixels of a 16-bit screen within the rectangle that are no longer white.
int Painted(const _tBITMAPINFOHEADER* screen, const BRect& r)
{
    DibLayout layout;
    if (!ReadDibLayout(screen, &layout)) {
        return -1;
    }
    int painted = 0;
    for (int32_t y = r.top; y < r.bottom; ++y) {
        for (int32_t x = r.left; x < r.right; ++x) {
            painted += LoadPixel16(layout.pixels + layout.rowSize * y + 2 * x) != 0xFFFF ? 1 : 0;
        }
    }
    return painted;
}

// Pixels of a 16-bit screen within the rectangle darker than a quarter of full red.
int Dark(const _tBITMAPINFOHEADER* screen, const BRect& r)
{
    DibLayout layout;
    if (!ReadDibLayout(screen, &layout)) {
        return -1;
    }
    int dark = 0;
    for (int32_t y = r.top; y < r.bottom; ++y) {
        for (int32_t x = r.left; x < r.right; ++x) {
            dark += LoadPixel16(layout.pixels + layout.rowSize * y + 2 * x) < 0x4000 ? 1 : 0;
        }
    }
    return dark;
}

// While the screen is redrawn in strips a frame paints its picture only within the strips
// set, nowhere else in its rectangle; without strips it paints all of it.
TEST_F(ImageFrames, PicturesStayWithinTheClipStrips)
{
    CDrawUnit unit;
    unit.xResolution = 1440;
    unit.yResolution = 1440;
    BoundScreen bound(100, 80);
    ASSERT_TRUE(bound.ok());
    _tBITMAPINFOHEADER* screen = bound.dib;
    TqDC& dc = bound.dc;
    doc->cmdEngine.drawState = CCmdEngine::kOffscreenDrawing;
    CImageObject* frame = FrameOver("p.bmp", 4, BRect(10, 20, 50, 50));
    BRect own;
    dc.getClipRect(&own);
    const BRect top(0, 20, 100, 30);
    const BRect right(40, 0, 100, 80);
    const struct {
        const char* why;
        uint8_t strips;
        BRect inside, outside;  // painted somewhere / nowhere (within the frame)
    } rows[] = {{"no strips", 0, BRect(10, 20, 50, 50), BRect(0, 0, 0, 0)},
                {"the first", FennikDoc::kClipRect1, BRect(10, 20, 50, 30), BRect(10, 30, 50, 50)},
                {"the second", FennikDoc::kClipRect2, BRect(40, 20, 50, 50), BRect(10, 20, 40, 50)},
                {"both", FennikDoc::kClipRect1 | FennikDoc::kClipRect2, BRect(10, 20, 50, 30), BRect(10, 30, 40, 50)}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        FillColorDDB(screen, 0xFFFFFF, 255);
        doc->drawFlags = static_cast<uint8_t>((doc->drawFlags & ~3) | row.strips);
        doc->clipRect1 = top;
        doc->clipRect2 = right;
        frame->draw(nullptr, &dc, unit);
        EXPECT_GT(Painted(screen, row.inside), 0);
        EXPECT_EQ(Painted(screen, row.outside), 0);
        BRect clip;
        dc.getClipRect(&clip);
        EXPECT_EQ(clip, own) << "the context's own clip is given back";
    }
    doc->drawFlags = static_cast<uint8_t>(doc->drawFlags & ~3);
    frame->Remove(doc->imageArray);
    delete frame;
}

// A turned frame shows its picture turned about the frame's centre: a quarter turn stands
// the 40 x 30 picture up as 30 x 40, its dark top-left corner at the top right.
TEST_F(ImageFrames, TurnedFramesDrawTheirPictureTurned)
{
    Painter painter;
    doc->cmdEngine.dpiX = doc->cmdEngine.dpiY = 1440;
    doc->cmdEngine.zoom = 100;
    CDrawUnit unit;
    doc->cmdEngine.setDrawUnit(unit);
    TqDC* dc = paintContext_Painter(&painter);
    ASSERT_NE(dc, nullptr);
    _tBITMAPINFOHEADER* screen = MakeDeviceDIB(100, 80, 16);
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(bindContext(dc, screen), 1);
    doc->cmdEngine.drawState = CCmdEngine::kOffscreenDrawing;
    CImageObject* frame = FrameOver("p.bmp", 4, BRect(10, 20, 50, 50));
    for (int32_t rotation : {0, 90}) {
        SCOPED_TRACE(rotation);
        FillColorDDB(screen, 0xFFFFFF, 255);
        frame->m_nRotation = rotation;
        frame->draw(&painter, dc, unit);
        const bool turned = rotation != 0;
        EXPECT_EQ(Painted(screen, BRect(10, 20, 14, 24)) == 0, turned) << "the upright corner";
        EXPECT_EQ(Painted(screen, BRect(20, 52, 40, 53)) > 0, turned) << "below the upright frame";
        if (turned) {
            EXPECT_GT(Dark(screen, BRect(16, 15, 45, 18)), 0) << "the left edge on top";
            EXPECT_EQ(Dark(screen, BRect(16, 46, 45, 50)), 0);
        }
    }
    frame->Remove(doc->imageArray);
    delete frame;
    dc->clearBitmapDC();
    TqFree(screen);
    freeScreenBuffer_Painter(&painter);
}

// An import filter's loader that decodes a file at the target's size, counting its calls.
class FileLoader : public CImageLoader_ZAD {
public:
    FileLoader(std::string bytes, int* calls) : bytes_(std::move(bytes)), calls_(calls) {}

protected:
    bool SourceOpen() const override { return true; }
    _tBITMAPINFOHEADER* ReadPicture(tagDrawTarget_Info* target, int32_t&) override
    {
        ++*calls_;
        return LoadImagePtr(reinterpret_cast<const uint8_t*>(bytes_.data()), static_cast<int>(bytes_.size()),
                            target->rect.right - target->rect.left, target->rect.bottom - target->rect.top, 0, nullptr,
                            nullptr, nullptr, 0, 0, nullptr, 0, nullptr);
    }

private:
    std::string bytes_;
    int* calls_;
};

// A picture that stays in its source is decoded through its loader once for the frame's
// size and drawn from the frame's own copy; the table is not used.
TEST_F(ImageFrames, PicturesInTheirSourceDecodeThroughTheLoader)
{
    CDrawUnit unit;
    unit.xResolution = 1440;
    unit.yResolution = 1440;
    BoundScreen bound(60, 40, true);
    ASSERT_TRUE(bound.ok());
    _tBITMAPINFOHEADER* screen = bound.dib;
    TqDC& dc = bound.dc;
    doc->cmdEngine.drawState = CCmdEngine::kOffscreenDrawing;
    auto* frame = new CImageObject;
    frame->m_pPage = doc->getEditingPage(1);
    frame->m_rcFrame = BRect(0, 0, 40, 30);
    int calls = 0;
    frame->m_pExternalSource = new FileLoader(Bytes("p.bmp"), &calls);
    unit.viewFlag.setStatus(5, 1);
    frame->draw(nullptr, &dc, unit);
    frame->draw(nullptr, &dc, unit);
    EXPECT_EQ(calls, 1) << "decoded once, then drawn from the kept copy";
    ASSERT_NE(frame->m_pPrivateImage, nullptr);
    EXPECT_EQ(Kept(frame->m_pPrivateImage), BRect(0, 0, 40, 30));
    // Smaller than the picture: scaled to the frame once, and that copy kept.
    frame->m_rcFrame = BRect(0, 0, 20, 15);
    frame->draw(nullptr, &dc, unit);
    frame->draw(nullptr, &dc, unit);
    EXPECT_EQ(calls, 2) << "decoded again for the new size only";
    EXPECT_EQ(Kept(frame->m_pPrivateImage), BRect(0, 0, 20, 15));
    FillColorDDB(screen, 0xFFFFFF, 255);
    frame->m_rcFrame = BRect(0, 0, 40, 30);
    frame->draw(nullptr, &dc, unit);
    EXPECT_EQ(Kept(frame->m_pPrivateImage), BRect(0, 0, 40, 30)) << "grown back: not the small copy stretched";
    EXPECT_EQ(doc->imageArray.count(), 0u);
    _tBITMAPINFOHEADER* part = MakeDeviceDIB(40, 30, 16);
    ASSERT_NE(part, nullptr);
    BitBltDDB_Faster(part, 0, 0, screen, 0, 0, 40, 30);
    EXPECT_LE(MaxSteps565(part, Bytes("p.bmp.rgb")), 1);
    TqFree(part);
    delete frame;
}

// Replacing a frame's picture takes new entries and drops the old ones; a name that does
// not load changes nothing.
TEST_F(ImageFrames, ReplaceImageSwapsTheEntries)
{
    CImageObject* frame = FrameOver("p.png", 3, BRect(0, 0, 40, 30));
    const uint16_t oldRaw = frame->m_nRawID;
    EXPECT_EQ(frame->replaceImage(Path("missing.png"), doc->imageArray), 0);
    EXPECT_EQ(frame->m_nRawID, oldRaw);
    EXPECT_EQ(doc->imageArray.count(), 1u);
    ASSERT_EQ(frame->replaceImage(Path("p.bmp"), doc->imageArray), 1);
    EXPECT_EQ(doc->imageArray.count(), 2u) << "the old entry went";
    EXPECT_EQ(doc->imageArray.Get(frame->m_nRawID)->m_nType, 4);
    EXPECT_EQ(doc->imageArray.Get(frame->m_nRawID)->m_nAttrUseCount, 1);
    EXPECT_EQ(doc->imageArray.Get(frame->m_nDisplayID)->m_nType, 12);
    EXPECT_EQ(frame->IsRasterImage(doc->imageArray), 1);
    int32_t size = 0;
    EXPECT_EQ(frame->getRawImage(doc, &size), doc->imageArray.Get(frame->m_nRawID)->m_pImage->m_pRawData->at(0));
    EXPECT_EQ(static_cast<size_t>(size), Bytes("p.bmp").size());

    CImageAttr* raw = doc->imageArray.Get(frame->m_nRawID);
    EXPECT_EQ(frame->MakeEffectDIB(doc->imageArray, doc->imageArray.Get(frame->m_nDisplayID), 20, 15), 0)
        << "a display entry is not decoded again";
    const int32_t effect = frame->MakeEffectDIB(doc->imageArray, raw, 20, 15);
    ASSERT_NE(effect, 0);
    EXPECT_EQ(frame->m_nDisplayID, effect);
    EXPECT_EQ(doc->imageArray.count(), 2u) << "the previous display entry went";
    frame->DeleteEffectDIB(doc->imageArray);
    EXPECT_EQ(frame->m_nDisplayID, 0);
    EXPECT_EQ(doc->imageArray.count(), 1u);
    frame->Remove(doc->imageArray);
    EXPECT_EQ(frame->m_nRawID, 0);
    EXPECT_EQ(doc->imageArray.count(), 0u);
    delete frame;
}

// Clearing the cache drops the decoded copies, which the next draw makes again; an import
// filter's loader goes to the frame's private picture once and with it.
TEST_F(ImageFrames, CachesAreDroppedAndRemade)
{
    CDrawUnit unit;
    BRect device(0, 0, 40, 30);
    CImageObject* frame = FrameOver("p.bmp", 4, device);
    frame->drawImgObj(nullptr, nullptr, device, unit, 0);
    CFennikImage* shown = doc->imageArray.Get(frame->m_nDisplayID)->m_pImage;
    ASSERT_NE(shown->m_pScaled, nullptr);
    frame->clearImageCache(1, 1);
    EXPECT_EQ(shown->m_pScaled, nullptr);
    EXPECT_EQ(shown->m_pRaster, nullptr);
    frame->drawImgObj(nullptr, nullptr, device, unit, 0);
    EXPECT_NE(doc->imageArray.Get(frame->m_nDisplayID)->m_pImage->m_pScaled, nullptr);
    EXPECT_EQ(frame->GetDisplayableDIB(doc->imageArray, 40, 30), doc->imageArray.Get(frame->m_nDisplayID)->m_pImage);

    frame->m_pExternalSource = new CImageLoader_ZAD;
    CFennikImage* own = frame->GetDisplayableDIB(doc->imageArray, 40, 30);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own, frame->m_pPrivateImage);
    EXPECT_NE(own->m_pLoaders, nullptr);
    EXPECT_EQ(frame->m_pExternalSource, nullptr) << "one owner";
    EXPECT_EQ(frame->GetDisplayableDIB(doc->imageArray, 40, 30), own);
    CFrame* copy = frame->TqCopy(nullptr);
    EXPECT_EQ(static_cast<CImageObject*>(copy)->m_pPrivateImage, nullptr);
    delete copy;
    frame->Remove(doc->imageArray);
    delete frame;
}

// Drawing a picture into a rectangle: a clip cuts target and source alike (the right half
// of the target shows the right half of the picture), stored bytes are decoded at the
// target size, a picture without data draws nothing; tiles repeat at the zoom.
TEST_F(ImageFrames, DrawImageAndTiles)
{
    BoundScreen bound(100, 80);
    ASSERT_TRUE(bound.ok());
    _tBITMAPINFOHEADER* screen = bound.dib;
    TqDC& dc = bound.dc;
    CFennikImage* stored = Stored("p.bmp");
    uint32_t effects = 0;
    CFennikImage* decoded = CImageReader::LoadFennikImage(4, stored->m_pRawData, &effects, 40, 30, 0);
    ASSERT_NE(decoded->m_pRaster, nullptr);
    auto region = [&](int32_t x, int32_t y, int32_t w, int32_t h) {
        _tBITMAPINFOHEADER* part = MakeDeviceDIB(w, h, 16);
        BitBltDDB_Faster(part, 0, 0, screen, x, y, w, h);
        return part;
    };
    auto white = [&](const _tBITMAPINFOHEADER* part) {
        DibLayout layout;
        ReadDibLayout(part, &layout);
        for (int32_t y = 0; y < layout.height; ++y) {
            for (int32_t x = 0; x < layout.width; ++x) {
                if (LoadPixel16(layout.pixels + layout.rowSize * y + 2 * x) != 0xFFFF) {
                    return false;
                }
            }
        }
        return true;
    };

    FillColorDDB(screen, 0xFFFFFF, 255);
    const BRect clip(20, 0, 40, 30);
    EXPECT_EQ(CImageReader::DrawImage(&dc, decoded, BRect(0, 0, 40, 30), kNoTransparentColor, &clip, 0), 1);
    _tBITMAPINFOHEADER* left = region(0, 0, 20, 30);
    _tBITMAPINFOHEADER* right = region(20, 0, 20, 30);
    _tBITMAPINFOHEADER* pictureRight = MakeDeviceDIB(20, 30, 16);
    BitBltDDB_Faster(pictureRight, 0, 0, decoded->m_pRaster, 20, 0, 20, 30);
    EXPECT_TRUE(white(left)) << "cut by the clip";
    for (int32_t y = 0; y < 30; ++y) {
        for (int32_t x = 0; x < 20; ++x) {
            ASSERT_EQ(LoadPixel16(DibPixelAddress(right, x, y)), LoadPixel16(DibPixelAddress(pictureRight, x, y)))
                << x << "," << y;
        }
    }
    TqFree(left);
    TqFree(right);
    TqFree(pictureRight);

    FillColorDDB(screen, 0xFFFFFF, 255);
    EXPECT_EQ(CImageReader::DrawImage(&dc, stored, BRect(0, 0, 40, 30), kNoTransparentColor, nullptr, 0), 1);
    _tBITMAPINFOHEADER* drawn = region(0, 0, 40, 30);
    EXPECT_LE(MaxSteps565(drawn, Bytes("p.bmp.rgb")), 1) << "stored bytes decoded";
    TqFree(drawn);
    CFennikImage empty;
    EXPECT_EQ(CImageReader::DrawImage(&dc, &empty, BRect(0, 0, 40, 30), kNoTransparentColor, nullptr, 0), 0);

    // Tiles at zoom 50: the 20 x 15 reduction from the rectangle's corner, row by row.
    FillColorDDB(screen, 0xFFFFFF, 255);
    BRect area(5, 5, 95, 75);
    CImageReader::DrawTileImage(&dc, area, *decoded, 50);
    EXPECT_EQ(LoadPixel16(DibPixelAddress(screen, 5, 5)), LoadPixel16(DibPixelAddress(screen, 25, 20)));
    EXPECT_EQ(LoadPixel16(DibPixelAddress(screen, 10, 8)), LoadPixel16(DibPixelAddress(screen, 90, 68)));
    EXPECT_EQ(LoadPixel16(DibPixelAddress(screen, 4, 4)), 0xFFFF) << "nothing outside the rectangle";
    EXPECT_EQ(LoadPixel16(DibPixelAddress(screen, 95, 75)), 0xFFFF);
    delete decoded;
    delete stored;
}

// The page background tile is about 200 pixels a side and washed out with the flag.
TEST_F(ImageFrames, BackgroundTileIsNearTwoHundredPixels)
{
    BArray<uint8_t>* bytes = CImageReader::LoadRawHandle(Path("p.png"), 0, nullptr);
    CFennikImage* image = CImageReader::LoadFennikImage(3, bytes, nullptr, 40, 30, 0);
    delete bytes;
    _tBITMAPINFOHEADER* tile = CImageReader::makeTileBitmap(image, 3, 100, 0);
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(DibWidth(tile), 200);
    EXPECT_EQ(DibHeight(tile), 180);
    const uint16_t corner = LoadPixel16(DibPixels(tile));
    EXPECT_EQ(corner, LoadPixel16(DibPixelAddress(tile, 40, 30))) << "the picture repeats";
    _tBITMAPINFOHEADER* washed = CImageReader::makeTileBitmap(image, 3, 100, 1);
    ASSERT_NE(washed, nullptr);
    uint8_t bgr[3];
    WordToRGB(bgr, LoadPixel16(DibPixels(washed)));
    EXPECT_GE(bgr[2], 0xF0);
    TqFree(tile);
    TqFree(washed);
    EXPECT_EQ(CImageReader::makeTileBitmap(image, 3, 0, 0), nullptr);
    EXPECT_EQ(CImageReader::makeTileBitmap(nullptr, 3, 100, 0), nullptr);
    delete image;
}

}  // namespace
