// The NAND operation log: the last 32 failures of the byte-address API as text lines,
// kept in RAM for the download mode's reports and a RAM dump.
#pragma once

#include <cstdint>

constexpr uint32_t NAND_OP_LOG_ENTRIES = 32, NAND_OP_LOG_LINE_SIZE = 128;
extern char szNandOpLogger[NAND_OP_LOG_ENTRIES][NAND_OP_LOG_LINE_SIZE];
extern uint16_t guiNandOpLogIndex;

// Formats one line into the next entry (the count modulo 32).
void NandOpLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Records the line, then stays here for good: the boot loader cannot go on without its flash.
[[noreturn]] void NandOpLogStop(const char* format, ...) __attribute__((format(printf, 1, 2)));
