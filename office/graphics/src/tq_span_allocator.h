// The colour array that span generators fill, one scanline span at a time.
//
// AGG's span allocator frees its array before allocating a larger one and keeps the freed
// pointer when that allocation throws, so a short heap as the spans widen ends in a double
// free. This one grows a vector, which keeps the old array until the new one exists.
#pragma once

#include <vector>

template <class Colour>
class tq_span_allocator {
public:
    using color_type = Colour;

    Colour* allocate(unsigned length)
    {
        if (length > spans_.size()) {
            // Whole blocks of 256, so a figure widening row by row grows it a few times only.
            spans_.resize((static_cast<size_t>(length) + 255) / 256 * 256);
        }
        return spans_.data();
    }

private:
    std::vector<Colour> spans_;
};
