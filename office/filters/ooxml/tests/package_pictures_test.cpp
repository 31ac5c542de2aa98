// Pictures from package entries: decoded as PIL decodes them, cropped, served by loaders
// shared per picture and crop, and never read from anywhere but the package, however a
// relationship names its target.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "dib_fixture.h"
#include "graphics/dib.h"
#include "ebase/tq_units.h"
#include "images/image_load.h"
#include "images/image_types.h"
#include "metafile/wmf_loader.h"
#include "ooxml/drawingml_text_run.h"
#include "ooxml/package_pictures.h"
#include "ooxml_fixture.h"
#include "opc/fennik_package.h"
#include "rt/mem_pool.h"
#include "rt/mem_pool_seams.h"
#include "scratch_folder.h"

namespace {

using dib_testing::Dib;
using ooxml_testing::OoxmlTest;
using ooxml_testing::Utf8;

struct Reference {
    std::string part;
    std::string id;
    int width = 0;
    int height = 0;
    struct Pixel {
        int x, y, r, g, b;
    };
    std::vector<Pixel> pixels;
};

// What tests/picture_judge.py made and what PIL says of its pictures, once a process.
struct Made {
    std::string folder;
    std::map<std::string, Reference> pictures;
};

const Made& Pictures()
{
    static const Made made = [] {
        Made out;
        std::string said;
        out.folder = base_testing::ProcessFolder("ooxml-pictures", [&](const std::string& folder) {
            said = base_testing::CheckedShell(std::string(VORN_SYSTEM_PYTHON) +
                                              " " OOXML_TESTS_DIR "/picture_judge.py make '" + folder + "' > '" +
                                              folder + "/said.txt'");
        });
        std::ifstream in(out.folder + "/said.txt");
        for (std::string line; std::getline(in, line);) {
            std::istringstream words(line);
            std::string first;
            words >> first;
            if (first == "pixel") {
                std::string name;
                Reference::Pixel p{};
                words >> name >> p.x >> p.y >> p.r >> p.g >> p.b;
                out.pictures[name].pixels.push_back(p);
            } else {
                Reference& r = out.pictures[first];
                words >> r.part >> r.id >> r.width >> r.height;
            }
        }
        return out;
    }();
    return made;
}

class PackagePicturesTest : public OoxmlTest {
protected:
    void SetUp() override
    {
        OoxmlTest::SetUp();
        gnLCDWidth = 480;
        gnLCDHeight = 800;
    }
    void TearDown() override
    {
        gnLCDWidth = gnLCDHeight = 0;
        OoxmlTest::TearDown();
    }
    void Open(FennikPackage& package, const char* name)
    {
        ASSERT_EQ(package.InitPackage(BString((Pictures().folder + "/" + name).c_str())), 1) << name;
    }
};

struct Colour {
    int r, g, b;
};

// The colour of a pixel of an engine bitmap, 16-bit (five, six and five bits) or indexed.
Colour PixelAt(const _tBITMAPINFOHEADER* dib, int x, int y)
{
    DibLayout layout;
    if (!ReadDibLayout(dib, &layout)) {
        ADD_FAILURE() << "not a usable bitmap";
        return {-1, -1, -1};
    }
    const uint16_t w = layout.bits == 16 ? LoadPixel16(DibPixelAddress(layout, x, y))
                                         : DibPaletteColor565(layout, DibIndexAt(layout, x, y));
    return {((w >> 11) & 31) * 255 / 31, ((w >> 5) & 63) * 255 / 63, (w & 31) * 255 / 31};
}

void ExpectNear(const Colour& got, int r, int g, int b, int tolerance, const std::string& what)
{
    EXPECT_LE(std::abs(got.r - r), tolerance) << what << " red " << got.r << " vs " << r;
    EXPECT_LE(std::abs(got.g - g), tolerance) << what << " green " << got.g << " vs " << g;
    EXPECT_LE(std::abs(got.b - b), tolerance) << what << " blue " << got.b << " vs " << b;
}

Dib Decode(FennikPackagePictures& pictures, const Reference& ref, double l, double t, double r, double b)
{
    uint32_t colour = 0xFFFFFFFF;
    return Dib(pictures.ReadImage(nullptr, ref.part.c_str(), ref.id.c_str(), &colour, l, t, r, b));
}

TEST_F(PackagePicturesTest, PicturesDecodeAsPilDecodesThem)
{
    FennikPackage package;
    Open(package, "pictures.docx");
    FennikPackagePictures pictures(&package);
    for (const char* name : {"png", "jpeg", "gif"}) {
        const Reference& ref = Pictures().pictures.at(name);
        tagIMG_INFO_X info;
        EXPECT_EQ(pictures.ReadBlipInfo(ref.part.c_str(), ref.id.c_str(), info), 1) << name;
        EXPECT_EQ(info.width, ref.width) << name;
        EXPECT_EQ(info.height, ref.height) << name;
        const Dib dib = Decode(pictures, ref, 0, 0, 0, 0);
        ASSERT_TRUE(dib) << name;
        EXPECT_EQ(dib.get()->biWidth, ref.width) << name;
        EXPECT_EQ(std::abs(dib.get()->biHeight), ref.height) << name;
        for (const Reference::Pixel& p : ref.pixels) {
            // Five and six bits a channel; JPEG's decoders differ by a few levels more at
            // the picture's edge, where the block is padded.
            const int tolerance = std::string(name) == "jpeg" ? 20 : 10;
            ExpectNear(PixelAt(dib.get(), p.x, p.y), p.r, p.g, p.b, tolerance,
                       std::string(name) + " pixel " + std::to_string(p.x) + "," + std::to_string(p.y));
        }
    }
}

TEST_F(PackagePicturesTest, CropsCutFractionsOfThePicture)
{
    struct Row {
        double l, t, r, b;
        int width, height;  // -1: no more than that many times the picture
        const char* what;
    };
    const Row rows[] = {
        {0.25, 0, 0.25, 0, 20, 20, "a quarter off each side halves the width"},
        {0, 0.5, 0, 0, 40, 10, "half the top"},
        {0.5, 0, 0.5, 0, 40, 20, "nothing left: uncropped"},
        {0.75, 0, 0.5, 0, 40, 20, "fractions past 1: uncropped"},
        {0, 0, 0, 1.5, 40, 20, "one fraction past 1: uncropped"},
        {-30000, 0, 0, 0, -3, 20, "a hostile margin stays within a picture's size"},
        {std::nan(""), 0, 0, std::nan(""), 40, 20, "NaN cuts nothing"},
        {0.25, -HUGE_VAL, 0.25, 0, 20, -3, "an infinite margin stays within a picture's size"},
        {HUGE_VAL, 0, 0, 0, 40, 20, "an infinite cut leaves nothing: uncropped"},
    };
    FennikPackage package;
    Open(package, "pictures.docx");
    FennikPackagePictures pictures(&package);
    const Reference& ref = Pictures().pictures.at("png");
    for (const Row& row : rows) {
        const Dib dib = Decode(pictures, ref, row.l, row.t, row.r, row.b);
        ASSERT_TRUE(dib) << row.what;
        if (row.width > 0) {
            EXPECT_EQ(dib.get()->biWidth, row.width) << row.what;
        } else {
            EXPECT_LE(dib.get()->biWidth, -row.width * ref.width) << row.what;
        }
        if (row.height > 0) {
            EXPECT_EQ(std::abs(dib.get()->biHeight), row.height) << row.what;
        } else {
            EXPECT_LE(std::abs(dib.get()->biHeight), -row.height * ref.height) << row.what;
        }
    }
    // The middle kept: every pixel of the halved stripes is the green one.
    const Dib middle = Decode(pictures, ref, 0.25, 0, 0.25, 0);
    ASSERT_TRUE(middle);
    for (int x = 0; x < middle.get()->biWidth; ++x) {
        ExpectNear(PixelAt(middle.get(), x, 5), 0, 160, 0, 8, "column " + std::to_string(x));
    }
}

TEST_F(PackagePicturesTest, NothingIsReadFromOutsideThePackage)
{
    struct Row {
        const char* id;
        bool picture;  // a package entry serves it
        bool file;     // the entry extracted (an empty one too)
        const char* what;
    };
    const Row rows[] = {
        {"rIdExternal", false, false, "an external target naming a file that exists"},
        {"rIdExternalEntry", false, false, "an external target whose text names an entry"},
        {"rIdEmpty", false, true, "an empty entry (the decoder would take no bytes for a path)"},
        {"rIdMissing", false, false, "a target that names no entry"},
        {"rIdNone", false, false, "an id without a relationship"},
        {"rIdAudio", false, false, "a relationship of another type"},
        {"rIdGood", true, true, "a good picture beside them"},
    };
    FennikPackage package;
    Open(package, "hostile.docx");
    FennikPackagePictures pictures(&package);
    for (const Row& row : rows) {
        tagIMG_INFO_X info;
        void* data = pictures.ReadBlip("word/document.xml", row.id, info, false);
        EXPECT_EQ(data != nullptr, row.picture) << row.what;
        TqFree(data);
        void* file = pictures.ReadBlip("word/document.xml", row.id, info, true);
        EXPECT_EQ(file != nullptr, row.file) << row.what;
        if (file != nullptr) {
            const std::string path(static_cast<const char*>(file));
            EXPECT_EQ(path.rfind(Utf8(package.folder()), 0), 0u) << "extracted into the package's folder: " << path;
        }
        TqFree(file);
        uint32_t colour = 0xFFFFFFFF;
        const Dib dib(pictures.ReadImage(nullptr, "word/document.xml", row.id, &colour, 0, 0, 0, 0));
        EXPECT_EQ(static_cast<bool>(dib), row.picture) << row.what;
        EXPECT_EQ(pictures.ReadBlipPath("word/document.xml", row.id).isEmpty(), row.id != std::string("rIdGood") &&
                                                                                    row.id != std::string("rIdEmpty") &&
                                                                                    row.id != std::string("rIdMissing"))
            << row.what;
    }
    tagIMG_INFO_X info;
    EXPECT_EQ(pictures.ReadBlip("word/document.xml", nullptr, info, false), nullptr);
}

TEST_F(PackagePicturesTest, EscapingTargetsStayInsideThePackage)
{
    FennikPackage package;
    Open(package, "hostile.docx");
    FennikPackagePictures pictures(&package);
    const std::string path = Utf8(pictures.ReadBlipPath("word/document.xml", "rIdEscape"));
    EXPECT_EQ(path.find(".."), std::string::npos) << path;
    if (!path.empty()) {
        EXPECT_EQ(package.IsExistPart(path.c_str()), 1) << "an entry of the package: " << path;
    }
}

TEST_F(PackagePicturesTest, MetafilesPlayThroughTheMetafileLibrary)
{
    const ImageMetafileHooks saved = gImageMetafileHooks;
    InstallMetafileHooks();
    FennikPackage package;
    Open(package, "hostile.docx");
    FennikPackagePictures pictures(&package);
    uint32_t colour = 0xFFFFFFFF;
    const Dib dib(pictures.ReadImage(nullptr, "word/document.xml", "rIdEmf", &colour, 0, 0, 0, 0));
    gImageMetafileHooks = saved;
    ASSERT_TRUE(dib);
    const int width = dib.get()->biWidth;
    const int height = std::abs(dib.get()->biHeight);
    ASSERT_GT(width, 4);
    ExpectNear(PixelAt(dib.get(), width / 4, height / 2), 255, 0, 0, 8, "the red half");
    const Colour right = PixelAt(dib.get(), width * 3 / 4, height / 2);
    EXPECT_FALSE(right.r > 200 && right.g < 60 && right.b < 60) << "the other half is not red";
}

TEST_F(PackagePicturesTest, PicturesThatLieOpenWithoutHarm)
{
    FennikPackage package;
    Open(package, "hostile.docx");
    FennikPackagePictures pictures(&package);
    for (const char* id : {"rIdTruncated", "rIdLiar"}) {
        for (const double crop : {0.0, 0.25}) {
            uint32_t colour = 0xFFFFFFFF;
            const Dib dib(pictures.ReadImage(nullptr, "word/document.xml", id, &colour, crop, crop, crop, crop));
            if (dib) {
                // Sized for the screen, whatever the header claims.
                EXPECT_LE(static_cast<int64_t>(dib.get()->biWidth) * std::abs(dib.get()->biHeight), 480 * 800 * 4)
                    << id;
            }
        }
    }
}

TEST_F(PackagePicturesTest, LoadersAreSharedPerPictureAndCrop)
{
    FennikPackage package;
    FennikPackagePictures pictures(&package);
    CImageLoader_officex* first = pictures.GetImageLoader("word/document.xml", "rId1", 0, 0, 0, 0);
    EXPECT_EQ(pictures.GetImageLoader("word/document.xml", "rId1", 0, 0, 0, 0), first);
    CImageLoader_officex* cropped = pictures.GetImageLoader("word/document.xml", "rId1", 0.1, 0, 0, 0);
    EXPECT_NE(cropped, first);
    // The walk ends at the first loader of the picture: the second crop gets a third loader.
    CImageLoader_officex* third = pictures.GetImageLoader("word/document.xml", "rId1", 0.1, 0, 0, 0);
    EXPECT_NE(third, cropped);
    EXPECT_NE(third, first);
    EXPECT_NE(pictures.GetImageLoader("word/header1.xml", "rId1", 0, 0, 0, 0), first);
    EXPECT_EQ(first->GetPackage(), &package);
    EXPECT_EQ(first->GetPartName(), "word/document.xml");
    EXPECT_EQ(first->GetRelID(), "rId1");
    int count = 0;
    for (TqImageLoadingBase* l = pictures.imageLoaders; l != nullptr; l = l->next) {
        ++count;
    }
    EXPECT_EQ(count, 4);
}

TEST_F(PackagePicturesTest, TheLoaderKeepsLendsAndHandsOverItsCopy)
{
    FennikPackage package;
    Open(package, "pictures.docx");
    FennikPackagePictures pictures(&package);
    const Reference& ref = Pictures().pictures.at("png");
    CImageLoader_officex* loader = pictures.GetImageLoader(ref.part.c_str(), ref.id.c_str(), 0.25, 0, 0.25, 0);
    int32_t colour = -1;
    int32_t ok = -1;
    const Dib made(loader->LoadDisplayImage(nullptr, colour, ok, 1));
    ASSERT_TRUE(made);
    EXPECT_EQ(ok, 1) << "the first is the caller's";
    EXPECT_EQ(made.get()->biWidth, 20);
    ASSERT_NE(loader->savedImage, nullptr);
    EXPECT_EQ(loader->savedSize, FennikDibByteSize(made.get()));
    _tBITMAPINFOHEADER* lent = loader->LoadDisplayImage(nullptr, colour, ok, 1);
    EXPECT_EQ(ok, 0) << "the saved copy is lent";
    EXPECT_EQ(lent, loader->savedImage);
    // Without the cache a copy made for another colour is dropped and the picture read again.
    const Dib again(loader->LoadDisplayImage(nullptr, colour, ok, 0));
    ASSERT_TRUE(again);
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(again.get()->biWidth, 20);
    loader->DeleteSavedImage();
    EXPECT_EQ(loader->savedImage, nullptr);
    EXPECT_EQ(loader->savedColour, -1);

    int32_t size = 0;
    void* raw = loader->LoadRawImage(size, 0);
    ASSERT_NE(raw, nullptr);
    int entrySize = 0;
    char* entry = package.GetEmbedingPackageByPartname(
        Utf8(pictures.ReadBlipPath(ref.part.c_str(), ref.id.c_str())).c_str(), &entrySize);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(size, entrySize);
    EXPECT_EQ(std::string(static_cast<char*>(raw), static_cast<size_t>(size)),
              std::string(entry, static_cast<size_t>(entrySize)));
    TqFree(raw);
    TqFree(entry);
    void* file = loader->LoadRawImage(size, 1);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(size, 0);
    std::ifstream written(static_cast<const char*>(file), std::ios::binary);
    std::ostringstream bytes;
    bytes << written.rdbuf();
    EXPECT_EQ(bytes.str().size(), static_cast<size_t>(entrySize));
    TqFree(file);
}

// The decoders take a refused request quietly (a picture is retried smaller, a saved copy
// is not kept), so the sweep asks only that nothing stays behind.
TEST_F(PackagePicturesTest, AShortHeapAtEachRequestLeavesNothingBehind)
{
    const Reference& ref = Pictures().pictures.at("png");
    const std::string path = Pictures().folder + "/pictures.docx";
    const auto load = [&] {
        FennikPackage package;
        if (package.InitPackage(BString(path.c_str())) != 1) {
            return;
        }
        FennikPackagePictures pictures(&package);
        CImageLoader_officex* loader = pictures.GetImageLoader(ref.part.c_str(), ref.id.c_str(), 0.25, 0.1, 0.25, 0);
        int32_t colour = -1;
        int32_t ok = 0;
        TqFree(loader->LoadDisplayImage(nullptr, colour, ok, 1));
        int32_t size = 0;
        TqFree(loader->LoadRawImage(size, 0));
    };
    // The requests of the package's opening, then those of the picture road.
    const long first = rt::HeapPoolRequests();
    {
        FennikPackage package;
        package.InitPackage(BString(path.c_str()));
    }
    const long opening = rt::HeapPoolRequests() - first;
    load();
    const long total = rt::HeapPoolRequests() - first - opening;
    ASSERT_GT(total, opening + 10) << "the load reaches the decoder";
    // Every seventh request of the opening in CI (the package's own tests sweep it) and each
    // of the picture road; VORN_PICTURE_SWEEPS_FULL=1 each of both.
    const long stride = std::getenv("VORN_PICTURE_SWEEPS_FULL") != nullptr ? 1 : 7;
    std::vector<long> refused;
    for (long n = 1; n <= total; n += n < opening ? stride : 1) {
        refused.push_back(n);
    }
    for (long n : refused) {
        const long before = rt::HeapPoolBlocksInUse();
        EXPECT_TRUE(dib_testing::WithRefusal(n, load)) << "request " << n << " of " << total;
        EXPECT_EQ(rt::HeapPoolBlocksInUse(), before) << "refusing request " << n;
    }
    EXPECT_FALSE(dib_testing::WithRefusal(total + 1, load)) << "the load asks no more than it did";
}

// The hyperlink of a run resolves its relationship against the part being read.
TEST_F(PackagePicturesTest, AClickHyperlinkTakesItsPartsRelationship)
{
    class Root : public TqCallbackBase {
    public:
        explicit Root(FennikPackage* p) : package(p) {}
        int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override
        {
            run.reset(FennikOfficeXMakeTextRunProp(package, info));
            info->handler = run.get();
            return 1;
        }
        FennikPackage* package;
        std::unique_ptr<BCOfficeXTextRunProp> run;
    };
    FennikPackage package;
    Open(package, "hostile.docx");
    Root root(&package);
    const tagCallbackParam param = {&root, 0, 0};
    ASSERT_EQ(package.ReadPackageByPartname("word/run.xml", &param), 1);
    ASSERT_NE(root.run, nullptr);
    ASSERT_NE(root.run->hlinkClick, nullptr);
    EXPECT_EQ(Utf8(root.run->hlinkClick->target), "http://example.com/a%20b");
    EXPECT_EQ(Utf8(root.run->hlinkClick->tooltip), "Go");
}

TEST_F(PackagePicturesTest, MediaLinksAreTextOnly)
{
    FennikPackage package;
    Open(package, "hostile.docx");
    FennikPackagePictures pictures(&package);
    EXPECT_EQ(Utf8(pictures.ReadLinkPath("word/document.xml", "rIdAudio", true)), "C:/My Music/song+a.mp3");
    EXPECT_EQ(Utf8(pictures.ReadLinkPath("word/document.xml", "rIdVideo", false)), "clips/a b.mp4");
    EXPECT_EQ(Utf8(pictures.ReadLinkPath("word/document.xml", "rIdAudio", false)), "") << "not a video";
    EXPECT_EQ(Utf8(pictures.ReadLinkPath("word/document.xml", "rIdNone", true)), "");
    struct Row {
        const char* text;
        const char* decoded;
    };
    const Row rows[] = {{"a%20b", "a b"}, {"%41%2", "A%2"}, {"%zz%4a", "%zzJ"}, {"100%", "100%"}, {"%%41", "%A"}};
    for (const Row& row : rows) {
        EXPECT_EQ(Utf8(FennikPercentDecode(BString(row.text))), row.decoded) << row.text;
    }
}

}  // namespace
