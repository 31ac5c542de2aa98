#include "hw/models/hash_engine.h"

#include "hw/ram.h"

#include <openssl/sha.h>

#include <stdexcept>

namespace vorn::hw {

uint32_t HashEngine::read(uint32_t offset, unsigned width)
{
    const uint32_t reg = offset & ~3u;
    uint32_t value = 0;
    if (reg == HASH_STATUS)
        value = status_;
    else if (reg == DMA_SOURCE)
        value = dma_source_;
    else if (reg >= HASH_RESULT && reg < HASH_RESULT + 4 * result_.size())
        value = result_[(reg - HASH_RESULT) / 4];
    else if (auto it = plain_.find(reg); it != plain_.end())
        value = it->second;
    return lane_extract(value, offset, width);
}

void HashEngine::write(uint32_t offset, unsigned width, uint32_t value)
{
    const uint32_t reg = offset & ~3u;
    switch (reg) {
        case HASH_STATUS: status_ &= ~value; break;  // write one to clear
        case DMA_SOURCE: dma_source_ = value; break;
        case DMA_LENGTH: run_transfer(value); break;
        default: plain_[reg] = lane_merge(plain_[reg], offset, width, value); break;
    }
}

// The DMA reads any of the phone's RAM windows. The transfer is taken as instantaneous:
// the processor only polls the done bit.
void HashEngine::run_transfer(uint32_t length)
{
    if (plain_[HASH_CONTROL] != kEngineSha1 || (plain_[DMA_CONTROL] & kDmaReset))
        return;
    const unsigned char* data = board_.dma_window(dma_source_, length);
    if (!data)
        throw std::out_of_range("hash engine: DMA source outside RAM");
    unsigned char digest[SHA_DIGEST_LENGTH];
    SHA1(data, length, digest);
    for (size_t i = 0; i < result_.size(); ++i)
        result_[i] = uint32_t(digest[4 * i]) | uint32_t(digest[4 * i + 1]) << 8 | uint32_t(digest[4 * i + 2]) << 16 |
                     uint32_t(digest[4 * i + 3]) << 24;
    status_ |= kStatusDone;
    ++transfers_;
}

}  // namespace vorn::hw
