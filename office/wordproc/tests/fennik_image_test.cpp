// The document's picture object: its forms and their replacement, the compressed block of
// large bitmaps (judged by Python's zlib), copies, and the loaders of its Word records.
#include <gtest/gtest.h>

#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "ebase/bgarray.h"
#include "pictures_fixture.h"
#include "wordproc/drawing/picture_record.h"
#include "wordproc/fennik_image.h"
#include "wordproc/util.h"

using namespace pictures_testing;

namespace {

class PictureObject : public wordproc_testing::WordDoc {};

// 640 × 480 at 16 bits: 600 KiB of pixels.
_tBITMAPINFOHEADER* LargeDib(uint32_t seed) { return NewDib(640, 480, 16, seed); }

Bytes DibContents(const _tBITMAPINFOHEADER* dib)
{
    const auto* p = reinterpret_cast<const uint8_t*>(dib);
    return Bytes(p, p + DibBytes(dib));
}

// A compressed block made here from the layout: header fields as given, then `data`
// deflated.
Bytes Block(uint32_t offset, uint32_t uncompressed, uint16_t width, uint16_t height, const Bytes& data)
{
    uLongf length = compressBound(data.size());
    Bytes deflated(length);
    EXPECT_EQ(compress2(deflated.data(), &length, data.data(), data.size(), 6), Z_OK);
    deflated.resize(length);
    Bytes block;
    Put32(block, offset);
    Put32(block, static_cast<uint32_t>(deflated.size()));
    Put32(block, uncompressed);
    Put16(block, width);
    Put16(block, height);
    block.insert(block.end(), deflated.begin(), deflated.end());
    return block;
}

uint8_t* PoolCopy(const Bytes& bytes)
{
    auto* copy = static_cast<uint8_t*>(TqMalloc(static_cast<int>(bytes.size())));
    std::memcpy(copy, bytes.data(), bytes.size());
    return copy;
}

}  // namespace

TEST_F(PictureObject, ALargeBitmapIsKeptCompressedAndInflatesBackByteEqual)
{
    _tBITMAPINFOHEADER* dib = LargeDib(1);
    const Bytes original = DibContents(dib);
    ASSERT_GT(original.size(), 600u * 1024);
    CFennikImage image;
    image.SetImage(dib);
    EXPECT_EQ(image.GetType(), 5);
    EXPECT_EQ(image.m_pRaster, nullptr);
    ASSERT_NE(image.m_pCompressed, nullptr);
    _tBITMAPINFOHEADER* back = image.getUncompressImage(0);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(DibContents(back), original);
    TqFree(back);
    EXPECT_EQ(image.getUncompressImage(1), nullptr) << "no compressed mask";

    // Python's zlib reads the block by the layout: offset 16, the two lengths, the sides.
    const uint8_t* block = image.m_pCompressed;
    const Bytes blockBytes(block, block + 16 + static_cast<uint32_t>(getInt(block + 4)));
    const std::string folder = PillowFolder();
    std::FILE* f = std::fopen((folder + "/block").c_str(), "wb");
    std::fwrite(blockBytes.data(), 1, blockBytes.size(), f);
    std::fclose(f);
    f = std::fopen((folder + "/block.dib").c_str(), "wb");
    std::fwrite(original.data(), 1, original.size(), f);
    std::fclose(f);
    EXPECT_EQ(wordproc_testing::RunPython("import struct, zlib\nb = open('" + folder +
                                          "/block', 'rb').read()\nd = open('" + folder +
                                          "/block.dib', 'rb').read()\n"
                                          "off, clen, ulen, w, h = struct.unpack('<IIIHH', b[:16])\n"
                                          "data = zlib.decompress(b[off:off + clen])\n"
                                          "print(off, clen == len(b) - 16, ulen == len(d), w, h, data == d)\n"),
              "16 True True 640 480 True\n");
}

