// The chart loaders of a package: one per chart part and relationship, drawing through the
// registered renderer at the size asked for, keeping a copy for that size only, and written
// out as a PNG file. The renderer here is a stand-in that records what it was asked; the
// real one (the spreadsheet side's) is judged against LibreOffice by the PPTX tests.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "ebase/tq_alloc.h"
#include "graphics/tq_bitmap.h"
#include "images/image_load.h"
#include "ooxml/package_charts.h"
#include "ooxml/package_pictures.h"
#include "ooxml_fixture.h"
#include "opc/fennik_package.h"

namespace {

struct Asked {
    std::string partName;
    std::string relId;
    _TqRect target;
    const void* userPointer;
};

std::vector<Asked> gAsked;
bool gDraws = true;  // false: the chart has nothing to draw (no external data)

// A white bitmap of the target's size.
_tBITMAPINFOHEADER* StandIn(const FennikChartRenderRequest& request)
{
    gAsked.push_back({request.partName, request.relId, request.target, request.userPointer});
    if (!gDraws) {
        return nullptr;
    }
    _TqBitmap bitmap;
    init_TqBitmap(&bitmap);
    const int32_t width = request.target.right - request.target.left;
    const int32_t height = request.target.bottom - request.target.top;
    return createBitmap_TqBitmap(&bitmap, width, height) != 0 ? bitmap.dib : nullptr;
}

class PackageChartsTest : public OoxmlTest {
protected:
    void SetUp() override
    {
        OoxmlTest::SetUp();
        gAsked.clear();
        gDraws = true;
        SetFennikChartRenderer(StandIn);
    }
    void TearDown() override
    {
        SetFennikChartRenderer(nullptr);
        OoxmlTest::TearDown();
    }

