// What family of filters reads a document, decided from its file-name extension alone, and
// two small classifiers by type and by text.
#pragma once

#include <cstdint>

struct Painter;

constexpr int kFileExtensionSize = 8;  // the dot, at most six letters and the NUL

// The extension from the path's last dot, lower-cased into `out`: 1, or 0 when there is no
// dot or the extension is longer than seven characters with its dot.
int GetFileExtension(const char* path, char out[kFileExtensionSize]);
// 1 when the extension is one the engine reads: the path, its filter mode and extension id
// become the document globals. Else 0 with the error code -4 (no path, or a path longer than
// the globals' file name) or -3 (no extension, or one the engine does not read).
int checkDocumentFilename(const char* path);
int IsFixedWidthView(const Painter* painter);
// 1 when every code unit of the NUL-terminated text is a break character (an empty text too).
int IsBreakString(const uint16_t* text);
