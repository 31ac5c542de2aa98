// The writers' helpers: the Office codes as rows, the fixed-size fields, the temporary
// picture names, and pictures made ready to be stored, judged by Python's zlib and Pillow
// and by OpenSSL's MD4.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <gtest/gtest.h>
#include <openssl/md4.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "base_fixture.h"
#include "ebase/tq_dib.h"
#include "ebase/tq_file.h"
#include "fcommon/tqutil.h"
#include "fonts/bbuffer.h"
#include "fonts/bdatastream.h"
#include "images/image_types.h"
#include "porting/host_seams.h"
#include "rt/engine_context.h"
#include "rt/mem_pool.h"
#include "scratch_folder.h"
#include "wordproc/drawing/brush_obj.h"
#include "wordproc/drawing/image_object.h"
#include "wordproc/fennik_image.h"
#include "wordproc/frame.h"
#include "wordproc_fixture.h"

namespace {

using Bytes = std::vector<uint8_t>;

std::string InFolderOf(const base_testing::ScratchFolder& folder, const std::string& name)
{
    std::string path = folder.path();
    if (path.back() != '/') {
        path += '/';
    }
    return path + name;
}

class TqUtilTest : public base_testing::EngineBase {
protected:
    void SetUp() override
    {
        EngineBase::SetUp();
        porting::SetTempPath(folder_.path().c_str());
    }
    void TearDown() override
    {
        porting::SetTempPath(nullptr);
        EngineBase::TearDown();
    }

    std::string InFolder(const std::string& name) const { return InFolderOf(folder_, name); }

