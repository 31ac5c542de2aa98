// The log's own small date formatter: runs of pattern letters (y M d H h m s S E a) become
// fields, quoted text is copied.
#pragma once

#include "yx/base/datetime.h"
#include "yx/base/nonref_string.h"

template <typename T>
class YxDateFormat {
public:
    explicit YxDateFormat(const T* pattern) : pattern_(pattern) {}
    void setDateFormat(const T* pattern) { pattern_ = pattern; }
    // Text owned by the formatter until its next call; null for an empty pattern or an
    // unterminated quote.
    const T* format(const YxDateTime& dateTime);

private:
    using Text = YxNonRefStringT<T, YxMemOptimizedStringAllocator<T>>;
    // Built again for every line: kept, and grown by doubling, so a line costs no allocation.
    using Builder = YxNonRefStringT<T, YxSpeedOptimizedStringAllocator<T>>;

    Text pattern_;
    Builder output_;
};

extern template class YxDateFormat<char>;
