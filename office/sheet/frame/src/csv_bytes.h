// The bytes of a comma-separated file, read once from start to end through a block buffer and
// handed out one at a time, each block checked as UTF-8 as it comes in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "ebase/tq_text.h"
#include "fonts/bfile.h"

class CsvBytes {
public:
    // False when the file does not open. A file whose length cannot be told opens failed.
    bool open(const char* path);
    // The next byte, or false at the end of the data and when a read fails (failed()).
    bool next(uint8_t& byte);
    // The next byte, left to come.
    bool peek(uint8_t& byte);
    // Whether a byte is still to come (a failed read: none).
    bool more();
    // Where the next byte lies, and back to an earlier place: false when the seek fails.
    int64_t position() const { return m_base + static_cast<int64_t>(m_at); }
    bool seek(int64_t position);
    // A read or seek failed before the end: what came is not the whole file.
    bool failed() const { return m_failed; }
    // Whether the bytes read so far are UTF-8 in shape (at the end: ending with a whole
    // character), and whether any of them lay beyond ASCII.
    bool utf8() const { return m_check.shaped() && !(m_checked == m_length && m_check.shapeOpen()); }
    bool wide() const { return m_check.wide(); }

    // For tests: the block every reader opened from now on reads in (0: the usual 64 KiB), and
    // the bytes all readers have taken from their files, a block read again counted again.
    static void setBlockBytesForTests(int bytes);
    static int64_t bytesReadForTests();

private:
    bool fill();

    BFile m_file;
    std::vector<uint8_t> m_block;
    int64_t m_length = 0;
    int64_t m_base = 0;  // the file position of the block's first byte
    size_t m_at = 0;
    size_t m_filled = 0;
    int64_t m_checked = 0;  // the bytes the check has taken, from the start
    Utf8Check m_check;
    bool m_failed = false;
};
