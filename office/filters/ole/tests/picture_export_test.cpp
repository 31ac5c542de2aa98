// The drawing export's pictures: the picture store entry and picture record of each kind
// of picture (read back by the import's reader), and
// the copy of an original file that replaces its target only when every step succeeded.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <gtest/gtest.h>
#include <openssl/md4.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include "ebase/sv_stream.h"
#include "ebase/tq_alloc.h"
#include "fonts/bbuffer.h"
#include "fonts/bdatastream.h"
#include "fcommon/md4.h"
#include "ole/ms_draw_manager.h"
#include "ole/ms_draw_save.h"
#include "ole_fixture.h"
#include "porting/host_seams.h"
#include "rt/mem_pool.h"
#include "wordproc/doc_images.h"
#include "wordproc/drawing/picture_record.h"
#include "wordproc/fennik_image.h"

namespace ole_testing {
namespace {

class PictureExport : public OleTest {};

std::string Hex(const uint8_t* bytes, size_t n)
{
    std::string out;
    char two[3];
    for (size_t i = 0; i < n; ++i) {
        std::snprintf(two, sizeof(two), "%02x", bytes[i]);
        out += two;
    }
    return out;
}

// A picture of the document's table with `size` bytes of the type.
std::unique_ptr<CImageAttr> Picture(int type, const Bytes& bytes)
{
    auto picture = std::make_unique<CImageAttr>();
    auto* image = new CFennikImage();
    BArray<uint8_t> copy;
    copy.store(bytes.data(), static_cast<uint32_t>(bytes.size()));
    image->SetImage(copy);
    picture->SetImage(1, image, static_cast<int16_t>(type));
    picture->m_nUseCount = 2;
    return picture;
}

Bytes Random(size_t size, uint32_t seed)
{
    std::mt19937 random(seed);
    Bytes out(size);
    for (uint8_t& b : out) {
        b = static_cast<uint8_t>(random());
    }
    return out;
}

Bytes Written(BDataStream& stream)
{
    BBuffer* buffer = stream.memory();
    const char* data = buffer->buffer().data();
    return Bytes(data, data + buffer->buffer().size());
}

TEST_F(PictureExport, PicturesBecomeStoreEntriesAndRecords)
{
    const struct {
        int type;
        uint8_t blip;
        uint16_t record;
        uint16_t instance;
        uint32_t header;  // between the record header and the data
    } rows[] = {
        {3, kBlipPNG, 0xF01E, 0x6E0, 17},
        {1, kBlipJPEG, 0xF01D, 0x46A, 17},
        {4, kBlipDIB, 0xF01F, 0x7A8, 17},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.type);
        const Bytes data = Random(1000, r.type);
        std::unique_ptr<CImageAttr> picture = Picture(r.type, data);
        std::unique_ptr<uint8_t, decltype(&TqFree)> entry(createFBSEAtom(picture.get(), 4321), &TqFree);
        ASSERT_NE(entry, nullptr);
        CMSFBSE fbse;
        fbse.setData(entry.get(), 0);
        uint8_t md4[MD4_DIGEST_LENGTH];
        MD4(data.data(), data.size(), md4);
        EXPECT_EQ(fbse.btWin32(), r.blip);
        EXPECT_EQ(fbse.btMacOS(), r.blip);
        EXPECT_EQ(Hex(fbse.rgbUid(), 16), Hex(md4, 16));
        EXPECT_EQ(fbse.tag(), 0xFF);
        EXPECT_EQ(fbse.size(), 1000 + 8 + r.header);  // 1025 for a 1,000-byte PNG
        EXPECT_EQ(fbse.cRef(), 2u);
        EXPECT_EQ(fbse.foDelay(), 4321u);
        EXPECT_EQ(entry.get()[34], 0x94);
        EXPECT_EQ(entry.get()[35], 0x01);

        BDataStream out;
        ASSERT_EQ(createImageData(&out, picture.get()), 1000 + 8 + r.header);
        const Bytes record = Written(out);
        CMSRecordHeader header;
        header.readHeader(record.data());
        EXPECT_EQ(header.type(), r.record);
        EXPECT_EQ(header.instance(), r.instance);
        EXPECT_EQ(header.version(), 0);
        EXPECT_EQ(header.length(), 1000 + r.header);  // 1017 for a 1,000-byte PNG
        EXPECT_EQ(Hex(record.data() + 8, 16), Hex(md4, 16));
        // The import's one reader finds the same bytes in the record.
        SvMemoryStream stream(record.data(), static_cast<uint32_t>(record.size()));
        int32_t length = 0;
        std::unique_ptr<uint8_t, decltype(&TqFree)> read(ReadPictureRecordRaw(&stream, 0, &length), &TqFree);
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(Bytes(read.get(), read.get() + length), data);
    }
    // A picture without bytes gives neither.
    auto empty = std::make_unique<CImageAttr>();
    EXPECT_EQ(createFBSEAtom(empty.get(), 0), nullptr);
    BDataStream out;
    EXPECT_EQ(createImageData(&out, empty.get()), 0u);
}

// A Windows metafile of a rectangle over its window, with the placeable header of the box
// and units an inch when `inch` is not 0.
Bytes Wmf(int16_t right, int16_t bottom, uint16_t inch)
{
    Bytes out;
    if (inch != 0) {
        const uint16_t words[10] = {
            0xCDD7, 0x9AC6, 0, 0, 0, static_cast<uint16_t>(right), static_cast<uint16_t>(bottom), inch, 0, 0};
        uint16_t checksum = 0;
        for (uint16_t w : words) {
            Put16(out, w);
            checksum ^= w;
        }
        Put16(out, checksum);
    }
    const uint32_t records[][5] = {{5, 0x020C, static_cast<uint32_t>(bottom), static_cast<uint32_t>(right), 0},
                                   {7, 0x041B, static_cast<uint32_t>(bottom), static_cast<uint32_t>(right), 0},
                                   {3, 0, 0, 0, 0}};
    Put16(out, 1), Put16(out, 9), Put16(out, 0x300);
    Put32(out, 9 + 5 + 7 + 3);
    Put16(out, 0), Put32(out, 7), Put16(out, 0);
    for (const auto& r : records) {
        Put32(out, r[0]);
        Put16(out, r[1]);
        for (uint32_t i = 0; i + 3 < r[0]; ++i) {
            Put16(out, i < 2 ? r[2 + i] : 0);
        }
    }
    return out;
}

// An enhanced metafile of its header and its end: bounds (in pixels) and frame (in 0.01 mm).
Bytes Emf(const int32_t bounds[4], const int32_t frame[4])
{
    Bytes out;
    Put32(out, 1), Put32(out, 88);
    for (int i = 0; i < 4; ++i) {
        Put32(out, static_cast<uint32_t>(bounds[i]));
    }
    for (int i = 0; i < 4; ++i) {
        Put32(out, static_cast<uint32_t>(frame[i]));
    }
    Put32(out, 0x464D4520), Put32(out, 0x10000), Put32(out, 88 + 20), Put32(out, 2);
    while (out.size() < 88) {
        out.push_back(0);
    }
    Put32(out, 14), Put32(out, 20), Put32(out, 0), Put32(out, 16), Put32(out, 20);
    return out;
}

Bytes Deflated(const Bytes& plain)
{
    uLongf size = compressBound(static_cast<uLong>(plain.size()));
    Bytes out(size);
    EXPECT_EQ(compress(out.data(), &size, plain.data(), static_cast<uLong>(plain.size())), Z_OK);
    out.resize(size);
    return out;
}

Bytes Inflated(const uint8_t* data, uint32_t length, uint32_t plainSize)
{
    Bytes out(plainSize);
    uLongf size = plainSize;
    EXPECT_EQ(uncompress(out.data(), &size, data, length), Z_OK);
    out.resize(size);
    return out;
}

// The record's picture as ReadImage gives it, with a store entry of the kind.
Bytes ReadBack(const Bytes& record, uint8_t blip)
{
    CMSFBSE entry;
    entry.m_data[0] = blip;
    SvMemoryStream stream(const_cast<uint8_t*>(record.data()), static_cast<uint32_t>(record.size()));
    unsigned long length = 0;
    std::unique_ptr<uint8_t, decltype(&TqFree)> read(ReadImage(&stream, &entry, 0, 0, &length, 0, nullptr), &TqFree);
    return read != nullptr ? Bytes(read.get(), read.get() + length) : Bytes{};
}

// Metafiles stored as readers of the format take them: deflated, a Windows metafile
// without its placeable header, with the plain size, the bounds, the size in EMU and the
// deflated size; our reader gives back the picture it was given, the placeable header
// made again from the bounds and the size. A metafile given deflated is stored as its
// plain form would be.
TEST_F(PictureExport, MetafilesAreStoredDeflatedWithTheirSizes)
{
    const int32_t emfBounds[4] = {10, 20, 410, 320}, emfFrame[4] = {0, 0, 10583, 7937};
    const Bytes placeable = Wmf(2000, 1000, 1440), placeable600 = Wmf(1200, 600, 600), bare = Wmf(800, 400, 0);
    const Bytes emf = Emf(emfBounds, emfFrame);
    const Bytes plain(placeable.begin() + 22, placeable.end()), plain600(placeable600.begin() + 22, placeable600.end());
    const struct {
        const char* name;
        int type;  // 10 a Windows metafile, 11 an enhanced one
        Bytes given, plain, back;
        int32_t bounds[4];
        int32_t emu[2];
    } rows[] = {
        {"placeable", 10, placeable, plain, placeable, {0, 0, 2000, 1000}, {1270000, 635000}},
        {"600 an inch", 10, placeable600, plain600, placeable600, {0, 0, 1200, 600}, {1828800, 914400}},
        {"bare", 10, bare, bare, bare, {0, 0, 0, 0}, {0, 0}},
        {"deflated", 10, Deflated(placeable), plain, placeable, {0, 0, 2000, 1000}, {1270000, 635000}},
        {"enhanced", 11, emf, emf, emf, {10, 20, 410, 320}, {10583 * 360, 7937 * 360}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        std::unique_ptr<CImageAttr> picture = Picture(r.type, r.given);
        BDataStream out;
        const uint32_t written = createImageData(&out, picture.get());
        const Bytes record = Written(out);
        ASSERT_EQ(written, record.size());
        ASSERT_GT(record.size(), 58u);
        CMSRecordHeader header;
        header.readHeader(record.data());
        const bool windows = r.type == 10;
        EXPECT_EQ(header.type(), windows ? 0xF01B : 0xF01A);
        EXPECT_EQ(header.instance(), windows ? 0x216 : 0x3D4);
        EXPECT_EQ(header.length(), record.size() - 8);
        const uint8_t* h = record.data() + 8 + 16;
        const auto stored = static_cast<uint32_t>(record.size() - 58);
        EXPECT_EQ(TqUtil::getInt(h, 0), static_cast<int32_t>(r.plain.size())) << "the plain size";
        for (uint32_t i = 0; i < 4; ++i) {
            EXPECT_EQ(TqUtil::getInt(h, 4 + 4 * i), r.bounds[i]) << "bound " << i;
        }
        EXPECT_EQ(TqUtil::getInt(h, 20), r.emu[0]);
        EXPECT_EQ(TqUtil::getInt(h, 24), r.emu[1]);
        EXPECT_EQ(static_cast<uint32_t>(TqUtil::getInt(h, 28)), stored) << "the deflated size";
        EXPECT_EQ(h[32], 0) << "deflated";
        EXPECT_EQ(h[33], 0xFE) << "no filter";
        EXPECT_TRUE(Inflated(h + 34, stored, static_cast<uint32_t>(r.plain.size())) == r.plain);

        std::unique_ptr<uint8_t, decltype(&TqFree)> entry(createFBSEAtom(picture.get(), 0), &TqFree);
        ASSERT_NE(entry, nullptr);
        CMSFBSE fbse;
        fbse.setData(entry.get(), 0);
        const uint8_t blip = windows ? kBlipWMF : kBlipEMF;
        EXPECT_EQ(fbse.btWin32(), blip);
        EXPECT_EQ(fbse.btMacOS(), kBlipPICT);
        EXPECT_EQ(fbse.size(), record.size());
        EXPECT_TRUE(ReadBack(record, blip) == r.back);
    }
}

// A metafile record whose stored size is not its data's, whose data does not inflate to
// the plain size it gives, whose compression is unknown, or whose bytes are no metafile of
// the entry's type gives no picture; one of our older files, kept whole with its
// placeable header, is read as it stands.
TEST_F(PictureExport, MetafileRecordsAreCheckedOnReading)
{
    const Bytes wmf = Wmf(2000, 1000, 1440);
    std::unique_ptr<CImageAttr> picture = Picture(10, wmf);
    BDataStream out;
    ASSERT_GT(createImageData(&out, picture.get()), 0u);
    const Bytes record = Written(out);
    constexpr uint32_t kHeader = 8 + 16;
    for (int damage = 0; damage < 7; ++damage) {
        Bytes copy = record;
        switch (damage) {
            case 1: copy[kHeader + 28] ^= 1; break;                  // the stored size
            case 2: copy[kHeader + 34 + 2] ^= 0xFF; break;           // the deflated data
            case 3: ++copy[kHeader]; break;                          // the plain size, one more
            case 4: copy[kHeader + 3] = 0x7F; break;                 // a plain size past reason
            case 5: copy[kHeader + 32] = 1; break;                   // a compression unknown
            case 6: TqUtil::setInt(copy.data(), kHeader, 0); break;  // no plain size
            default: break;
        }
        EXPECT_EQ(ReadBack(copy, kBlipWMF).empty(), damage != 0) << damage;
    }
    EXPECT_TRUE(ReadBack(record, kBlipEMF).empty()) << "a Windows metafile under an enhanced one's entry";
    Bytes kept(record.begin(), record.begin() + kHeader + 34);
    kept.insert(kept.end(), wmf.begin(), wmf.end());
    TqUtil::setInt(kept.data(), 4, static_cast<int32_t>(kept.size() - 8));
    TqUtil::setInt(kept.data(), kHeader, static_cast<int32_t>(wmf.size()));
    TqUtil::setInt(kept.data(), kHeader + 28, static_cast<int32_t>(wmf.size()));
    kept[kHeader + 32] = 0xFE;
    EXPECT_TRUE(ReadBack(kept, kBlipWMF) == wmf);
}

std::string FileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST_F(PictureExport, AnOriginalCopyReplacesItsTargetOnlyWhenWhole)
{
    base_testing::ScratchFolder folder;
    const std::string source = folder.Write("source.doc", std::string(10000, 's'));
    const std::string target = folder.path() + "/target.doc";
    const std::string temporary = target + ".qbk";
    auto copy = [&] {
        return copyOrgFile(BString(source.c_str()), BString(target.c_str()), BString(temporary.c_str()));
    };
    // Each file call that can fail, failed at each of its first calls: the target is the old
    // one unless the copy succeeded, and no temporary file stays.
    using porting::FileCall;
    for (FileCall call : {FileCall::Open, FileCall::Read, FileCall::Write, FileCall::Sync, FileCall::Rename}) {
        for (long n = 1; n <= 4; ++n) {
            SCOPED_TRACE(testing::Message() << "call " << static_cast<int>(call) << " failing from its " << n);
            folder.Write("target.doc", "the old target");
            porting::FailFileCall(call, n, true);
            const int status = copy();
            porting::FailFileCall(call, 0);
            EXPECT_TRUE(FileText(target) == (status == 1 ? std::string(10000, 's') : "the old target")) << status;
            EXPECT_FALSE(std::ifstream(temporary).good());
            if (call == FileCall::Open && n == 2) {
                EXPECT_EQ(status, -16);  // the temporary file cannot be made
            }
            if (call == FileCall::Rename && n == 1) {
                EXPECT_EQ(status, -17);
            }
        }
    }
    EXPECT_EQ(
        copyOrgFile(BString((folder.path() + "/none").c_str()), BString(target.c_str()), BString(temporary.c_str())),
        -17);
    folder.Write("target.doc", "the old target");
    EXPECT_EQ(copy(), 1);
    EXPECT_TRUE(FileText(target) == std::string(10000, 's'));
}

// A stream whose reads fail from the `failAt`th byte on.
class FailingStream : public SvStream {
public:
    FailingStream(const Bytes& bytes, uint32_t failAt) : bytes_(bytes), failAt_(failAt) {}
    uint32_t Seek(uint32_t position) override { return position_ = position; }
    uint32_t Tell() const override { return position_; }
    uint32_t Read(void* buffer, uint32_t count) override
    {
        const uint32_t end = std::min<uint32_t>(failAt_, static_cast<uint32_t>(bytes_.size()));
        const uint32_t n = position_ < end ? std::min(count, end - position_) : 0;
        std::memcpy(buffer, bytes_.data() + position_, n);
        position_ += n;
        return n;
    }
    bool IsEof() const override { return position_ >= bytes_.size(); }
    uint32_t Size() const override { return static_cast<uint32_t>(bytes_.size()); }

private:
    const Bytes& bytes_;
    uint32_t failAt_;
    uint32_t position_ = 0;
};

TEST_F(PictureExport, OriginalDataIsCopiedWholeOrNotAtAll)
{
    const Bytes data = Random(4096 * 3 + 17, 7);
    for (uint32_t failAt : {0u, 1u, 4096u, 4097u, 12304u, 0xFFFFFFFFu}) {
        FailingStream in(data, failAt);
        in.Seek(100);
        BDataStream out;
        const bool whole = failAt >= data.size();
        EXPECT_EQ(copyOriginalData(&in, &out), whole ? 1 : 0) << failAt;
        if (whole) {
            EXPECT_TRUE(Written(out) == data);
        }
    }
}

}  // namespace
}  // namespace ole_testing
