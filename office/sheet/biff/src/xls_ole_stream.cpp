#include <algorithm>
#include <climits>
#include <cstring>

#include "fonts/bfile.h"
#include "sheetbiff/xls_ole_stg.h"

xlsOLEStream::xlsOLEStream(xlsOLEStg* stg, int32_t dir, bool mini, int64_t size, std::vector<uint32_t> chain,
                           uint8_t fill)
    : m_stg(stg), m_dir(dir), m_mini(mini), m_size(size), m_chain(std::move(chain)), m_fill(fill)
{
    setSectorSize(mini ? stg->m_miniShift : stg->m_shift);
}

xlsOLEStream::~xlsOLEStream() = default;

void xlsOLEStream::setSectorSize(int shift)
{
    m_shift = shift;
    m_sectorSize = 1u << shift;
    m_buffer.assign(m_sectorSize, m_fill);
    m_bufferIndex = -1;
}

xlsOLEDir* xlsOLEStream::getDir() const { return m_stg->getDir(m_dir); }

bool xlsOLEStream::loadSector(uint32_t index)
{
    if (m_bufferIndex == index) {
        return true;
    }
    if (!flushBuffer()) {
        return false;
    }
    m_bufferIndex = -1;
    if (index >= m_chain.size()) {
        std::fill(m_buffer.begin(), m_buffer.end(), m_fill);
    } else if (!(m_mini ? m_stg->readMiniSector(m_chain[index], m_buffer.data())
                        : m_stg->readSector(m_chain[index], m_buffer.data()))) {
        return false;
    }
    m_bufferIndex = index;
    return true;
}

bool xlsOLEStream::flushBuffer()
{
    if (!m_dirty || m_bufferIndex < 0) {
        return true;
    }
    while (m_chain.size() <= static_cast<uint64_t>(m_bufferIndex)) {
        if (m_mini) {
            m_stg->allocMiniSector(m_chain);
        } else {
            m_stg->allocSector(m_chain);
        }
    }
    uint32_t sector = m_chain[static_cast<size_t>(m_bufferIndex)];
    m_dirty = false;
    return m_mini ? m_stg->writeMiniSector(sector, m_buffer.data()) : m_stg->writeSector(sector, m_buffer.data());
}

uint32_t xlsOLEStream::Read(void* buffer, uint32_t count)
{
    uint32_t size = getSize();
    uint32_t wanted = m_position < size ? std::min(count, size - m_position) : 0;
    uint32_t done = 0;
    auto* out = static_cast<uint8_t*>(buffer);
    while (done < wanted) {
        uint32_t offset = m_position & (m_sectorSize - 1);
        if (!loadSector(m_position >> m_shift)) {
            break;
        }
        uint32_t n = std::min(wanted - done, m_sectorSize - offset);
        std::memcpy(out + done, m_buffer.data() + offset, n);
        done += n;
        m_position += n;
    }
    if (done < count) {
        m_shortRead = true;
    }
    return done;
}

int xlsOLEStream::read()
{
    uint8_t byte = 0;
    return Read(&byte, 1) == 1 ? byte : -1;
}

bool xlsOLEStream::Read(BArray<char>& bytes, int pos, int len, int& count)
{
    count = 0;
    if (pos < 0 || len < 0) {
        count = -1;
        return false;
    }
    if (bytes.size() < static_cast<uint32_t>(pos) + static_cast<uint32_t>(len) &&
        !bytes.resize(static_cast<uint32_t>(pos) + static_cast<uint32_t>(len))) {
        count = -1;
        return false;
    }
    uint32_t got = Read(bytes.data() + pos, static_cast<uint32_t>(len));
    count = got == 0 && len > 0 ? -1 : static_cast<int>(got);
    return got == static_cast<uint32_t>(len);
}

int32_t xlsOLEStream::readInt()
{
    uint8_t bytes[4] = {};
    if (Read(bytes, 4) != 4) {
        return 0;
    }
    return static_cast<int32_t>(xlsOLEStg::getInt(bytes));
}

bool xlsOLEStream::seek(long pos)
{
    if (pos < 0 || static_cast<uint64_t>(pos) > getSize()) {
        return false;
    }
    m_position = static_cast<uint32_t>(pos);
    m_shortRead = false;
    return true;
}

uint32_t xlsOLEStream::Seek(uint32_t position)
{
    seek(std::min(position, getSize()));
    return m_position;
}

