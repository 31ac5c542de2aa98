// The document's fonts found by their values: a page of thousands of runs, each of its own
// colour, shares or adds a font record in constant time however many came before. Past the
// most fonts a page can name, a run takes the likest font already stored: the same face,
// size and style in another colour, else the same face and size.
#pragma once

#include <cstdint>

#include "ebase/bgarray.h"
#include "model/kdw_hash_slots.h"
#include "model/kdw_text.h"

class KDWFontIndex {
public:
    // How alike two fonts must be for one to stand for the other, closest first.
    enum Likeness : uint8_t {
        kKDWSameFont,         // every value (the position only when asked)
        kKDWSameLayout,       // all but the colours: the text takes the same room
        kKDWSameFaceAndSize,  // the face and size only
        kKDWLikenessCount,
    };

    // The first font of `fonts` alike `wanted` in `likeness`, or -1. Without `withPosition`
    // the position takes no part. Fonts added since the last call are filed first; false in
    // `filed` when the heap refused the room (the answer is then -1).
    int32_t Find(const BArray<KDWFont>& fonts, const KDWFont& wanted, bool withPosition, Likeness likeness,
                 bool& filed);
    // Forgets every font: the table was emptied, shrunk or replaced.
    void Forget();
    // Slots looked at, by finding and filing, since the index was made.
    uint64_t probes() const;

private:
    // Files the fonts added since the last call of this likeness, each unless a font alike
    // it is filed already (a few slots then serve thousands of fonts of one layout).
    bool Catch(const BArray<KDWFont>& fonts, Likeness likeness);

    KDWHashSlots slots_[kKDWLikenessCount];
    uint32_t filed_[kKDWLikenessCount] = {};
};
