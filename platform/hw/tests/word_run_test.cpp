// A run of word accesses taken in one copy must leave the bytes, the time and the run's end
// exactly as the word loop leaves them, whatever falls due on the way.
#include "hw/local_board.h"
#include "hw/models/plexnand.h"
#include "hw/models/vic_chain.h"
#include "hw/reg_access.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace vorn::hw {
namespace {

constexpr uint32_t kWords = 64;
constexpr uint32_t kBytes = kWords * 4;
constexpr uint64_t kAccessNs = BoardConfig{}.bus_access_ns;

// Buffer RAM on the bus: plain memory, counting the accesses that reach it one by one.
class BufferRam : public Device {
public:
    explicit BufferRam(Board&) {}
    std::string_view name() const override { return "BufferRam"; }
    uint32_t read(uint32_t offset, unsigned width) override
    {
        ++word_accesses;
        uint32_t v = 0;
        for (unsigned i = 0; i < width; ++i)
            v |= uint32_t(bytes[offset + i]) << (8 * i);
        return v;
    }
    void write(uint32_t offset, unsigned width, uint32_t value) override
    {
        ++word_accesses;
        for (unsigned i = 0; i < width; ++i)
            bytes[offset + i] = uint8_t(value >> (8 * i));
    }
    uint8_t* plain_bytes(uint32_t offset, uint32_t length, uint64_t) override
    {
        return offset + uint64_t{length} <= bytes.size() ? &bytes[offset] : nullptr;
    }

