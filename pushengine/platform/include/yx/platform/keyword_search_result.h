// The message ids a keyword search found, in the order found; a message that matched several
// keywords is listed once for each.
#pragma once

#include <cstdint>

#include "yx/base/containers.h"

class KeywordSearchResult : public YxDynamicArray<int64_t> {
public:
    KeywordSearchResult() = default;
    // Every id copied, or none when memory runs out.
    KeywordSearchResult(const KeywordSearchResult& other);
    KeywordSearchResult& operator=(const KeywordSearchResult& other);
    ~KeywordSearchResult() { clearResults(); }

    // Takes a copy of the id; false when memory ran out (the result is then unchanged).
    bool addResult(int64_t messageId);
    int64_t getResult(long index) const;
    void clearResults();

    // For the array's sort and search routines, over pointers to ids. The whole 64-bit ids are
    // compared: a difference of their low halves would call ids apart by a multiple of 2^32
    // equal, and one of 2^31 or more would come out with the wrong sign.
    static int compare(const void* a, const void* b);

private:
    bool copyFrom(const KeywordSearchResult& other);
};
