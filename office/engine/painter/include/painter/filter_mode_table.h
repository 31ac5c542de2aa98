// A small table of calls by filter mode: what filters register with the painter and the
// engine.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

template <class Call, size_t Size>
class FilterModeTable {
public:
    // Sets the call of a filter mode (replacing an earlier one): false when the table is full.
    bool Register(uint16_t filterMode, Call call)
    {
        for (Entry& entry : entries_) {
            if (entry.call == nullptr || entry.filterMode == filterMode) {
                entry = {filterMode, call};
                return true;
            }
        }
        return false;
    }

    // The call of a filter mode; null when none is registered.
    Call Find(uint16_t filterMode) const
    {
        for (const Entry& entry : entries_) {
            if (entry.call != nullptr && entry.filterMode == filterMode) {
                return entry.call;
            }
        }
        return nullptr;
    }

    void Clear() { entries_.fill({}); }

private:
    struct Entry {
        uint16_t filterMode;
        Call call;
    };
    std::array<Entry, Size> entries_{};
};