    base_testing::ScratchFolder folder_;
};

std::string Latin1(const BString* s) { return s != nullptr ? s->latin1() : std::string("(null)"); }

Bytes FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string& path, const Bytes& bytes)
{
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// A TqMalloc copy, for the calls that take the caller's data.
uint8_t* PoolCopy(const Bytes& bytes)
{
    auto* copy = static_cast<uint8_t*>(TqMalloc(static_cast<int>(bytes.size())));
    std::memcpy(copy, bytes.data(), bytes.size());
    return copy;
}

Bytes Random(size_t n, unsigned seed)
{
    std::mt19937 random(seed);
    Bytes bytes(n);
    for (uint8_t& b : bytes) {
        b = static_cast<uint8_t>(random());
    }
    return bytes;
}

void PutLittle(Bytes& bytes, size_t at, uint32_t value, int width)
{
    for (int i = 0; i < width; ++i) {
        bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
    }
}

// A metafile of `payload` bytes after its 18-byte standard header, with the 22-byte
// placeable header before it when asked.
Bytes Wmf(const Bytes& payload, bool placeable)
{
    Bytes standard(18, 0);
    PutLittle(standard, 0, 1, 2);  // in memory
    PutLittle(standard, 2, 9, 2);  // header words
    PutLittle(standard, 4, 0x0300, 2);
    PutLittle(standard, 6, static_cast<uint32_t>((18 + payload.size()) / 2), 4);
    Bytes wmf;
    if (placeable) {
        Bytes header(22, 0);
        PutLittle(header, 0, TqUtil::kPlaceableKey, 4);
        PutLittle(header, 10, 1000, 2);
        PutLittle(header, 12, 1000, 2);
        PutLittle(header, 14, 1440, 2);
        wmf = header;
    }
    wmf.insert(wmf.end(), standard.begin(), standard.end());
    wmf.insert(wmf.end(), payload.begin(), payload.end());
    return wmf;
}

std::string Md4Words(const uint32_t words[4])
{
    char hex[33];
    for (int i = 0; i < 4; ++i) {
        for (int b = 0; b < 4; ++b) {
            std::snprintf(hex + 8 * i + 2 * b, 3, "%02x", (words[i] >> (8 * b)) & 0xFF);
        }
    }
    return hex;
}

std::string Md4Of(const Bytes& bytes)
{
    uint8_t digest[MD4_DIGEST_LENGTH];
    MD4(bytes.data(), bytes.size(), digest);
    char hex[33];
    for (int i = 0; i < MD4_DIGEST_LENGTH; ++i) {
        std::snprintf(hex + 2 * i, 3, "%02x", digest[i]);
    }
    return hex;
}

struct ImageDeleter {
    void operator()(TqWriterImage* image) const { delete image; }
};
using Image = std::unique_ptr<TqWriterImage, ImageDeleter>;

class TqUtilStreams : public base_testing::EngineBase {};

TEST(TqUtilCodes, ColoursPatternsAndDashesAreTheOfficeCodes)
{
    const struct {
        unsigned long colour;
        int index;
    } colours[] = {{0x00FFFF, 7},  {0xFFFF00, 0}, {0x000000, 0}, {0xC0C000, 3},   {0xC0C0C0, 16},
                   {0x000080, 13}, {0xFFFFFF, 8}, {0x123456, 0}, {0xFF00FFFF, 7}, {0x800080, 12}};
    for (const auto& row : colours) {
        EXPECT_EQ(TqUtil::ConvertColor(row.colour), row.index) << std::hex << row.colour;
    }
    const struct {
        int index;
        long colour;
    } table[] = {{3, 0xFFFF00}, {0, 0}, {1, 0}, {16, 0xC0C0C0}, {17, 17}, {-2, -2}, {8, 0xFFFFFF}};
    for (const auto& row : table) {
        EXPECT_EQ(TqUtil::getColor(row.index), row.colour) << row.index;
    }
    const struct {
        int16_t engine;
        int office;
    } patterns[] = {{-1, 0}, {9, 3}, {41, 3}, {40, 17}, {8, 10}, {26, 9}, {-2, 3}, {1000, 3}};
    for (const auto& row : patterns) {
        EXPECT_EQ(TqUtil::getDocPattern(row.engine), row.office) << row.engine;
    }
    const struct {
        int kind;
        int style;
        int dash;
    } dashes[] = {{1, 2, 6}, {3, 2, 12}, {2, 9, 3},  {4, 0, 11}, {5, 1, 10},
                  {0, 9, 9}, {0, 4, 7},  {0, 10, 0}, {0, -1, 0}, {6, 5, 8}};
    for (const auto& row : dashes) {
        EXPECT_EQ(TqUtil::getLineDashType(row.kind, row.style), row.dash) << row.kind << "," << row.style;
    }
}

TEST(TqUtilCodes, MetafileHeadersAreFound)
{
    const Bytes payload(8, 0);
    EXPECT_EQ(TqUtil::FindMetaHeader(Wmf(payload, true).data()), 1);
    EXPECT_EQ(TqUtil::FindMetaHeader(Wmf(payload, false).data()), 1);
    Bytes onDisk = Wmf(payload, false);
    PutLittle(onDisk, 0, 2, 2);
    EXPECT_EQ(TqUtil::FindMetaHeader(onDisk.data()), 1);
    Bytes wrongType = onDisk;
    PutLittle(wrongType, 0, 3, 2);
    EXPECT_EQ(TqUtil::FindMetaHeader(wrongType.data()), 0);
    Bytes wrongSize = onDisk;
    PutLittle(wrongSize, 2, 8, 2);
    EXPECT_EQ(TqUtil::FindMetaHeader(wrongSize.data()), 0);
    EXPECT_EQ(TqUtil::FindMetaHeader(nullptr), 0);
}

TEST(TqUtilFonts, FaceGroupsAndLineSpacing)
{
    const struct {
        std::u16string face;
        int flag;
    } faces[] = {{u"Arial", 49},
                 {u"Tahoma", 34},
                 {u"Arial Black", 8},
                 {u"맑은 고딕", 1},
                 {u"", 88},
                 {u"Nowhere Sans", -7},
                 {u"arial", -7},
                 {u"Gill Sans Ultra Bold", 23},
                 {u"Franlin Gothic Demi Cond", 57},
                 {u"宋体", 18},
                 {u"H_MULTI1", 73}};
    for (const auto& row : faces) {
        EXPECT_EQ(TqUtil::getFontFlag(reinterpret_cast<const uint16_t*>(row.face.c_str()), -7), row.flag);
    }
    // Units U+0080 to U+00FF compare as spaces: "Arial\u00A0Black" is not "Arial Black"'s
    // byte for byte, but a space in its place is.
    const std::u16string latin1 = u"Arial\u00E9Black";
    EXPECT_EQ(TqUtil::getFontFlag(reinterpret_cast<const uint16_t*>(latin1.c_str()), -7), 8);
    EXPECT_EQ(TqUtil::getFontFlag(nullptr, 5), 5);

    const struct {
        int flag;
        double height;
    } heights[] = {{0, 175.5}, {9, 139.45}, {49, 114.7}, {90, 131}, {93, 145.5}, {94, 115}, {-1, 115}};
    for (const auto& row : heights) {
        EXPECT_DOUBLE_EQ(TqUtil::getDefaultLineSp(row.flag), row.height) << row.flag;
    }
    const struct {
        uint8_t rule;
        double value;
        int height;
        int space;
    } spaces[] = {{1, 150, 200, 100}, {0, 150, 200, 0}, {0, 250, 200, 50}, {2, 150, 200, -50},
                  {1, 100, 200, 0},   {1, 115, 33, 5},  {3, 500, 200, 0}};
    for (const auto& row : spaces) {
        EXPECT_EQ(TqUtil::getLineSpace(row.rule, row.value, row.height), row.space)
            << int(row.rule) << " " << row.value << " " << row.height;
    }
}

TEST_F(TqUtilStreams, NamesFitTheirFieldsAndBytesWiden)
{
    std::u16string forty;
    for (int i = 0; i < 40; ++i) {
        forty += static_cast<char16_t>(0x4E00 + i);
    }
    BString name;
    for (char16_t unit : forty) {
        name += BString(BChar(static_cast<uint16_t>(unit)));
    }
    uint8_t field[64];
    std::memset(field, 0xAA, sizeof(field));
    EXPECT_EQ(TqUtil::BStringToWORD(name, field), 1);
    for (int i = 0; i < TqUtil::kNameFieldUnits; ++i) {
        EXPECT_EQ(field[2 * i] | field[2 * i + 1] << 8, 0x4E00 + i) << i;
    }
    EXPECT_EQ(field[62], 0);
    EXPECT_EQ(field[63], 0xAA) << "one 0 byte, not a unit";
    EXPECT_EQ(TqUtil::BStringToWORD(BString(), field), 0);
    EXPECT_EQ(field[0], 0);
    EXPECT_EQ(TqUtil::BStringToWORD(name, nullptr), 0);

    uint16_t units[8];
    EXPECT_EQ(TqUtil::BYTEtoWORD(units, 8, "a\r\nb\rc"), 5);
    const uint16_t expected[] = {'a', '\n', 'b', '\r', 'c', 0};
    EXPECT_EQ(std::memcmp(units, expected, sizeof(expected)), 0);
    // Cut to the room given, the terminator kept.
    std::memset(units, 0xFF, sizeof(units));
    EXPECT_EQ(TqUtil::BYTEtoWORD(units, 3, "abcdef"), 2);
    EXPECT_EQ(units[2], 0);
    EXPECT_EQ(units[3], 0xFFFF);
    EXPECT_EQ(TqUtil::BYTEtoWORD(units, 8, ""), 0);
    EXPECT_EQ(units[0], 0);
    EXPECT_EQ(TqUtil::BYTEtoWORD(units, 0, "abc"), 0);
    EXPECT_EQ(TqUtil::BYTEtoWORD(units, 8, "\xE9"), 1);
    EXPECT_EQ(units[0], 0xE9);

    uint8_t buf[4] = {};
    EXPECT_EQ(TqUtil::setInt(buf, -2), 4);
    EXPECT_EQ(TqUtil::getInt(buf, 0), -2);
    EXPECT_EQ(buf[0], 0xFE);
    EXPECT_EQ(TqUtil::setShort(buf, 0x1234), 2);
    EXPECT_EQ(buf[0], 0x34);
    EXPECT_EQ(buf[1], 0x12);
}

TEST_F(TqUtilStreams, FieldsGoLeastSignificantFirst)
{
    BDataStream out;
    EXPECT_EQ(TqUtil::WriteByte(&out, 0x81), 1);
    EXPECT_EQ(TqUtil::WriteWord(&out, 0x1234), 2);
    EXPECT_EQ(TqUtil::WriteLong(&out, 0x0A0B0C0D), 4);
    EXPECT_EQ(TqUtil::WriteNull(&out, 3), 3);
    EXPECT_EQ(TqUtil::WriteNull(&out, 0), 0);
    const auto& buffer = out.memory()->buffer();
    EXPECT_EQ(std::string(buffer.data(), buffer.size()), std::string("\x81\x34\x12\x0D\x0C\x0B\x0A\0\0\0", 10));
    EXPECT_EQ(TqUtil::WriteLong(nullptr, 1), 0);
}

TEST_F(TqUtilTest, PictureNamesAreFreeAndBounded)
{
    std::unique_ptr<BString> jpg(TqUtil::makeImageFileName(3, 1, 0));
    EXPECT_EQ(Latin1(jpg.get()), InFolder("fImage3.jpg"));
    std::unique_ptr<BString> jpeg(TqUtil::makeImageFileName(3, 1, 1));
    EXPECT_EQ(Latin1(jpeg.get()), InFolder("fImage3.jpeg"));
    std::unique_ptr<BString> none(TqUtil::makeImageFileName(3, 12, 0));
    EXPECT_EQ(Latin1(none.get()), InFolder("fImage3"));
    WriteFile(InFolder("fImage3.jpg"), {1});
    std::unique_ptr<BString> next(TqUtil::makeImageFileName(3, 1, 0));
    EXPECT_EQ(Latin1(next.get()), InFolder("fImage4.jpg"));

    // Every number it may try taken: no name, rather than a search without end.
    for (int n = 100; n < 100 + TqUtil::kMostNameTries; ++n) {
        WriteFile(InFolder("fImage" + std::to_string(n) + ".png"), {});
    }
    EXPECT_EQ(TqUtil::makeImageFileName(100, 3, 0), nullptr);
    std::unique_ptr<BString> past(TqUtil::makeImageFileName(99, 3, 0));
    EXPECT_EQ(Latin1(past.get()), InFolder("fImage99.png"));
    WriteFile(InFolder("fImage2147483647.gif"), {});
    EXPECT_EQ(TqUtil::makeImageFileName(INT32_MAX, 2, 0), nullptr);
}

TEST_F(TqUtilTest, TemporaryFilesHoldTheBytesOrFail)
{
    const Bytes bytes = Random(1000, 7);
    std::unique_ptr<BString> name(TqUtil::makeTempImageFile(5, PoolCopy(bytes), 1000, 3, 0, 1));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(Latin1(name.get()), InFolder("fImage5.png"));
    EXPECT_EQ(FileBytes(name->latin1()), bytes);

    porting::SetTempPath((folder_.path() + "/missing/").c_str());
    g_FennikThreadAtom.errorCode = 1;
    EXPECT_EQ(TqUtil::makeTempImageFile(5, PoolCopy(bytes), 1000, 3, 0, 1), nullptr);
    EXPECT_EQ(g_FennikThreadAtom.errorCode, -1);
}

// Whether the stored file inflates, by Python's zlib, to `expected`.
bool InflatesTo(const std::string& path, const Bytes& expected)
{
    const std::string expectedPath = path + ".expected";
    WriteFile(expectedPath, expected);
    const std::string verdict =
        wordproc_testing::RunPython("import zlib\nprint(zlib.decompress(open('" + path + "', 'rb').read()) == open('" +
                                    expectedPath + "', 'rb').read())\n");
    std::remove(expectedPath.c_str());
    return verdict == "True\n";
}

TEST_F(TqUtilTest, MetafilesAreStoredDeflated)
{
    const BRect place(0, 0, 1440, 720);
    const struct {
        const char* what;
        Bytes payload;
        bool placeable;
    } rows[] = {
        {"placeable, compressible", Bytes(5000, 0x11), true},
        {"standard header only", Random(3000, 2), false},
        // Bytes that do not compress, past what a fixed slack of 2,048 bytes holds.
        {"incompressible and large", Random(7 << 20, 3), true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const Bytes wmf = Wmf(row.payload, row.placeable);
        const Bytes metafile(wmf.begin() + (row.placeable ? 22 : 0), wmf.end());
        Image image(TqUtil::createNewImage(PoolCopy(wmf), static_cast<uint32_t>(wmf.size()), &place, 1, 0, 0, 1));
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->type, 10);
        EXPECT_EQ(image->uncompressedSize, metafile.size());
        const std::string path = image->tempFile->latin1();
        EXPECT_EQ(path.substr(path.size() - 4), ".wmf");
        const Bytes stored = FileBytes(path);
        EXPECT_EQ(stored.size(), image->storedSize);
        EXPECT_EQ(Md4Words(image->checksum), Md4Of(stored));
        EXPECT_TRUE(InflatesTo(path, metafile));
        EXPECT_EQ(image->place.right, 1440);
        image.reset();
        EXPECT_EQ(FileBytes(path).size(), 0u) << "the file goes with the record";
    }
}

TEST_F(TqUtilTest, ZippedMetafilesAreInflatedFirst)
{
    const Bytes wmf = Wmf(Bytes(2000, 0x42), true);
    uLongf packedSize = compressBound(wmf.size());
    Bytes packed(packedSize);
    ASSERT_EQ(compress(packed.data(), &packedSize, wmf.data(), wmf.size()), Z_OK);
    packed.resize(packedSize);
    const BRect place(0, 0, 100, 100);
    Image image(TqUtil::createNewImage(PoolCopy(packed), static_cast<uint32_t>(packed.size()), &place, 2, 1, 1, 1));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->type, 10);
    EXPECT_EQ(image->uncompressedSize, wmf.size() - 22);
    EXPECT_TRUE(InflatesTo(image->tempFile->latin1(), Bytes(wmf.begin() + 22, wmf.end())));
}

