// Images loaded from bytes or a stream: the picture Pillow wrote lands as Pillow pastes it,
// whichever way it was loaded; decoding waits for the first draw unless the size asked is
// 0 by 0; listeners are asked first and may veto; every refusal, failing stream and refused
// heap request leaves no source and nothing allocated behind.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "common/component_heap.h"
#include "common/pl_fb.h"
#include "common/pl_results.h"
#include "framework/palCFile.h"
#include "pal/palCImage.h"
#include "pal/palCPointer.h"
#include "shell_graphics/eveClassFactory.h"
#include "shell_graphics/eveIFrameBuffer.h"
#include "shell_graphics/palCStream.h"
#include "shell_graphics/pl_dc.h"
#include "tools_common/run_command.h"
#include "window_fixture.h"

namespace {

constexpr int kCanvasWidth = 24, kCanvasHeight = 16;
constexpr tq_tagPOINT kPastedAt{5, 4};

// Pillow writes a 9 x 6 RGB picture and pastes it on a white canvas; it prints the PNG's path
// and the canvas as RGB565 words.
constexpr const char* kPasteJudge = R"(
import sys, numpy as np
from PIL import Image
rng = np.random.default_rng(11)
picture = Image.fromarray(rng.integers(0, 256, size=(6, 9, 3)).astype(np.uint8), "RGB")
path = sys.argv[1] + "/picture.png"
picture.save(path)
canvas = Image.new("RGB", (24, 16), (255, 255, 255))
canvas.paste(Image.open(path), (5, 4))
rgb = np.array(canvas).astype(np.int32)
words = (rgb[:, :, 0] >> 3) << 11 | (rgb[:, :, 1] >> 2) << 5 | (rgb[:, :, 2] >> 3)
print(path)
print(" ".join(str(w) for w in words.reshape(-1)))
)";

struct Judged {
    std::vector<uint8_t> png;
    std::vector<uint16_t> pasted;
};

const Judged& PillowPicture()
{
    static const Judged judged = [] {
        Judged out;
        const char* tmp = std::getenv("TMPDIR");
        std::string folder = std::string(tmp != nullptr ? tmp : "/tmp") + "/pal-image-XXXXXX";
        if (mkdtemp(folder.data()) == nullptr) {
            return out;
        }
        const auto run =
            vorn::tools::run_command(std::string(VORN_SYSTEM_PYTHON) + " -c " + vorn::tools::shell_quoted(kPasteJudge) +
                                     " " + vorn::tools::shell_quoted(folder));
        std::istringstream lines(run.out);
        std::string path;
        lines >> path;
        for (unsigned word = 0; lines >> word;) {
            out.pasted.push_back(static_cast<uint16_t>(word));
        }
        std::ifstream in(path, std::ios::binary);
        out.png.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        vorn::tools::run_command("rm -rf " + vorn::tools::shell_quoted(folder));
        return out;
    }();
    return judged;
}

const std::vector<uint8_t>& Png() { return PillowPicture().png; }
int PngLength() { return static_cast<int>(Png().size()); }

// A stream over a copy of some bytes that fails at one step: its size, the read of the
// given number (1 is the header's), or the rewind.
class FailingStream final : public efIStreamObject {
public:
    enum Step { kNone, kSize, kRewind, kRead };
    FailingStream(const std::vector<uint8_t>& bytes, Step step, int failingRead = 0)
        : bytes_(bytes), step_(step), failingRead_(failingRead)
    {
        inner_.ISetBuffer(bytes_.data(), static_cast<unsigned>(bytes_.size()));
    }
    tqResult AddRef() override { return 0x40000000u; }
    tqResult Release() override { return 0x40000000u; }
    tqResult QueryInterface(ECLSID, void** out) override
    {
        *out = nullptr;
        return kStreamFailed;
    }
    tqResult ISetSize(unsigned size) override { return inner_.ISetSize(size); }
    tqResult IGetSize(unsigned* size) override { return step_ == kSize ? kStreamFailed : inner_.IGetSize(size); }
    tqResult IRead(void* buffer, unsigned count, unsigned* read) override
    {
        return step_ == kRead && ++reads_ == failingRead_ ? kStreamFailed : inner_.IRead(buffer, count, read);
    }
    tqResult IWrite(const void* b, unsigned c, unsigned* w) override { return inner_.IWrite(b, c, w); }
    tqResult ISetPos(unsigned origin, int offset) override
    {
        return step_ == kRewind ? kStreamFailed : inner_.ISetPos(origin, offset);
    }
    tqResult IGetPos(int* p) override { return inner_.IGetPos(p); }
    tqResult IGetBuffer(void** p, unsigned* l) override { return inner_.IGetBuffer(p, l); }
    tqResult ISetBuffer(void* b, unsigned s) override { return inner_.ISetBuffer(b, s); }
    tqResult ISetInfo(unsigned k, unsigned v) override { return inner_.ISetInfo(k, v); }
    tqResult IGetInfo(unsigned k, unsigned* o) override { return inner_.IGetInfo(k, o); }
    tqResult IFill(char c) override { return inner_.IFill(c); }
    tqResult ICopy(void* o) override { return inner_.ICopy(o); }
    tqResult ISetLock(unsigned char l) override { return inner_.ISetLock(l); }
    tqResult IDestroy() override { return inner_.IDestroy(); }
    tqResult IGetChar(char* c) override { return inner_.IGetChar(c); }

private:
    std::vector<uint8_t> bytes_;
    palCStream inner_;
    Step step_;
    int failingRead_;
    int reads_ = 0;
};

