// The references between a pack's layouts in one orientation (a widget's child layout, a
// view group's included layout, a tab item's content), checked at start before anything is
// built from them: a loop would build without end, a long chain nest the builders past their
// stack, and references fanning out build exponentially many records from a small pack.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "ui/dvObjectData.h"

class dvLayoutReferences {
public:
    // How many records one layout may build with all that it references.
    static constexpr uint32_t kMaxBuiltRecords = 4096;

    // Notes the layout of index key `key`, whose body of this orientation is `body`.
    void Add(uint32_t key, const dvViewGroupData& body);
    // Whether no layout reaches itself, none nests view groups deeper than `maxNesting`
    // through what it references, and none builds more than kMaxBuiltRecords records.
    bool Sound(int maxNesting) const;

private:
    struct Reference {
        uint32_t target;  // an index key; one that names no layout builds nothing
        int depth;        // the nesting of the view group it is made in
    };
    struct Layout {
        uint32_t records = 0;
        int depth = 0;  // the deepest view group of its own body
        std::vector<Reference> references;
    };
    // What a layout builds with all it references, once worked out.
    struct Reach {
        enum class State : uint8_t { Unseen, Open, Done } state = State::Unseen;
        uint32_t records = 0;
        int depth = 0;
    };

    static void Collect(const dvObjectData& record, int depth, Layout& layout);
    bool Visit(size_t index, int at, int maxNesting, std::vector<Reach>& reach) const;

    std::vector<Layout> layouts_;
    std::unordered_map<uint32_t, size_t> byKey_;
};
