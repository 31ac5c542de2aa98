// How each index turns its key into the 32-bit hash the generic index files it under.
#include "yx/base/hash.h"
#include "yx/sync/id_hash_index.h"
#include "yx/sync/sync_item_identifier.h"

namespace {

uint32_t spread(uint32_t value) { return YxSimpleHashCodeFunction(reinterpret_cast<const void*>(uintptr_t{value})); }

}  // namespace

uint32_t YxSyncIdHash(uint32_t syncId) { return spread(syncId); }

uint32_t YxNativeIdHash(const YxSyncItemIdentifier& id) { return spread(id.getHashCode()); }