TEST_F(PictureObject, OnlyBitmapsAbove512KiBAreCompressed)
{
    struct Row {
        uint32_t sizeImage;
        int type;
    };
    for (Row row : {Row{0x80000, 2}, Row{0x80001, 5}}) {
        SCOPED_TRACE(row.sizeImage);
        CFennikImage image;
        image.SetImage(NewDib(64, 64, 16, 2, row.sizeImage));
        EXPECT_EQ(image.GetType(), row.type);
    }
    CFennikImage mask;
    mask.SetMaskImage(LargeDib(3));
    EXPECT_EQ(mask.m_pMask, nullptr);
    ASSERT_NE(mask.m_pCompressedMask, nullptr);
    _tBITMAPINFOHEADER* back = mask.getUncompressImage(1);
    ASSERT_NE(back, nullptr);
    _tBITMAPINFOHEADER* again = LargeDib(3);
    EXPECT_EQ(DibContents(back), DibContents(again));
    TqFree(back);
    TqFree(again);
}

TEST_F(PictureObject, PicturesWiderOrHigherThanSixteenBitsStayUncompressed)
{
    // 70,000 pixels wide: the block's 16-bit width would keep 4,464 of them.
    for (auto [width, height] : {std::pair{70000, 2}, std::pair{8, 70000}}) {
        SCOPED_TRACE(width);
        _tBITMAPINFOHEADER* dib = NewDib(width, height, 1, 4, 0x90000);
        CFennikImage image;
        EXPECT_EQ(image.setCompressUnit(dib, 0), 0);
        image.SetImage(dib);
        EXPECT_EQ(image.GetType(), 2);
        EXPECT_EQ(image.m_pRaster, dib);
        EXPECT_EQ(image.m_pCompressed, nullptr);
    }
}

TEST_F(PictureObject, ADamagedBlockInflatesToNothing)
{
    _tBITMAPINFOHEADER* dib = NewDib(16, 16, 16, 5);
    const Bytes whole = DibContents(dib);
    TqFree(dib);
    Bytes taller = whole;
    taller[8] = 64;  // the DIB's own header now promises 64 rows
    struct Row {
        const char* name;
        Bytes block;
    };
    const Row rows[] = {
        {"sound", Block(16, static_cast<uint32_t>(whole.size()), 16, 16, whole)},
        {"the bitmap header promises more rows than were stored",
         Block(16, static_cast<uint32_t>(taller.size()), 16, 64, taller)},
        {"the block's height differs from the bitmap's",
         Block(16, static_cast<uint32_t>(taller.size()), 16, 16, taller)},
        {"a stored length beyond what inflates", Block(16, static_cast<uint32_t>(whole.size()) + 100, 16, 16, whole)},
        {"a stored length short of what inflates", Block(16, static_cast<uint32_t>(whole.size()) - 2, 16, 16, whole)},
        {"another width in the block", Block(16, static_cast<uint32_t>(whole.size()), 17, 16, whole)},
        {"another height in the block", Block(16, static_cast<uint32_t>(whole.size()), 16, 15, whole)},
        {"a data offset other than 16", Block(20, static_cast<uint32_t>(whole.size()), 16, 16, whole)},
        {"a stored length beyond the pool", Block(16, 0x7FFFFFF0, 16, 16, whole)},
        {"no bitmap at all", Block(16, 8, 16, 16, Bytes(8, 0))},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CFennikImage image;
        image.m_pCompressed = PoolCopy(row.block);
        _tBITMAPINFOHEADER* back = image.getUncompressImage(0);
        if (std::strcmp(row.name, "sound") == 0) {
            ASSERT_NE(back, nullptr);
            EXPECT_EQ(DibContents(back), whole);
        } else {
            EXPECT_EQ(back, nullptr);
        }
        TqFree(back);
    }
}

TEST_F(PictureObject, ARefusedAllocationAtEachStepOfCompressingAndInflatingLeaksNothing)
{
    _tBITMAPINFOHEADER* dib = LargeDib(6);
    CFennikImage image;
    uint8_t* before = nullptr;
    int done = 0;
    int runs = SweepRefusals(
        [&] {
            // An old block, which the new one replaces only when it is whole.
            _tBITMAPINFOHEADER* small = NewDib(8, 8, 16, 7);
            EXPECT_EQ(image.setCompressUnit(small, 0), 1);
            TqFree(small);
            before = image.m_pCompressed;
            done = -1;
        },
        [&] { done = image.setCompressUnit(dib, 0); },
        [&](bool refused) {
            if (refused) {
                EXPECT_NE(done, 1);
                EXPECT_EQ(image.m_pCompressed, before) << "the old block is kept";
            } else {
                EXPECT_EQ(done, 1);
            }
        },
        [&] {
            TqFree(image.m_pCompressed);
            image.m_pCompressed = nullptr;
        });
    EXPECT_GE(runs, 2);
    ASSERT_EQ(image.setCompressUnit(dib, 0), 1);
    _tBITMAPINFOHEADER* back = nullptr;
    runs = SweepRefusals([] {}, [&] { back = image.getUncompressImage(0); },
                         [&](bool refused) {
                             if (!refused) {
                                 ASSERT_NE(back, nullptr);
                                 EXPECT_EQ(DibContents(back), DibContents(dib));
                             }
                         },
                         [&] {
                             TqFree(back);
                             back = nullptr;
                         });
    EXPECT_GE(runs, 2);
    TqFree(dib);
}

