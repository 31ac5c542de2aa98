// The door through which the page painter reaches PPTX presentations: one slide a call as
// a viewer page, and the close that frees the open presentation.
#pragma once

struct Painter;

// Slide `slide` (1-based; past the last the last) of the presentation at `path` into `out`
// (a KDWFilterInterfaceType): 1, or 0 with the engine error word set (-5 encrypted, -4 no
// package, -2 no presentation part). A presentation without slides shows one blank page.
int DezizEvavido_GetPagePtr_PptX(Painter* painter, char* path, int slide, int page, void* out);
void DezizEvavido_Close_PptX();

// Registers the page call of filter mode 4100 and the close with the painter.
bool RegisterPptxFilter();