// A picture Pillow makes, of `format` and `width` × `height`.
Bytes PillowPicture(const char* format, int width, int height)
{
    std::istringstream hex(
        wordproc_testing::RunPython("import io\nfrom PIL import Image\nimage = Image.new('RGB', (" +
                                    std::to_string(width) + ", " + std::to_string(height) +
                                    "))\nfor x in range(image.width):\n    for y in range(image.height):\n"
                                    "        image.putpixel((x, y), (x * 5 % 256, y * 7 % 256, 90))\n"
                                    "out = io.BytesIO()\nimage.save(out, '" +
                                    format + "')\nprint(out.getvalue().hex())\n"));
    std::string text;
    hex >> text;
    Bytes bytes;
    for (size_t i = 0; i + 1 < text.size(); i += 2) {
        bytes.push_back(static_cast<uint8_t>(std::stoi(text.substr(i, 2), nullptr, 16)));
    }
    return bytes;
}

TEST_F(TqUtilTest, PicturesBecomeWhatTheWritersStore)
{
    const BRect place(0, 0, 24, 18);
    // PNG and JPEG as they are.
    for (const char* format : {"PNG", "JPEG"}) {
        SCOPED_TRACE(format);
        const Bytes picture = PillowPicture(format, 40, 30);
        Image image(
            TqUtil::createNewImage(PoolCopy(picture), static_cast<uint32_t>(picture.size()), &place, 1, 1, 0, 1));
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->type, std::string(format) == "PNG" ? 3 : 1);
        EXPECT_EQ(image->storedSize, picture.size());
        EXPECT_EQ(FileBytes(image->tempFile->latin1()), picture);
        EXPECT_EQ(Md4Words(image->checksum), Md4Of(picture));
    }
    // A BMP becomes a PNG of the placement's size.
    const Bytes bmp = PillowPicture("BMP", 40, 30);
    Image image(TqUtil::createNewImage(PoolCopy(bmp), static_cast<uint32_t>(bmp.size()), &place, 1, 0, 0, 1));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->type, 3);
    const std::string path = image->tempFile->latin1();
    EXPECT_EQ(path.substr(path.size() - 4), ".png");
    EXPECT_EQ(Md4Words(image->checksum), Md4Of(FileBytes(path)));
    EXPECT_EQ(wordproc_testing::RunPython("from PIL import Image\nimage = Image.open('" + path +
                                          "')\nprint(image.format, image.size)\n"),
              "PNG (24, 18)\n");

    // The original form keeps any type as it is.
    Image original(TqUtil::createNewImageOrginal(PoolCopy(bmp), static_cast<uint32_t>(bmp.size()), &place, 9, 1));
    ASSERT_NE(original, nullptr);
    EXPECT_EQ(original->type, 4);
    EXPECT_EQ(FileBytes(original->tempFile->latin1()), bmp);
    EXPECT_EQ(Latin1(original->tempFile), InFolder("fImage9.bmp"));
}