TEST_F(PictureObject, TypesFollowTheFormsHeld)
{
    CFennikImage image;
    EXPECT_EQ(image.GetType(), 0);
    EXPECT_TRUE(image.isNull());
    image.SetScaledImage(NewDib(4, 4, 16, 1));
    EXPECT_EQ(image.GetType(), 4);
    EXPECT_TRUE(image.isNull());
    image.SetImage(NewDib(8, 8, 16, 2));
    EXPECT_EQ(image.GetType(), 2);
    EXPECT_FALSE(image.isNull());
    BArray<uint8_t> bytes;
    bytes.TqDuplicate("\x89PNG", 4);
    ASSERT_EQ(image.SetImage(bytes), 1);
    EXPECT_EQ(image.GetType(), 1);
    bytes.TqDuplicate("zzzz", 4);
    EXPECT_EQ(std::memcmp(image.m_pRawData->data(), "\x89PNG", 4), 0) << "the image holds a copy";

    CFennikImage compressed;
    compressed.SetImage(LargeDib(8));
    EXPECT_EQ(compressed.GetType(), 5);
    EXPECT_TRUE(compressed.isNull());
}

TEST_F(PictureObject, ClearingFreesTheFormsItNames)
{
    // Forms held: raw data, decoded, scaled, mask, compressed bitmap, compressed mask.
    struct Row {
        const char* name;
        bool raw, compressed, mask, compressedMask;
        int all;
        bool rawLeft, compressedLeft, maskLeft, compressedMaskLeft;
    };
    const Row rows[] = {
        {"all: raw data, then the mask", true, true, true, true, 1, false, true, false, true},
        {"all: no raw data, so the compressed bitmap; no mask, so the compressed mask", false, true, false, true, 1,
         false, false, false, false},
        {"not all, raw data held: the masks stay", true, false, true, true, 0, true, false, true, true},
        {"not all, compressed bitmap held: the masks stay", false, true, true, false, 0, false, true, true, false},
        {"not all, nothing encoded: the mask goes", false, false, true, true, 0, false, false, false, true},
        {"not all, nothing encoded, no mask: the compressed mask goes", false, false, false, true, 0, false, false,
         false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CFennikImage image;
        image.m_pRaster = NewDib(4, 4, 16, 1);
        image.m_pScaled = NewDib(2, 2, 16, 1);
        if (row.raw) {
            BArray<uint8_t> bytes;
            bytes.TqDuplicate("raw", 3);
            image.SetImage(bytes);
        }
        if (row.compressed) {
            image.setCompressUnit(image.m_pRaster, 0);
        }
        if (row.mask) {
            image.m_pMask = NewDib(4, 4, 8, 2);
        }
        if (row.compressedMask) {
            image.setCompressUnit(image.m_pRaster, 1);
        }
        image.ClearImageData(row.all);
        EXPECT_EQ(image.m_pRaster, nullptr);
        EXPECT_EQ(image.m_pScaled, nullptr);
        EXPECT_EQ(image.m_pRawData != nullptr, row.rawLeft);
        EXPECT_EQ(image.m_pCompressed != nullptr, row.compressedLeft);
        EXPECT_EQ(image.m_pMask != nullptr, row.maskLeft);
        EXPECT_EQ(image.m_pCompressedMask != nullptr, row.compressedMaskLeft);
    }
}

TEST_F(PictureObject, RawBuffersAreTakenAndEqualityFollowsTheForm)
{
    auto raw = [](const char* text) {
        auto* buffer = static_cast<uint8_t*>(TqMalloc(static_cast<int>(std::strlen(text))));
        std::memcpy(buffer, text, std::strlen(text));
        return buffer;
    };
    CFennikImage a;
    CFennikImage b;
    CFennikImage c;
    ASSERT_EQ(a.SetRawImage(raw("picture"), 7), 1);
    ASSERT_EQ(b.SetRawImage(raw("picture"), 7), 1);
    ASSERT_EQ(c.SetRawImage(raw("pictura"), 7), 1);
    EXPECT_TRUE(a.IsEqual(&b));
    EXPECT_FALSE(a.IsEqual(&c));
    EXPECT_FALSE(a.IsEqual(nullptr));

    CFennikImage d;
    CFennikImage e;
    d.SetImage(NewDib(4, 4, 16, 9));
    e.SetImage(NewDib(4, 4, 16, 9));
    EXPECT_FALSE(d.IsEqual(&e)) << "decoded bitmaps are one picture only when they are one bitmap";
    EXPECT_FALSE(d.IsEqual(&a)) << "another form";

    // Two different pictures both kept compressed are not one picture.
    CFennikImage f;
    CFennikImage g;
    CFennikImage h;
    f.SetImage(LargeDib(10));
    g.SetImage(LargeDib(11));
    h.SetImage(LargeDib(10));
    EXPECT_FALSE(f.IsEqual(&g));
    EXPECT_TRUE(f.IsEqual(&h));
}

TEST_F(PictureObject, ACopyIsIndependentAndARefusedCopyLeavesNothing)
{
    CFennikImage decoded;
    decoded.SetImage(NewDib(13, 7, 8, 12));
    std::unique_ptr<CFennikImage> copy(decoded.Copy());
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy->m_pRaster, nullptr);
    EXPECT_NE(copy->m_pRaster, decoded.m_pRaster);
    EXPECT_EQ(DibContents(copy->m_pRaster), DibContents(decoded.m_pRaster));
    reinterpret_cast<uint8_t*>(decoded.m_pRaster)[100] ^= 0xFF;
    EXPECT_NE(DibContents(copy->m_pRaster), DibContents(decoded.m_pRaster));

    CFennikImage encoded;
    BArray<uint8_t> bytes;
    bytes.TqDuplicate("encoded", 7);
    encoded.SetImage(bytes);
    copy.reset(encoded.Copy());
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->IsEqual(&encoded));
    EXPECT_NE(copy->m_pRawData, encoded.m_pRawData);
    copy.reset(CFennikImage().Copy());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetType(), 0);

    for (CFennikImage* source : {&decoded, &encoded}) {
        CFennikImage* made = nullptr;
        SweepRefusals([] {}, [&] { made = source->Copy(); },
                      [&](bool refused) {
                          if (!refused) {
                              ASSERT_NE(made, nullptr);
                              EXPECT_EQ(made->GetType(), source->GetType());
                          }
                      },
                      [&] {
                          delete made;
                          made = nullptr;
                      });
    }
}