    FennikPackage package;
    FennikPackagePictures pictures{&package};
    const int theme = 0;
};

tagDrawTarget_Info Target(int32_t width, int32_t height)
{
    tagDrawTarget_Info target;
    target.rect = {0, 0, width, height};
    return target;
}

TEST_F(PackageChartsTest, OneLoaderServesEachChartPartAndRelationship)
{
    CChartLoader_officex* first = pictures.GetChartLoader("/ppt/slides/slide1.xml", "rId2", &theme);
    EXPECT_EQ(pictures.GetChartLoader("/ppt/slides/slide1.xml", "rId2", nullptr), first);
    CChartLoader_officex* otherId = pictures.GetChartLoader("/ppt/slides/slide1.xml", "rId3", &theme);
    CChartLoader_officex* otherPart = pictures.GetChartLoader("/ppt/slides/slide2.xml", "rId2", &theme);
    EXPECT_NE(otherId, first);
    EXPECT_NE(otherPart, first);
    EXPECT_NE(otherPart, otherId);
    // Appended in the order asked for, the first keeping what it was made with.
    EXPECT_EQ(pictures.chartLoaders, first);
    EXPECT_EQ(first->next, otherId);
    EXPECT_EQ(otherId->next, otherPart);
    EXPECT_EQ(first->userPointer, &theme);
    EXPECT_EQ(first->GetPartName(), "/ppt/slides/slide1.xml");
    EXPECT_EQ(first->GetRelID(), "rId2");
    // Picture loaders are a chain of their own.
    EXPECT_EQ(pictures.imageLoaders, nullptr);
    pictures.deleteAllData();
    EXPECT_EQ(pictures.chartLoaders, nullptr);
}

TEST_F(PackageChartsTest, TheRendererIsAskedForTheChartAtTheTargetsSize)
{
    CChartLoader_officex* loader = pictures.GetChartLoader("/ppt/slides/slide1.xml", "rId2", &theme);
    tagDrawTarget_Info target = Target(300, 200);
    int32_t colour = 0x123456;
    int32_t ok = 0;
    TqPoolBlock drawn(loader->LoadDisplayImage(&target, colour, ok, 0));
    ASSERT_NE(drawn.get(), nullptr);
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(colour, 0x123456) << "a chart keeps no colour of its own";
    EXPECT_EQ(drawn.get<_tBITMAPINFOHEADER>()->biWidth, 300);
    ASSERT_EQ(gAsked.size(), 1u);
    EXPECT_EQ(gAsked[0].partName, "/ppt/slides/slide1.xml");
    EXPECT_EQ(gAsked[0].relId, "rId2");
    EXPECT_EQ(gAsked[0].target.right, 300);
    EXPECT_EQ(gAsked[0].target.bottom, 200);
    EXPECT_EQ(gAsked[0].userPointer, &theme);
    // Without a target, the default square.
    TqPoolBlock square(loader->GetLoadBitmap(nullptr, -1, ok, 0));
    ASSERT_EQ(gAsked.size(), 2u);
    EXPECT_EQ(gAsked[1].target.right, CChartLoader_officex::kDefaultSide);
    EXPECT_EQ(gAsked[1].target.bottom, CChartLoader_officex::kDefaultSide);
}

TEST_F(PackageChartsTest, TheSavedCopyServesItsOwnSizeOnly)
{
    CChartLoader_officex* loader = pictures.GetChartLoader("/ppt/slides/slide1.xml", "rId2", &theme);
    tagDrawTarget_Info target = Target(300, 200);
    int32_t colour = -1;
    int32_t ok = 0;
    TqPoolBlock first(loader->LoadDisplayImage(&target, colour, ok, 1));
    ASSERT_NE(first.get(), nullptr);
    EXPECT_EQ(ok, 1) << "the drawn bitmap is the caller's; the loader keeps a copy";
    ASSERT_NE(loader->savedImage, nullptr);
    EXPECT_NE(loader->savedImage, first.get());
    EXPECT_EQ(loader->savedSize, FennikDibByteSize(first.get<_tBITMAPINFOHEADER>()));

    _tBITMAPINFOHEADER* lent = loader->LoadDisplayImage(&target, colour, ok, 1);
    EXPECT_EQ(lent, loader->savedImage);
    EXPECT_EQ(ok, 0) << "the saved copy is lent";
    EXPECT_EQ(gAsked.size(), 1u);

    // Another size (a preview first, the page after it) is drawn again.
    tagDrawTarget_Info bigger = Target(600, 400);
    TqPoolBlock redrawn(loader->LoadDisplayImage(&bigger, colour, ok, 1));
    ASSERT_NE(redrawn.get(), nullptr);
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(redrawn.get<_tBITMAPINFOHEADER>()->biWidth, 600);
    EXPECT_EQ(gAsked.size(), 2u);

    // A call without the cache draws afresh and keeps nothing.
    TqPoolBlock fresh(loader->LoadDisplayImage(&bigger, colour, ok, 0));
    ASSERT_NE(fresh.get(), nullptr);
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(loader->savedImage, nullptr);
    EXPECT_EQ(gAsked.size(), 3u);
}

TEST_F(PackageChartsTest, AHostileAnchorsSidesAreHeldToTheirRange)
{
    CChartLoader_officex* loader = pictures.GetChartLoader("/ppt/slides/slide1.xml", "rId2", &theme);
    gDraws = false;
    int32_t colour = -1;
    int32_t ok = 0;
    for (const _TqRect& rect :
         {_TqRect{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}, _TqRect{INT32_MAX, 0, INT32_MIN, 0}}) {
        tagDrawTarget_Info target;
        target.rect = rect;
        EXPECT_EQ(loader->LoadDisplayImage(&target, colour, ok, 1), nullptr);
    }
    EXPECT_EQ(gAsked.size(), 2u);
}

TEST_F(PackageChartsTest, NothingToDrawGivesNoBitmap)
{
    CChartLoader_officex* loader = pictures.GetChartLoader("/ppt/slides/slide1.xml", "rId2", &theme);
    tagDrawTarget_Info target = Target(300, 200);
    int32_t colour = -1;
    int32_t ok = 0;
    gDraws = false;
    EXPECT_EQ(loader->LoadDisplayImage(&target, colour, ok, 1), nullptr);
    EXPECT_EQ(loader->savedImage, nullptr);
    int32_t size = -1;
    EXPECT_EQ(loader->LoadRawImage(size, 0), nullptr);
    EXPECT_EQ(size, 0);
    EXPECT_EQ(loader->LoadRawImage(size, 1), nullptr);
    // Without a renderer (no spreadsheet side linked) nobody is asked.
    SetFennikChartRenderer(nullptr);
    gAsked.clear();
    EXPECT_EQ(loader->LoadDisplayImage(&target, colour, ok, 1), nullptr);
    EXPECT_TRUE(gAsked.empty());
}

TEST_F(PackageChartsTest, TheRawImageIsTheDefaultSquareOrItsPngFile)
{
    CChartLoader_officex* loader = pictures.GetChartLoader("/ppt/slides/slide1.xml", "rId2", &theme);
    int32_t size = 0;
    TqPoolBlock raw(loader->LoadRawImage(size, 0));
    ASSERT_NE(raw.get(), nullptr);
    const auto* dib = raw.get<_tBITMAPINFOHEADER>();
    EXPECT_EQ(dib->biWidth, CChartLoader_officex::kDefaultSide);
    EXPECT_EQ(size, static_cast<int32_t>(dib->biSizeImage) + 40);

    TqPoolBlock name(loader->LoadRawImage(size, 1));
    ASSERT_NE(name.get(), nullptr);
    const std::string path = name.get<char>();
    std::ifstream file(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::remove(path.c_str());
    ASSERT_GT(bytes.size(), 8u);
    EXPECT_EQ(bytes.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    EXPECT_EQ(path.substr(path.size() - 4), ".png");
    tagIMG_INFO header{};
    ASSERT_NE(
        GetImageInfoPtr(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<int32_t>(bytes.size()), &header),
        0);
    EXPECT_EQ(header.width, CChartLoader_officex::kDefaultSide);
    EXPECT_EQ(header.height, CChartLoader_officex::kDefaultSide);
}

}  // namespace