// What listeners heard, as the kinds in order; `veto` answers -1 to "about to decode".
struct Heard {
    std::string kinds;
    bool veto = false;
};

unsigned Listen(void* data, EPAL_IMAGE_PROCESSING what)
{
    auto* heard = static_cast<Heard*>(data);
    heard->kinds += std::to_string(static_cast<int>(what));
    return heard->veto && what == kImageAboutToDecode ? 0xFFFFFFFFu : 1u;
}

class ImageLoading : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        ASSERT_FALSE(PillowPicture().png.empty());
        ASSERT_EQ(PillowPicture().pasted.size(), static_cast<size_t>(kCanvasWidth * kCanvasHeight));
    }

    // A white memory canvas the picture is drawn on.
    void OpenCanvas()
    {
        buffer_ = pl_IFB_CreateBufferHandle(kCanvasWidth, kCanvasHeight, 0);
        const tq_tagSIZE side{kCanvasWidth, kCanvasHeight};
        ASSERT_EQ(pl_IDC_PrepareMemDC(buffer_, &side, &canvas), pl::kOk);
        const PAL_DC_BRUSH white{0x00FFFFFF};
        pl_IDC_SetBrush(canvas, &white);
        tq_tagRECT all{0, 0, kCanvasWidth - 1, kCanvasHeight - 1};
        pl_IDC_DrawFillRect(canvas, &all);
    }
    void CloseCanvas()
    {
        pl_IDC_ReleaseDC(canvas);
        pl_IFB_DestroyBufferHandle(buffer_);
        canvas = nullptr;
    }
    std::vector<uint16_t> CanvasPixels() const
    {
        const auto* pixels = static_cast<const uint16_t*>(pl_IFB_GetBufferPointer(buffer_));
        return {pixels, pixels + kCanvasWidth * kCanvasHeight};
    }
    tqResult Draw(palCImage& image)
    {
        const tq_tagSIZE whole{9, 6};
        return image.BitBlt(canvas, kPastedAt, whole, 0, 0);
    }

    PL_DC canvas = nullptr;

private:
    PL_FB buffer_ = nullptr;
};

