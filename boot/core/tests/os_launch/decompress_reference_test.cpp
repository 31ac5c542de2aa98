// The decompressor against a plain decoder written here, one halfword at a time, on
// blocks made at random: repeats at every short distance (0, 1, 2, odd ones), at distances
// past the output start, runs that cross the call's output limit, streams that run out,
// and damaged bytes. Both must leave the same bytes in the output, to the last one a
// damaged block got to write, and give the same result.
#include "os_launch_fixture.h"

#include <algorithm>
#include <iterator>
#include <random>

namespace {

// The format decoded value by value, with the decoder's rules for a damaged block: the
// first fault ends the block, after what was written before it; a value a stream could not
// give is taken as 0 and still written.
class ReferenceDecoder {
public:
    ReferenceDecoder(const Bytes& block, uint32_t maxByte, uint8_t* out) : in_(block), out_(out), maxByte_(maxByte) {}

    int32_t decode()
    {
        if (in_.size() < PAKROB_BLOCK_HEADER_SIZE)
            return 0;
        const uint32_t n = le32_get(&in_[0]), a = le32_get(&in_[4]), l = le32_get(&in_[8]);
        if (uint64_t{a} + l > n)
            return -1;
        if (uint64_t{PAKROB_BLOCK_HEADER_SIZE} + a + l > in_.size())
            return 0;
        bitPos_ = PAKROB_BLOCK_HEADER_SIZE;
        bitEnd_ = bytePos_ = PAKROB_BLOCK_HEADER_SIZE + a;
        byteEnd_ = litPos_ = bytePos_ + l;
        uint32_t groups = n / 16;
        if (groups > 0) {
            literal_groups(1);
            --groups;
        }
        while (groups > 0 && !failed_) {
            refill();
            uint32_t done = 1;
            if (bit())
                coded_group();
            else if (bit())
                literal_groups(1);
            else
                done = run();
            groups = done < groups ? groups - done : 0;
        }
        if (n % 16 != 0 && !failed_) {
            const uint32_t at = produced;
            if (grow(n % 16))
                for (uint32_t k = 0; k < n % 16 && !failed_; ++k)
                    out_[at + k] = byte();
        }
        return failed_ ? 0 : int32_t(n);
    }

    uint32_t produced = 0;

private:
    uint32_t fault()
    {
        failed_ = true;
        return 0;
    }
    void refill()
    {
        if (buffered_ < 16 && bitPos_ + 2 <= bitEnd_) {
            buffer_ = buffer_ << 16 | uint32_t(in_[bitPos_]) << 8 | in_[bitPos_ + 1];
            bitPos_ += 2;
            buffered_ += 16;
        }
    }
    uint32_t bit() { return buffered_ == 0 ? fault() : (buffer_ >> --buffered_) & 1; }
    uint8_t byte() { return bytePos_ < byteEnd_ ? in_[bytePos_++] : uint8_t(fault()); }
    uint16_t literal()
    {
        if (litPos_ + 2 > in_.size())
            return uint16_t(fault());
        litPos_ += 2;
        return uint16_t(in_[litPos_ - 2] | in_[litPos_ - 1] << 8);
    }
    uint16_t get(uint32_t i) const { return uint16_t(out_[2 * i] | out_[2 * i + 1] << 8); }
    void set(uint32_t i, uint16_t v)
    {
        out_[2 * i] = uint8_t(v);
        out_[2 * i + 1] = uint8_t(v >> 8);
    }
    uint16_t back(uint32_t i) { return distance_ > i ? uint16_t(fault()) : get(i - distance_); }
    bool grow(uint32_t bytes)
    {
        if (uint64_t{produced} + bytes > maxByte_)
            return fault(), false;
        produced += bytes;
        return true;
    }

