// For tests only: every text the toolkit's drawing context draws, with the rectangle it
// drew into after alignment (the platform's own text trace does not see the toolkit's text).
#pragma once

#include <cstdint>
#include <functional>

#include "common/tqRect.h"

namespace mf_text_seam {

using Trace = std::function<void(const uint16_t* text, int length, const tq_tagRECT& drawnInto)>;
// An empty trace ends it.
void SetTrace(Trace trace);
void Report(const uint16_t* text, int length, const tq_tagRECT& drawnInto);

}  // namespace mf_text_seam
