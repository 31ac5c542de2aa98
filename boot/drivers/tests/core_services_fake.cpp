#include "core_services_fake.h"

#include "drivers/core_services.h"

#include <cstring>

namespace {

constexpr uint32_t kReadFailure = 6;

CoreServicesFake g_fake;

uint32_t fake_flash_init(char) { return g_fake.init_fails ? 1 : 0; }

uint32_t fake_flash_read(uint8_t* buffer, uint32_t flash_address, uint32_t nbytes)
{
    ++g_fake.flash_reads;
    const uint64_t start = flash_address, end = start + nbytes;
    if (start < CoreServicesFake::kAreaStart ||
        end > uint64_t{CoreServicesFake::kAreaStart} + CoreServicesFake::kAreaSize)
        return kReadFailure;
    std::memcpy(buffer, g_fake.flash.data() + (start - CoreServicesFake::kAreaStart), nbytes);
    return 0;
}

uint32_t fake_start_usb(uint32_t mode)
{
    ++g_fake.usb_starts;
    g_fake.usb_mode = mode;
    return 1;
}

}  // namespace

CoreServicesFake& core_services() { return g_fake; }

void reset_core_services()
{
    g_fake = CoreServicesFake{};
    Drv_RegisterCoreServices(
        {.pfnFlashInit = fake_flash_init, .pfnFlashRead = fake_flash_read, .pfnStartUsb = fake_start_usb});
}

void CoreServicesFake::write(uint32_t flash_address, const void* bytes, uint32_t length)
{
    std::memcpy(flash.data() + (flash_address - kAreaStart), bytes, length);
}