TEST_F(TqUtilTest, APatternFillBecomesAPictureOfItsFrame)
{
    CFrame frame;
    frame.m_rcFrame = BRect(100, 200, 132, 216);
    CBrushObj brush;
    brush.m_nFillType = CBrushObj::kFillPattern;
    brush.setPattern(5);
    Image image(TqUtil::createImageToPatternData(&frame, &brush, 4));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->type, 3);
    EXPECT_EQ(image->frame, &frame);
    EXPECT_EQ(image->place.left, 100);
    const std::string path = image->tempFile->latin1();
    EXPECT_EQ(path, InFolder("fImage4.png"));
    EXPECT_EQ(image->storedSize, FileBytes(path).size());
    EXPECT_EQ(Md4Words(image->checksum), Md4Of(FileBytes(path)));
    // The pattern's two colours, black and white, both there, at the frame's size.
    EXPECT_EQ(
        wordproc_testing::RunPython("from PIL import Image\nsource = Image.open('" + path +
                                    "')\nimage = source.convert('RGB')\n"
                                    "print(source.format, image.size, sorted(c for _, c in image.getcolors()))\n"),
        "PNG (32, 16) [(0, 0, 0), (255, 255, 255)]\n");

    for (int none : {-1, 0, CBrushObj::kPatternCount + 1}) {
        brush.m_nPattern = none;
        EXPECT_EQ(TqUtil::createImageToPatternData(&frame, &brush, 4), nullptr) << none;
    }
    EXPECT_EQ(TqUtil::createImageToPatternData(nullptr, &brush, 4), nullptr);
    EXPECT_EQ(TqUtil::createImageToPatternData(&frame, nullptr, 4), nullptr);
}

