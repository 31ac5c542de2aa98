#include "mime/tq_file.h"

#include <cstring>
#include <limits>

#include "rt/mem_pool.h"

CTqFile::~CTqFile() { CTqFile::Close(); }

int CTqFile::Open(const char* name, unsigned flags)
{
    const char* mode = "rb";
    if ((flags & kTqFileCreate) != 0 && (flags & kTqFileReadWrite) != 0) {
        mode = "w+";
    } else if ((flags & kTqFileCreate) != 0 && (flags & kTqFileWrite) != 0) {
        mode = "wb";
    } else if ((flags & kTqFileReadWrite) != 0) {
        mode = "a+";
    } else if ((flags & kTqFileWrite) != 0) {
        mode = "a";
    }
    m_strFileName = name;
    return m_file.Open(BString(name), mode);
}

void CTqFile::Close()
{
    if (m_file.isOpen()) {
        m_file.Close();
    }
    m_strFileName.Empty();
}

CHString CTqFile::GetFilePath() { return m_strFileName; }

unsigned long CTqFile::GetPosition() { return static_cast<unsigned long>(m_file.GetPosition()); }

long CTqFile::Seek(long offset, unsigned origin)
{
    // BFile counts origin 0 from the start, 2 from the end and anything else from here.
    const int from = origin == 0 ? 0 : origin == 1 ? 1 : 2;
    m_file.Seek(from, static_cast<int>(offset));
    return m_file.GetPosition();
}

unsigned long CTqFile::GetLength() { return static_cast<unsigned long>(m_file.GetLength()); }

unsigned CTqFile::Read(void* buffer, unsigned length)
{
    if (length == 0) {
        return 0;
    }
    const int got = m_file.Read(buffer, static_cast<int>(length));
    return got > 0 ? static_cast<unsigned>(got) : 0;
}

int CTqFile::Write(const void* buffer, unsigned length)
{
    if (length == 0) {
        return 1;
    }
    return m_file.Write(static_cast<int>(length), buffer) == static_cast<int>(length) ? 1 : 0;
}

CTqMemFile::CTqMemFile(unsigned growBytes) : m_nGrowBytes(growBytes) {}

CTqMemFile::CTqMemFile(unsigned char* buffer, unsigned size, unsigned growBytes) : m_nGrowBytes(0)
{
    Attach(buffer, size, growBytes);
}

CTqMemFile::~CTqMemFile() { CTqMemFile::Close(); }

void CTqMemFile::Attach(unsigned char* buffer, unsigned size, unsigned growBytes)
{
    Close();
    m_lpBuffer = buffer;
    m_nBufferSize = size;
    m_nGrowBytes = growBytes;
    m_nFileSize = growBytes == 0 ? size : 0;
    m_nPosition = 0;
    m_bAutoDelete = false;
}

unsigned char* CTqMemFile::Detach()
{
    unsigned char* buffer = m_lpBuffer;
    m_lpBuffer = nullptr;
    m_nPosition = m_nBufferSize = m_nFileSize = 0;
    return buffer;
}

unsigned char* CTqMemFile::Alloc(unsigned long bytes)
{
    return bytes > static_cast<unsigned long>(std::numeric_limits<int>::max())
               ? nullptr
               : static_cast<unsigned char*>(TqMalloc(static_cast<int>(bytes)));
}

unsigned char* CTqMemFile::Realloc(unsigned char* block, unsigned long bytes)
{
    return bytes > static_cast<unsigned long>(std::numeric_limits<int>::max())
               ? nullptr
               : static_cast<unsigned char*>(TqRealloc(block, static_cast<int>(bytes)));
}

unsigned char* CTqMemFile::Memcpy(unsigned char* to, const unsigned char* from, unsigned bytes)
{
    return static_cast<unsigned char*>(std::memcpy(to, from, bytes));
}

void CTqMemFile::Free(unsigned char* block) { TqFree(block); }

