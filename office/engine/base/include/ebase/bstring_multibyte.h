// A BString's text in a code page (UTF-8 for 65001) into a caller's buffer, through the
// engine's code-page dispatcher.
#pragma once

#include "ebase/bstring.h"

// Writes `text` into `out` (`size` bytes, zeroed first), cut to fit with its terminator; the
// bytes written. The units are gathered in the heap pool: a small gathering the pool cannot
// give ends the running operation, a large one writes nothing and gives 0.
int BStringToMultiByte(int codePage, const BString& text, char* out, int size);
