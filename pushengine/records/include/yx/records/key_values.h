// Key names back to key ids, for the XML form of the IPC: one hash probe over a table that
// its owner fills once from the engine's key names, whose texts it points into.
#pragma once

#include "yx/base/containers.h"

// Names compare and hash as whole, case-sensitive wide texts (YxwcharHashCodeFunction,
// YxwcharComparatorFunction); a value points at the row's key id and is never written.
using YxKeyValueTable = YxHashTable<char16_t, uint32_t>;

// The key id the table holds for the name; 0 for a name it does not hold, and for null.
unsigned long YxGetKeyValue(const char16_t* name, YxKeyValueTable& table);

namespace yx::records {

// Puts every row of the engine's key names into the table; false when it refuses one.
bool fillKeyValueTable(YxKeyValueTable& table);

}  // namespace yx::records