bool xlsOLEStream::convertToNormal()
{
    uint32_t at = m_position;
    std::vector<uint8_t> content(getSize());
    m_position = 0;
    if (!flushBuffer() || Read(content.data(), getSize()) != getSize()) {
        return false;
    }
    m_stg->freeChain(m_chain, true);
    m_chain.clear();
    m_mini = false;
    setSectorSize(m_stg->m_shift);
    m_size = 0;
    m_position = 0;
    bool ok = write(reinterpret_cast<const char*>(content.data()), static_cast<int>(content.size()));
    m_position = at;
    return ok;
}

bool xlsOLEStream::prepareToWrite(uint32_t end)
{
    // A stream that reaches the cut-off leaves the mini stream for sectors of its own.
    if (m_mini && m_dir > 0 && end >= m_stg->m_cutOff) {
        return convertToNormal();
    }
    return true;
}

bool xlsOLEStream::write(const char* bytes, int len)
{
    if (!m_stg->m_writable || len < 0 || static_cast<uint64_t>(m_position) + len > UINT32_MAX) {
        return false;
    }
    if (!prepareToWrite(m_position + static_cast<uint32_t>(len))) {
        return false;
    }
    int done = 0;
    while (done < len) {
        uint32_t offset = m_position & (m_sectorSize - 1);
        if (!loadSector(m_position >> m_shift)) {
            return false;
        }
        uint32_t n = std::min(static_cast<uint32_t>(len - done), m_sectorSize - offset);
        std::memcpy(m_buffer.data() + offset, bytes + done, n);
        m_dirty = true;
        done += static_cast<int>(n);
        m_position += n;
        if (m_position > getSize()) {
            m_size = m_position;
            m_stg->m_headerDirty = true;
        }
    }
    return true;
}

bool xlsOLEStream::Write(int byte)
{
    char c = static_cast<char>(byte);
    return write(&c, 1);
}

bool xlsOLEStream::Write(const BArray<char>& bytes, int pos, int len)
{
    if (pos < 0 || len < 0 || static_cast<uint64_t>(pos) + len > bytes.size()) {
        return false;
    }
    return write(bytes.data() + pos, len);
}

bool xlsOLEStream::writeInt(int32_t value)
{
    uint8_t bytes[4];
    xlsOLEStg::putInt(bytes, static_cast<uint32_t>(value));
    return write(reinterpret_cast<const char*>(bytes), 4);
}

bool xlsOLEStream::flush() { return flushBuffer(); }

bool xlsOLEStream::close()
{
    if (!m_stg->m_writable) {
        return true;
    }
    bool ok = flushBuffer();
    if (xlsOLEDir* dir = getDir()) {
        dir->start = getFirstSector();
        dir->size = getSize();
        dir->dirty = true;
    }
    return ok;
}

xlsSeekableStream* xlsOLEStream::getStream() { return new xlsSeekableInOutStream(this); }

// ---- seekable views ----

int xlsSeekableInOutStream::read(BArray<char>& bytes, int pos, int len)
{
    int count = 0;
    m_stream->Read(bytes, pos, len, count);
    return count;
}

int xlsSeekableKrellixStream::read(BArray<char>& bytes, int pos, int len)
{
    if (pos < 0 || len < 0 || (bytes.size() < static_cast<uint32_t>(pos + len) && !bytes.resize(pos + len))) {
        return -1;
    }
    int got = m_file->Read(bytes.data() + pos, len);
    return got <= 0 && len > 0 ? -1 : got;
}

bool xlsSeekableKrellixStream::seek(long pos)
{
    return pos >= 0 && pos <= INT_MAX && m_file->Seek(0, static_cast<int>(pos)) != 0;
}

long xlsSeekableKrellixStream::getPosition() { return m_file->GetPosition(); }

bool xlsSeekableKrellixStream::write(const char* bytes, int len)
{
    return len >= 0 && m_file->Write(len, bytes) == len;
}

bool xlsSeekableKrellixStream::write(BArray<char>& bytes, int pos, int len)
{
    if (pos < 0 || len < 0 || static_cast<uint64_t>(pos) + len > bytes.size()) {
        return false;
    }
    return write(bytes.data() + pos, len);
}

bool xlsSeekableKrellixStream::write(int byte)
{
    char c = static_cast<char>(byte);
    return write(&c, 1);
}
