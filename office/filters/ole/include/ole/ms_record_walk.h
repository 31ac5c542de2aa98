// The one walk over the records of a container body that every reader of the drawing
// records uses: each record's header read, its body held to what the container has left.
#pragma once

#include <cstdint>

#include "ole/ms_draw_records.h"

namespace msdraw {

// Calls `handle(header, body)` for each record of the body in turn. True when the records
// end exactly at `length`; false at the first record that passes it (a header or a body),
// or when `handle` returns false.
template <class Handle>
bool WalkRecords(const uint8_t* data, uint32_t length, Handle&& handle)
{
    uint32_t position = 0;
    while (position < length) {
        if (length - position < CMSRecordHeader::kSize) {
            return false;
        }
        CMSRecordHeader header;
        header.readHeader(data + position);
        position += CMSRecordHeader::kSize;
        if (header.length() > length - position) {
            return false;
        }
        if (!handle(header, data + position)) {
            return false;
        }
        position += header.length();
    }
    return true;
}

}  // namespace msdraw