TEST_F(TqUtilTest, AFailedFileCallLeavesNoPictureAndNoFile)
{
    const Bytes png = PillowPicture("PNG", 4, 4);
    const BRect place(0, 0, 4, 4);
    for (const porting::FileCall call : {porting::FileCall::Open, porting::FileCall::Write}) {
        SCOPED_TRACE(static_cast<int>(call));
        g_FennikThreadAtom.errorCode = 0;
        porting::FailFileCall(call, 1);
        EXPECT_EQ(TqUtil::makeTempImageFile(6, PoolCopy(png), static_cast<int>(png.size()), 3, 0, 1), nullptr);
        EXPECT_EQ(g_FennikThreadAtom.errorCode, -1);
        porting::FailFileCall(call, 1);
        EXPECT_EQ(TqUtil::createNewImage(PoolCopy(png), static_cast<uint32_t>(png.size()), &place, 6, 0, 0, 1),
                  nullptr);
        porting::FailFileCall(call, 0);
        EXPECT_EQ(FileBytes(InFolder("fImage6.png")).size(), 0u);
        EXPECT_EQ(TqFileExist(InFolder("fImage6.png").c_str()), 0) << "no file half written";
    }
}

TEST_F(TqUtilTest, PicturesThatCannotBeMadeGiveNothing)
{
    EXPECT_EQ(TqUtil::createNewImage(nullptr, 10, nullptr, 1, 0, 0, 0), nullptr);
    EXPECT_EQ(TqUtil::createNewImage(PoolCopy({1, 2, 3}), 0, nullptr, 1, 0, 0, 1), nullptr);
    EXPECT_EQ(TqUtil::createNewImageOrginal(nullptr, 10, nullptr, 1, 0), nullptr);
    // Not a picture of any kind: nothing decodes it.
    const Bytes junk(64, 0x5A);
    const BRect place(0, 0, 10, 10);
    EXPECT_EQ(TqUtil::createNewImage(PoolCopy(junk), 64, &place, 1, 0, 0, 1), nullptr);
    EXPECT_EQ(TqUtil::createNewImageOrginal(PoolCopy(junk), 64, &place, 1, 1), nullptr) << "kept as no picture";
    // A zipped metafile that does not inflate.
    const Bytes wmf = Wmf(Bytes(100, 1), true);
    EXPECT_EQ(TqUtil::createNewImage(PoolCopy(wmf), static_cast<uint32_t>(wmf.size()), &place, 1, 0, 1, 1), nullptr);
    // Bare bitmaps whose headers claim more than the bytes hold: nothing is read past them.
    const struct {
        const char* what;
        int32_t width, height;
        uint16_t bits;
        uint32_t colours;
    } claims[] = {
        {"pixels past 2^31 bytes", 100000, 100000, 24, 0},
        {"a palette past 2^31 bytes", 4, 4, 8, 0xFFFFFFFF},
    };
    for (const auto& claim : claims) {
        SCOPED_TRACE(claim.what);
        Bytes dib(40 + 48, 0x33);
        PutLittle(dib, 0, 40, 4);
        PutLittle(dib, 4, static_cast<uint32_t>(claim.width), 4);
        PutLittle(dib, 8, static_cast<uint32_t>(claim.height), 4);
        PutLittle(dib, 12, 1, 2);
        PutLittle(dib, 14, claim.bits, 2);
        PutLittle(dib, 16, 0, 4);
        const _tBITMAPINFOHEADER header{40, claim.width, claim.height, 1, claim.bits, 0, 0, 0, 0, claim.colours, 0};
        PutLittle(dib, 20, static_cast<uint32_t>(TqIMAGESIZE(&header, 8)), 4);
        PutLittle(dib, 32, claim.colours, 4);
        EXPECT_EQ(TqUtil::createNewImage(PoolCopy(dib), static_cast<uint32_t>(dib.size()), &place, 1, 0, 0, 1),
                  nullptr);
    }
    // No folder to put the file in.
    porting::SetTempPath((folder_.path() + "/missing/").c_str());
    const Bytes png = PillowPicture("PNG", 4, 4);
    EXPECT_EQ(TqUtil::createNewImage(PoolCopy(png), static_cast<uint32_t>(png.size()), &place, 1, 0, 0, 1), nullptr);
}

}  // namespace

