// Upload mode's flash dump over the real flash layers, with the flash services' dump
// failing at a chosen piece.
#include "core/NandFlashVLX.h"
#include "core/OemVlxFlash.h"
#include "core/upload.h"
#include "flash_run.h"

#include <algorithm>

namespace {
int g_fail_dump_call;  // the call of tarvine_dump_img that fails (1 the first), 0 none
int g_dump_calls;
}  // namespace

extern "C" int32_t __real__Z16tarvine_dump_imgPj(uint32_t* pnSizeOfDumpImage);
extern "C" int32_t __wrap__Z16tarvine_dump_imgPj(uint32_t* pnSizeOfDumpImage)
{
    if (++g_dump_calls == g_fail_dump_call) {
        *pnSizeOfDumpImage = 0;
        return -1;
    }
    return __real__Z16tarvine_dump_imgPj(pnSizeOfDumpImage);
}

namespace flash_test {
namespace {

// A dump the flash layer fails part-way ends short at the failure and sends nothing more:
// no 0xFF padding passes it off as complete.
TEST(UploadFlashDump, AFailedPieceEndsTheDumpShortInsteadOfPaddingIt)
{
    Chip chip;
    EXPECT_TRUE(ran(run_on(chip, [](Board&) {
        ASSERT_EQ(Flash_Init(0), FLASH_SUCCESS);
        uint32_t dump_size = 0;
        ASSERT_EQ(tarvine_get_dumpsize(&dump_size), 0);
        g_fail_dump_call = 2;
        std::vector<uint8_t> chunk(UPLOAD_XFER_CHUNK_MAX_SZ * 2);
        uint32_t got = uint32_t(chunk.size());
        read_vlx_dump(chunk.data(), 0, dump_size, &got);
        EXPECT_GT(got, 0u) << "the first piece is handed out";
        EXPECT_LT(got, chunk.size()) << "the chunk ends where the dump failed";
        EXPECT_FALSE(std::all_of(chunk.begin(), chunk.begin() + got, [](uint8_t b) { return b == 0xFF; }));
        uint32_t more = UPLOAD_XFER_CHUNK_MAX_SZ;
        read_vlx_dump(chunk.data(), got, dump_size, &more);
        EXPECT_EQ(more, 0u) << "nothing after the failure";
    })));
}

}  // namespace
}  // namespace flash_test
