// Office drawing picture records read from a stream, and the deferred loaders that decode
// them (and RTF picture files) only when the painter asks.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "images/image_load.h"
#include "images/image_types.h"
#include "engine_fiber.h"
#include "metafile/wmf_loader.h"
#include "pictures_fixture.h"
#include "rt/engine_context.h"
#include "rt/thread.h"
#include "rt/thread_manager.h"
#include "wordproc/drawing/image_loader_doc.h"
#include "wordproc/drawing/picture_record.h"
#include "wordproc/fennik_image.h"
#include "wordproc/kdw_export.h"

using namespace pictures_testing;

namespace {

constexpr uint32_t kLeadIn = 11;  // bytes before the record in the test streams
constexpr uint32_t kKeptPosition = 3;

Bytes Payload(uint8_t seed, size_t n)
{
    Bytes out(n);
    for (size_t i = 0; i < n; ++i) {
        out[i] = static_cast<uint8_t>(seed + i * 7);
    }
    return out;
}

// A stream's bytes: some lead-in, the record, and a few bytes after it.
Bytes Framed(const Bytes& record)
{
    Bytes out(kLeadIn, 0x5A);
    out.insert(out.end(), record.begin(), record.end());
    out.insert(out.end(), {1, 2, 3, 4, 5});
    return out;
}

bool FileExists(const std::string& path)
{
    struct stat st {};
    return stat(path.c_str(), &st) == 0;
}

// A deflated metafile record: its header's plain size is `stated`, its data `deflated`, its
// bounds and size in EMU those given.
constexpr int64_t kEmuPerInch = 914400;

Bytes DeflatedMetafileRecord(uint16_t instance, uint32_t stated, const Bytes& deflated, uint8_t compression = 0,
                             const int32_t (&bounds)[4] = {0, 0, 2000, 1000},
                             const int32_t (&emu)[2] = {1270000, 635000})
{
    Bytes body;
    const int identifiers = (instance & 1) != 0 ? 2 : 1;
    body.insert(body.end(), 16 * identifiers, 0xA0);
    Put32(body, stated);
    for (int32_t edge : bounds) {
        Put32(body, static_cast<uint32_t>(edge));
    }
    Put32(body, static_cast<uint32_t>(emu[0]));  // the size in EMU: by default 1,440 units an inch
    Put32(body, static_cast<uint32_t>(emu[1]));
    Put32(body, static_cast<uint32_t>(deflated.size()));
    body.push_back(compression);
    body.push_back(0xFE);
    body.insert(body.end(), deflated.begin(), deflated.end());
    Bytes record;
    Put16(record, static_cast<uint32_t>(instance) << 4);
    Put16(record, instance == 0x216 || instance == 0x217 ? 0xF01B : 0xF01A);
    Put32(record, static_cast<uint32_t>(body.size()));
    record.insert(record.end(), body.begin(), body.end());
    return record;
}

Bytes Deflate(const Bytes& plain)
{
    uLongf length = compressBound(plain.size());
    Bytes out(length);
    EXPECT_EQ(compress2(out.data(), &length, plain.data(), plain.size(), 9), Z_OK);
    out.resize(length);
    return out;
}

class PictureRecords : public wordproc_testing::WordDoc {};

}  // namespace

TEST_F(PictureRecords, TypesAndHeadersFollowTheRecordLayout)
{
    struct Row {
        const char* name;
        uint16_t type;
        uint16_t instance;
        bool read;
        uint32_t skipped;  // after the 8-byte header, as the layout says
    };
    const Row rows[] = {
        {"type below the pictures", 0xF017, 0x6E0, false, 0},
        {"type above the pictures", 0xF118, 0x6E0, false, 0},
        {"no picture record", 0xF007, 0x6E0, false, 0},
        {"first picture type, PNG", 0xF018, 0x6E0, true, 17},
        {"last picture type, PNG with two identifiers", 0xF117, 0x6E1, true, 33},
        {"JPEG", 0xF01D, 0x46A, true, 17},
        {"JPEG with two identifiers", 0xF01D, 0x46B, true, 33},
        {"DIB", 0xF01F, 0x7A8, true, 17},
        {"EMF", 0xF01A, 0x3D4, true, 50},
        {"WMF with two identifiers", 0xF01B, 0x217, true, 66},
        {"PICT", 0xF01C, 0x542, true, 50},
        {"another kind: the identifier only", 0xF029, 0x6E4, true, 16},
        {"another kind, two identifiers", 0xF029, 0x6E5, true, 32},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.read) {
            ASSERT_EQ(PayloadStart(row.instance), 8 + row.skipped);
        }
        const Bytes payload = Payload(static_cast<uint8_t>(row.instance), 45);
        const Bytes bytes = Framed(PictureRecord(row.type, row.instance, payload));
        SvMemoryStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()));
        stream.Seek(kKeptPosition);
        int32_t length = -7;
        uint8_t* data = CKDWExport::ReadRawImage(&stream, kLeadIn, length);
        EXPECT_EQ(stream.Tell(), kKeptPosition);
        if (!row.read) {
            EXPECT_EQ(data, nullptr);
            EXPECT_EQ(length, -7);
            continue;
        }
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(Bytes(data, data + length), payload);
        TqFree(data);
        // The document's picture reads through the same reader.
        int32_t again = 0;
        data = CFennikImage::ReadRawImage(&stream, kLeadIn, &again);
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(Bytes(data, data + again), payload);
        TqFree(data);
        PictureRecordData found;
        ASSERT_TRUE(FindPictureRecordData(stream, kLeadIn, found));
        EXPECT_EQ(found.start, kLeadIn + 8 + row.skipped);
        EXPECT_EQ(found.instance, row.instance);
    }
}