namespace {

// Picture frames of an open document, each converted for a writer as the frame's picture
// source gives it: the document's table, or an import's loader, which reads a Word record
// or a file of its own.
class FramePictures : public wordproc_testing::WordDoc {
protected:
    void SetUp() override
    {
        WordDoc::SetUp();
        porting::SetTempPath(folder_.path().c_str());
    }
    void TearDown() override
    {
        porting::SetTempPath(nullptr);
        WordDoc::TearDown();
    }

    std::unique_ptr<CImageObject> PictureFrame() const
    {
        std::unique_ptr<CImageObject> frame(new CImageObject);
        frame->m_pPage = doc->getEditingPage(1);
        frame->m_flags[1] |= CImageObject::kPictureFrameBit;
        frame->m_rcFrame = BRect(0, 0, 24, 18);
        return frame;
    }
    // The bytes as the frame's picture in the document's table, as an edit puts them there.
    void InTable(CImageObject& frame, const Bytes& bytes) const
    {
        BArray<uint8_t> stored;
        ASSERT_NE(stored.store(bytes.data(), static_cast<uint32_t>(bytes.size())), 0);
        const int type =
            GetImageHeaderType(bytes.data(), static_cast<int>(bytes.size()), static_cast<int>(bytes.size()));
        ASSERT_EQ(frame.replaceImageBytes(stored, type, doc->imageArray), 1);
    }
    std::string SavedFile(const std::string& name, const Bytes& bytes) const
    {
        const std::string path = InFolderOf(folder_, name);
        WriteFile(path, bytes);
        return path;
    }