TEST_F(PictureObject, ResizingKeepsOneScaledCopyOfTheAskedSize)
{
    CFennikImage image;
    EXPECT_EQ(image.Resize(BRect(0, 0, 10, 10)), 0) << "nothing decoded";
    image.SetImage(NewDib(20, 10, 16, 13));
    EXPECT_EQ(image.Resize(BRect(5, 5, 25, 15)), 1);
    EXPECT_EQ(image.m_pScaled, nullptr) << "already that size";
    ASSERT_EQ(image.Resize(BRect(0, 0, 10, 5)), 1);
    ASSERT_NE(image.m_pScaled, nullptr);
    EXPECT_EQ(image.m_pScaled->biWidth, 10);
    EXPECT_EQ(image.m_pScaled->biHeight, 5);
    _tBITMAPINFOHEADER* scaled = image.m_pScaled;
    EXPECT_EQ(image.Resize(BRect(0, 0, 10, 5)), 1);
    EXPECT_EQ(image.m_pScaled, scaled) << "the scaled copy serves again";
    EXPECT_TRUE(image.isValidData(10, 5));
    EXPECT_TRUE(image.isValidData(21, 11)) << "the decoded bitmap fits inside";
    EXPECT_FALSE(image.isValidData(20, 11));
    EXPECT_FALSE(image.isValidData(8, 4));
    image.SetScaledImage(scaled);
    EXPECT_EQ(image.m_pScaled, scaled) << "the same bitmap again is not freed";
}