TEST_F(ImageLoading, EachFormOfLoadingDrawsThePictureAsPillowPastesIt)
{
    struct Way {
        const char* name;
        std::function<tqResult(palCImage&)> load;
        bool decodedAtLoad;
    };
    const Way ways[] = {
        {"bytes", [](palCImage& i) { return i.LoadEx(Png().data(), PngLength()); }, false},
        {"stream",
         [](palCImage& i) {
             FailingStream stream(Png(), FailingStream::kNone);
             return i.Load(&stream);
         },
         false},
        {"bytes at the natural size",
         [](palCImage& i) {
             return i.LoadSizeEx(Png().data(), PngLength(), {9, 6});
         },
         false},
        {"stream decoded at once",
         [](palCImage& i) {
             FailingStream stream(Png(), FailingStream::kNone);
             return i.LoadSize(&stream, {0, 0});
         },
         true},
        {"bytes decoded at once",
         [](palCImage& i) {
             return i.LoadSizeEx(Png().data(), PngLength(), {0, 0});
         },
         true},
    };
    OnDevice([&] {
        Up();
        for (const Way& way : ways) {
            SCOPED_TRACE(way.name);
            palCImage image;
            Heard heard;
            ASSERT_EQ(image.SetCallBack(&Listen, &heard), palwin::kOk);
            ASSERT_EQ(way.load(image), palwin::kOk);
            EXPECT_EQ(image.SourcePending(), !way.decodedAtLoad);
            EXPECT_EQ(heard.kinds, way.decodedAtLoad ? "2" : "") << "decoding waits for the first draw";
            tq_tagSIZE size{};
            ASSERT_EQ(image.GetSize(&size), palwin::kOk);
            EXPECT_EQ(size.cx, 9);
            EXPECT_EQ(size.cy, 6);

            OpenCanvas();
            ASSERT_EQ(Draw(image), palwin::kOk);
            EXPECT_EQ(heard.kinds, way.decodedAtLoad ? "2" : "12");
            EXPECT_FALSE(image.SourcePending()) << "the source goes once decoded";
            EXPECT_EQ(CanvasPixels(), PillowPicture().pasted);
            ASSERT_EQ(Draw(image), palwin::kOk);
            EXPECT_EQ(heard.kinds, way.decodedAtLoad ? "2" : "12") << "decoded once";
            EXPECT_EQ(image.DrawCount(), 2u);
            CloseCanvas();

            // One picture: nothing animates, however often it is drawn.
            uint8_t animated = 9;
            EXPECT_EQ(image.IIsAnimation(&animated), palwin::kOk);
            EXPECT_EQ(animated, 0);
            EXPECT_FALSE(image.TimerRuns());
            int format = 0;
            EXPECT_EQ(image.IGetImageFormat(&format), palwin::kOk);
            EXPECT_EQ(format, 6);
            EXPECT_EQ(image.Load(nullptr), palwin::kOk) << "a null stream only releases the picture";
            EXPECT_EQ(image.IGetImageFormat(&format), palCImage::kNotDecoded);
        }
        Down();
    });
}

// Refused loads answer their word and leave nothing to size or draw; the pixel limit is the
// root applet's and counts width times height.
TEST_F(ImageLoading, RefusedLoadsLeaveNoPicture)
{
    OnDevice([&] {
        Up();
        const std::vector<uint8_t> unknown(40, 0x11);
        const std::vector<uint8_t> headerOnly(Png().begin(), Png().begin() + 16);
        struct Refusal {
            const char* name;
            int limit;
            std::function<tqResult(palCImage&)> load;
            tqResult answer;
        };
        const Refusal refusals[] = {
            {"no bytes", 1000, [](palCImage& i) { return i.LoadEx(nullptr, 40); }, palCImage::kNoSource},
            {"length 0", 1000, [](palCImage& i) { return i.LoadEx(Png().data(), 0); }, palCImage::kNoSource},
            {"unknown kind", 1000, [&](palCImage& i) { return i.LoadEx(unknown.data(), 40); }, palCImage::kUnknownType},
            {"size unknown", 1000, [&](palCImage& i) { return i.LoadEx(headerOnly.data(), 16); },
             palCImage::kSizeUnknown},
            {"one pixel too many", 53, [](palCImage& i) { return i.LoadEx(Png().data(), PngLength()); },
             palCImage::kTooLarge},
            {"too many from a stream", 53,
             [](palCImage& i) {
                 FailingStream s(Png(), FailingStream::kNone);
                 return i.Load(&s);
             },
             palCImage::kNoPicture},
            {"too many, sized", 53,
             [](palCImage& i) {
                 return i.LoadSizeEx(Png().data(), PngLength(), {9, 6});
             },
             palCImage::kLoadFailed},
            {"stream shorter than a header", 1000,
             [&](palCImage& i) {
                 FailingStream s(headerOnly, FailingStream::kNone);
                 return i.Load(&s);
             },
             palCImage::kNoPicture},
            {"empty stream", 1000,
             [](palCImage& i) {
                 FailingStream s({}, FailingStream::kNone);
                 return i.Load(&s);
             },
             palCImage::kLoadFailed},
            {"stream without a size", 1000,
             [](palCImage& i) {
                 FailingStream s(Png(), FailingStream::kSize);
                 return i.Load(&s);
             },
             palCImage::kLoadFailed},
            {"header read fails", 1000,
             [](palCImage& i) {
                 FailingStream s(Png(), FailingStream::kRead, 1);
                 return i.Load(&s);
             },
             palCImage::kNoPicture},
            {"rewind fails", 1000,
             [](palCImage& i) {
                 FailingStream s(Png(), FailingStream::kRewind);
                 return i.Load(&s);
             },
             palCImage::kNoPicture},
            {"copy read fails", 1000,
             [](palCImage& i) {
                 FailingStream s(Png(), FailingStream::kRead, 2);
                 return i.Load(&s);
             },
             palCImage::kNoPicture},
        };
        OpenCanvas();
        for (const Refusal& r : refusals) {
            SCOPED_TRACE(r.name);
            ASSERT_EQ(applet->ISetImageSizeLimit(r.limit), palwin::kOk);
            const long before = common::ComponentHeapBlocksInUse();
            {
                palCImage image;
                EXPECT_EQ(r.load(image), r.answer);
                EXPECT_FALSE(image.SourcePending());
                tq_tagSIZE size{1, 1};
                EXPECT_EQ(image.GetSize(&size), palCImage::kNoPicture);
                EXPECT_EQ(Draw(image), palCImage::kNotDecoded);
            }
            EXPECT_EQ(common::ComponentHeapBlocksInUse(), before);
        }
        ASSERT_EQ(applet->ISetImageSizeLimit(54), palwin::kOk);
        palCImage exact;
        EXPECT_EQ(exact.LoadEx(Png().data(), PngLength()), palwin::kOk) << "54 pixels pass a limit of 54";
        CloseCanvas();
        Down();
    });
}

