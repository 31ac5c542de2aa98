// How one run of the phone ended, and what it left behind for the one who started it.
#pragma once

#include <cstdint>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorn::hw {

enum class RunEnd : uint8_t {
    Returned,       // the started program returned to its caller
    Halted,         // the processor branched to itself with nothing left to wake it
    PowerOff,       // power hold released
    WatchdogReset,  // the watchdog reset the board
    Jump,           // control passed to a program outside the system
    Hang,           // the run went past its time limit
    Fault,          // a bus error, a crash or a sanitizer report in the phone's process
};

std::string_view to_string(RunEnd end);

struct RunResult {
    RunEnd end = RunEnd::Fault;
    std::string detail;
    std::string uart;                                     // what the debug UART sent
    std::vector<std::string> unbuilt;                     // services not built yet that the run passed
    std::map<std::string, std::vector<uint8_t>> symbols;  // globals read at the end of the run
    uint64_t sim_time_ns = 0;

    // A probed global of the program as a little-endian 32-bit word at `offset`.
    std::optional<uint32_t> word(const std::string& symbol, size_t offset = 0) const
    {
        auto it = symbols.find(symbol);
        if (it == symbols.end() || it->second.size() < offset + 4)
            return std::nullopt;
        const uint8_t* p = it->second.data() + offset;
        return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    }

    // Where a run that ended in RunEnd::Jump went, and its first two arguments.
    struct JumpTarget {
        uint32_t entry, r0, r1;
    };
    std::optional<JumpTarget> jump() const
    {
        auto entry = word(kJumpEntry), r0 = word(kJumpR0), r1 = word(kJumpR1);
        if (end != RunEnd::Jump || !entry || !r0 || !r1)
            return std::nullopt;
        return JumpTarget{*entry, *r0, *r1};
    }
    // Each program of the boot chain the board started, in order: where it lay and the
    // r8 it was handed.
    struct StageStart {
        uint32_t address, r8;
        bool operator==(const StageStart&) const = default;
    };
    std::vector<StageStart> stage_starts() const
    {
        std::vector<StageStart> starts;
        for (size_t at = 0; word(kStageStarts, at + 4); at += 8)
            starts.push_back({*word(kStageStarts, at), *word(kStageStarts, at + 4)});
        return starts;
    }
    static constexpr const char* kStageStarts = "@stages";
    static constexpr const char* kJumpEntry = "@jump.entry";
    static constexpr const char* kJumpR0 = "@jump.r0";
    static constexpr const char* kJumpR1 = "@jump.r1";

    std::vector<uint8_t> serialize() const;
    static std::optional<RunResult> deserialize(const std::vector<uint8_t>& bytes);
};

}  // namespace vorn::hw
