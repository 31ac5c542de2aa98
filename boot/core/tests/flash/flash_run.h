// Runs of the phone over a factory-formatted chip for the flash tests: each test gets its
// own copy of the chip, checks inside the run count in the test, and the NAND operation
// log comes back with the run's result.
#pragma once

#include "core/NandFlashVLX.h"
#include "core/NandOpLog.h"
#include "core/testing/factory_flash.h"
#include "fake_stl.h"
#include "vorn_dload/protocol.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <regex>
#include <string>
#include <vector>

namespace flash_test {

using vorn::hw::Board;
using vorn::hw::RunEnd;
using vorn::hw::RunResult;

// A chip of the test's own, formatted with the flash map.
class Chip {
public:
    Chip()
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        path_ = vorn::factory_flash::fresh_copy(
            vorn::factory_flash::scratch_path(std::string(info->test_suite_name()) + "." + info->name()));
    }
    ~Chip() { vorn::factory_flash::remove_image(path_); }
    const std::string& path() const { return path_; }
    vorn::hw::PlexnandImage open() const { return vorn::hw::PlexnandImage(path_); }

private:
    std::string path_;
};

// The log's lines, oldest first.
inline std::vector<std::string> op_log_of(const RunResult& r)
{
    std::vector<std::string> lines;
    const auto it = r.symbols.find("@oplog");
    if (it == r.symbols.end())
        return lines;
    for (size_t at = 0; at + NAND_OP_LOG_LINE_SIZE <= it->second.size(); at += NAND_OP_LOG_LINE_SIZE)
        lines.emplace_back(reinterpret_cast<const char*>(it->second.data() + at));
    return lines;
}

// A log line matches its format with the source line as any number.
inline bool line_matches(const std::string& line, const std::string& format_with_line)
{
    std::string pattern;
    for (char c : format_with_line)
        pattern += std::string(std::strchr("\\^$.|?*+()[]{}", c) ? "\\" : "") + c;
    pattern = std::regex_replace(pattern, std::regex("%d"), "[0-9]+");
    return std::regex_match(line, std::regex(pattern));
}

inline RunResult run_on(const Chip& chip, const std::function<void(Board&)>& body,
                        const std::function<void(vorn::hw::PlexnandImage&)>& faults = {})
{
    if (faults) {
        vorn::hw::PlexnandImage image = chip.open();
        faults(image);
        image.save_plan();
    }
    vorn::hw::Phone phone;
    vorn::hw::RunSetup setup;
    const std::string path = chip.path();
    setup.prepare = [path](Board& board) {
        board.get<vorn::hw::Plexnand>().attach_image(path);
        board.add_end_hook([](RunResult& r) {
            const auto* first = reinterpret_cast<const uint8_t*>(szNandOpLogger);
            const uint32_t used = guiNandOpLogIndex < NAND_OP_LOG_ENTRIES ? guiNandOpLogIndex : NAND_OP_LOG_ENTRIES;
            r.symbols["@oplog"] = std::vector<uint8_t>(first, first + used * NAND_OP_LOG_LINE_SIZE);
        });
    };
    return phone.run(setup, [&](Board& board) {
        body(board);
        std::fflush(stdout);
        board.end_run(RunEnd::Returned, ::testing::Test::HasFailure() ? "an expectation failed in the phone" : "");
    });
}

// A run whose checks all passed and that came back.
inline ::testing::AssertionResult ran(const RunResult& r)
{
    if (r.end == RunEnd::Returned && r.detail.empty())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the run ended " << to_string(r.end) << ": " << r.detail;
}

inline std::vector<uint8_t> pattern(size_t n, uint32_t seed)
{
    std::vector<uint8_t> b(n);
    for (size_t i = 0; i < n; ++i)
        b[i] = uint8_t(i * 13 + seed * 101 + (i >> 8));
    return b;
}

// What one download packet carries at most.
constexpr uint32_t kPacket = vorn::dload::kMaxWriteChunk;

// Bytes read through the flash map's byte-address API, which must answer expected_result;
// bytes it did not read stay 0xA5.
inline std::vector<uint8_t> read_flash(uint32_t addr, uint32_t n, uint32_t expected_result = FLASH_SUCCESS)
{
    std::vector<uint8_t> b(n, 0xA5);
    EXPECT_EQ(Flash_Read_Data(b.data(), addr, n), expected_result) << std::hex << addr;
    return b;
}

inline std::vector<uint8_t> erased(size_t n) { return std::vector<uint8_t>(n, 0xFF); }

}  // namespace flash_test