TEST_F(PictureRecords, LengthsTheRecordAndTheStreamCannotHoldAreRefusedBeforeAnyAllocation)
{
    const Bytes good = PictureRecord(0xF01E, 0x6E1, Payload(1, 60));
    struct Row {
        const char* name;
        int64_t length;  // the record length field; -1 keeps the real one
        int32_t offset;
        bool nullStream;
    };
    const Row rows[] = {
        {"a length below the record's own header", 32, static_cast<int32_t>(kLeadIn), false},
        {"a length of nothing at all", 0, static_cast<int32_t>(kLeadIn), false},
        {"a length just the header: no data", 33, static_cast<int32_t>(kLeadIn), false},
        {"a length one byte past the stream", 33 + 60 + 5 + 1, static_cast<int32_t>(kLeadIn), false},
        {"a huge length", 0xFFFFFFF0, static_cast<int32_t>(kLeadIn), false},
        {"no record: offset -1", -1, -1, false},
        {"an offset past the stream", -1, 100000, false},
        {"a negative offset", -1, -5, false},
        {"no stream", -1, static_cast<int32_t>(kLeadIn), true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Bytes bytes = Framed(good);
        if (row.length >= 0) {
            for (int i = 0; i < 4; ++i) {
                bytes[kLeadIn + 4 + i] = static_cast<uint8_t>(static_cast<uint64_t>(row.length) >> (8 * i));
            }
        }
        SvMemoryStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()));
        SvStream* given = row.nullStream ? nullptr : &stream;
        stream.Seek(kKeptPosition);
        // A heap request made for such a record would take this refusal.
        rt::RefuseHeapPoolRequest(1);
        int32_t length = 0;
        EXPECT_EQ(CKDWExport::ReadRawImage(given, row.offset, length), nullptr);
        EXPECT_EQ(CKDWExport::ReadImage(given, row.offset, nullptr, length, 0, 0, 0, 0, 0, 0, 1), nullptr);
        EXPECT_TRUE(rt::HeapPoolRefusalPending()) << "memory was asked for a record that cannot be";
        rt::RefuseHeapPoolRequest(0);
        EXPECT_EQ(stream.Tell(), kKeptPosition);
    }
    // A length that reaches the stream's last byte exactly is whole: its data is read,
    // the five bytes after the record taken in as the picture's tail.
    Bytes bytes = Framed(good);
    const uint32_t toTheEnd = 33 + 60 + 5;
    for (int i = 0; i < 4; ++i) {
        bytes[kLeadIn + 4 + i] = static_cast<uint8_t>(toTheEnd >> (8 * i));
    }
    SvMemoryStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()));
    int32_t length = 0;
    uint8_t* data = CKDWExport::ReadRawImage(&stream, kLeadIn, length);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(length, 60 + 5);
    EXPECT_EQ(Bytes(data, data + length), Bytes(bytes.end() - length, bytes.end()));
    TqFree(data);
}

TEST_F(PictureRecords, AShortReadAtEachStepGivesNothingAndKeepsThePosition)
{
    const PillowPicture& png = Pillow("png");
    // A deflated metafile is read in three: the record's header, its data, then its own header.
    const struct {
        Bytes bytes;
        bool decode;
    } rows[] = {{Framed(PictureRecord(0xF01E, 0x6E0, png.file)), false},
                {Framed(PictureRecord(0xF01E, 0x6E0, png.file)), true},
                {Framed(DeflatedMetafileRecord(0x216, 3000, Deflate(Payload(9, 3000)))), false}};
    for (const auto& row : rows) {
        const Bytes& bytes = row.bytes;
        const bool decode = row.decode;
        SCOPED_TRACE(decode ? "ReadImage" : "ReadRawImage");
        auto run = [&](CutStream& stream) -> void* {
            int32_t size = -1;
            if (decode) {
                return CKDWExport::ReadImage(&stream, kLeadIn, nullptr, size, 0, 0, 0, 0, 0, 0, 1);
            }
            return CKDWExport::ReadRawImage(&stream, kLeadIn, size);
        };
        CutStream whole(bytes, 0);
        void* complete = run(whole);
        ASSERT_NE(complete, nullptr);
        TqFree(complete);
        ASSERT_GE(whole.reads, 2);
        for (int cut = 1; cut <= whole.reads; ++cut) {
            SCOPED_TRACE(cut);
            CutStream stream(bytes, cut);
            stream.Seek(kKeptPosition);
            EXPECT_EQ(run(stream), nullptr);
            EXPECT_EQ(stream.Tell(), kKeptPosition);
        }
    }
}

TEST_F(PictureRecords, ARefusedAllocationAtEachStepOfReadingLeaksNothing)
{
    const Bytes bytes = Framed(PictureRecord(0xF01E, 0x6E1, Pillow("png").file));
    SvMemoryStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()));
    for (bool decode : {false, true}) {
        SCOPED_TRACE(decode ? "ReadImage" : "ReadRawImage");
        void* result = nullptr;
        const int runs = SweepRefusals([&] { stream.Seek(kKeptPosition); },
                                       [&] {
                                           int32_t size = -1;
                                           result = decode ? static_cast<void*>(CKDWExport::ReadImage(
                                                                 &stream, kLeadIn, nullptr, size, 0, 0, 0, 0, 0, 0, 1))
                                                           : CKDWExport::ReadRawImage(&stream, kLeadIn, size);
                                       },
                                       [&](bool refused) {
                                           EXPECT_EQ(stream.Tell(), kKeptPosition);
                                           if (!refused) {
                                               EXPECT_NE(result, nullptr);
                                           } else if (!decode) {
                                               EXPECT_EQ(result, nullptr);
                                           }
                                       },
                                       [&] {
                                           TqFree(result);
                                           result = nullptr;
                                       });
        EXPECT_GE(runs, 2);
    }
}

TEST_F(PictureRecords, DecodedPicturesEqualPillowsPixels)
{
    struct Row {
        const char* picture;
        uint16_t type;
        uint16_t instance;
    };
    const Row rows[] = {
        {"png", 0xF01E, 0x6E0},  {"png", 0xF01E, 0x6E1}, {"jpeg", 0xF01D, 0x46A},
        {"jpeg", 0xF01D, 0x46B}, {"dib", 0xF01F, 0x7A8}, {"dib", 0xF01F, 0x7A9},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.picture << " instance " << std::hex << row.instance);
        const PillowPicture& picture = Pillow(row.picture);
        const Bytes bytes = Framed(PictureRecord(row.type, row.instance, picture.file));
        SvMemoryStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()));
        stream.Seek(kKeptPosition);
        int32_t size = -1;
        tagDrawTarget_Info target;
        _tBITMAPINFOHEADER* dib = CKDWExport::ReadImage(&stream, kLeadIn, &target, size, 0, 0, 0, 0, 0, 0, 1);
        ASSERT_NE(dib, nullptr);
        EXPECT_EQ(stream.Tell(), kKeptPosition);
        EXPECT_EQ(target.imageWidth, picture.width);
        EXPECT_EQ(target.imageHeight, picture.height);
        const int distance = Rgb565Distance(dib, picture.rgb, picture.width, picture.height);
        EXPECT_GE(distance, 0) << dib->biWidth << " x " << dib->biHeight << ", " << dib->biBitCount << " bits";
        EXPECT_LE(distance, 1);
        TqFree(dib);
        TqFree(target.bitmap);
    }
}

