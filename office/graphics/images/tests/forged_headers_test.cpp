// Every decoder over headers that claim hostile sizes (judges/forged_headers.py): sides of
// 0, 1, 65535 and 2^31 - 1 and size products past 2^32 and 2^63, each by its own type and
// recognised by content, at 1 x 1, 64 x 64 and full size. Each is refused or decoded to no
// more than it claims (a valid 1 x 1 picture always decoded); none leaves a block of the
// pool behind (the sanitizers judge the arithmetic on the way).
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "graphics/dib.h"
#include "images/image_load.h"
#include "images/image_types.h"
#include "images_fixture.h"
#include "porting/host_seams.h"
#include "rt/engine_context.h"
#include "rt/mem_pool_seams.h"

namespace {

using dib_testing::Dib;

class ForgedHeaders : public images_testing::ScreenImagesTest {};

// What a file's name says it claims: its type by its prefix, its sides ("_WxH"; -1 when
// the name gives them as powers).
struct Claim {
    int type = kImageNone;
    long long width = -1;
    long long height = -1;
};

Claim ClaimOf(const std::string& name)
{
    static const struct {
        const char* prefix;
        int type;
    } kPrefixes[] = {{"bmp_", kImageBmp},   {"gif_", kImageGif}, {"tiff_", kImageTiff}, {"pcx_", kImagePcx},
                     {"wbmp_", kImageWbmp}, {"png_", kImagePng}, {"jpeg_", kImageJpeg}};
    Claim claim;
    for (const auto& p : kPrefixes) {
        if (name.rfind(p.prefix, 0) == 0) {
            claim.type = p.type;
        }
    }
    for (size_t at = name.find('_'); at != std::string::npos; at = name.find('_', at + 1)) {
        long long w = 0, h = 0;
        int used = 0;
        if (std::sscanf(name.c_str() + at, "_%lldx%lld%n", &w, &h, &used) == 2 && used > 0) {
            claim.width = w;
            claim.height = h;
            break;
        }
    }
    return claim;
}

std::vector<std::string> ForgedNames(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(ForgedHeaders, EveryDecoderRefusesOrDecodesWhatItClaims)
{
    const std::string folder = Fixture("forged");
    const std::vector<std::string> names = ForgedNames(folder);
    ASSERT_GT(names.size(), 100u);
    int decodedAtFullSize = 0;
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const Claim claim = ClaimOf(name);
        ASSERT_NE(claim.type, kImageNone);
        const std::vector<uint8_t> data = FileBytes(folder + "/" + name);
        const int length = static_cast<int>(data.size());
        const long blocks = rt::HeapPoolBlocksInUse();
        tagIMG_INFO info{};
        GetImageInfoPtr(data.data(), length, &info);
        const bool tiny = claim.width == 1 && claim.height == 1;
        for (int type : {claim.type, static_cast<int>(kImageNone)}) {
            for (int side : {1, 64, 0}) {
                SCOPED_TRACE(testing::Message() << "type " << type << " at " << side);
                _tBITMAPINFOHEADER* alpha = nullptr;
                Dib dib(LoadImagePtr(data.data(), length, side, side, type, nullptr, nullptr, nullptr, 100, 0, &alpha,
                                     1, nullptr));
                Dib plane(alpha);
                if (tiny) {
                    EXPECT_TRUE(dib) << "a valid 1 x 1 picture";
                }
                if (!dib) {
                    continue;
                }
                EXPECT_NE(claim.width, 0);
                EXPECT_NE(claim.height, 0);
                EXPECT_GE(DibWidth(dib.get()), 1);
                EXPECT_GE(DibHeight(dib.get()), 1);
                if (claim.width > 0) {
                    // The JPEG reader scales by N/8 just above the target, up to twice.
                    const long long most = claim.type == kImageJpeg ? 2 : 1;
                    EXPECT_LE(DibWidth(dib.get()), most * claim.width);
                    EXPECT_LE(DibHeight(dib.get()), most * claim.height);
                }
                if (side == 0 && claim.width > 0) {
                    EXPECT_EQ(DibWidth(dib.get()), claim.width);
                    EXPECT_EQ(DibHeight(dib.get()), claim.height);
                    decodedAtFullSize += 1;
                }
            }
        }
        EXPECT_EQ(rt::HeapPoolBlocksInUse(), blocks);
    }
    // The table reaches the decoders' rows, not only their headers.
    EXPECT_GT(decodedAtFullSize, 20);
}

}  // namespace