    std::array<uint8_t, kBytes> bytes{};
    uint32_t word_accesses = 0;
};

// Two identical buffers: one read by the word loop, the other in one run.
constexpr uint32_t kLoopBase = 0x10000000, kRunBase = 0x10010000;

struct Outcome {
    std::vector<uint8_t> bytes;
    uint64_t elapsed_ns;
};

Outcome read_by_loop(Board& board, uint32_t base)
{
    const uint64_t start = board.clock().now_ns();
    Outcome o{std::vector<uint8_t>(kBytes), 0};
    for (uint32_t i = 0; i < kBytes; i += 4) {
        const uint32_t w = reg_read32(base + i);
        for (unsigned b = 0; b < 4; ++b)
            o.bytes[i + b] = uint8_t(w >> (8 * b));
    }
    o.elapsed_ns = board.clock().now_ns() - start;
    return o;
}

Outcome read_by_run(Board& board, uint32_t base)
{
    const uint64_t start = board.clock().now_ns();
    Outcome o{std::vector<uint8_t>(kBytes), 0};
    reg_read_words(base, o.bytes.data(), kBytes);
    o.elapsed_ns = board.clock().now_ns() - start;
    return o;
}

class WordRuns : public ::testing::Test {
protected:
    WordRuns()
    {
        for (uint32_t i = 0; i < kBytes; ++i)
            loop_.bytes[i] = run_.bytes[i] = uint8_t(i * 7 + 1);
    }
    LocalBoard board_;
    BufferRam& loop_ = board_->add<BufferRam>(kLoopBase, kBytes);
    BufferRam& run_ = board_->add<BufferRam>(kRunBase, kBytes);
};

TEST_F(WordRuns, PlainBytesWithNothingDueAreOneCopyAndTheLoopsTime)
{
    const Outcome loop = read_by_loop(*board_, kLoopBase);
    const Outcome run = read_by_run(*board_, kRunBase);
    EXPECT_EQ(run.bytes, loop.bytes);
    EXPECT_EQ(run.elapsed_ns, loop.elapsed_ns);
    EXPECT_EQ(run.elapsed_ns, kWords * kAccessNs);
    EXPECT_EQ(run_.word_accesses, 0u);

    std::vector<uint8_t> out(kBytes);
    for (uint32_t i = 0; i < kBytes; ++i)
        out[i] = uint8_t(255 - i);
    reg_write_words(kRunBase, out.data(), kBytes);
    for (uint32_t i = 0; i < kBytes; i += 4)
        reg_write32(kLoopBase + i, uint32_t(out[i]) | out[i + 1] << 8 | out[i + 2] << 16 | uint32_t(out[i + 3]) << 24);
    EXPECT_EQ(run_.bytes, loop_.bytes);
    EXPECT_EQ(run_.word_accesses, 0u);
}

// An event that changes the buffer while the words go by: the words after it see its bytes.
TEST_F(WordRuns, AnEventDueOnTheWayIsSeenFromTheWordItFollows)
{
    for (const uint64_t due_word : {uint64_t{0}, uint64_t{1}, uint64_t{kWords / 2}, uint64_t{kWords}}) {
        SCOPED_TRACE(::testing::Message() << "event due after word " << due_word);
        const auto scribble = [](BufferRam& ram) { ram.bytes.fill(0xEE); };
        board_->clock().schedule_in(due_word * kAccessNs, [&] { scribble(loop_); });
        const Outcome loop = read_by_loop(*board_, kLoopBase);
        board_->clock().schedule_in(due_word * kAccessNs, [&] { scribble(run_); });
        const Outcome run = read_by_run(*board_, kRunBase);
        EXPECT_EQ(run.bytes, loop.bytes);
        EXPECT_EQ(run.elapsed_ns, loop.elapsed_ns);
        for (uint32_t i = 0; i < kBytes; ++i)
            loop_.bytes[i] = run_.bytes[i] = uint8_t(i * 7 + 1);
    }
}

int g_irqs = 0;
BufferRam* g_scribbled = nullptr;
void scribble_irq()
{
    ++g_irqs;
    g_scribbled->bytes.fill(0x55);
    Board::current().get<VicChain>().set_line(5, false);
}
void unused_vector() {}
const VectorTable kVectors = {unused_vector, unused_vector, unused_vector, unused_vector,
                              unused_vector, unused_vector, scribble_irq,  unused_vector};

// An interrupt ready to be taken is taken after the first word, as the loop takes it.
TEST_F(WordRuns, AnInterruptTakenOnTheWayChangesTheWordsAfterIt)
{
    g_irqs = 0;
    board_->install_vectors(0x42080000, &kVectors);
    cp15_write(Cp15Reg::VBAR, 0x42080000);
    reg_write32(VicChain::kBase + VicChain::INTENABLE, 1u << 5);
    cpsr_write(cpsr_read() & ~CPSR_I);
    Outcome outcomes[2];
    BufferRam* rams[2] = {&loop_, &run_};
    for (int i = 0; i < 2; ++i) {
        g_scribbled = rams[i];
        board_->get<VicChain>().set_line(5, true);
        outcomes[i] = i == 0 ? read_by_loop(*board_, kLoopBase) : read_by_run(*board_, kRunBase);
    }
    EXPECT_EQ(g_irqs, 2);
    EXPECT_EQ(outcomes[1].bytes, outcomes[0].bytes);
    EXPECT_EQ(outcomes[0].bytes[0], 1u);
    EXPECT_EQ(outcomes[0].bytes[4], 0x55u);
    cpsr_write(cpsr_read() | CPSR_I);
}

// A run that outlasts the board's time limit ends as a hang, as the loop does.
TEST(WordRunLimit, ARunPastTheTimeLimitIsAHang)
{
    for (const uint32_t base : {kLoopBase, kRunBase}) {
        LocalBoard board(BoardConfig{kWords / 2 * kAccessNs, kAccessNs, -1});
        board->add<BufferRam>(base, kBytes);
        std::vector<uint8_t> got(kBytes);
        const auto ended = run_end_of([&] {
            if (base == kLoopBase)
                read_by_loop(*board, base);
            else
                reg_read_words(base, got.data(), kBytes);
        });
        ASSERT_TRUE(ended);
        EXPECT_EQ(ended->end, RunEnd::Hang);
    }
}

// The chip's buffer takes a loaded page when the load is done: a run across that moment
// reads the old bytes up to it and the page after it, as the loop does.
TEST(WordRunPlexnand, APageLoadLandingOnTheWayIsSeenFromItsWord)
{
    constexpr uint32_t kPageWords = 1024;
    const uint32_t buffer = Plexnand::kBase + Plexnand::kDataMain;
    Outcome outcomes[2];
    for (int method = 0; method < 2; ++method) {
        LocalBoard board;
        for (uint32_t i = 0; i < kPageWords * 4; i += 4)
            reg_write32(buffer + i, 0x01020304u + i);
        reg_write16(Plexnand::kBase + Plexnand::CMD, 0x0000);  // load block 0, page 0: erased
        board->clock().advance(Plexnand::kLoadNs - 10 * kAccessNs);
        outcomes[method] = {std::vector<uint8_t>(kPageWords * 4), 0};
        if (method == 0) {
            for (uint32_t i = 0; i < kPageWords * 4; i += 4) {
                const uint32_t w = reg_read32(buffer + i);
                for (unsigned b = 0; b < 4; ++b)
                    outcomes[method].bytes[i + b] = uint8_t(w >> (8 * b));
            }
        } else {
            reg_read_words(buffer, outcomes[method].bytes.data(), kPageWords * 4);
        }
        outcomes[method].elapsed_ns = board->clock().now_ns();
    }
    EXPECT_EQ(outcomes[1].bytes, outcomes[0].bytes);
    EXPECT_EQ(outcomes[1].elapsed_ns, outcomes[0].elapsed_ns);
    EXPECT_EQ(outcomes[0].bytes[0], 0x04u);
    EXPECT_EQ(outcomes[0].bytes.back(), 0xFFu);
}

}  // namespace
}  // namespace vorn::hw