    void literal_groups(uint32_t count)
    {
        const uint32_t start = produced / 2;
        if (!grow(16 * count))
            return;
        for (uint32_t i = start; i < start + 8 * count && !failed_; ++i)
            set(i, literal());
    }
    void coded_group()
    {
        if (!grow(16))
            return;
        const uint32_t start = produced / 2 - 8;
        const uint32_t selector = byte();
        uint32_t flags = 0;
        for (int k = 0; k < 4; ++k)
            flags = flags << 1 | bit();
        for (uint32_t pair = 0; pair < 4 && !failed_; ++pair) {
            if (pair == 2)
                refill();
            if (flags & (8u >> pair))
                distance_ = bit() ? byte() : literal();
            const uint32_t mode = (selector >> (6 - 2 * pair)) & 3;
            for (uint32_t h = 0; h < 2 && !failed_; ++h) {
                const uint32_t i = start + 2 * pair + h;
                if (mode & (2u >> h)) {
                    set(i, back(i));
                } else if (bit()) {
                    set(i, literal());
                } else {
                    const uint8_t index = byte();
                    set(i, uint16_t(back(i) ^ diffTable_small[index]));
                }
            }
        }
    }
    uint32_t run()
    {
        const uint32_t repeat = bit();
        uint32_t count = 0;
        if (bit())
            count = byte();
        else
            for (int k = 0; k < 4; ++k)
                count = count << 1 | bit();
        if (failed_)
            return 1;
        if (count == 0)
            return fault(), 1;
        if (!repeat)
            return literal_groups(count), count;
        const uint32_t start = produced / 2;
        if (!grow(16 * count))
            return count;
        if (distance_ > start)
            return fault(), count;
        for (uint32_t i = start; i < start + 8 * count; ++i)
            set(i, get(i - distance_));
        return count;
    }

    const Bytes& in_;
    uint8_t* out_;
    uint32_t maxByte_;
    uint32_t bitPos_ = 0, bitEnd_ = 0, bytePos_ = 0, byteEnd_ = 0, litPos_ = 0;
    uint32_t buffer_ = 0, buffered_ = 0, distance_ = 2;
    bool failed_ = false;
};

// A block written group by group as an encoder might, with choices made at random.
class RandomBlock {
public:
    explicit RandomBlock(uint32_t seed) : rng_(seed) {}

    Bytes make(uint32_t* pN)
    {
        bits_.clear(), bytes_.clear(), literals_.clear();
        const uint32_t groups = 1 + pick(40);
        for (int k = 0; k < 8; ++k)
            literals_.push_back(uint16_t(rng_()));
        uint32_t made = 1;
        while (made < groups)
            made += group();
        // Some blocks count fewer groups than they hold, and some more.
        const uint32_t n = 16 * (chance(8) ? pick(made + 2) : made) + (chance(4) ? pick(16) : 0);
        for (uint32_t k = 0; k < n % 16; ++k)
            bytes_.push_back(uint8_t(rng_()));
        if (chance(6) && !literals_.empty())
            literals_.resize(pick(uint32_t(literals_.size())));
        Bytes block = assemble(n);
        for (uint32_t flips = chance(4) ? 1 + pick(3) : 0; flips > 0 && block.size() > PAKROB_BLOCK_HEADER_SIZE;
             --flips)
            block[PAKROB_BLOCK_HEADER_SIZE + pick(uint32_t(block.size()) - PAKROB_BLOCK_HEADER_SIZE)] ^=
                uint8_t(1 + pick(255));
        *pN = n;
        return block;
    }

