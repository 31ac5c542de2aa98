// The layout of display objects into lines: its nodes and line starts. Nothing in the engine
// lays text out yet, so an engine holds no lines until a viewer fills it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "yx/base/containers.h"
#include "yx/base/object_list.h"

class YxTextViewLayoutNode {
public:
    YxTextViewLayoutNode() = default;
    virtual ~YxTextViewLayoutNode() = default;

    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* block) noexcept;
};

class YxTextViewLayoutEngine {
public:
    YxTextViewLayoutEngine() = default;
    virtual ~YxTextViewLayoutEngine();
    YxTextViewLayoutEngine(const YxTextViewLayoutEngine&) = delete;
    YxTextViewLayoutEngine& operator=(const YxTextViewLayoutEngine&) = delete;

    uint32_t getLineCount() const { return lineStarts_.getSize(); }
    // Deletes the nodes and empties both lists.
    void reset();

private:
    YxDynamicArray<YxTextViewLayoutNode> nodes_;
    YxObjectList lineStarts_;
};
