// Paths into nested typed values: each key id picks a map's value by key or a list's element
// by index. The stores name a field by its path, the device API asks for fields by a
// template whose leaf paths it collects.
#pragma once

#include <cstddef>
#include <cstdint>

#include "yx/base/containers.h"
#include "yx/base/maps.h"
#include "yx/base/object.h"
#include "yx/base/result.h"
#include "yx/base/string.h"

class YxKeyPath {
public:
    // Ends a list of ids given to the constructor; never part of a path.
    static constexpr uint32_t kEnd = 0xFFFFFFFFu;

    YxKeyPath() = default;
    YxKeyPath(const YxKeyPath& other) { append(other); }
    explicit YxKeyPath(uint32_t keyId) { add(keyId); }
    // Two ids and any further ones, up to the first kEnd (-1), which the caller puts last.
    template <typename... More>
    YxKeyPath(uint32_t first, uint32_t second, More... more)
    {
        const uint32_t ids[] = {first, second, static_cast<uint32_t>(more)...};
        for (uint32_t id : ids) {
            if (id == kEnd)
                break;
            add(id);
        }
    }

    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* block) noexcept;

    // Short of memory the path keeps what it could append.
    YxKeyPath& operator=(const YxKeyPath& other);
    YxResult append(const YxKeyPath& other);
    YxResult insert(const YxKeyPath& other, int32_t position);
    YxResult add(uint32_t keyId);
    bool operator==(const YxKeyPath& other) const;
    bool operator!=(const YxKeyPath& other) const { return !(*this == other); }

    int32_t getLength() const { return ids_.size(); }
    uint32_t getAt(int32_t index) const;

    // The value the path leads to from value; null where a step finds nothing.
    static YxObject extract(const YxObject& value, const YxKeyPath& path);

    // The text an SQL column is named by: "_%u" per id, so [0x101801] reads "_1054721".
    // Appends to text; "Out of memory" leaves text as it was.
    YxResult toString(YxString& text) const;
    YxString toString() const;
    // Reads such a text back into path (emptied first): every "_" starts a decimal id.
    // Anything else, an id without digits or one past 32 bits is "Invalid parameter".
    static YxResult createFromString(const YxString& text, YxKeyPath& path);
    // Stores a clone of value at path inside map, walking down the maps under the leading
    // ids and making a map where one is missing or holds something else. An empty path
    // does nothing.
    static YxResult put(YxIntArrayMap& map, const YxKeyPath& path, const YxObject& value);

private:
    YxDynamicArrayBase ids_;  // each id held in a slot's bits, not as a pointer
};

// Owned copies of paths, in order.
class YxKeyPathList {
public:
    YxKeyPathList() = default;
    YxKeyPathList(const YxKeyPathList& other) { add(other); }
    YxKeyPathList& operator=(const YxKeyPathList& other);
    ~YxKeyPathList() { freeData(); }

    YxResult add(const YxKeyPath& path);
    YxResult add(const YxKeyPath* path);
    YxResult add(const YxKeyPathList& other);
    // The leaf paths of a template: of an integer-keyed map, each key's own leaf paths
    // behind it, or the key alone for a leaf; any other value adds nothing.
    YxResult add(const YxObject& templateObject);
    void freeData();

    int32_t getCount() const { return paths_.size(); }
    const YxKeyPath* getAt(int32_t index) const { return paths_.get(index); }

private:
    YxDynamicArray<YxKeyPath> paths_;
};
