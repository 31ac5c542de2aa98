#include "os_image/pakrob_encoder.h"

#include "base/le_bytes.h"
#include "core/HalvoPakroB.h"

#include <array>

namespace os_image {

namespace {

constexpr uint32_t kGroupBytes = 16, kGroupHalfwords = 8;
constexpr uint32_t kMaxRun = 255, kShortRun = 15;
constexpr uint32_t kLiteralGroupBits = 2 + 16 * 8;
constexpr uint32_t kMinLiteralRun = 5;  // shorter runs of literal groups cost more than single groups
constexpr uint32_t kHashBits = 16;

class BitStream {
public:
    void put(uint32_t value, uint32_t count)
    {
        while (count--)
            bits_.push_back((value >> count) & 1);
    }
    // 16-bit big-endian units, with one spare unit so a reader that refills ahead
    // never runs past the stream.
    std::vector<uint8_t> bytes() const
    {
        std::vector<uint8_t> out((bits_.size() + 15) / 16 * 2 + 2, 0);
        for (size_t i = 0; i < bits_.size(); ++i)
            if (bits_[i])
                out[i / 8] |= uint8_t(0x80 >> (i % 8));
        return out;
    }

private:
    std::vector<bool> bits_;
};

struct Streams {
    BitStream bits;
    std::vector<uint8_t> bytes, literals;
    void literal(uint16_t v)
    {
        literals.resize(literals.size() + 2);
        le16_put(&literals[literals.size() - 2], v);
    }
};

std::array<int, 65536> inverse_diff_table()
{
    std::array<int, 65536> inverse;
    inverse.fill(-1);
    for (int i = 255; i >= 0; --i)
        inverse[diffTable_small[i]] = i;
    return inverse;
}

const std::array<int, 65536>& diff_index()
{
    static const std::array<int, 65536> inverse = inverse_diff_table();
    return inverse;
}

class Encoder {
public:
    explicit Encoder(std::span<const uint8_t> data) : data_(data), groups_(uint32_t(data.size() / kGroupBytes))
    {
        h_.resize(groups_ * kGroupHalfwords);
        for (size_t j = 0; j < h_.size(); ++j)
            h_[j] = le16_get(&data[2 * j]);
        last_.assign(1u << kHashBits, -1);
    }

    std::vector<uint8_t> encode()
    {
        if (groups_ > 0) {
            for (uint32_t k = 0; k < kGroupHalfwords; ++k)
                s_.literal(h_[k]);
            remember(0);
        }
        uint32_t pendingLiterals = 0;
        for (uint32_t g = 1; g < groups_;) {
            const uint32_t run = repeat_run(g);
            if (run > 0) {
                flush_literals(g, pendingLiterals);
                emit_repeat(run);
                for (uint32_t k = 0; k < run; ++k)
                    remember(g + k);
                g += run;
                continue;
            }
            const Choice best = best_distance(g);
            if (best.bits < kLiteralGroupBits) {
                flush_literals(g, pendingLiterals);
                emit_coded(g, best.distance);
            } else {
                ++pendingLiterals;
            }
            remember(g);
            ++g;
        }
        flush_literals(groups_, pendingLiterals);
        for (size_t i = size_t(groups_) * kGroupBytes; i < data_.size(); ++i)
            s_.bytes.push_back(data_[i]);
        return assemble();
    }

private:
    struct Choice {
        uint32_t distance, bits;
    };

    static uint32_t key(uint16_t a, uint16_t b)
    {
        return ((uint32_t(a) | uint32_t(b) << 16) * 2654435761u) >> (32 - kHashBits);
    }

    // Indexes the pairs of halfwords that start in group g.
    void remember(uint32_t g)
    {
        for (uint32_t j = g * kGroupHalfwords; j < (g + 1) * kGroupHalfwords && j + 1 < h_.size(); ++j)
            last_[key(h_[j], h_[j + 1])] = int32_t(j);
    }

    bool copies(uint32_t j, uint32_t d) const { return d >= 1 && d <= j && h_[j] == h_[j - d]; }

    // Whole groups from g that repeat at the current distance.
    uint32_t repeat_run(uint32_t g) const
    {
        uint32_t run = 0;
        while (g + run < groups_ && run < kMaxRun) {
            const uint32_t start = (g + run) * kGroupHalfwords;
            for (uint32_t k = 0; k < kGroupHalfwords; ++k)
                if (!copies(start + k, distance_))
                    return run;
            ++run;
        }
        return run;
    }

    uint32_t halfword_bits(uint32_t j, uint32_t d) const
    {
        if (copies(j, d))
            return 0;
        return diff_index()[uint16_t(h_[j] ^ h_[j - d])] >= 0 ? 1 + 8 : 1 + 16;
    }

