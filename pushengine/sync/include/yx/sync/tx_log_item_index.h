// Where each item's entries stand in each transaction log, so that logging a change looks at
// that item's few entries instead of the whole log. It holds positions and sync ids only: the
// entries' states are read from the log itself, so a state change needs no update here, while
// every add, replacement, removal, clear and load of an entry must reach the index.
#pragma once

#include <cstdint>
#include <map>
#include <unordered_map>
#include <vector>

class YxTxLogItemIndex {
public:
    // The item's positions in the log, oldest first; empty when it has none.
    const std::vector<uint32_t>& positions(uint16_t log, int32_t syncId) const;

    // The sync ids of the log's entries, oldest first.
    void load(uint16_t log, const std::vector<int32_t>& syncIds);
    void appended(uint16_t log, int32_t syncId);
    void replaced(uint16_t log, uint32_t at, int32_t syncId);
    void removed(uint16_t log, uint32_t at);
    void clear() { logs_.clear(); }

private:
    struct Log {
        std::vector<int32_t> idAt;
        std::unordered_map<int32_t, std::vector<uint32_t>> byItem;
    };
    void forget(Log& log, uint32_t at);
    std::map<uint16_t, Log> logs_;
};
