#include "yx/platform/keyword_search_result.h"

#include <new>

KeywordSearchResult::KeywordSearchResult(const KeywordSearchResult& other) : YxDynamicArray<int64_t>()
{
    copyFrom(other);
}

KeywordSearchResult& KeywordSearchResult::operator=(const KeywordSearchResult& other)
{
    if (this != &other) {
        clearResults();
        copyFrom(other);
    }
    return *this;
}

bool KeywordSearchResult::copyFrom(const KeywordSearchResult& other)
{
    // Whole or empty: a copy cut short by memory would pass for a search that found fewer.
    for (long i = 0; i < other.size(); ++i) {
        if (!addResult(other.getResult(i))) {
            clearResults();
            return false;
        }
    }
    return true;
}

bool KeywordSearchResult::addResult(int64_t messageId)
{
    auto* id = new (std::nothrow) int64_t(messageId);
    if (!id)
        return false;
    if (!add(id)) {
        delete id;
        return false;
    }
    return true;
}

int64_t KeywordSearchResult::getResult(long index) const
{
    const int64_t* id = get(index);
    return id ? *id : 0;
}

void KeywordSearchResult::clearResults()
{
    int64_t* id = nullptr;
    while (size() > 0 && remove(size() - 1, &id))
        delete id;
}

int KeywordSearchResult::compare(const void* a, const void* b)
{
    const int64_t left = *static_cast<const int64_t*>(a);
    const int64_t right = *static_cast<const int64_t*>(b);
    return left < right ? -1 : (left > right ? 1 : 0);
}
