#pragma once

#include <algorithm>
#include <vector>

// Calls `call` once on each entry of `list` as it stands now. A callee may take itself or
// another out of `list` while it is called: the entries behind it are still called, and one
// taken out before its turn is not (it may be gone). Null entries are passed on as they are.
template <typename T, typename Call>
void GostraForEachListed(const std::vector<T*>& list, Call call)
{
    const std::vector<T*> now = list;
    for (T* entry : now) {
        if (entry != nullptr && std::find(list.begin(), list.end(), entry) == list.end()) {
            continue;
        }
        call(entry);
    }
}
