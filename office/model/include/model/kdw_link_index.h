// The document's hyperlinks found by their target: a page of many links shares a record
// per target without comparing each new link with every stored one. Open addressing with
// linear probing, at most half full; the slots come from the heap pool as the records do.
#pragma once

#include <cstdint>

#include "ebase/bgarray.h"
#include "model/kdw_link.h"

class KDWLinkIndex {
public:
    // The first link of `links` whose target is `target` and that `accepts` takes, or -1.
    // Links added to the table since the last call are filed first; false in `filed` when
    // the heap refused the room (the answer is then -1).
    template <class Accepts>
    int32_t Find(const BArray<KDWHyperLink*>& links, const BString& target, bool& filed, Accepts accepts)
    {
        filed = Catch(links);
        if (!filed) {
            return -1;
        }
        for (uint32_t slot = Home(target);; slot = Next(slot)) {
            ++probes;
            const int32_t kept = slots_[slot];
            if (kept == 0) {
                return -1;
            }
            const KDWHyperLink* link = links[static_cast<uint32_t>(kept - 1)];
            if (link != nullptr && link->target == target && accepts(*link)) {
                return kept - 1;
            }
        }
    }
    // Forgets every link: the table was emptied or replaced.
    void Forget();

    // Slots looked at, by finding and filing, since the index was made.
    uint64_t probes = 0;

private:
    // Files the links added since the last call; false when the room is refused.
    bool Catch(const BArray<KDWHyperLink*>& links);
    bool Grow(const BArray<KDWHyperLink*>& links, uint32_t needed);
    void File(const BArray<KDWHyperLink*>& links, uint32_t i);
    uint32_t Home(const BString& target) const;
    uint32_t Next(uint32_t slot) const { return (slot + 1) & (slots_.count() - 1); }

    // Each slot holds a link's index + 1, 0 when free; the count is a power of two.
    BArray<int32_t> slots_;
    uint32_t filed_ = 0;
};
