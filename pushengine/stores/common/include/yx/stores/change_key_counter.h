// The values of a database's change keys. The sync map takes a change whose key equals the
// one it holds for the item as no change at all, so a key must never come round again, not
// even after a restart: the counter keeps, in a small file, the first value it has not yet
// handed out, reserving a block ahead so that most keys cost no write.
#pragma once

#include <cstdint>

#include "yx/base/result.h"
#include "yx/base/string.h"

class YxChangeKeyCounter {
public:
    // Values reserved by one write of the file.
    static constexpr uint32_t kReservedValues = 64;
    // The file's record: the value and its complement, each a big-endian 32-bit integer.
    static constexpr int32_t kRecordBytes = 8;

    YxChangeKeyCounter() = default;

    // Where the counter lives; a null path keeps it in memory (a database of no service),
    // counting from 1 in each lifetime.
    void setPath(const YxString& path) { path_ = path; }

    // The next value. A file that cannot be read or written fails the call and nothing is
    // handed out; a later call tries again.
    YxResult next(uint32_t* value);

private:
    YxResult load();
    YxResult reserve(uint32_t end);

    YxString path_{YxObject()};
    uint32_t next_ = 1;
    // The first value past those reserved on storage.
    uint32_t reservedEnd_ = 1;
    bool loaded_ = false;
};
