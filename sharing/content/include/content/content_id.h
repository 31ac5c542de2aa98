#pragma once

#include "kwd/base/string.h"

namespace Vexel {

// Content ids arrive from the sharing service and name files ("/Home/C/<id>.html",
// "<folder><id>.thumb", "/Media/Images/Vexel_<id>.jpg"), so only ids of letters, digits,
// "-" and "_" (1 to 64 of them) are taken; anything else could climb out of the folder.
bool IsSafeContentId(const Kwd::Base::String& contentId);

}  // namespace Vexel