// A plain 400 × 300 RGB PNG from Pillow decodes from memory at its size, smaller and when
// asked larger (reported as failing elsewhere: it does not here).
TEST_F(PictureRecords, AMidSizedPngDecodesFromMemoryAtEverySize)
{
    const PillowPicture& mid = Pillow("mid.png");
    struct Row {
        int width, height, type;
        int wantWidth;
    };
    for (Row row : {Row{0, 0, 3, 400}, Row{400, 300, 3, 400}, Row{400, 300, 0, 400}, Row{200, 150, 3, 200},
                    Row{800, 600, 3, 400}}) {
        SCOPED_TRACE(::testing::Message() << row.width << " x " << row.height << " type " << row.type);
        g_FennikThreadAtom.errorCode = 1;
        uint32_t transparent = 0xFFFFFFFF;
        _tBITMAPINFOHEADER* alpha = nullptr;
        _tBITMAPINFOHEADER* dib =
            LoadImagePtr(mid.file.data(), static_cast<int>(mid.file.size()), row.width, row.height, row.type,
                         &transparent, nullptr, nullptr, 0, 0, &alpha, 0, nullptr);
        ASSERT_NE(dib, nullptr);
        EXPECT_EQ(dib->biWidth, row.wantWidth);
        if (row.wantWidth == 400) {
            EXPECT_GE(Rgb565Distance(dib, mid.rgb, mid.width, mid.height), 0);
            EXPECT_LE(Rgb565Distance(dib, mid.rgb, mid.width, mid.height), 1);
        }
        TqFree(dib);
        TqFree(alpha);
    }
}

TEST_F(PictureRecords, CropsCutThePictureAndAdjustmentsChangeIt)
{
    const PillowPicture& png = Pillow("png");
    const Bytes bytes = Framed(PictureRecord(0xF01E, 0x6E0, png.file));
    SvMemoryStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()));
    int32_t size = -1;
    tagDrawTarget_Info target;
    _tBITMAPINFOHEADER* dib = CKDWExport::ReadImage(&stream, kLeadIn, &target, size, 0.5, 0.25, 0, 0, 0, 0, 1);
    ASSERT_NE(dib, nullptr);
    EXPECT_EQ(target.bitmap, nullptr) << "a cropped picture is never drawn into the target";
    // Half the width off the left and a quarter of the height off the top, each cut at a
    // whole pixel; the far edges may lose one more to the rounding of the kept rectangle.
    const int left = png.width / 2;
    const int top = png.height / 4;
    EXPECT_GE(dib->biWidth, png.width - left - 1);
    EXPECT_LE(dib->biWidth, png.width - left);
    EXPECT_GE(dib->biHeight, png.height - top - 1);
    EXPECT_LE(dib->biHeight, png.height - top);
    Bytes part;
    for (int y = top; y < top + dib->biHeight; ++y) {
        const auto row = png.rgb.begin() + (static_cast<size_t>(y) * png.width + left) * 3;
        part.insert(part.end(), row, row + dib->biWidth * 3);
    }
    EXPECT_LE(Rgb565Distance(dib, part, dib->biWidth, dib->biHeight), 1);
    EXPECT_GE(Rgb565Distance(dib, part, dib->biWidth, dib->biHeight), 0);
    TqFree(dib);

    // Colour control 2 is greyscale.
    dib = CKDWExport::ReadImage(&stream, kLeadIn, nullptr, size, 0, 0, 0, 0, 0, 0, 2);
    ASSERT_NE(dib, nullptr);
    const auto* pixels = reinterpret_cast<const uint8_t*>(dib) + 40 + 4 * dib->biClrUsed;
    if (dib->biBitCount == 16) {
        for (int i = 0; i < dib->biWidth * dib->biHeight; i += 7) {
            const int word = pixels[2 * i] | (pixels[2 * i + 1] << 8);
            EXPECT_NEAR(word >> 11, (word >> 6) & 31, 1) << i;
            EXPECT_NEAR(word & 31, (word >> 6) & 31, 1) << i;
        }
    }
    TqFree(dib);
}

TEST_F(PictureRecords, MetafilesAreRefusedWhereTheTargetTakesNone)
{
    // Only WMF and EMF, and only for a target whose mode is 1; PICT and bitmaps are read.
    struct Row {
        uint16_t instance;
        uint8_t mode;
        bool refused;
    };
    const Row rows[] = {
        {0x216, 1, true},  {0x217, 1, true},  {0x3D4, 1, true},  {0x3D5, 1, true},  {0x216, 0, false},
        {0x3D4, 2, false}, {0x542, 1, false}, {0x543, 1, false}, {0x6E0, 1, false}, {0x7A8, 1, false},
    };
    const Bytes metafile = Payload(9, 80);
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << std::hex << row.instance << " mode " << int{row.mode});
        const Bytes bytes = Framed(PictureRecord(0xF01A, row.instance, metafile));
        CutStream stream(bytes, 0);
        tagDrawTarget_Info target;
        target.mode = row.mode;
        int32_t size = -1;
        _tBITMAPINFOHEADER* dib = CKDWExport::ReadImage(&stream, kLeadIn, &target, size, 0, 0, 0, 0, 0, 0, 1);
        EXPECT_EQ(dib, nullptr) << "the payload is no picture";
        TqFree(dib);
        if (row.refused) {
            EXPECT_EQ(stream.reads, 1) << "only the header is read";
        } else {
            EXPECT_GT(stream.reads, 1) << "the payload is read for the decoder";
        }
        int32_t length = 0;
        uint8_t* raw = CKDWExport::ReadRawImage(&stream, kLeadIn, length);
        ASSERT_NE(raw, nullptr);
        EXPECT_EQ(Bytes(raw, raw + length), metafile);
        TqFree(raw);
    }
}

namespace {

Bytes ImageFixture(const char* name) { return ReadFileBytes(std::string(IMAGES_FIXTURES_DIR) + "/" + name); }

// The metafile player, which the engine installs when it starts, for one test.
class MetafilePlayer {
public:
    MetafilePlayer() : saved_(gImageMetafileHooks) { InstallMetafileHooks(); }
    ~MetafilePlayer() { gImageMetafileHooks = saved_; }
    MetafilePlayer(const MetafilePlayer&) = delete;
    MetafilePlayer& operator=(const MetafilePlayer&) = delete;

private:
    ImageMetafileHooks saved_;
};

Bytes DibBlock(const _tBITMAPINFOHEADER* dib)
{
    const auto* p = reinterpret_cast<const uint8_t*>(dib);
    return Bytes(p, p + DibBytes(dib));
}

}  // namespace