TEST_F(PictureObject, DestroyingRemovesTheTemporaryFileAndTheOwnersReference)
{
    const std::string path = PillowFolder() + "/temporary-picture";
    std::fclose(std::fopen(path.c_str(), "wb"));
    auto* image = new CFennikImage();
    CFennikImage* reference = image;
    image->m_ppOwner = &reference;
    image->m_pTempFile = new (TqMalloc(sizeof(BString))) BString(path.c_str());
    image->SetImage(NewDib(4, 4, 16, 1));
    image->GetImageLoader(1, 40, -1, 0, 0, 0, 0, 0, 1, 0);
    delete image;
    EXPECT_EQ(reference, nullptr);
    EXPECT_EQ(std::fopen(path.c_str(), "rb"), nullptr);
}

TEST_F(PictureObject, RecordLoadersAreSharedByEqualPropertiesAndReadTheDocumentsStreams)
{
    const Bytes bytes = [] {
        Bytes out(9, 0);
        const Bytes record = PictureRecord(0xF01E, 0x6E0, Pillow("png").file);
        out.insert(out.end(), record.begin(), record.end());
        return out;
    }();
    CutStream stream(bytes, 0);
    doc->path = "/documents/report.doc";
    CFennikImage image;
    EXPECT_EQ(image.GetImageLoader(0, 9, -1, 0, 0, 0, 0, 0, 1, 0), nullptr) << "kind 0 and no loaders";
    CImageLoader_ZAD* plain = image.GetImageLoader(1, 9, -1, 0, 0, 0, 0, 0, 1, 0);
    CImageLoader_ZAD* cropped = image.GetImageLoader(1, 9, -1, 0, 0.5, 0, 0, 0, 1, 0);
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(cropped, nullptr);
    EXPECT_NE(plain, cropped);
    EXPECT_EQ(image.GetImageLoader(1, 9, -1, 0, 0, 0, 0, 0, 1, 0), plain);
    EXPECT_EQ(image.GetImageLoader(1, 9, -1, 0, 0.5, 0, 0, 0, 1, 0), cropped);
    EXPECT_NE(image.GetImageLoader(2, 9, -1, 0, 0, 0, 0, 0, 1, 0), plain) << "the other stream";
    EXPECT_NE(image.GetImageLoader(1, 9, -1, 0, 0, 0, 0, 0, 1, 7), plain) << "another further value";
    EXPECT_EQ(plain->m_strFileName, BString("/documents/report.doc"));
    EXPECT_EQ(stream.reads, 0);

    int32_t width = 0;
    int32_t decoded = 0;
    EXPECT_EQ(plain->LoadDisplayImage(nullptr, width, decoded, 0), nullptr) << "no open stream";
    doc->SetWordStreams(&stream, nullptr);
    _tBITMAPINFOHEADER* dib = plain->LoadDisplayImage(nullptr, width, decoded, 1);
    ASSERT_NE(dib, nullptr);
    EXPECT_EQ(decoded, 1);
    EXPECT_EQ(width, -1);
    const PillowPicture& png = Pillow("png");
    EXPECT_GE(Rgb565Distance(dib, png.rgb, png.width, png.height), 0);
    EXPECT_LE(Rgb565Distance(dib, png.rgb, png.width, png.height), 1);
    TqFree(dib);
    int32_t length = 0;
    auto* raw = static_cast<uint8_t*>(plain->LoadRawImage(length, 0));
    ASSERT_NE(raw, nullptr);
    EXPECT_EQ(Bytes(raw, raw + length), png.file);
    TqFree(raw);
    ASSERT_NE(plain->m_pSavedImage, nullptr);
    plain->DeleteSavedImage();
    EXPECT_EQ(plain->m_pSavedImage, nullptr);
    EXPECT_EQ(plain->m_nSize, -1) << "the stored width";

    int32_t read = 0;
    dib = CFennikImage::ReadImage(&stream, 9, nullptr, read, 0, 0, 0, 0, 0, 1, 0);
    ASSERT_NE(dib, nullptr);
    TqFree(dib);
    doc->SetWordStreams(nullptr, nullptr);
}