// A listener's veto keeps the source pending and every draw refused until it allows the
// decode; listeners are kept one per user data.
TEST_F(ImageLoading, AListenersVetoHoldsTheDecodeUntilLifted)
{
    OnDevice([&] {
        Up();
        OpenCanvas();
        {
            palCImage image;
            Heard vetoing{"", true}, other;
            ASSERT_EQ(image.SetCallBack(&Listen, &vetoing), palwin::kOk);
            ASSERT_EQ(image.SetCallBack(&Listen, &other), palwin::kOk);
            ASSERT_EQ(image.LoadEx(Png().data(), PngLength()), palwin::kOk);
            EXPECT_EQ(Draw(image), palwin::kFailed);
            EXPECT_EQ(Draw(image), palwin::kFailed);
            EXPECT_TRUE(image.SourcePending());
            EXPECT_EQ(other.kinds, "11") << "every listener is asked";
            EXPECT_EQ(image.DrawCount(), 0u);

            vetoing.veto = false;
            ASSERT_EQ(image.SetCallBack(&Listen, &vetoing), palwin::kOk) << "the same data: replaced, not added";
            ASSERT_EQ(Draw(image), palwin::kOk);
            EXPECT_EQ(other.kinds, "1112");
            EXPECT_EQ(vetoing.kinds, "1112");
            EXPECT_EQ(CanvasPixels(), PillowPicture().pasted);

            ASSERT_EQ(image.SetCallBack(nullptr, &vetoing), palwin::kOk);
            ASSERT_EQ(image.SetCallBack(nullptr, &vetoing), palwin::kOk) << "removing an absent listener";
            ASSERT_EQ(image.LoadEx(Png().data(), PngLength()), palwin::kOk);
            ASSERT_EQ(Draw(image), palwin::kOk);
            EXPECT_EQ(vetoing.kinds, "1112") << "a removed listener hears nothing";
            EXPECT_EQ(other.kinds, "111212");
        }
        CloseCanvas();
        Down();
    });
}

