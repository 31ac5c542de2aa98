// Which frames the copies can duplicate, shared by the plain and the transfer copies.
#pragma once

#include "wordproc/frame.h"

inline bool HoldsLines(int type) { return CFrame::isTextType(type) || type == CFrame::kSlideNotes; }

// Frames whose content this layer cannot duplicate: a copy would lose it or share it.
inline bool CopiesWithoutContent(int type) { return type == CFrame::kHtml || type == CFrame::kTable; }
