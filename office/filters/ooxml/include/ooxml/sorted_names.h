// A row of a table sorted by its `name` in byte order, found by halving; null for a null
// name or one the table does not hold.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <iterator>

template <class Row, std::size_t N>
const Row* FindSortedName(const Row (&rows)[N], const char* name)
{
    if (name == nullptr) {
        return nullptr;
    }
    const Row* found = std::lower_bound(std::begin(rows), std::end(rows), name,
                                        [](const Row& row, const char* key) { return std::strcmp(row.name, key) < 0; });
    return found != std::end(rows) && std::strcmp(found->name, name) == 0 ? found : nullptr;
}
