// The OEM services' OTP pages and the raw flash dump.
#include "core/OemVlxFlash.h"

#include "core/OemVlxFlashDriver.h"
#include "ftl/VLX_BML.h"
#include "ftl/VLX_LLD_4K_Plexnand.h"
#include "core/dloadnand.h"

#include <cstring>

namespace {

constexpr uint32_t kVol = 0;
// Passed to the block layer as it stands; what it selects is the block layer's business.
constexpr uint32_t kOtpFlag = 72;
constexpr uint32_t kMainBytes = OEM_FLASH_PAGE_SIZE;

bool dump_started;

int32_t result_of(VLXResult r)
{
    if (r == VLX_BML_SUCCESS)
        return 0;
    gErrorOemVlxFlash = uint32_t(r);
    return -1;
}

}  // namespace

int32_t tarvine_otp_read(uint32_t page, uint8_t* page_buf)
{
    OemSpareRecord spare;
    const int32_t r = result_of(VLX_BML_OTPRead(kVol, page, 1, page_buf, &spare.buf, kOtpFlag));
    if (r == 0)
        VLX_ZPN_4K_PackSpare(&spare.buf, page_buf + kMainBytes);
    return r;
}

int32_t tarvine_otp_write(uint32_t page, uint8_t* page_buf)
{
    OemSpareRecord spare;
    VLX_ZPN_4K_UnpackSpare(page_buf + kMainBytes, &spare.buf);
    return result_of(VLX_BML_OTPWrite(kVol, page, 1, page_buf, &spare.buf, kOtpFlag));
}

int32_t tarvine_get_dumpsize(uint32_t* pnDumpSize) { return result_of(VLX_BML_GetDumpSize(kVol, pnDumpSize)); }

int32_t tarvine_dump_img(uint32_t* pnSizeOfDumpImage)
{
    std::memset(gCompareBlockBuff, 0, sizeof gCompareBlockBuff);
    const uint32_t nOrder = dump_started ? VLX_BML_FLAG_DUMP_CONTINUE : VLX_BML_FLAG_DUMP_FIRST;
    dump_started = true;
    const VLXResult r = VLX_BML_Dump(kVol, VLX_DUMP_VOLUME, nOrder, nullptr, gCompareBlockBuff, pnSizeOfDumpImage);
    if (r == VLX_BML_DUMP_COMPLETE || r == VLX_BML_DUMP_INCOMPLETE)
        return 0;
    gErrorOemVlxFlash = uint32_t(r);
    return -1;
}