    base_testing::ScratchFolder folder_;
};

// An import's loader of the kind, giving the bytes and naming the file it reads from.
class BytesLoader : public CImageLoader_ZAD {
public:
    BytesLoader(Bytes bytes, const std::string& file, uint8_t loaderKind = 1) : bytes_(std::move(bytes))
    {
        SetFileName(BString::fromLatin1(file.c_str()));
        kind = loaderKind;
    }
    void* LoadRawImage(int32_t& size, int) override
    {
        size = static_cast<int32_t>(bytes_.size());
        return bytes_.empty() ? nullptr : PoolCopy(bytes_);
    }

private:
    Bytes bytes_;
};

// The picture's format and size as Pillow reads them from the record's file.
std::string PillowSees(const TqWriterImage& image)
{
    return wordproc_testing::RunPython("from PIL import Image\nimage = Image.open('" +
                                       std::string(image.tempFile->latin1()) + "')\nprint(image.format, image.size)\n");
}

std::string BaseName(const std::string& path) { return path.substr(path.rfind('/') + 1); }

TEST_F(FramePictures, EachSourceBecomesWhatTheWriterStores)
{
    const Bytes png = PillowPicture("PNG", 40, 30);
    const Bytes bmp = PillowPicture("BMP", 40, 30);
    const Bytes jpeg = PillowPicture("JPEG", 40, 30);
    const Bytes wmf = Wmf(Bytes(2000, 0x42), true);
    uLongf packedSize = compressBound(wmf.size());
    Bytes packed(packedSize);
    ASSERT_EQ(compress(packed.data(), &packedSize, wmf.data(), wmf.size()), Z_OK);
    packed.resize(packedSize);

    const Bytes ole = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1, 0, 0, 0, 0, 0, 0, 0, 0};
    // The loader reads from a file of that name holding these bytes ("" none), or the frame's
    // picture is in the table (kind 0).
    const struct {
        const char* what;
        uint8_t kind;
        Bytes bytes;
        const char* fileName;
        Bytes fileBytes;
        uint8_t target, read;
        uint8_t type;
        const char* pillow;  // what Pillow sees, or null where the bytes are compared
        bool bytesKept;
        bool named;  // the loader's file is named as it is
    } rows[] = {
        {"table PNG for a presentation", 0, png, "", {}, 20, 16, 3, nullptr, true, false},
        {"table BMP for a Word 97 file", 0, bmp, "", {}, 16, 16, 3, "PNG (24, 18)", false, false},
        {"record BMP for a document", 1, bmp, "report.doc", ole, 15, 16, 3, "PNG (24, 18)", false, false},
        {"record BMP kept as it is", 1, bmp, "report.doc", ole, 3, 16, 4, "BMP (40, 30)", true, false},
        {"record JPEG for a workbook", 1, jpeg, "report.doc", ole, 19, 16, 1, nullptr, true, false},
        {"zipped record metafile read from OOXML", 1, packed, "", {}, 20, 19, 10, nullptr, false, false},
        {"a picture file named for OOXML", 1, jpeg, "saved.JPG", jpeg, 19, 16, 1, nullptr, true, true},
        {"a picture file copied for a Word 97 file", 1, png, "saved.png", png, 17, 16, 3, nullptr, true, false},
        {"a table loader's file is not named", 4, png, "saved.png", png, 20, 16, 3, nullptr, true, false},
        {"a file whose extension lies", 1, bmp, "fake.png", ole, 15, 16, 3, "PNG (24, 18)", false, false},
        {"a file that is gone", 1, png, "gone.png", {}, 15, 16, 3, nullptr, true, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        std::unique_ptr<CImageObject> frame = PictureFrame();
        const std::string saved = InFolderOf(folder_, row.fileName);
        if (!row.fileBytes.empty()) {
            SavedFile(row.fileName, row.fileBytes);
        }
        if (row.kind == 0) {
            InTable(*frame, row.bytes);
        } else {
            frame->m_pExternalSource = new BytesLoader(row.bytes, saved, row.kind);
        }
        Image image(TqUtil::convertImageToMSType(frame.get(), row.target, row.read));
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->type, row.type);
        EXPECT_EQ(image->frame, frame.get());
        EXPECT_EQ(image->place, frame->m_rcFrame);
        const std::string path = image->tempFile->latin1();
        const Bytes stored = FileBytes(path);
        EXPECT_EQ(stored.size(), image->storedSize);
        EXPECT_EQ(Md4Words(image->checksum), Md4Of(stored));
        if (row.pillow != nullptr) {
            EXPECT_EQ(PillowSees(*image), std::string(row.pillow) + "\n");
        }
        if (row.bytesKept) {
            EXPECT_EQ(stored, row.bytes);
        }
        if (row.type == 10) {
            EXPECT_EQ(image->uncompressedSize, wmf.size() - 22);
            EXPECT_TRUE(InflatesTo(path, Bytes(wmf.begin() + 22, wmf.end())));
        }
        EXPECT_EQ(path == saved, row.named);
        EXPECT_EQ(image->ownsFile, !row.named);
        if (!row.named) {
            EXPECT_EQ(path.rfind(InFolderOf(folder_, "fImage"), 0), 0u) << path;
        }
        // A frame whose picture has no name takes the file's.
        EXPECT_EQ(std::string(frame->getImageName().latin1()), BaseName(path));
        image.reset();
        EXPECT_EQ(TqFileExist(path.c_str()) != 0, row.named)
            << "a temporary file goes with its record, a named one stays";
    }
}