TEST_F(PictureRecords, LibreOfficeMetafilesInRecordsDecodeAsTheirFilesDo)
{
    // LibreOffice's WMF and EMF of one drawing (the metafile tests judge the player against
    // its PNG): read from a record, each decodes to the bitmap its file decodes to.
    // Word files keep metafiles deflated: those payloads decode the same.
    MetafilePlayer player;
    struct Row {
        const char* file;
        uint16_t instance;
        bool deflated;
    };
    for (Row row : {Row{"shapes.wmf", 0x216, false}, Row{"shapes.wmf", 0x217, true}, Row{"shapes.emf", 0x3D4, true},
                    Row{"shapes.emf", 0x3D5, false}}) {
        SCOPED_TRACE(::testing::Message() << row.file << " " << std::hex << row.instance);
        const Bytes file = ImageFixture(row.file);
        ASSERT_FALSE(file.empty());
        Bytes payload = file;
        if (row.deflated) {
            uLongf length = compressBound(file.size());
            payload.resize(length);
            ASSERT_EQ(compress2(payload.data(), &length, file.data(), file.size(), 6), Z_OK);
            payload.resize(length);
        }
        const Bytes bytes = Framed(PictureRecord(0xF01A, row.instance, payload));
        SvMemoryStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()));
        stream.Seek(kKeptPosition);
        int32_t size = -1;
        _tBITMAPINFOHEADER* dib = CKDWExport::ReadImage(&stream, kLeadIn, nullptr, size, 0, 0, 0, 0, 0, 0, 1);
        ASSERT_NE(dib, nullptr);
        EXPECT_EQ(stream.Tell(), kKeptPosition);
        g_FennikThreadAtom.errorCode = 1;
        uint32_t key = 0xFFFFFFFF;
        _tBITMAPINFOHEADER* direct = LoadImagePtr(file.data(), static_cast<int>(file.size()), dib->biWidth,
                                                  dib->biHeight, 0, &key, nullptr, nullptr, 0, 0, nullptr, 0, nullptr);
        ASSERT_NE(direct, nullptr);
        EXPECT_EQ(DibBlock(dib), DibBlock(direct));
        TqFree(direct);

        // Cropped, it is decoded into a bitmap even where a target would take the metafile.
        tagDrawTarget_Info target;
        target.mode = 2;
        _tBITMAPINFOHEADER* cropped = CKDWExport::ReadImage(&stream, kLeadIn, &target, size, 0.5, 0, 0, 0, 0, 0, 1);
        ASSERT_NE(cropped, nullptr);
        EXPECT_EQ(target.bitmap, nullptr);
        EXPECT_LE(cropped->biWidth, dib->biWidth / 2 + 1);
        EXPECT_GE(cropped->biWidth, dib->biWidth / 2 - 1);
        EXPECT_EQ(cropped->biHeight, dib->biHeight);
        TqFree(cropped);
        TqFree(dib);
    }
}

// The plain size a deflated metafile's header states is the whole of what it may take: data
// that inflates to more or less is refused, a size past 64 MiB or past what deflate can make
// of the record's data is refused before the block is asked for, and no path leaks.
TEST_F(PictureRecords, DeflatedMetafilesInflateToExactlyTheirStatedSizeAndNoFurther)
{
    const Bytes plain = Payload(9, 3000);
    const Bytes packed = Deflate(plain);
    const Bytes zeros(4u << 20, 0);
    const Bytes bombed(16u << 20, 0);
    const Bytes bomb = Deflate(bombed);  // about 16 KiB
    Bytes cut = packed;
    cut.pop_back();
    const Bytes emf = Payload(3, 500);
    struct Row {
        const char* name;
        Bytes record;
        Bytes expected;  // empty: refused
        bool made;       // a placeable header made before it
        long requests;   // of the heap pool, at most
    };
    Bytes placeable = plain;
    placeable[0] = 0xD7, placeable[1] = 0xCD, placeable[2] = 0xC6, placeable[3] = 0x9A;
    const Row rows[] = {
        {"the stated size", DeflatedMetafileRecord(0x216, 3000, packed), plain, true, 2},
        {"two identifiers", DeflatedMetafileRecord(0x217, 3000, packed), plain, true, 2},
        {"an enhanced metafile", DeflatedMetafileRecord(0x3D4, 500, Deflate(emf)), emf, false, 2},
        {"a placeable header kept", DeflatedMetafileRecord(0x216, 3000, Deflate(placeable)), placeable, false, 2},
        {"4 MiB of zeros stated as such", DeflatedMetafileRecord(0x216, 4u << 20, Deflate(zeros)), zeros, true, 2},
        {"one byte less stated", DeflatedMetafileRecord(0x216, 2999, packed), {}, false, 2},
        {"one byte more stated", DeflatedMetafileRecord(0x216, 3001, packed), {}, false, 2},
        {"the data cut by a byte", DeflatedMetafileRecord(0x216, 3000, cut), {}, false, 2},
        {"an unknown compression", DeflatedMetafileRecord(0x216, 3000, packed, 1), {}, false, 1},
        {"16 MiB of zeros stated as 4 KiB", DeflatedMetafileRecord(0x216, 4096, bomb), {}, false, 2},
        {"a size past 64 MiB", DeflatedMetafileRecord(0x216, (64u << 20) + 1, bomb), {}, false, 1},
        {"the most: 4 GiB", DeflatedMetafileRecord(0x216, 0xFFFFFFFFu, packed), {}, false, 1},
        {"a size deflate cannot make of the data", DeflatedMetafileRecord(0x216, 60u << 20, packed), {}, false, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Bytes bytes = Framed(row.record);
        SvMemoryStream stream(const_cast<uint8_t*>(bytes.data()), static_cast<uint32_t>(bytes.size()));
        stream.Seek(kKeptPosition);
        const long blocks = rt::HeapPoolBlocksInUse();
        const long requests = rt::HeapPoolRequests();
        int32_t length = -7;
        uint8_t* data = CFennikImage::ReadRawImage(&stream, kLeadIn, &length);
        EXPECT_LE(rt::HeapPoolRequests() - requests, row.requests);
        EXPECT_EQ(stream.Tell(), kKeptPosition);
        if (row.expected.empty()) {
            EXPECT_EQ(data, nullptr);
            EXPECT_EQ(length, -7);
        } else {
            ASSERT_NE(data, nullptr);
            const bool header = row.made;
            ASSERT_EQ(length, static_cast<int32_t>(row.expected.size() + (header ? 22 : 0)));
            EXPECT_TRUE(Bytes(data + (header ? 22 : 0), data + length) == row.expected);
            if (header) {
                EXPECT_EQ(data[0], 0xD7);
                EXPECT_EQ(data[14] | data[15] << 8, 1440) << "units an inch";
            }
        }
        TqFree(data);
        EXPECT_EQ(rt::HeapPoolBlocksInUse(), blocks);
    }
    // Every allocation refused in turn: nothing held back, the position kept.
    const Bytes bytes = Framed(DeflatedMetafileRecord(0x216, 3000, packed));
    SvMemoryStream stream(const_cast<uint8_t*>(bytes.data()), static_cast<uint32_t>(bytes.size()));
    uint8_t* result = nullptr;
    EXPECT_GE(SweepRefusals([&] { stream.Seek(kKeptPosition); },
                            [&] {
                                int32_t size = -1;
                                result = CKDWExport::ReadRawImage(&stream, kLeadIn, size);
                            },
                            [&](bool refused) {
                                EXPECT_EQ(stream.Tell(), kKeptPosition);
                                EXPECT_EQ(result == nullptr, refused);
                            },
                            [&] {
                                TqFree(result);
                                result = nullptr;
                            }),
              3);
}

TEST_F(PictureRecords, PicturesWhoseHeadersLieAreRefusedWithinTheirRecords)
{
    // Headers that claim 65,535 or 2^31 pixels a side, or sizes that wrap in 32 bits; the
    // records hold only a few bytes of pixels. Nothing decodes, nothing is left, and the
    // sanitizer sees no access beyond the record.
    auto dibHeader = [](int32_t width, int32_t height, uint16_t bits) {
        Bytes out;
        Put32(out, 40);
        Put32(out, static_cast<uint32_t>(width));
        Put32(out, static_cast<uint32_t>(height));
        Put16(out, 1);
        Put16(out, bits);
        for (int i = 0; i < 6; ++i) {
            Put32(out, 0);
        }
        out.resize(out.size() + 64, 0x33);
        return out;
    };
    struct Row {
        const char* name;
        uint16_t type;
        uint16_t instance;
        Bytes payload;
    };
    const Row rows[] = {
        {"PNG of 65,535 squared", 0xF01E, 0x6E0, ImageFixture("forged_65535.png")},
        {"PNG 2^31 - 1 wide", 0xF01E, 0x6E1, ImageFixture("forged_2g.png")},
        {"JPEG of 65,535 squared", 0xF01D, 0x46A, ImageFixture("forged_65535.jpg")},
        {"DIB of 65,536 squared at 32 bits: 2^34 bytes, 0 in 32 bits", 0xF01F, 0x7A8, dibHeader(65536, 65536, 32)},
        {"DIB 65,536 by 65,537 at 32 bits", 0xF01F, 0x7A8, dibHeader(65536, 65537, 32)},
        {"DIB 2^31 - 1 wide", 0xF01F, 0x7A9, dibHeader(0x7FFFFFFF, 1, 24)},
        {"DIB 2^31 - 1 high", 0xF01F, 0x7A8, dibHeader(1, 0x7FFFFFFF, 8)},
        {"DIB of 2^31 - 1 rows top down", 0xF01F, 0x7A8, dibHeader(4, -0x7FFFFFFF, 16)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_GT(row.payload.size(), 40u);
        const Bytes bytes = Framed(PictureRecord(row.type, row.instance, row.payload));
        SvMemoryStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()));
        stream.Seek(kKeptPosition);
        const long before = rt::HeapPoolBlocksInUse();
        int32_t size = -1;
        _tBITMAPINFOHEADER* dib = CKDWExport::ReadImage(&stream, kLeadIn, nullptr, size, 0, 0, 0, 0, 0, 0, 1);
        EXPECT_EQ(dib, nullptr);
        TqFree(dib);
        EXPECT_EQ(stream.Tell(), kKeptPosition);
        EXPECT_EQ(rt::HeapPoolBlocksInUse(), before);

        // The same through a deferred loader that keeps its copy.
        doc->SetWordStreams(&stream, nullptr);
        {
            CKDWExport exporter;
            CImageLoader_doc* loader = exporter.GetImageLoader(1, kLeadIn, -1, 0, 0, 0, 0, 0, 0, 1);
            ASSERT_NE(loader, nullptr);
            int32_t result = 0;
            dib = loader->LoadDisplayImage(nullptr, size, result, 1);
            EXPECT_EQ(dib, nullptr);
            EXPECT_EQ(loader->m_pSavedImage, nullptr);
            TqFree(dib);
        }
        doc->SetWordStreams(nullptr, nullptr);
        EXPECT_EQ(rt::HeapPoolBlocksInUse(), before);
    }
}

