// An engine event record of the UI's kind for the editor tests: zeroed, its header naming
// the code as event and request, its size the record's.
#pragma once

#include <cstdint>

namespace word_editor_testing {

template <class Record>
Record EventOf(uint16_t code)
{
    Record record{};
    record.header.eventCode = code;
    record.header.requestCode = code;
    record.header.size = sizeof record;
    return record;
}

}  // namespace word_editor_testing
