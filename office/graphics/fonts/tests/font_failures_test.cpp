// What the font manager promises when things fail: a manager that cannot be made leaves
// nothing allocated, whichever font-pool request is refused; FreeType's file streams report
// FreeType's errors and close what they opened; a face file that does not load adds no face.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <tuple>

#include "../src/fennik_ftsystem.h"
#include "font_fixture.h"
#include "fonts/font_seams.h"
#include "porting/host_seams.h"
#include "rt/engine_context.h"

namespace fonts_testing {
namespace {

class Failures : public FontEngine {
protected:
    void TearDown() override
    {
        porting::FailFileCall(porting::FileCall::Open, 0);
        porting::FailFileCall(porting::FileCall::Read, 0);
        FontEngine::TearDown();
        EXPECT_EQ(porting::OpenFiles(), 0);
    }
};

TEST_F(Failures, AManagerThatCannotBeMadeLeavesNothing)
{
    const long before = FontPoolBlocksInUse();
    // Every request up to 300, then a sample of the rest: a start makes thousands, each
    // sweep step loads every face again.
    long made = 0;
    for (long n = 1; made == 0; n += n < 300 ? 1 : 97) {
        SCOPED_TRACE(n);
        g_FennikThreadAtom.errorCode = 0;
        RefuseFontPoolRequest(n);
        _TqFontManager* m = createFontManager();
        if (m != nullptr) {
            m->font->SetEmFamilyFontIndex(3);  // the family faces load at the first family asked for
        }
        bool refused = !FontPoolRefusalPending();
        RefuseFontPoolRequest(0);
        EXPECT_EQ(g_FennikThreadAtom.errorCode, 0) << "a refusal never ends the operation";
        if (m == nullptr) {
            ASSERT_TRUE(refused);
            EXPECT_EQ(gpFontManager, nullptr);
            EXPECT_EQ(FontPoolBlocksInUse(), before) << "blocks left by a failed start";
            continue;
        }
        // A refusal FreeType absorbed (a face it could not load) still gives a manager.
        EndFontManager(m);
        EXPECT_EQ(FontPoolBlocksInUse(), before);
        made = refused ? 0 : n;
    }
    EXPECT_GT(made, 300);
}

TEST_F(Failures, NoFaceAtAllGivesNoManager)
{
    ForgetEmbeddedFontData();
    SetFontFolders("/nonexistent-fonts", "/nonexistent-fonts");
    const long before = FontPoolBlocksInUse();
    EXPECT_EQ(createFontManager(), nullptr);
    EXPECT_EQ(gpFontManager, nullptr);
    EXPECT_EQ(FontPoolBlocksInUse(), before);
    ForgetEmbeddedFontData();
    SetFontFolders("", "");
}

TEST_F(Failures, StreamsReportFreeTypesErrors)
{
    FT_StreamRec stream = {};
    EXPECT_EQ(FENNIK_FT_Stream_Open(nullptr, "x"), FT_Err_Invalid_Stream_Handle);
    EXPECT_EQ(FT_Err_Invalid_Stream_Handle, 40);
    EXPECT_EQ(FENNIK_FT_Stream_Open(&stream, "/nonexistent-font.ttf"), FT_Err_Cannot_Open_Resource);
    EXPECT_EQ(FT_Err_Cannot_Open_Resource, 1);
    const std::string face = DebianFont("dejavu/DejaVuSans.ttf");
    ASSERT_EQ(FENNIK_FT_Stream_Open(&stream, face.c_str()), 0);
    std::ifstream in(face, std::ios::binary | std::ios::ate);
    EXPECT_EQ(stream.size, static_cast<unsigned long>(in.tellg()));
    unsigned char head[4] = {};
    EXPECT_EQ(fennik_ft_ansi_stream_io(&stream, 0, head, 4), 4u);
    EXPECT_EQ(head[0], 0);
    EXPECT_EQ(head[1], 1) << "a TrueType file starts 00 01 00 00";
    EXPECT_EQ(fennik_ft_ansi_stream_io(&stream, stream.size, head, 4), 0u) << "nothing past the end";
    fennik_ft_ansi_stream_close(&stream);
    EXPECT_EQ(stream.descriptor.pointer, nullptr);
    EXPECT_EQ(stream.size, 0u);
}

TEST_F(Failures, AFaceFileThatDoesNotLoadAddsNoFace)
{
    Start();
    const int32_t faces = font().faceCount;
    char path[] = "/tmp/fonts-notaface-XXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, "not a font at all", 17), 17);
    close(fd);
    EXPECT_EQ(font().Append(path), 0);
    EXPECT_EQ(font().Append("/nonexistent-font.ttf"), 0);
    porting::FailFileCall(porting::FileCall::Open, 1);
    EXPECT_EQ(font().Append(DebianFont("dejavu/DejaVuSans.ttf").c_str()), 0);
    porting::FailFileCall(porting::FileCall::Read, 1, true);
    EXPECT_EQ(font().Append(DebianFont("dejavu/DejaVuSans.ttf").c_str()), 0) << "unreadable";
    porting::FailFileCall(porting::FileCall::Read, 0);
    EXPECT_EQ(font().faceCount, faces);
    EXPECT_EQ(porting::OpenFiles(), 0) << "every stream opened was closed";
    EXPECT_EQ(font().Append(DebianFont("dejavu/DejaVuSans.ttf").c_str()), 1);
    EXPECT_EQ(font().faceCount, faces + 1);
    std::remove(path);
}

// Drawing and measuring with the font pool refusing each request in turn, or the platform
// face files failing each read: nothing ends the operation, nothing is left behind, and the
// same text draws as before once the refusals stop.
TEST_F(Failures, DrawingThroughRefusalsEndsCleanly)
{
    Start(PlatformFontFolder());
    SetName(u"DejaVu Sans");
    SetFontSize_UTF(manager, 33, 1000);
    const std::u16string text = u"Wj\uD55C\uAE00 \u00E9\uFDD0\u4E00g";
    BString s(reinterpret_cast<const BChar*>(text.data()), static_cast<uint32_t>(text.size()));
    const int32_t count = static_cast<int32_t>(text.size());
    struct Style {
        const char* why;
        int bold;
        int outline;
        int ratio;
    };
    const Style styles[] = {{"plain", 0, 0, 100}, {"bold, hollow, narrowed", 1, 1, 60}};
    Font_MEMIDHash& cache = *font().glyphCache;
    for (const Style& style : styles) {
        SCOPED_TRACE(style.why);
        SetFontBold_UTF(manager, style.bold);
        SetFontOutline_UTF(manager, style.outline);
        SetFontWidthRatio_UTF(manager, style.ratio);
        auto draw = [&] {
            RecordingTarget dc;
            int32_t advance = DrawString_UTF(manager, &dc, 10, 50, &s, count, nullptr);
            int32_t width = GetFontStringWidth_UTF(manager, &s, count);
            return std::make_tuple(advance, width, dc.drawn.size());
        };
        // FreeType keeps some blocks from the first rendering on (sizes, glyph slots' bitmaps).
        const auto expected = draw();
        cache.reset_MEMIDHash();
        const long blocks = FontPoolBlocksInUse();
        for (bool files : {false, true}) {
            for (long n = 1;; ++n) {
                SCOPED_TRACE(::testing::Message() << (files ? "read " : "font-pool request ") << n);
                cache.reset_MEMIDHash();
                g_FennikThreadAtom.errorCode = 0;
                if (files) {
                    porting::FailFileCall(porting::FileCall::Read, n);
                } else {
                    RefuseFontPoolRequest(n);
                }
                draw();
                const bool reached =
                    files ? !porting::FileCallFailurePending(porting::FileCall::Read) : !FontPoolRefusalPending();
                porting::FailFileCall(porting::FileCall::Read, 0);
                RefuseFontPoolRequest(0);
                EXPECT_EQ(g_FennikThreadAtom.errorCode, 0) << "a refusal never ends the operation";
                cache.reset_MEMIDHash();
                EXPECT_EQ(draw(), expected) << "the same text draws again";
                cache.reset_MEMIDHash();
                EXPECT_EQ(FontPoolBlocksInUse(), blocks) << "blocks left behind";
                if (!reached) {
                    break;
                }
            }
        }
    }
}

// A glyph the cache cannot keep (bigger than its whole budget, as a large letter at a high
// zoom is) is drawn all the same, from a copy of its own: the line it stands in once showed
// with the letter gone. Each is drawn as many times as asked, the copy never freed twice.
TEST_F(Failures, AGlyphTheCacheCannotHoldIsDrawnAllTheSame)
{
    Start(PlatformFontFolder());
    SetName(u"DejaVu Sans");
    Font_MEMIDHash& cache = *font().glyphCache;
    struct Case {
        const char* why;
        int32_t size;
        bool fitsTheCache;
    };
    const Case cases[] = {{"a letter the cache keeps", 200, true}, {"a letter past the cache's budget", 1600, false}};
    BString text("WWg");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        SetFontSize_UTF(manager, c.size, 1000);
        RecordingTarget dc(4 * c.size, 4 * c.size);
        DrawString_UTF(manager, &dc, 0, 0, &text, 3, nullptr);  // FreeType keeps its size's blocks
        dc.drawn.clear();
        cache.reset_MEMIDHash();
        const long blocks = FontPoolBlocksInUse();
        DrawString_UTF(manager, &dc, 0, 0, &text, 3, nullptr);
        ASSERT_EQ(dc.drawn.size(), 3u);
        int64_t largest = 0;
        for (const DrawnGlyph& glyph : dc.drawn) {
            largest = std::max<int64_t>(largest, static_cast<int64_t>(glyph.bits.size()));
            EXPECT_NE(std::count(glyph.bits.begin(), glyph.bits.end(), 0), static_cast<long>(glyph.bits.size()))
                << "inked";
        }
        EXPECT_EQ(largest <= Font_MEMIDHash::kBudget, c.fitsTheCache);
        EXPECT_EQ(dc.drawn[0].bits, dc.drawn[1].bits) << "the same letter twice";
        EXPECT_GT(dc.drawn[1].x, dc.drawn[0].x);
        cache.reset_MEMIDHash();
        EXPECT_EQ(FontPoolBlocksInUse(), blocks) << "nothing of the copy in the font pool";
    }
}

}  // namespace
}  // namespace fonts_testing