// With any heap request pending refusal the heap promises no block, so a load under one is
// refused whole; a decode at the first draw then meets each request refused in turn. Each
// answers, and nothing is left behind once the image goes.
TEST_F(ImageLoading, EachRefusedHeapRequestLeavesNothingBehind)
{
    int unchanged = 0;
    tqResult previous = 0;
    // Past the draw's own requests a refusal stays pending and the answer stops changing.
    constexpr int kQuietRuns = 10;
    for (long n = 0; unchanged < kQuietRuns && n < 500; ++n) {
        OnDevice([&] {
            Up();
            OpenCanvas();
            {
                palCImage warm;
                warm.LoadEx(Png().data(), PngLength());
                Draw(warm);
            }
            const long before = common::ComponentHeapBlocksInUse();
            tqResult drawn = 0;
            {
                palCImage image;
                common::RefuseComponentHeapRequest(n);
                EXPECT_EQ(image.LoadEx(Png().data(), PngLength()), n == 0 ? palwin::kOk : palCImage::kNoSource);
                common::RefuseComponentHeapRequest(0);
                ASSERT_EQ(image.LoadEx(Png().data(), PngLength()), palwin::kOk);
                common::RefuseComponentHeapRequest(n);
                drawn = Draw(image);
                common::RefuseComponentHeapRequest(0);
                EXPECT_FALSE(image.SourcePending()) << "request " << n << " refused";
            }
            if (n == 0) {
                EXPECT_EQ(drawn, palwin::kOk);
            } else {
                EXPECT_NE(drawn & 0x80000000u, 0u) << "request " << n << " refused, yet the draw succeeded";
                unchanged = drawn == previous ? unchanged + 1 : 0;
            }
            previous = drawn;
            EXPECT_EQ(common::ComponentHeapBlocksInUse(), before) << "request " << n << " refused";
            CloseCanvas();
            Down();
        });
    }
    EXPECT_EQ(unchanged, kQuietRuns);
}

TEST_F(ImageLoading, FixedAnswersAndTheRotatedSize)
{
    OnDevice([&] {
        Up();
        {
            palCImage image;
            void* handle = &image;
            EXPECT_EQ(image.ISetOpacity(128), palCImage::kNotDecoded);
            EXPECT_EQ(image.ISetDimming(1), palCImage::kNotDecoded);
            EXPECT_EQ(image.GetImgBuffer(nullptr), palwin::kBadArgument);
            {
                palCImage pending;
                Heard heard;
                pending.SetCallBack(&Listen, &heard);
                ASSERT_EQ(pending.LoadEx(Png().data(), PngLength()), palwin::kOk);
                EXPECT_EQ(pending.ISetOpacity(128), palwin::kOk) << "a setting decodes first";
                EXPECT_EQ(heard.kinds, "12");
                efIImageStreamObject* pixels = nullptr;
                EXPECT_EQ(pending.GetImgBuffer(&pixels), palwin::kOk);
                EXPECT_NE(pixels, nullptr);
            }

            // What a stream holds, without loading it.
            std::vector<uint8_t> bytes = Png();
            palCStream stream;
            stream.ISetBuffer(bytes.data(), static_cast<unsigned>(bytes.size()));
            stream.ISetPos(1, 7);
            int type = 0;
            EXPECT_EQ(image.IGetInfoFromStream(&stream, 0, &type), palwin::kOk);
            EXPECT_EQ(type, 6) << "read from the stream's start";
            tq_tagSIZE natural{};
            EXPECT_EQ(image.IGetInfoFromStream(&stream, 1, &natural), palwin::kOk);
            EXPECT_EQ(natural.cx, 9);
            EXPECT_EQ(natural.cy, 6);
            EXPECT_EQ(image.IGetInfoFromStream(&stream, 0, nullptr), palwin::kBadArgument);
            std::vector<uint8_t> unknown(30, 0x11);
            palCStream other;
            other.ISetBuffer(unknown.data(), 30);
            EXPECT_EQ(image.IGetInfoFromStream(&other, 0, &type), palwin::kFailed);
            palCStream empty;
            EXPECT_EQ(image.IGetInfoFromStream(&empty, 0, &type), palwin::kFailed);

            EXPECT_EQ(image.IGetOffScreenBufferHandle(nullptr), palwin::kBadArgument);
            EXPECT_EQ(image.IGetOffScreenBufferHandle(&handle), palwin::kNoApplet);
            ASSERT_EQ(image.LoadSizeEx(Png().data(), PngLength(), {0, 0}), palwin::kOk);
            EXPECT_EQ(image.IGetOffScreenBufferHandle(&handle), palCImage::kNoHandle) << "never a handle";
            EXPECT_EQ(image.IIsAnimation(nullptr), palwin::kBadArgument);

            struct Rotation {
                double angle;
                int width, height, rotatedWidth, rotatedHeight;
            };
            const double pi = std::acos(-1.0);
            const Rotation rotations[] = {
                {0, 9, 6, 9, 6},          {pi / 2, 9, 6, 6, 9},
                {pi, 9, 6, 9, 6},         {pi / 4, 10, 10, 14, 14},  // 10 * sqrt 2 = 14.14
                {pi / 6, 20, 10, 22, 19},                            // 20 cos + 10 sin = 22.3, 20 sin + 10 cos = 18.66
            };
            for (const Rotation& r : rotations) {
                int w = -1, h = -1;
                ASSERT_EQ(image.GetSizeWithRotate(r.angle, r.width, r.height, &w, &h), palwin::kOk);
                EXPECT_EQ(w, r.rotatedWidth) << r.angle;
                EXPECT_EQ(h, r.rotatedHeight) << r.angle;
            }
            int w = 0;
            EXPECT_EQ(image.GetSizeWithRotate(0, 9, 6, &w, nullptr), palwin::kFailed);
        }
        Down();
    });
}

