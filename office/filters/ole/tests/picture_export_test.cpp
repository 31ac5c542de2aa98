// The drawing export's pictures: the picture store entry and picture record of each kind
// of picture (read back by the import's reader), and
// the copy of an original file that replaces its target only when every step succeeded.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <gtest/gtest.h>
#include <openssl/md4.h>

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
        {3, kBlipPNG, 0xF01E, 0x6E0, 17},  {1, kBlipJPEG, 0xF01D, 0x46A, 17}, {4, kBlipDIB, 0xF01F, 0x7A8, 17},
        {10, kBlipWMF, 0xF01B, 0x216, 50}, {11, kBlipEMF, 0xF01A, 0x3D4, 50},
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
        EXPECT_EQ(fbse.btMacOS(), r.header == 50 ? kBlipPICT : r.blip);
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
        if (r.header == 50) {
            EXPECT_EQ(TqUtil::getInt(record.data(), 8 + 16 + 28), 1000);  // stored size
            EXPECT_EQ(record[8 + 16 + 32], 0xFE);                         // not compressed
        }
    }
    // A picture without bytes gives neither.
    auto empty = std::make_unique<CImageAttr>();
    EXPECT_EQ(createFBSEAtom(empty.get(), 0), nullptr);
    BDataStream out;
    EXPECT_EQ(createImageData(&out, empty.get()), 0u);
}

TEST_F(PictureExport, MetafileRecordsAreCheckedOnReading)
{
    // A metafile record whose stored size is not its data's, or whose bytes are no
    // metafile of the entry's type, gives no picture.
    Bytes wmf = {0xD7, 0xCD, 0xC6, 0x9A, 0, 0, 0, 0, 0, 0, 0x10, 0, 0x10, 0, 0x60, 0, 0, 0, 0, 0, 0, 0};
    const Bytes placeableHeader = {1, 0, 9, 0, 0, 3, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    wmf.insert(wmf.end(), placeableHeader.begin(), placeableHeader.end());
    std::unique_ptr<CImageAttr> picture = Picture(10, wmf);
    BDataStream out;
    ASSERT_GT(createImageData(&out, picture.get()), 0u);
    Bytes record = Written(out);
    CMSFBSE entry;
    entry.m_data[0] = kBlipWMF;
    for (int damage = 0; damage < 3; ++damage) {
        Bytes copy = record;
        if (damage == 1) {
            copy[8 + 16 + 28] ^= 1;  // the stored size
        } else if (damage == 2) {
            copy[8 + 50] = 'X';  // no metafile's header
        }
        SvMemoryStream stream(copy.data(), static_cast<uint32_t>(copy.size()));
        unsigned long length = 0;
        std::unique_ptr<uint8_t, decltype(&TqFree)> read(ReadImage(&stream, &entry, 0, 0, &length, 0, nullptr),
                                                         &TqFree);
        EXPECT_EQ(read != nullptr, damage == 0) << damage;
    }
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