namespace {

// A document whose Word streams hold one picture each: a PNG in "WordDocument", a JPEG in
// "Data", both at the offset after the lead-in.
class DeferredPictures : public PictureRecords {
protected:
    void SetUp() override
    {
        PictureRecords::SetUp();
        wordBytes = Framed(PictureRecord(0xF01E, 0x6E1, Pillow("png").file));
        dataBytes = Framed(PictureRecord(0xF01D, 0x46A, Pillow("jpeg").file));
        word = std::make_unique<CutStream>(wordBytes, 0);
        data = std::make_unique<CutStream>(dataBytes, 0);
        doc->SetWordStreams(word.get(), data.get());
    }
    void TearDown() override
    {
        doc->SetWordStreams(nullptr, nullptr);
        PictureRecords::TearDown();
    }

    int ChainLength(const CKDWExport& exporter) const
    {
        int n = 0;
        for (TqImageLoadingBase* each = exporter.ImageLoaders(); each != nullptr; each = each->next) {
            ++n;
        }
        return n;
    }

    Bytes wordBytes;
    Bytes dataBytes;
    std::unique_ptr<CutStream> word;
    std::unique_ptr<CutStream> data;
};

}  // namespace

TEST_F(DeferredPictures, NothingIsReadUntilThePainterAsksThenTheRightStreamIsDecoded)
{
    CKDWExport exporter;
    CImageLoader_doc* fromWord = exporter.GetImageLoader(1, kLeadIn, -1, 0, 0, 0, 0, 0, 0, 1);
    CImageLoader_doc* fromData = exporter.GetImageLoader(2, kLeadIn, -1, 0, 0, 0, 0, 0, 0, 1);
    ASSERT_NE(fromWord, nullptr);
    ASSERT_NE(fromData, nullptr);
    EXPECT_EQ(word->reads + data->reads, 0) << "making a loader reads nothing";
    for (auto [loader, picture] : {std::pair{fromWord, "png"}, std::pair{fromData, "jpeg"}}) {
        SCOPED_TRACE(picture);
        int32_t size = 0;
        int32_t result = 0;
        _tBITMAPINFOHEADER* dib = loader->LoadDisplayImage(nullptr, size, result, 0);
        ASSERT_NE(dib, nullptr);
        EXPECT_EQ(result, 1);
        EXPECT_EQ(size, -1);
        const PillowPicture& pillow = Pillow(picture);
        EXPECT_LE(Rgb565Distance(dib, pillow.rgb, pillow.width, pillow.height), 1);
        EXPECT_GE(Rgb565Distance(dib, pillow.rgb, pillow.width, pillow.height), 0);
        TqFree(dib);
    }
    EXPECT_GT(word->reads, 0);
    EXPECT_GT(data->reads, 0);
    int32_t length = 0;
    auto* raw = static_cast<uint8_t*>(fromData->LoadRawImage(length, 0));
    ASSERT_NE(raw, nullptr);
    EXPECT_EQ(Bytes(raw, raw + length), Pillow("jpeg").file);
    TqFree(raw);

    doc->SetWordStreams(nullptr, nullptr);
    int32_t size = 0;
    int32_t result = 0;
    EXPECT_EQ(fromWord->LoadDisplayImage(nullptr, size, result, 0), nullptr) << "the stream is not open";
    EXPECT_EQ(fromWord->LoadRawImage(length, 0), nullptr);
}

