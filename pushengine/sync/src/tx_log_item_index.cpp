#include "yx/sync/tx_log_item_index.h"

#include <algorithm>

namespace {

const std::vector<uint32_t> kNone;

}  // namespace

const std::vector<uint32_t>& YxTxLogItemIndex::positions(uint16_t log, int32_t syncId) const
{
    const auto found = logs_.find(log);
    if (found == logs_.end())
        return kNone;
    const auto item = found->second.byItem.find(syncId);
    return item == found->second.byItem.end() ? kNone : item->second;
}

void YxTxLogItemIndex::load(uint16_t log, const std::vector<int32_t>& syncIds)
{
    Log& built = logs_[log];
    built = Log();
    for (int32_t id : syncIds)
        appended(log, id);
}

void YxTxLogItemIndex::appended(uint16_t log, int32_t syncId)
{
    Log& entries = logs_[log];
    entries.byItem[syncId].push_back(static_cast<uint32_t>(entries.idAt.size()));
    entries.idAt.push_back(syncId);
}

// The item's positions stay sorted: the new one goes where its number says.
void YxTxLogItemIndex::replaced(uint16_t log, uint32_t at, int32_t syncId)
{
    Log& entries = logs_[log];
    if (at >= entries.idAt.size() || entries.idAt[at] == syncId)
        return;
    forget(entries, at);
    entries.idAt[at] = syncId;
    std::vector<uint32_t>& item = entries.byItem[syncId];
    item.insert(std::lower_bound(item.begin(), item.end(), at), at);
}

// Every later entry moves up one place, as it does in the list.
void YxTxLogItemIndex::removed(uint16_t log, uint32_t at)
{
    Log& entries = logs_[log];
    if (at >= entries.idAt.size())
        return;
    forget(entries, at);
    entries.idAt.erase(entries.idAt.begin() + at);
    for (auto& item : entries.byItem) {
        for (uint32_t& position : item.second)
            position -= position > at ? 1 : 0;
    }
}

void YxTxLogItemIndex::forget(Log& log, uint32_t at)
{
    const auto item = log.byItem.find(log.idAt[at]);
    if (item == log.byItem.end())
        return;
    std::vector<uint32_t>& positions = item->second;
    positions.erase(std::remove(positions.begin(), positions.end(), at), positions.end());
    if (positions.empty())
        log.byItem.erase(item);
}
