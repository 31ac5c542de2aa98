// A record's body read into memory, so that its fields are read from the body alone: a
// field that would pass the record's end reads 0, never the next record.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "ebase/sv_stream.h"
#include "ppt/qrecord.h"

class PptRecordBody {
public:
    // At most `most` bytes of the body, and never more than the stream holds; the stream
    // is left where it was.
    PptRecordBody(SvStream& stream, const DffRecordHeader& header, uint32_t most = UINT32_MAX)
        : bytes_(ReadBody(stream, header, most)), stream_(bytes_.data(), static_cast<uint32_t>(bytes_.size()))
    {}
    PptRecordBody(const PptRecordBody&) = delete;
    PptRecordBody& operator=(const PptRecordBody&) = delete;

    SvStream& stream() { return stream_; }
    const std::vector<uint8_t>& bytes() const { return bytes_; }

private:
    static std::vector<uint8_t> ReadBody(SvStream& stream, const DffRecordHeader& header, uint32_t most)
    {
        const uint64_t size = stream.Size();
        const uint64_t start = std::min<uint64_t>(header.ContentPos(), size);
        std::vector<uint8_t> bytes(static_cast<size_t>(std::min<uint64_t>({header.nRecLen, size - start, most})));
        const uint32_t back = stream.Tell();
        stream.Seek(static_cast<uint32_t>(start));
        bytes.resize(stream.Read(bytes.data(), static_cast<uint32_t>(bytes.size())));
        stream.Seek(back);
        return bytes;
    }

    std::vector<uint8_t> bytes_;
    SvMemoryStream stream_;
};

// Calls `visit(child)` with the stream at each child's body, for each child record of
// `parent` in turn, until `visit` returns false or a child passes the parent's end (or the
// stream's). The stream is left past the last child visited.
template <class Visit>
void ForEachChildRecord(SvStream& stream, const DffRecordHeader& parent, Visit&& visit)
{
    const uint64_t end = std::min<uint64_t>(parent.EndPos(), stream.Size());
    uint64_t position = parent.ContentPos();
    while (position + kRecordHeaderSize <= end) {
        stream.Seek(static_cast<uint32_t>(position));
        DffRecordHeader child;
        stream >> child;
        if (!RecordFits(child, end) || !visit(child)) {
            return;
        }
        position = child.EndPos();
    }
}
