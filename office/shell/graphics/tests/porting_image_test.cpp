// The porting API's images through the graphics factory: a PNG decoded from its bytes and
// placed on a memory context as Pillow pastes it, the kinds told by the first bytes beyond the
// renderer's own, empty images of a rectangle's size that a context draws into, and the
// answers for missing images and filled slots.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "common/component.h"
#include "common/pl_results.h"
#include "framework/common_ISingleton.h"
#include "shell_graphics/palCImageStream.h"
#include "shell_graphics/pl_dc.h"
#include "shell_graphics/pl_image.h"
#include "tools_common/run_command.h"

namespace {

class PortingImages : public ::testing::Test {
protected:
    void SetUp() override { tqCQuorlinShareObj::CreateShareObj(); }
    void TearDown() override
    {
        framework::FreeAllSingletons();
        tqCQuorlinShareObj::DeleteShareObj();
    }
};

// Pillow writes a 9 x 6 RGB picture and pastes it on a white 24 x 16 canvas at (5, 4) and at
// (20, 12), cut by the canvas; it prints the PNG's path and the canvas as RGB565 words.
constexpr const char* kPasteJudge = R"(
import sys, numpy as np
from PIL import Image
rng = np.random.default_rng(5)
picture = Image.fromarray(rng.integers(0, 256, size=(6, 9, 3)).astype(np.uint8), "RGB")
path = sys.argv[1] + "/paste.png"
picture.save(path)
canvas = Image.new("RGB", (24, 16), (255, 255, 255))
for at in ((5, 4), (20, 12)):
    canvas.paste(Image.open(path), at)
rgb = np.array(canvas).astype(np.int32)
words = (rgb[:, :, 0] >> 3) << 11 | (rgb[:, :, 1] >> 2) << 5 | (rgb[:, :, 2] >> 3)
print(path)
print(" ".join(str(w) for w in words.reshape(-1)))
)";

TEST_F(PortingImages, PngPlacedAsPillowPastesIt)
{
    const char* tmp = std::getenv("TMPDIR");
    std::string folder = std::string(tmp != nullptr ? tmp : "/tmp") + "/pl-image-XXXXXX";
    ASSERT_NE(mkdtemp(folder.data()), nullptr);
    const auto judged =
        vorn::tools::run_command(std::string(VORN_SYSTEM_PYTHON) + " -c " + vorn::tools::shell_quoted(kPasteJudge) +
                                 " " + vorn::tools::shell_quoted(folder));
    ASSERT_EQ(judged.exit_code, 0);
    std::istringstream lines(judged.out);
    std::string path;
    lines >> path;
    std::vector<uint16_t> expected;
    for (unsigned word = 0; lines >> word;) {
        expected.push_back(static_cast<uint16_t>(word));
    }
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    vorn::tools::run_command("rm -rf " + vorn::tools::shell_quoted(folder));
    ASSERT_EQ(expected.size(), 24u * 16u);

    int type = -1;
    ASSERT_EQ(pl_IImage_FileTypeFromFileHeader(&type, bytes.data(), static_cast<int>(bytes.size())), pl::kOk);
    EXPECT_EQ(type, 6);
    void* image = nullptr;
    tq_tagSIZE size{};
    ASSERT_EQ(pl_IImage_Decode(type, bytes.data(), static_cast<int>(bytes.size()), &image, &size, nullptr),
              0x40000000u);
    EXPECT_EQ(size.cx, 9);
    EXPECT_EQ(size.cy, 6);
    EXPECT_EQ(pl_IImage_Decode(type, bytes.data(), static_cast<int>(bytes.size()), &image, &size, nullptr),
              kImageFailed)
        << "the slot is taken";

    PL_FB buffer = pl_IFB_CreateBufferHandle(24, 16, 0);
    const tq_tagSIZE canvas{24, 16};
    PL_DC dc = nullptr;
    ASSERT_EQ(pl_IDC_PrepareMemDC(buffer, &canvas, &dc), pl::kOk);
    const PAL_DC_BRUSH white{0x00FFFFFF};
    pl_IDC_SetBrush(dc, &white);
    tq_tagRECT all{0, 0, 23, 15};
    pl_IDC_DrawFillRect(dc, &all);
    for (const tq_tagPOINT at : {tq_tagPOINT{5, 4}, tq_tagPOINT{20, 12}}) {
        EXPECT_EQ(pl_IImage_BitBlt(image, dc, &at, nullptr, 0, 0), pl::kOk);
    }
    const auto* pixels = static_cast<const uint16_t*>(pl_IFB_GetBufferPointer(buffer));
    EXPECT_EQ(std::vector<uint16_t>(pixels, pixels + 24 * 16), expected);
    pl_IDC_ReleaseDC(dc);
    pl_IFB_DestroyBufferHandle(buffer);
    EXPECT_EQ(pl_IImage_Release(image), pl::kOk);
}

