#include "core/later_services.h"

#include "hw/unbuilt.h"

namespace {
constexpr uint32_t NAK_FAILED_CODE = 7;
}  // namespace

uint32_t PfsParser(const uint8_t*, uint32_t)
{
    board_unbuilt_service("PfsParser");
    return NAK_FAILED_CODE;
}
void PfsSetFileInsertOnly() { board_unbuilt_service("PfsSetFileInsertOnly"); }
void PfsShutDown() { board_unbuilt_service("PfsShutDown"); }
uint32_t PfsNandFormat()
{
    board_unbuilt_service("PfsNandFormat");
    return 0;
}
uint32_t PfsMassFormat()
{
    board_unbuilt_service("PfsMassFormat");
    return 0;
}
