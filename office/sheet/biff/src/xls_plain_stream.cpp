#include "sheetbiff/xls_plain_stream.h"

#include <algorithm>
#include <cstring>

#include "fonts/bfile.h"

xlsPlainStream::xlsPlainStream(BFile* file) : m_file(file), m_window(kWindowSize)
{
    int length = file != nullptr ? file->GetLength() : 0;
    m_size = length > 0 ? static_cast<uint32_t>(length) : 0;
}

uint32_t xlsPlainStream::Seek(uint32_t position)
{
    m_position = std::min(position, m_size);
    m_shortRead = false;
    return m_position;
}

bool xlsPlainStream::loadWindow(uint32_t start)
{
    m_windowLength = 0;
    uint32_t wanted = std::min(kWindowSize, m_size - start);
    if (m_file->Seek(0, static_cast<int>(start)) == 0) {
        return false;
    }
    int got = m_file->Read(m_window.data(), static_cast<int>(wanted));
    if (got <= 0) {
        return false;
    }
    m_windowStart = start;
    m_windowLength = static_cast<uint32_t>(got);
    return true;
}

uint32_t xlsPlainStream::Read(void* buffer, uint32_t count)
{
    auto* out = static_cast<uint8_t*>(buffer);
    uint32_t done = 0;
    while (done < count && m_position < m_size) {
        bool inWindow =
            m_windowLength > 0 && m_position >= m_windowStart && m_position - m_windowStart < m_windowLength;
        if (!inWindow && !loadWindow(m_position)) {
            break;
        }
        uint32_t offset = m_position - m_windowStart;
        uint32_t n = std::min(count - done, m_windowLength - offset);
        std::memcpy(out + done, m_window.data() + offset, n);
        done += n;
        m_position += n;
    }
    if (done < count) {
        m_shortRead = true;
    }
    return done;
}
