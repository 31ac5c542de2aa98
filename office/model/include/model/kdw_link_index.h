// The document's hyperlinks found by their target: a page of many links shares a record
// per target without comparing each new link with every stored one.
#pragma once

#include <cstdint>

#include "ebase/bgarray.h"
#include "model/kdw_hash_slots.h"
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
        return slots_.Find(TargetHash(target), [&](uint32_t row) {
            const KDWHyperLink* link = links[row];
            return link != nullptr && link->target == target && accepts(*link);
        });
    }
    // Forgets every link: the table was emptied or replaced.
    void Forget();
    // Slots looked at, by finding and filing, since the index was made.
    uint64_t probes() const { return slots_.probes; }

private:
    // Files the links added since the last call; false when the room is refused.
    bool Catch(const BArray<KDWHyperLink*>& links);
    static uint32_t TargetHash(const BString& target);

    KDWHashSlots slots_;
    uint32_t filed_ = 0;
};