TEST_F(PortingImages, KindsBeyondTheRenderersOwn)
{
    struct Row {
        std::vector<uint8_t> header;
        int type;
    } rows[] = {
        {{'x', 'M', 'N', 'G'}, 33},
        {{0x89, 'P', 'N', 'G'}, 6},
        {{0x00, 0x00, 0x01, 0x00}, 39},
        {{0x58, 0x59, 0x5A}, 0},
    };
    for (const Row& row : rows) {
        int type = -1;
        EXPECT_EQ(pl_IImage_FileTypeFromFileHeader(&type, row.header.data(), static_cast<int>(row.header.size())),
                  pl::kOk);
        EXPECT_EQ(type, row.type);
    }
    EXPECT_EQ(pl_IImage_FileTypeFromFileHeader(nullptr, rows[0].header.data(), 4), pl::kFailed);
}

TEST_F(PortingImages, EmptyImagesOfARectangleTakeDrawing)
{
    void* image = nullptr;
    const tq_tagRECT rect{10, 20, 13, 22};
    ASSERT_EQ(pl_IImage_SetDIBits(kEmptyImageKind, nullptr, 0, &rect, &image), pl::kOk);
    tq_tagSIZE size{};
    ASSERT_EQ(pl_IImage_GetSize(image, &size), pl::kOk);
    EXPECT_EQ(size.cx, 4);
    EXPECT_EQ(size.cy, 3);
    const tq_tagRECT larger{0, 0, 7, 5};
    ASSERT_EQ(pl_IImage_SetDIBits(kEmptyImageKind, nullptr, 0, &larger, &image), pl::kOk);
    pl_IImage_GetSize(image, &size);
    EXPECT_EQ(size.cx, 8);
    EXPECT_EQ(size.cy, 6);

    PL_DC dc = nullptr;
    ASSERT_EQ(pl_IDC_PrepareImgDC(image, &dc), pl::kOk);
    const PAL_DC_BRUSH blue{0x00FF0000};
    pl_IDC_SetBrush(dc, &blue);
    tq_tagRECT all{0, 0, 7, 5};
    pl_IDC_DrawFillRect(dc, &all);
    pl_IDC_ReleaseDC(dc);
    efIImageStreamObject* pixels = nullptr;
    ASSERT_EQ(pl_IImage_GetBuffer(&pixels, image), pl::kOk);
    unsigned char* line = nullptr;
    pixels->IGetLine(5, &line);
    EXPECT_EQ(line[14] | line[15] << 8, 0x001F) << "the far corner of the image is blue";
    int bits = 0;
    EXPECT_EQ(pl_IImage_GetBitPerPixel(image, &bits), pl::kOk);
    EXPECT_EQ(bits, 16);
    EXPECT_EQ(pl_IImage_Release(image), pl::kOk);

    void* undecodable = nullptr;
    const uint8_t junk[4] = {1, 2, 3, 4};
    EXPECT_EQ(pl_IImage_SetDIBits(1, junk, 4, &rect, &undecodable), kImageFailed);
    EXPECT_EQ(undecodable, nullptr);
}

TEST_F(PortingImages, MissingImagesAndFixedAnswers)
{
    EXPECT_EQ(pl_IImage_Release(nullptr), pl::kFailed);
    EXPECT_EQ(pl_IImage_SetOpacity(nullptr, 3), pl::kFailed);
    tq_tagSIZE size{};
    EXPECT_EQ(pl_IImage_GetSize(nullptr, &size), pl::kFailed);
    EXPECT_EQ(pl_IImage_GetSizeEx(6, nullptr, 4, &size), pl::kFailed);
    efIImageStreamObject* stream = nullptr;
    EXPECT_EQ(pl_IImage_GetImageStream(nullptr, &stream, 0), pl::kFailed);
    int flag = 0;
    EXPECT_EQ(pl_IImage_IsPossibleStretchBlt(nullptr, &flag), pl::kOk);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(pl_IImage_SetImagePos(nullptr, nullptr), pl::kOk);
    EXPECT_EQ(pl_IImage_Focus(nullptr), pl::kFailed);
    EXPECT_EQ(pl_IImage_DeFocus(nullptr), pl::kFailed);

    void* image = nullptr;
    PAL_DIB_INFO info{2, 2, 16, nullptr, 0, nullptr, 0, nullptr};
    ASSERT_EQ(pl_IImage_CreateDIBits2(&info, 0, 0, &image), pl::kOk);
    EXPECT_EQ(pl_IImage_GetImageStream(image, &stream, 1), kImageNoStream) << "no mask was made";
    EXPECT_EQ(pl_IImage_GetAlphaBuffer(&stream, image), pl::kOk) << "made on demand";
    EXPECT_EQ(pl_IImage_GetImageStream(image, &stream, 1), pl::kOk);
    int out = 0;
    EXPECT_EQ(pl_IImage_Encode(image, 6, nullptr, &out), 0x80000000u);
    pl_IImage_Release(image);
}

}  // namespace