    uint32_t pick(uint32_t below) { return below == 0 ? 0 : uint32_t(rng_() % below); }
    bool chance(uint32_t oneIn) { return pick(oneIn) == 0; }

private:
    void bit(uint32_t b) { bits_.push_back(b != 0); }
    void bits(uint32_t v, int n)
    {
        while (n--)
            bit((v >> n) & 1);
    }
    // Mostly short distances, where a repeat covers its own output.
    void distance()
    {
        const uint32_t d = chance(5) ? pick(0x10000) : pick(12);
        if (d < 256 && !chance(4)) {
            bit(1);
            bytes_.push_back(uint8_t(d));
        } else {
            bit(0);
            literals_.push_back(uint16_t(d));
        }
    }
    uint32_t group()
    {
        switch (pick(4)) {
            case 0: {  // coded
                bit(1);
                const uint32_t selector = pick(256), flags = pick(16);
                bytes_.push_back(uint8_t(selector));
                bits(flags, 4);
                for (uint32_t pair = 0; pair < 4; ++pair) {
                    if (flags & (8u >> pair))
                        distance();
                    for (uint32_t h = 0; h < 2; ++h) {
                        if ((selector >> (6 - 2 * pair)) & (2u >> h))
                            continue;
                        const bool fromLiterals = chance(2);
                        bit(fromLiterals);
                        if (fromLiterals)
                            literals_.push_back(uint16_t(rng_()));
                        else
                            bytes_.push_back(uint8_t(rng_()));
                    }
                }
                return 1;
            }
            case 1:  // one literal group
                bits(0b01, 2);
                for (int k = 0; k < 8; ++k)
                    literals_.push_back(uint16_t(rng_()));
                return 1;
            default: {  // a run of repeats or literals, counted in 4 bits or a byte
                const bool repeat = chance(3) != 0, inByte = chance(3);
                const uint32_t count = inByte ? pick(256) : pick(16);
                bits(0, 2);
                bit(repeat);
                bit(inByte);
                if (inByte)
                    bytes_.push_back(uint8_t(count));
                else
                    bits(count, 4);
                for (uint32_t k = 0; !repeat && k < 8 * count; ++k)
                    literals_.push_back(uint16_t(rng_()));
                return count == 0 ? 1 : count;
            }
        }
    }
    Bytes assemble(uint32_t n) const
    {
        Bytes bitBytes((bits_.size() + 15) / 16 * 2, 0);
        for (size_t k = 0; k < bits_.size(); ++k)
            if (bits_[k])
                bitBytes[k / 8] |= uint8_t(0x80 >> (k % 8));
        Bytes block(PAKROB_BLOCK_HEADER_SIZE);
        le32_put(&block[0], n);
        le32_put(&block[4], uint32_t(bitBytes.size()));
        le32_put(&block[8], uint32_t(bytes_.size()));
        // Appended one by one: GCC 12 misjudges a range insert into this small vector as a
        // write past its end.
        std::copy(bitBytes.begin(), bitBytes.end(), std::back_inserter(block));
        std::copy(bytes_.begin(), bytes_.end(), std::back_inserter(block));
        for (uint16_t v : literals_) {
            block.push_back(uint8_t(v));
            block.push_back(uint8_t(v >> 8));
        }
        return block;
    }

    std::mt19937 rng_;
    std::vector<bool> bits_;
    Bytes bytes_;
    std::vector<uint16_t> literals_;
};

// The decoder's messages go to the board's debug log.
class DecompressAgainstAPlainDecoder : public OsLaunchTest {};

TEST_F(DecompressAgainstAPlainDecoder, EveryRandomBlockGivesTheSameBytes)
{
    RandomBlock random(45);
    uint32_t whole = 0, refused = 0;
    for (int round = 0; round < 4000; ++round) {
        uint32_t n = 0;
        const Bytes block = random.make(&n);
        // Now and then the call may not produce all of the block's output.
        const uint32_t maxByte = random.chance(5) ? random.pick(n + 1) : n;
        Bytes want(maxByte + 32, 0xCD), got(maxByte + 32, 0xCD);
        ReferenceDecoder reference(block, maxByte, want.data());
        const int32_t wantResult = reference.decode();
        MAX_BYTE = maxByte;
        const int32_t gotResult = PakroBFotaDecompress(block.data(), uint32_t(block.size()), got.data());
        ASSERT_EQ(gotResult, wantResult) << "round " << round;
        if (wantResult >= 0) {
            ASSERT_EQ(g_halvo_read_byte, reference.produced) << "round " << round;
        }
        ASSERT_EQ(got, want) << "round " << round;
        (wantResult > 0 ? whole : refused) += 1;
    }
    // Both kinds of outcome are met often, so neither path goes untried.
    EXPECT_GT(whole, 1000u);
    EXPECT_GT(refused, 1000u);
}

}  // namespace