TEST_F(DeferredPictures, EqualPropertiesShareALoaderAndOtherCropsGetTheirOwn)
{
    CKDWExport exporter;
    EXPECT_EQ(exporter.GetImageLoader(0, kLeadIn, -1, 0, 0, 0, 0, 0, 0, 1), nullptr) << "stream 0";
    CImageLoader_doc* plain = exporter.GetImageLoader(1, kLeadIn, -1, 0, 0, 0, 0, 0, 0, 1);
    CImageLoader_doc* cropped = exporter.GetImageLoader(1, kLeadIn, -1, 0.25, 0, 0, 0, 0, 0, 1);
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(cropped, nullptr);
    EXPECT_NE(plain, cropped);
    EXPECT_EQ(exporter.GetImageLoader(1, kLeadIn, -1, 0, 0, 0, 0, 0, 0, 1), plain);
    // The second crop is found again although another loader of the picture comes first.
    EXPECT_EQ(exporter.GetImageLoader(1, kLeadIn, -1, 0.25, 0, 0, 0, 0, 0, 1), cropped);
    EXPECT_EQ(ChainLength(exporter), 2);
    struct Row {
        const char* name;
        uint8_t stream;
        int32_t offset;
        double left, top, right, bottom;
        int32_t brightness, contrast;
        int16_t colour;
    };
    const Row others[] = {
        {"another offset", 1, kLeadIn + 1, 0, 0, 0, 0, 0, 0, 1},
        {"the same offset in the other stream", 2, kLeadIn, 0, 0, 0, 0, 0, 0, 1},
        {"top crop", 1, kLeadIn, 0, 0.1, 0, 0, 0, 0, 1},
        {"right crop", 1, kLeadIn, 0, 0, 0.1, 0, 0, 0, 1},
        {"bottom crop", 1, kLeadIn, 0, 0, 0, 0.1, 0, 0, 1},
        {"brightness", 1, kLeadIn, 0, 0, 0, 0, 20, 0, 1},
        {"contrast", 1, kLeadIn, 0, 0, 0, 0, 0, 20, 1},
        {"colour control", 1, kLeadIn, 0, 0, 0, 0, 0, 0, 2},
    };
    for (const Row& row : others) {
        SCOPED_TRACE(row.name);
        CImageLoader_doc* loader = exporter.GetImageLoader(row.stream, row.offset, -1, row.left, row.top, row.right,
                                                           row.bottom, row.brightness, row.contrast, row.colour);
        ASSERT_NE(loader, nullptr);
        EXPECT_NE(loader, plain);
        EXPECT_NE(loader, cropped);
        double l = -1, t = -1, r = -1, b = -1;
        loader->getCropInfo(l, t, r, b);
        EXPECT_EQ(l, row.left);
        EXPECT_EQ(t, row.top);
        EXPECT_EQ(r, row.right);
        EXPECT_EQ(b, row.bottom);
        EXPECT_EQ(loader->getBrightness(), row.brightness);
        EXPECT_EQ(loader->getContrast(), row.contrast);
        EXPECT_EQ(loader->getColorControl(), row.colour);
        EXPECT_EQ(loader->DisplayImage(), 0);
        EXPECT_EQ(exporter.GetImageLoader(row.stream, row.offset, -1, row.left, row.top, row.right, row.bottom,
                                          row.brightness, row.contrast, row.colour),
                  loader);
    }
    EXPECT_EQ(ChainLength(exporter), 2 + static_cast<int>(std::size(others)));

    CImageLoader_rtf* first = exporter.GetRTFImageLoader("/nowhere/a.png", -1, 0, 0, 0, 0, 0, 0, 1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(exporter.GetRTFImageLoader("/nowhere/a.png", -1, 0, 0, 0, 0, 0, 0, 1), first);
    EXPECT_NE(exporter.GetRTFImageLoader("/nowhere/b.png", -1, 0, 0, 0, 0, 0, 0, 1), first);
    EXPECT_NE(exporter.GetRTFImageLoader("/nowhere/a.png", -1, 0, 0.5, 0, 0, 0, 0, 1), first);
}

TEST_F(DeferredPictures, AKeptCopyIsLentThenHandedOverAndDeleted)
{
    CKDWExport exporter;
    CImageLoader_doc* loader = exporter.GetImageLoader(1, kLeadIn, -1, 0, 0, 0, 0, 0, 0, 1);
    ASSERT_NE(loader, nullptr);
    int32_t size = 0;
    int32_t result = 0;
    _tBITMAPINFOHEADER* first = loader->LoadDisplayImage(nullptr, size, result, 1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(result, 1) << "a fresh decode is the caller's";
    ASSERT_NE(loader->m_pSavedImage, nullptr);
    EXPECT_EQ(static_cast<uint32_t>(loader->m_nSavedLength), DibBytes(first));
    EXPECT_EQ(std::memcmp(loader->m_pSavedImage, first, DibBytes(first)), 0);
    const int reads = word->reads;

    _tBITMAPINFOHEADER* lent = loader->LoadDisplayImage(nullptr, size, result, 1);
    EXPECT_EQ(lent, loader->m_pSavedImage);
    EXPECT_EQ(result, 0) << "the kept copy is only lent";
    EXPECT_EQ(word->reads, reads) << "the kept copy serves without reading";

    ASSERT_EQ(loader->m_nSize, -1);
    _tBITMAPINFOHEADER* handed = loader->LoadDisplayImage(nullptr, size, result, 0);
    EXPECT_EQ(handed, lent);
    EXPECT_EQ(word->reads, reads) << "handed over, not read again";
    EXPECT_EQ(result, 1);
    EXPECT_EQ(loader->m_pSavedImage, nullptr) << "handed over and forgotten";
    TqFree(handed);
    TqFree(first);

    _tBITMAPINFOHEADER* again = loader->LoadDisplayImage(nullptr, size, result, 1);
    ASSERT_NE(again, nullptr);
    EXPECT_GT(word->reads, reads);
    TqFree(again);
    // A kept copy is handed over only while the size value is -1: made for another size
    // value, it is dropped and the picture read afresh.
    ASSERT_NE(loader->m_pSavedImage, nullptr);
    const int readsBefore = word->reads;
    loader->m_nSize = 7;
    _tBITMAPINFOHEADER* fresh = loader->LoadDisplayImage(nullptr, size, result, 0);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(loader->m_pSavedImage, nullptr);
    EXPECT_GT(word->reads, readsBefore);
    TqFree(fresh);
    loader->m_nSize = 0x1234;
    loader->DeleteSavedImage();
    EXPECT_EQ(loader->m_pSavedImage, nullptr);
    EXPECT_EQ(loader->m_nSize, -1);
}

namespace {

// A loader whose decode gives a bitmap with a forged header at 32 bits, by default
// 65,536 × 65,537, whose size wraps to 262,184 bytes in 32 bits while the block holds only
// the header.
class ForgedLoader : public CDeferredPictureLoader {
public:
    ForgedLoader(int32_t width = 65536, int32_t height = 65537) : width_(width), height_(height) {}
    void* LoadRawImage(int32_t&, int) override { return nullptr; }

protected:
    bool SourceOpen() const override { return true; }
    _tBITMAPINFOHEADER* ReadPicture(tagDrawTarget_Info*, int32_t&) override
    {
        auto* dib = static_cast<_tBITMAPINFOHEADER*>(TqMalloc(64));
        *dib = {};
        dib->biSize = 40;
        dib->biWidth = width_;
        dib->biHeight = height_;
        dib->biPlanes = 1;
        dib->biBitCount = 32;
        return dib;
    }

private:
    int32_t width_;
    int32_t height_;
};

}  // namespace

TEST_F(DeferredPictures, AForgedSizeIsMeasuredInSixtyFourBitsAndNotKept)
{
    ForgedLoader loader;
    int32_t size = 0;
    int32_t result = 0;
    const long before = rt::HeapPoolBlocksInUse();
    EXPECT_EQ(loader.LoadDisplayImage(nullptr, size, result, 1), nullptr);
    EXPECT_EQ(loader.m_pSavedImage, nullptr);
    EXPECT_EQ(rt::HeapPoolBlocksInUse(), before) << "the refused bitmap was freed";
    EXPECT_EQ(PictureDIBSize(nullptr), -1);

    // A size that fits in 32 bits but not in what the pool has left is not kept either.
    ForgedLoader beyondThePool(static_cast<int32_t>(GetAvailableMemorySize() / 4), 1);
    EXPECT_EQ(beyondThePool.LoadDisplayImage(nullptr, size, result, 1), nullptr);
    EXPECT_EQ(beyondThePool.m_pSavedImage, nullptr);
    EXPECT_EQ(rt::HeapPoolBlocksInUse(), before);
}

TEST_F(DeferredPictures, ARefusedAllocationAtEachStepOfLoadingLeaksNothing)
{
    for (int keep : {0, 1}) {
        SCOPED_TRACE(keep);
        CKDWExport exporter;
        CImageLoader_doc* loader = exporter.GetImageLoader(1, kLeadIn, -1, 0, 0, 0, 0, 0, 0, 1);
        ASSERT_NE(loader, nullptr);
        _tBITMAPINFOHEADER* dib = nullptr;
        int32_t result = 0;
        const int runs = SweepRefusals([&] { word->Seek(kKeptPosition); },
                                       [&] {
                                           int32_t size = 0;
                                           dib = loader->LoadDisplayImage(nullptr, size, result, keep);
                                       },
                                       [&](bool refused) {
                                           EXPECT_EQ(word->Tell(), kKeptPosition);
                                           if (!refused) {
                                               EXPECT_NE(dib, nullptr);
                                           }
                                       },
                                       [&] {
                                           if (result == 1) {
                                               TqFree(dib);
                                           }
                                           dib = nullptr;
                                           loader->DeleteSavedImage();
                                       });
        EXPECT_GT(runs, 2);
    }
}

namespace {

// A stream that notes, at each read, whether the fiber reading it may yield (-1: no fiber).
class YieldWatchingStream : public SvMemoryStream {
public:
    explicit YieldWatchingStream(const Bytes& bytes) : SvMemoryStream(bytes.data(), static_cast<uint32_t>(bytes.size()))
    {}
    uint32_t Read(void* buffer, uint32_t count) override
    {
        FennikThreadImpl* current = FennikCurrentThread();
        yieldsSeen.push_back(current != nullptr ? current->yieldEnabled : -1);
        return SvMemoryStream::Read(buffer, count);
    }
    std::vector<int> yieldsSeen;
};

}  // namespace

// The raw bytes come from a stream another fiber could move: read on an engine fiber, no
// read may yield, and yielding is back once the bytes are had.
TEST_F(DeferredPictures, RawBytesAreReadWithYieldsOffAndYieldsBackAfter)
{
    YieldWatchingStream watched(wordBytes);
    doc->SetWordStreams(&watched, data.get());
    CKDWExport exporter;
    CImageLoader_doc* loader = exporter.GetImageLoader(1, kLeadIn, -1, 0, 0, 0, 0, 0, 0, 1);
    ASSERT_NE(loader, nullptr);
    void* raw = nullptr;
    int32_t size = 0;
    int before = -1;
    int after = -1;
    {
        wordproc_testing::EngineFiber fiber([&] {
            before = FennikCurrentThread()->yieldEnabled;
            raw = loader->LoadRawImage(size, 0);
            after = FennikCurrentThread()->yieldEnabled;
        });
        ASSERT_TRUE(fiber.started());
    }
    doc->SetWordStreams(word.get(), data.get());
    ASSERT_NE(raw, nullptr);
    EXPECT_EQ(size, static_cast<int32_t>(Pillow("png").file.size()));
    TqFree(raw);
    EXPECT_EQ(before, 1);
    ASSERT_FALSE(watched.yieldsSeen.empty());
    for (int seen : watched.yieldsSeen) {
        EXPECT_EQ(seen, 0) << "a read that could yield";
    }
    EXPECT_EQ(after, 1);
}

TEST_F(DeferredPictures, RtfPicturesAreBoundedAndTheirFilesGoWithTheExporter)
{
    const std::string folder = PillowFolder();
    std::vector<std::string> files;
    for (int i = 0; i < 3; ++i) {
        files.push_back(folder + "/rtf-picture-" + std::to_string(i) + ".png");
        std::FILE* f = std::fopen(files.back().c_str(), "wb");
        ASSERT_NE(f, nullptr);
        const Bytes& png = Pillow("big.png").file;
        std::fwrite(png.data(), 1, png.size(), f);
        std::fclose(f);
    }
    const long before = rt::HeapPoolBlocksInUse();
    auto* exporter = new CKDWExport();
    for (const std::string& path : files) {
        ASSERT_NE(exporter->GetRTFImageLoader(path.c_str(), -1, 0, 0, 0, 0, 0, 0, 1), nullptr);
        ASSERT_NE(exporter->GetImageLoader(1, kLeadIn, -1, 0.1 * files.size(), 0, 0, 0, 0, 0, 1), nullptr);
    }
    CImageLoader_rtf* loader = exporter->GetRTFImageLoader(files[0].c_str(), -1, 0, 0, 0, 0, 0, 0, 1);
    int32_t size = 0;
    int32_t result = 0;
    _tBITMAPINFOHEADER* dib = loader->LoadDisplayImage(nullptr, size, result, 1);
    ASSERT_NE(dib, nullptr);
    // Reduced towards the 320 × 320 bound as far as the decode-time reduction may go (not
    // below 80 % of it), each side on its own.
    for (int32_t side : {dib->biWidth, dib->biHeight}) {
        EXPECT_LE(side, 400);
        EXPECT_GE(side, 320 * 8 / 10);
    }
    int32_t length = 0;
    auto* raw = static_cast<_tBITMAPINFOHEADER*>(loader->LoadRawImage(length, 0));
    ASSERT_NE(raw, nullptr);
    EXPECT_EQ(raw->biWidth, dib->biWidth) << "the RTF loader's raw picture is the decoded one";
    TqFree(raw);
    TqFree(dib);
    EXPECT_EQ(CKDWExport::ReadRTFImage(BString(), nullptr, length), nullptr);
    for (const std::string& path : files) {
        EXPECT_TRUE(FileExists(path));
    }
    delete exporter;
    for (const std::string& path : files) {
        EXPECT_FALSE(FileExists(path)) << path;
    }
    EXPECT_EQ(rt::HeapPoolBlocksInUse(), before) << "every loader and its copy went with the exporter";
}

TEST_F(DeferredPictures, ARefusedAllocationWhileMakingALoaderLeavesTheChainAsItWas)
{
    // Each loader kind, made after one loader already stands in the chain: a refusal at any
    // request gives null and leaves the chain and the RTF picture file as they were.
    const std::string path = PillowFolder() + "/rtf-refused.png";
    std::fclose(std::fopen(path.c_str(), "wb"));
    for (int kind = 0; kind < 3; ++kind) {
        SCOPED_TRACE(kind);
        CKDWExport exporter;
        CFennikImage image;
        ASSERT_NE(exporter.GetImageLoader(1, kLeadIn, -1, 0, 0, 0, 0, 0, 0, 1), nullptr);
        ASSERT_NE(image.GetImageLoader(1, kLeadIn, -1, 0, 0, 0, 0, 0, 1, 0), nullptr);
        void* made = nullptr;
        int before = 0;
        auto chain = [&] {
            int n = 0;
            for (TqImageLoadingBase* each = kind == 2 ? image.m_pLoaders : exporter.ImageLoaders(); each != nullptr;
                 each = each->next) {
                ++n;
            }
            return n;
        };
        const int runs =
            SweepRefusals([&] { before = chain(); },
                          [&] {
                              switch (kind) {
                                  case 0: made = exporter.GetImageLoader(2, kLeadIn, -1, 0.5, 0, 0, 0, 0, 0, 1); break;
                                  case 1:
                                      made = exporter.GetRTFImageLoader(path.c_str(), -1, 0, 0, 0, 0, 0, 0, 1);
                                      break;
                                  default: made = image.GetImageLoader(2, kLeadIn, -1, 0.5, 0, 0, 0, 0, 1, 0); break;
                              }
                          },
                          [&](bool refused) {
                              if (refused) {
                                  EXPECT_EQ(made, nullptr);
                                  EXPECT_EQ(chain(), before);
                                  EXPECT_TRUE(FileExists(path)) << "a loader that was not made owns no file";
                              } else {
                                  EXPECT_NE(made, nullptr);
                                  EXPECT_EQ(chain(), before + 1);
                              }
                          },
                          [&] {
                              // Only the loader just made goes; the first one stays for the next run.
                              TqImageLoadingBase* first = kind == 2 ? image.m_pLoaders : exporter.ImageLoaders();
                              if (first != nullptr && first->next != nullptr) {
                                  TqImageLoadingBase* extra = first->next;
                                  first->next = nullptr;
                                  if (kind == 1) {
                                      static_cast<CImageLoader_rtf*>(extra)->m_strPath = BString();
                                  }
                                  delete extra;
                              }
                              made = nullptr;
                          });
        EXPECT_GE(runs, 2) << "no request was refused";
    }
    std::remove(path.c_str());
}

// A Windows metafile stored deflated without its placeable header, with its bounds and size
// in the record instead (as Word and our writer store them), decodes as its file does: the
// deferred loaders' decode takes the record's reader's metafile, the header made again.
TEST_F(PictureRecords, ABareDeflatedWindowsMetafileDecodesAsItsFileDoes)
{
    MetafilePlayer player;
    const Bytes file = ImageFixture("shapes.wmf");
    ASSERT_GT(file.size(), 22u);
    auto word = [&](int at) { return static_cast<int16_t>(file[at] | file[at + 1] << 8); };
    const int32_t bounds[4] = {word(6), word(8), word(10), word(12)};
    const int64_t inch = word(14);
    const int32_t emu[2] = {static_cast<int32_t>((bounds[2] - bounds[0]) * kEmuPerInch / inch),
                            static_cast<int32_t>((bounds[3] - bounds[1]) * kEmuPerInch / inch)};
    const Bytes bare(file.begin() + 22, file.end());
    const Bytes bytes =
        Framed(DeflatedMetafileRecord(0x216, static_cast<uint32_t>(bare.size()), Deflate(bare), 0, bounds, emu));
    SvMemoryStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()));
    stream.Seek(kKeptPosition);
    int32_t size = -1;
    _tBITMAPINFOHEADER* dib = CKDWExport::ReadImage(&stream, kLeadIn, nullptr, size, 0, 0, 0, 0, 0, 0, 1);
    ASSERT_NE(dib, nullptr);
    EXPECT_EQ(stream.Tell(), kKeptPosition);
    g_FennikThreadAtom.errorCode = 1;
    uint32_t key = 0xFFFFFFFF;
    _tBITMAPINFOHEADER* direct = LoadImagePtr(file.data(), static_cast<int>(file.size()), dib->biWidth, dib->biHeight,
                                              0, &key, nullptr, nullptr, 0, 0, nullptr, 0, nullptr);
    ASSERT_NE(direct, nullptr);
    EXPECT_EQ(DibBlock(dib), DibBlock(direct));
    TqFree(direct);
    TqFree(dib);
    // The file at its own size: the record's decode must not have guessed another.
    dib = CKDWExport::ReadImage(&stream, kLeadIn, nullptr, size, 0, 0, 0, 0, 0, 0, 1);
    direct = LoadImagePtr(file.data(), static_cast<int>(file.size()), 0, 0, 0, &key, nullptr, nullptr, 0, 0, nullptr, 0,
                          nullptr);
    ASSERT_NE(dib, nullptr);
    ASSERT_NE(direct, nullptr);
    EXPECT_EQ(dib->biWidth, direct->biWidth);
    EXPECT_EQ(dib->biHeight, direct->biHeight);
    TqFree(direct);
    TqFree(dib);
    int32_t length = 0;
    uint8_t* raw = CKDWExport::ReadRawImage(&stream, kLeadIn, length);
    ASSERT_NE(raw, nullptr);
    EXPECT_TRUE(Bytes(raw, raw + length) == file) << "the placeable header made again";
    TqFree(raw);
}
