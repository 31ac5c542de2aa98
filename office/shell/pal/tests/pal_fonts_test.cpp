#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <vector>

#include "common/component_heap.h"
#include "common/pl_results.h"
#include "font_fixture.h"
#include "framework/common_ISingleton.h"
#include "framework/palCClassFactory.h"
#include "framework/palConfiguration.h"
#include "pal/palCDC.h"
#include "pal/palCFont.h"
#include "pal/pal_classes.h"
#include "pal/tqDoubleLinkedList.h"
#include "shell_graphics/eveFrameBuffer.h"
#include "shell_graphics/eveGraphicContext.h"
#include "shell_graphics/eveTextRenderer.h"

namespace {

constexpr int kWidth = 64;
constexpr int kHeight = 64;

class PalFonts : public FontDeviceTest {
protected:
    void SetUp() override { InstallDebianFaces(); }
    // Runs `work` with the renderer up and a drawing context over a small frame buffer.
    void WithContext(const std::function<void(palCDC&)>& work)
    {
        OnDevice([&] {
            std::vector<uint16_t> pixels(kWidth * kHeight, 0xFFFF);
            auto* gc = new eveGraphicContext(new eveFrameBuffer(pixels.data(), kWidth, kHeight));
            ASSERT_NE(eveTextRenderer::Instance(), nullptr);
            palCDC dc(gc);
            work(dc);
            delete gc;
            // The manager's fonts are the renderer's: they go before it.
            palCFontManager::StaticFreeInstance();
            // The manager read its count limit from the configuration.
            palConfiguration::FreeInstance();
            framework::FreeAllSingletons();
        });
    }
    static PAL_FONT_STYLE Style(uint32_t size, uint32_t weight = 0)
    {
        PAL_FONT_STYLE style{};
        style.size = size;
        style.weight = weight;
        return style;
    }
    static palCFont* Made(PAL_FONT_STYLE style)
    {
        auto* font = new palCFont;
        font->AddRef();
        EXPECT_EQ(palfont::kCreated, font->CreateFont(&style));
        return font;
    }
};

TEST_F(PalFonts, ASizeBeyondTheLargestIsCreatedAtTheLargestAndTheCallerSeesIt)
{
    WithContext([&](palCDC&) {
        PAL_FONT_STYLE style = Style(200);
        auto* font = new palCFont;
        font->AddRef();
        ASSERT_EQ(palfont::kCreated, font->CreateFont(&style));
        EXPECT_EQ(199u, style.size);
        PAL_FONT_STYLE read{};
        font->GetFontStyle(&read);
        EXPECT_EQ(199u, read.size);
        font->Release();
    });
}

TEST_F(PalFonts, TabIsFourSpacesAndLineEndsMeasureNothing)
{
    WithContext([&](palCDC& dc) {
        palCFont* font = Made(Style(20));
        tq_tagSIZE space{};
        ASSERT_TRUE(dc.GetUnicodeSize(font, ' ', &space));
        ASSERT_GT(space.cx, 0);
        struct Row {
            uint16_t character;
            int width;
        };
        for (const Row& row :
             {Row{'\t', 4 * space.cx}, Row{'\r', 0}, Row{'\n', 0}, Row{' ', space.cx}, Row{0xA0, space.cx}}) {
            EXPECT_EQ(row.width, font->GetVariableWidth(row.character, 0, &dc)) << row.character;
        }
        // A wide character is measured once, then answered from the chain.
        tq_tagSIZE hangul{};
        ASSERT_TRUE(dc.GetUnicodeSize(font, 0xAC00, &hangul));
        const uint32_t before = palCFontManager::Instance()->ByteTotal();
        EXPECT_EQ(hangul.cx, font->GetVariableWidth(0xAC00, 0, &dc));
        EXPECT_EQ(hangul.cx, font->GetVariableWidth(0xAC00, 0, &dc));
        EXPECT_EQ(before + 8, palCFontManager::Instance()->ByteTotal());
        font->Release();
    });
}

TEST(PalFontLetters, SpacingNeverNarrowsALetterBelowThreeOrItsOwnWidth)
{
    struct Row {
        int width, spacing, answered;
    };
    for (const Row& row : {Row{8, -10, 3}, Row{2, -10, 2}, Row{8, 2, 10}, Row{0, -1, 0}, Row{5, -1, 4}}) {
        EXPECT_EQ(row.answered, palCFont::CalcLetterWidth(row.width, row.spacing)) << row.width << " " << row.spacing;
    }
}

TEST_F(PalFonts, StylesDifferingInFlagTwoShareWidthsButNotItems)
{
    WithContext([&](palCDC&) {
        PAL_FONT_STYLE plain = Style(18);
        PAL_FONT_STYLE struck = Style(18);
        struck.flags[1] = 1;
        PAL_FONT_STYLE underlined = Style(18);
        underlined.flags[0] = 1;
        palCFontManager& manager = *palCFontManager::Instance();
        PAL_FONT_ITEM* a = manager.CreateFont(&plain);
        PAL_FONT_ITEM* b = manager.CreateFont(&struck);
        PAL_FONT_ITEM* c = manager.CreateFont(&underlined);
        ASSERT_TRUE(a != nullptr && b != nullptr && c != nullptr);
        EXPECT_NE(a, b);
        EXPECT_EQ(a->widths, b->widths);
        EXPECT_NE(a->widths, c->widths);
        // The same style again is the cached item, one more reference.
        EXPECT_EQ(a, manager.CreateFont(&plain));
        EXPECT_EQ(2, a->refs);
        for (PAL_FONT_ITEM* item : {a, a, b, c}) {
            manager.DestroyFont(item);
        }
    });
}

TEST_F(PalFonts, TheHundredthFontPurgesEveryUnreferencedOne)
{
    WithContext([&](palCDC&) {
        palCFontManager& manager = *palCFontManager::Instance();
        palCFont* kept = Made(Style(10));
        for (uint32_t size = 11; size < 109; ++size) {
            Made(Style(size))->Release();
        }
        EXPECT_EQ(99u, manager.FontCount());
        EXPECT_EQ(99u * 1024, manager.ByteTotal());
        palCFont* hundredth = Made(Style(120));
        EXPECT_EQ(2u, manager.FontCount());
        EXPECT_EQ(2u * 1024, manager.ByteTotal());
        // The fonts still in use answer as before.
        int16_t height = 0;
        EXPECT_EQ(pl::kOk, kept->GetHeight(&height));
        EXPECT_GT(height, 0);
        kept->Release();
        hundredth->Release();
    });
}

TEST_F(PalFonts, TheCountLimitComesFromTheConfigurationAtMost199)
{
    struct Row {
        const char* setting;
        uint32_t limit;
    };
    for (const Row& row : {Row{"FONT_COUNT_LIMIT=int:5\r\n", 5}, Row{"FONT_COUNT_LIMIT=int:199\r\n", 199},
                           Row{"FONT_COUNT_LIMIT=int:500\r\n", 199}, Row{"FONT_COUNT_LIMIT=int:-3\r\n", 199},
                           Row{"FONT_COUNT_LIMIT=int:0\r\n", 0}, Row{"FONT_COUNT_LIMIT=str:5\r\n", 0},
                           Row{"FONT_COUNT_LIMIT=int:\r\n", 0}, Row{"OTHER=int:5\r\n", 0}}) {
        SCOPED_TRACE(row.setting);
        Put(palConfiguration::kFile, std::string("[FONT_SETTING]\r\n") + row.setting + "\r\n");
        WithContext([&](palCDC&) { EXPECT_EQ(row.limit, palCFontManager::Instance()->FontCountLimit()); });
    }
    std::remove(HostFile(palConfiguration::kFile).c_str());
    WithContext(
        [&](palCDC&) { EXPECT_EQ(0u, palCFontManager::Instance()->FontCountLimit()) << "no configuration file"; });
}

TEST_F(PalFonts, WithACountLimitTheFontPastItPurgesUnreferencedOnes)
{
    Put(palConfiguration::kFile, "[FONT_SETTING]\r\nFONT_COUNT_LIMIT=int:3\r\n\r\n");
    WithContext([&](palCDC&) {
        palCFontManager& manager = *palCFontManager::Instance();
        palCFont* kept = Made(Style(10));
        Made(Style(11))->Release();
        Made(Style(12))->Release();
        EXPECT_EQ(3u, manager.FontCount()) << "at the limit nothing goes";
        palCFont* fourth = Made(Style(13));
        EXPECT_EQ(2u, manager.FontCount()) << "the two unreferenced fonts went";
        int16_t height = 0;
        EXPECT_EQ(pl::kOk, kept->GetHeight(&height));
        EXPECT_GT(height, 0);
        kept->Release();
        fourth->Release();
    });
}

TEST_F(PalFonts, TheClassFactoryMakesFontsOnceRegistered)
{
    WithContext([&](palCDC&) {
        palCClassFactory::RegisterClass(palfont::kFontClassId, nullptr);
        EXPECT_EQ(nullptr, palCClassFactory::CreateInstance(palfont::kFontClassId));
        pal::RegisterClasses();
        pal::RegisterClasses();
        common_IUnknown* a = palCClassFactory::CreateInstance(palfont::kFontClassId);
        common_IUnknown* b = palCClassFactory::CreateInstance(palfont::kFontClassId);
        ASSERT_NE(nullptr, a);
        ASSERT_NE(nullptr, b);
        EXPECT_NE(a, b) << "a new font each time";
        for (ECLSID id : {palfont::kFontInterfaceId, palfont::kFontClassId}) {
            void* font = nullptr;
            EXPECT_EQ(common::kResultOk, a->QueryInterface(id, &font)) << id;
            EXPECT_EQ(static_cast<efIFont*>(static_cast<palCFont*>(font)), static_cast<efIFont*>(a)) << id;
        }
        PAL_FONT_STYLE style = Style(14);
        auto* font = static_cast<palCFont*>(static_cast<efIFont*>(a));
        font->AddRef();
        EXPECT_EQ(palfont::kCreated, font->CreateFont(&style));
        font->Release();
        b->Release();
        EXPECT_EQ(nullptr, palCClassFactory::CreateInstance(4099)) << "4099 names the interface, not a class";
    });
}

TEST_F(PalFonts, StyleFlagsSetAndClearThroughSetFontStyle)
{
    WithContext([&](palCDC&) {
        palCFont* font = Made(Style(16));
        EXPECT_FALSE(font->IsFontStyle(0x10));
        font->SetFontStyle(1, 0);  // already off
        EXPECT_FALSE(font->IsFontStyle(0x10));
        font->SetFontStyle(1, 1);
        EXPECT_TRUE(font->IsFontStyle(0x10));
        font->SetFontStyle(1, 256);  // low byte 0: off
        EXPECT_FALSE(font->IsFontStyle(0x10));
        EXPECT_FALSE(font->IsFontStyle(0));
        font->Release();
        palCFont empty;
        int16_t out = 0;
        EXPECT_EQ(palfont::kNoFont, empty.GetAscent(&out));
        EXPECT_EQ(palfont::kNoFont, empty.SetFontStyle(0, 1));
        EXPECT_EQ(palfont::kBadRecord, empty.IsSameFontStyle(nullptr));
        void* self = &empty;
        EXPECT_EQ(palfont::kBadRecord, empty.QueryInterface(1, &self));
        EXPECT_EQ(nullptr, self);
        EXPECT_EQ(common::kResultOk, empty.QueryInterface(palfont::kFontInterfaceId, &self));
    });
}

TEST(PalFontLists, NodesComeAndGoFromEitherEnd)
{
    tqDoubleLinkedList list;
    int a = 1, b = 2, c = 3;
    EXPECT_FALSE(list.AddTail(nullptr));
    for (int* item : {&a, &b, &c}) {
        ASSERT_TRUE(list.AddTail(item));
    }
    EXPECT_EQ(&b, list.RemoveAt(list.GetHead()->next));
    EXPECT_EQ(&a, list.RemoveHead());
    EXPECT_EQ(&c, list.RemoveHead());
    EXPECT_EQ(nullptr, list.RemoveHead());
    EXPECT_EQ(0, list.GetCount());
    list.AddTail(&a);
    common::RefuseComponentHeapRequest(1);
    EXPECT_FALSE(list.AddTail(&b));
    EXPECT_EQ(1, list.GetCount());
}

}  // namespace