bool CTqMemFile::GrowFile(unsigned long needed)
{
    if (needed <= m_nBufferSize) {
        return true;
    }
    // A caller's buffer is never reallocated: it is not ours to move.
    if (m_nGrowBytes == 0 || !m_bAutoDelete || needed > std::numeric_limits<unsigned>::max()) {
        return false;
    }
    unsigned long size = m_nBufferSize;
    while (size < needed) {
        size += m_nGrowBytes;
    }
    if (size > std::numeric_limits<unsigned>::max()) {
        return false;
    }
    unsigned char* grown = m_lpBuffer == nullptr ? Alloc(size) : Realloc(m_lpBuffer, size);
    if (grown == nullptr) {
        return false;
    }
    m_lpBuffer = grown;
    m_nBufferSize = static_cast<unsigned>(size);
    return true;
}

void CTqMemFile::SetLength(unsigned long length)
{
    if (!GrowFile(length)) {
        return;
    }
    m_nFileSize = static_cast<unsigned>(length);
    if (m_nPosition > m_nFileSize) {
        m_nPosition = m_nFileSize;
    }
}

long CTqMemFile::Seek(long offset, unsigned origin)
{
    long base = 0;
    if (origin == 1) {
        base = m_nPosition;
    } else if (origin == 2) {
        base = m_nFileSize;
    } else if (origin != 0) {
        return -1;
    }
    const long target = base + offset;
    if (target < 0 || target > static_cast<long>(std::numeric_limits<unsigned>::max())) {
        return 0;
    }
    m_nPosition = static_cast<unsigned>(target);
    return target;
}

unsigned CTqMemFile::Read(void* buffer, unsigned length)
{
    if (length == 0 || m_nPosition >= m_nFileSize) {
        return 0;
    }
    const unsigned n = length < m_nFileSize - m_nPosition ? length : m_nFileSize - m_nPosition;
    Memcpy(static_cast<unsigned char*>(buffer), m_lpBuffer + m_nPosition, n);
    m_nPosition += n;
    return n;
}

int CTqMemFile::Write(const void* buffer, unsigned length)
{
    if (length == 0) {
        return 1;
    }
    const unsigned long end = static_cast<unsigned long>(m_nPosition) + length;
    if (!GrowFile(end)) {
        return 0;
    }
    Memcpy(m_lpBuffer + m_nPosition, static_cast<const unsigned char*>(buffer), length);
    m_nPosition = static_cast<unsigned>(end);
    if (m_nPosition > m_nFileSize) {
        m_nFileSize = m_nPosition;
    }
    return 1;
}

unsigned CTqMemFile::GetBufferPtr(unsigned operation, unsigned count, void** start, void** end)
{
    if (operation == 3) {
        return 1;
    }
    if (operation == 2) {
        const unsigned long moved = static_cast<unsigned long>(m_nPosition) + count;
        if (moved > m_nBufferSize) {
            return 0;
        }
        m_nPosition = static_cast<unsigned>(moved);
        if (m_nPosition > m_nFileSize) {
            m_nFileSize = m_nPosition;
        }
        return 0;
    }
    const bool writing = operation == 1;
    unsigned long wanted =
        count == static_cast<unsigned>(-1) ? m_nBufferSize : static_cast<unsigned long>(m_nPosition) + count;
    if (writing && !GrowFile(wanted)) {
        wanted = m_nBufferSize;
    }
    const unsigned long limit = writing ? m_nBufferSize : m_nFileSize;
    if (wanted > limit) {
        wanted = limit;
    }
    if (wanted < m_nPosition) {
        wanted = m_nPosition;
    }
    *start = m_lpBuffer + m_nPosition;
    *end = m_lpBuffer + wanted;
    const unsigned n = static_cast<unsigned>(wanted - m_nPosition);
    if (!writing) {
        m_nPosition = static_cast<unsigned>(wanted);
    }
    return n;
}

void CTqMemFile::Close()
{
    if (m_bAutoDelete && m_lpBuffer != nullptr) {
        Free(m_lpBuffer);
    }
    m_lpBuffer = nullptr;
    m_nGrowBytes = m_nPosition = m_nBufferSize = m_nFileSize = 0;
    m_bAutoDelete = true;
}
