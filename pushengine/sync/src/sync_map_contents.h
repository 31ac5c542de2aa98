// The map's entries below a folder (every level, or its own only), each once: one walk over
// the whole map builds the parent links, then a queue visits them, so neither deep trees nor
// parent cycles in the server's data recurse or loop.
#pragma once

#include <cstdint>
#include <vector>

#include "yx/sync/sync_map.h"

namespace yx::sync {

std::vector<int32_t> contentsOf(YxSyncMap* map, int32_t folder, bool foldersToo, bool allLevels);

}  // namespace yx::sync
