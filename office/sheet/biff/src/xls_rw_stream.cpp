#include "sheetbiff/xls_rw_stream.h"

#include <algorithm>
#include <cstring>

#include "ebase/bstring.h"
#include "fonts/bfile.h"

xlsBDataStream::xlsBDataStream(const BString& path, const char* mode)
{
    if (path.length() > 0) {
        m_file = std::make_unique<BFile>();
        if (!m_file->Open(path, mode)) {
            m_file.reset();
        }
    }
}

xlsBDataStream::~xlsBDataStream() { closeFile(); }

void xlsBDataStream::closeFile()
{
    if (m_file != nullptr) {
        m_file->Close();
        m_file.reset();
    }
}

xlsRWStream::xlsRWStream(const BString& path, const char* mode) : xlsBDataStream(path, mode), m_buffer(kBufferSize) {}

bool xlsRWStream::isSeekable() const { return m_file != nullptr; }

void xlsRWStream::restart()
{
    if (m_file != nullptr) {
        m_file->SeekToBegin();
    }
    m_position = 0;
    m_length = 0;
}

void xlsRWStream::fillBuffer(int wanted)
{
    m_position = 0;
    int got = m_file != nullptr ? m_file->Read(m_buffer.data(), std::min(wanted, kBufferSize)) : 0;
    m_length = got > 0 ? got : 0;
}

int xlsRWStream::read(BArray<char>& bytes, int offset, int count)
{
    if (offset < 0 || count < 0) {
        return -1;
    }
    if (bytes.size() < static_cast<uint32_t>(offset + count) && !bytes.resize(static_cast<uint32_t>(offset + count))) {
        return -1;
    }
    int done = 0;
    while (done < count) {
        if (m_position >= m_length) {
            fillBuffer(kBufferSize);
            if (m_length == 0) {
                break;
            }
        }
        int take = std::min(count - done, m_length - m_position);
        std::memcpy(bytes.data() + offset + done, m_buffer.data() + m_position, static_cast<size_t>(take));
        m_position += take;
        done += take;
    }
    return done == 0 && offset + count > 0 ? -1 : done;
}
