#include "csv_bytes.h"

#include <algorithm>
#include <atomic>

namespace {

constexpr int kBlockBytes = 65536;
std::atomic<int> g_blockBytesForTests{0};
std::atomic<int64_t> g_bytesRead{0};

}  // namespace

void CsvBytes::setBlockBytesForTests(int bytes) { g_blockBytesForTests = bytes; }

int64_t CsvBytes::bytesReadForTests() { return g_bytesRead; }

bool CsvBytes::open(const char* path)
{
    if (m_file.Open(BString(path), "rb") == 0) {
        return false;
    }
    // The length by a seek to the end: a file the phone's 32-bit positions cannot tell (2 GiB
    // and more), or a refused seek, is not read at all rather than read in part.
    const bool ended = m_file.SeekToEnd() != 0;
    m_length = ended ? m_file.GetPosition() : -1;
    m_failed = m_length < 0 || m_file.SeekToBegin() == 0;
    const int blockBytes = g_blockBytesForTests;
    m_block.resize(blockBytes > 0 ? blockBytes : kBlockBytes);
    return true;
}

bool CsvBytes::fill()
{
    m_base += static_cast<int64_t>(m_filled);
    m_at = 0;
    m_filled = 0;
    if (m_failed || m_base >= m_length) {
        return false;
    }
    const int wanted = static_cast<int>(std::min<int64_t>(static_cast<int64_t>(m_block.size()), m_length - m_base));
    const int got = m_file.Read(m_block.data(), wanted);
    if (got <= 0 || got > wanted) {
        m_failed = true;
        return false;
    }
    g_bytesRead += got;
    m_filled = static_cast<size_t>(got);
    const int64_t end = m_base + got;
    if (end > m_checked) {
        const size_t from = static_cast<size_t>(m_checked - m_base);
        m_check.take(m_block.data() + from, m_filled - from);
        m_checked = end;
    }
    return true;
}

bool CsvBytes::peek(uint8_t& byte)
{
    if (m_at == m_filled && !fill()) {
        return false;
    }
    byte = m_block[m_at];
    return true;
}

bool CsvBytes::next(uint8_t& byte)
{
    if (!peek(byte)) {
        return false;
    }
    ++m_at;
    return true;
}

bool CsvBytes::more()
{
    uint8_t byte = 0;
    return peek(byte);
}

bool CsvBytes::seek(int64_t position)
{
    if (position >= m_base && position <= m_base + static_cast<int64_t>(m_filled)) {
        m_at = static_cast<size_t>(position - m_base);
        return true;
    }
    if (m_failed || position < 0 || position > m_length || m_file.Seek(0, static_cast<int>(position)) == 0) {
        m_failed = true;
        return false;
    }
    m_base = position;
    m_at = 0;
    m_filled = 0;
    return true;
}