// The pointer follows the pen: the cursor file's picture lands at each tapped point, the
// screen under it comes back when it moves on or a key goes down; with an empty file, or in
// pointer mode 1, nothing is drawn.
TEST_F(ImageLoading, ThePointerDrawsTheCursorAtThePenAndPutsTheScreenBack)
{
    struct Case {
        const char* name;
        bool cursorFile;
        uint32_t mode;
        bool drawn;
    };
    const Case cases[] = {
        {"with the cursor file", true, 2, true},
        {"pointer mode 1", true, 1, false},
        {"an empty cursor file", false, 2, false},
    };
    const Judged& judged = PillowPicture();
    std::vector<uint16_t> picture;
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 9; ++x) {
            picture.push_back(judged.pasted[static_cast<size_t>((y + kPastedAt.y) * kCanvasWidth + x + kPastedAt.x)]);
        }
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OnDevice([&] {
            Up();
            {
                palCFile file;
                ASSERT_EQ(file.Open(palCPointer::kCursorFile, "w") & 0x80000000u, 0u);
                if (c.cursorFile) {
                    uint32_t written = 0;
                    file.Write(Png().data(), static_cast<uint32_t>(Png().size()), &written);
                }
                file.Close();
            }
            Make("pane", {20, 40, 119, 99});
            PaintAll();
            eveIFrameBuffer* screen = eveClassFactory::Instance()->GetFrameBuffer();
            ASSERT_NE(screen, nullptr);
            const int stride = screen->GetBytePerLine() / 2;
            auto* pixels = static_cast<uint16_t*>(screen->GetBuffer());
            for (int i = 0; i < stride * screen->GetHeight(); ++i) {
                pixels[i] = static_cast<uint16_t>(i * 2654435761u >> 16);  // no two neighbours alike
            }
            const std::vector<uint16_t> before(pixels, pixels + stride * screen->GetHeight());
            const auto block = [&](const tq_tagPOINT& at) {
                std::vector<uint16_t> out;
                for (int y = 0; y < 6; ++y) {
                    for (int x = 0; x < 9; ++x) {
                        out.push_back(pixels[(at.y + y) * stride + at.x + x]);
                    }
                }
                return out;
            };
            ASSERT_EQ(applet->CreatePointer(), palwin::kOk);
            applet->SetPointerMode(c.mode);
            palCPointer* pointer = applet->Pointer();

            Pointer(palwin::kPenDown, 45, 47);
            const tq_tagPOINT first = pointer->Position();
            if (c.drawn) {
                EXPECT_EQ(block(first), picture);
                EXPECT_EQ(pointer->DrawnRect().left, first.x);
                EXPECT_EQ(pointer->DrawnRect().bottom, first.y + 5);
            } else {
                EXPECT_EQ(std::vector<uint16_t>(pixels, pixels + before.size()), before);
            }

            Pointer(palwin::kPenDown, 80, 60);
            const tq_tagPOINT second = pointer->Position();
            EXPECT_NE(second.x, first.x);
            if (c.drawn) {
                EXPECT_EQ(block(second), picture);
                std::vector<uint16_t> now(pixels, pixels + before.size());
                for (int y = 0; y < 6; ++y) {
                    for (int x = 0; x < 9; ++x) {
                        now[static_cast<size_t>((second.y + y) * stride + second.x + x)] =
                            before[static_cast<size_t>((second.y + y) * stride + second.x + x)];
                    }
                }
                EXPECT_EQ(now, before) << "the first place is put back, nothing else touched";
            }
            PAL_WINDOW_EVENT key{palwin::kKeyDown, 0, 5, 0};
            applet->IPostEvent(root, &key);
            EXPECT_EQ(std::vector<uint16_t>(pixels, pixels + before.size()), before) << "a key hides the pointer";
            Down();
        });
    }
}

}  // namespace
