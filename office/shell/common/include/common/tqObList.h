// Position-based lists of the component layer: tqObList of objects, tqPtrList of plain
// pointers. Neither owns what it holds.
#pragma once

#include "common/tq_node_list.h"

// The root of tqObList's elements and of the list itself.
class tqObject {
public:
    virtual ~tqObject() = default;
};

class tqObList : public tqObject, public tqNodeList<tqObject*> {
public:
    explicit tqObList(int nodesPerBlock = 10) : tqNodeList(nodesPerBlock) {}
};

class tqPtrList : public tqNodeList<void*> {
public:
    static constexpr int kMinimumBlockSize = 5;

    explicit tqPtrList(int nodesPerBlock = kMinimumBlockSize, bool keepFirstBlock = false)
        : tqNodeList(nodesPerBlock < kMinimumBlockSize ? kMinimumBlockSize : nodesPerBlock)
    {
        keepNewestBlock = keepFirstBlock;
    }
    // Everything goes, the kept block included.
    virtual ~tqPtrList() { keepNewestBlock = false; }

    // Sets the block size (at least 5) and whether emptying the list keeps its newest
    // block; the list must be empty.
    void Init(int newBlockSize, bool keepFirstBlock)
    {
        blockSize = newBlockSize < kMinimumBlockSize ? kMinimumBlockSize : newBlockSize;
        keepNewestBlock = keepFirstBlock;
    }

    // 1 after exchanging the data of the two nodes, 0 when either is null.
    int SwapNode(TQPOSITION a, TQPOSITION b)
    {
        if (a == nullptr || b == nullptr) {
            return 0;
        }
        void* kept = GetAt(a);
        SetAt(a, GetAt(b));
        SetAt(b, kept);
        return 1;
    }

    // 1 after taking out the first node holding data, else 0.
    int RemoveData(void* data)
    {
        TQPOSITION pos = Find(data);
        if (pos == nullptr) {
            return 0;
        }
        RemoveAt(pos);
        return 1;
    }
};
