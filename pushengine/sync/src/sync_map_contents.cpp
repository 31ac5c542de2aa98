// The walk below a folder of the sync map that folder deletes, prunes and purges share.
#include <map>
#include <set>

#include "sync_map_contents.h"
#include "yx/sync/sync_map_item.h"
#include "yx/sync/sync_map_item_iterator.h"

namespace yx::sync {

std::vector<int32_t> contentsOf(YxSyncMap* map, int32_t folder, bool foldersToo, bool allLevels)
{
    std::multimap<int32_t, std::pair<int32_t, bool>> children;  // parent -> (id, is a folder)
    YxSyncMapItemIterator* walk = map->getMapIterator();
    if (!walk)
        return {};
    void* got = nullptr;
    while (walk->getNext(&got)) {
        auto* entry = static_cast<YxSyncMapItem*>(got);
        if (!entry->isRemoved())
            children.emplace(entry->parentSyncId(),
                             std::make_pair(entry->syncId(), entry->dataType() == YxSyncMapItem::kFolderType));
        entry->release();
    }
    walk->release();
    std::vector<int32_t> found;
    std::set<int32_t> visited{folder};
    std::vector<int32_t> queue{folder};
    for (size_t at = 0; at < queue.size(); ++at) {
        const auto range = children.equal_range(queue[at]);
        for (auto child = range.first; child != range.second; ++child) {
            const auto [id, isFolder] = child->second;
            if (!visited.insert(id).second)
                continue;
            if (isFolder && allLevels)
                queue.push_back(id);
            if (!isFolder || foldersToo)
                found.push_back(id);
        }
    }
    return found;
}

}  // namespace yx::sync