TEST_F(FramePictures, ANamedPictureKeepsItsName)
{
    std::unique_ptr<CImageObject> frame = PictureFrame();
    InTable(*frame, PillowPicture("PNG", 4, 4));
    frame->SetPath(BString("holiday.png"));
    Image image(TqUtil::convertImageToMSType(frame.get(), 20, 16));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(frame->getImageName(), BString("holiday.png"));
}

TEST_F(FramePictures, AFrameNotDrawnYetGivesItsStoredPicture)
{
    // A frame made in the editor holds its picture's bytes in the table; its displayable
    // picture is made only when a page draws it.
    std::unique_ptr<CImageObject> frame = PictureFrame();
    const Bytes png = PillowPicture("PNG", 4, 4);
    InTable(*frame, png);
    frame->m_nDisplayID = 0;
    Image image(TqUtil::convertImageToMSType(frame.get(), 20, 16));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->type, 3);
    EXPECT_EQ(FileBytes(image->tempFile->latin1()), png);
}

TEST_F(FramePictures, APictureWhoseFileCannotBeWrittenIsAFailedWrite)
{
    // A missing temporary folder stands for a full disk: the picture is there, its file not.
    std::unique_ptr<CImageObject> frame = PictureFrame();
    InTable(*frame, PillowPicture("PNG", 4, 4));
    porting::SetTempPath((folder_.path() + "/missing/").c_str());
    const int before = g_FennikThreadAtom.errorCode;
    bool writeFailed = false;
    EXPECT_EQ(TqUtil::convertImageToMSType(frame.get(), 20, 16, &writeFailed), nullptr);
    EXPECT_TRUE(writeFailed);
    EXPECT_TRUE(frame->getImageName().isEmpty());
    g_FennikThreadAtom.errorCode = before;
}

TEST_F(FramePictures, FramesWithoutAPictureGiveNothing)
{
    EXPECT_EQ(TqUtil::convertImageToMSType(nullptr, 20, 16), nullptr);
    // A frame that is no picture, though it is one in kind.
    std::unique_ptr<CImageObject> frame = PictureFrame();
    InTable(*frame, PillowPicture("PNG", 4, 4));
    frame->m_flags[1] &= static_cast<uint8_t>(~CImageObject::kPictureFrameBit);
    EXPECT_EQ(TqUtil::convertImageToMSType(frame.get(), 20, 16), nullptr);
    // A picture frame of no document.
    frame->m_flags[1] |= CImageObject::kPictureFrameBit;
    frame->m_pPage = nullptr;
    EXPECT_EQ(TqUtil::convertImageToMSType(frame.get(), 20, 16), nullptr);

    const struct {
        const char* what;
        std::function<void(CImageObject&)> make;
    } rows[] = {
        {"no picture at all", [](CImageObject&) {}},
        {"a loader that reads nothing", [](CImageObject& f) { f.m_pExternalSource = new BytesLoader({}, ""); }},
        {"a record that is no picture",
         [](CImageObject& f) { f.m_pExternalSource = new BytesLoader(Bytes(64, 0x5A), ""); }},
        {"a loader of a file that is gone, reading nothing",
         [this](CImageObject& f) { f.m_pExternalSource = new BytesLoader({}, InFolderOf(folder_, "gone.png")); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        for (const uint8_t target : {uint8_t{3}, uint8_t{16}, uint8_t{20}}) {
            std::unique_ptr<CImageObject> empty = PictureFrame();
            row.make(*empty);
            bool writeFailed = true;
            EXPECT_EQ(TqUtil::convertImageToMSType(empty.get(), target, 16, &writeFailed), nullptr) << int{target};
            EXPECT_FALSE(writeFailed) << "a missing picture is no failed write";
            EXPECT_TRUE(empty->getImageName().isEmpty());
        }
    }
}

}  // namespace
