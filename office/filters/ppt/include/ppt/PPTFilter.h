// The door through which the page painter reaches PowerPoint 97 presentations: one slide a
// call as a viewer page, and the close that frees the open presentation.
#pragma once

#include <cstdint>

class QbDocument;
struct Painter;

// The painter's filter mode of PowerPoint 97 presentations.
constexpr uint16_t kPptFilterMode = 4;

// The open presentation; null when none is open.
extern QbDocument* mp_doc;

// Slide `slide` (1-based; past the last the last) of the presentation at `path` as a viewer
// page into `out` (a KDWFilterInterfaceType): 1, or 0 with the engine error word set (-5
// encrypted, -4 not a presentation, -2 a stream missing).
int DezizEvavido_GetPagePtr_Ppt(Painter* painter, char* path, int slide, int page, void* out);
void DezizEvavido_Close_Ppt();

// Registers the page call of filter mode 4 and the close with the painter.
bool RegisterPptFilter();
