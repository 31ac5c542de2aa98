#include "hw/bus.h"
#include "hw/hot_path.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace vorn::hw {

void Bus::map(uint32_t base, uint32_t size, Device& device)
{
    const uint64_t end = uint64_t{base} + size;
    for (const Window& w : windows_) {
        if (base < uint64_t{w.base} + w.size && w.base < end) {
            std::fprintf(stderr, "bus: %.*s at 0x%08X overlaps %.*s at 0x%08X\n", int(device.name().size()),
                         device.name().data(), base, int(w.device->name().size()), w.device->name().data(), w.base);
            std::abort();
        }
    }
    auto at = std::lower_bound(windows_.begin(), windows_.end(), base,
                               [](const Window& w, uint32_t b) { return w.base < b; });
    windows_.insert(at, Window{base, size, &device});
    last_ = nullptr;
}

VORN_HOT_PATH const Bus::Window* Bus::find(uint32_t addr) const
{
    if (last_ && addr - last_->base < last_->size)
        return last_;
    auto after = std::upper_bound(windows_.begin(), windows_.end(), addr,
                                  [](uint32_t a, const Window& w) { return a < w.base; });
    if (after == windows_.begin())
        return nullptr;
    const Window& w = *(after - 1);
    if (addr - w.base >= w.size)
        return nullptr;
    last_ = &w;
    return last_;
}

}  // namespace vorn::hw
