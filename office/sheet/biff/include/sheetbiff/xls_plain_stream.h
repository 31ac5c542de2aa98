// The workbook stream of a file that is the stream itself, with no compound file around it
// (the private variant's saves): read through a window of the file, so that the reader's
// many small reads of record headers and data do not each go to the file.
#pragma once

#include <cstdint>
#include <vector>

#include "ebase/sv_stream.h"

class BFile;

class xlsPlainStream : public SvStream {
public:
    static constexpr uint32_t kWindowSize = 4096;

    // Over the whole of an open file, which stays the caller's; a file whose length cannot
    // be told reads as empty.
    explicit xlsPlainStream(BFile* file);

    uint32_t Seek(uint32_t position) override;
    uint32_t Tell() const override { return m_position; }
    // A failed read of the file ends the bytes there, as the end of the file would.
    uint32_t Read(void* buffer, uint32_t count) override;
    bool IsEof() const override { return m_shortRead || m_position >= m_size; }
    uint32_t Size() const override { return m_size; }

private:
    bool loadWindow(uint32_t start);

    BFile* m_file;
    uint32_t m_size = 0;
    uint32_t m_position = 0;
    std::vector<uint8_t> m_window;
    uint32_t m_windowStart = 0;
    uint32_t m_windowLength = 0;  // 0: nothing loaded
    bool m_shortRead = false;
};