    uint32_t coded_bits(uint32_t g, uint32_t d) const
    {
        uint32_t bits = 1 + 8 + 4;
        if (d != distance_)
            bits += d <= 0xFF ? 1 + 8 : 1 + 16;
        for (uint32_t k = 0; k < kGroupHalfwords; ++k)
            bits += halfword_bits(g * kGroupHalfwords + k, d);
        return bits;
    }

    Choice best_distance(uint32_t g) const
    {
        const uint32_t start = g * kGroupHalfwords;
        Choice best{distance_, coded_bits(g, distance_)};
        auto consider = [&](uint32_t d) {
            if (d < 1 || d > start || d > 0xFFFF)
                return;
            const uint32_t bits = coded_bits(g, d);
            if (bits < best.bits)
                best = {d, bits};
        };
        for (uint32_t d : {1u, 2u, 4u, 8u})
            consider(d);
        for (uint32_t j = start; j < start + kGroupHalfwords && j + 1 < h_.size(); ++j) {
            const int32_t q = last_[key(h_[j], h_[j + 1])];
            if (q >= 0 && uint32_t(q) < start)
                consider(j - uint32_t(q));
        }
        return best;
    }

    void emit_repeat(uint32_t run)
    {
        s_.bits.put(0b001, 3);  // not coded, not literal, repeat
        emit_count(run);
    }

    void emit_count(uint32_t count)
    {
        if (count <= kShortRun) {
            s_.bits.put(0, 1);
            s_.bits.put(count, 4);
        } else {
            s_.bits.put(1, 1);
            s_.bytes.push_back(uint8_t(count));
        }
    }

    // Groups [end - count, end) go out as literals: single groups or runs.
    void flush_literals(uint32_t end, uint32_t& count)
    {
        uint32_t g = end - count;
        while (count > 0) {
            const uint32_t run = count < kMaxRun ? count : kMaxRun;
            if (run >= kMinLiteralRun) {
                s_.bits.put(0b000, 3);  // not coded, not literal, run of literals
                emit_count(run);
            } else {
                for (uint32_t k = 0; k < run; ++k)
                    s_.bits.put(0b01, 2);
            }
            for (uint32_t j = g * kGroupHalfwords; j < (g + run) * kGroupHalfwords; ++j)
                s_.literal(h_[j]);
            g += run;
            count -= run;
        }
    }

    void emit_coded(uint32_t g, uint32_t d)
    {
        const uint32_t start = g * kGroupHalfwords;
        uint32_t selector = 0;
        for (uint32_t k = 0; k < kGroupHalfwords; ++k)
            if (copies(start + k, d))
                selector |= 1u << (7 - k);
        s_.bits.put(1, 1);
        s_.bytes.push_back(uint8_t(selector));
        const bool update = d != distance_;
        s_.bits.put(update ? 0b1000 : 0, 4);
        if (update) {
            if (d <= 0xFF) {
                s_.bits.put(1, 1);
                s_.bytes.push_back(uint8_t(d));
            } else {
                s_.bits.put(0, 1);
                s_.literal(uint16_t(d));
            }
            distance_ = d;
        }
        for (uint32_t k = 0; k < kGroupHalfwords; ++k) {
            const uint32_t j = start + k;
            if (copies(j, d))
                continue;
            const int index = diff_index()[uint16_t(h_[j] ^ h_[j - d])];
            if (index >= 0) {
                s_.bits.put(0, 1);
                s_.bytes.push_back(uint8_t(index));
            } else {
                s_.bits.put(1, 1);
                s_.literal(h_[j]);
            }
        }
    }

    std::vector<uint8_t> assemble() const
    {
        const std::vector<uint8_t> bits = s_.bits.bytes();
        const uint64_t n = data_.size();
        if (bits.size() + s_.bytes.size() > n)
            return {};
        std::vector<uint8_t> block(PAKROB_BLOCK_HEADER_SIZE);
        le32_put(block.data(), uint32_t(n));
        le32_put(block.data() + 4, uint32_t(bits.size()));
        le32_put(block.data() + 8, uint32_t(s_.bytes.size()));
        block.insert(block.end(), bits.begin(), bits.end());
        block.insert(block.end(), s_.bytes.begin(), s_.bytes.end());
        block.insert(block.end(), s_.literals.begin(), s_.literals.end());
        if (block.size() >= n)
            return {};
        return block;
    }

    std::span<const uint8_t> data_;
    uint32_t groups_;
    std::vector<uint16_t> h_;
    std::vector<int32_t> last_;
    uint32_t distance_ = 2;
    Streams s_;
};

}  // namespace

std::vector<uint8_t> compress_block(std::span<const uint8_t> data) { return Encoder(data).encode(); }

}  // namespace os_image
