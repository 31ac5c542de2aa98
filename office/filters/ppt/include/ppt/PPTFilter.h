// The door through which the page painter reaches PowerPoint 97 presentations: one slide a
// call as a viewer page, and the close that frees the open presentation.
#pragma once

#include <cstdint>

class QbDocument;
struct Painter;

// The painter's filter mode of PowerPoint 97 presentations.
constexpr uint16_t kPptFilterMode = 4;
// The filter mode of PPTX presentations, which a file handed to the PowerPoint 97 entry
// that holds none is passed on to.
constexpr uint16_t kPptxFilterMode = 4100;

// The open presentation; null when none is open.
extern QbDocument* mp_doc;

// Slide `slide` (1-based; past the last the last) of the presentation at `path` as a viewer
// page into `out` (a KDWFilterInterfaceType): 1, or 0 with the engine error word set (-5
// encrypted, -4 not a presentation, -2 a stream missing). A file that holds no PowerPoint 97
// presentation gives 0 with the error word 1 and the painter's filter mode set to PPTX's.
int DezizEvavido_GetPagePtr_Ppt(Painter* painter, char* path, int slide, int page, void* out);
void DezizEvavido_Close_Ppt();

// The page call of a presentation entry for the painter: the page of that number through
// `entry`, with the master page handed to the painter when it holds none of that number
// (the slide document keeps the others). A request for another viewer document closes the
// open presentation first (`close`), as does an open presentation of the other kind than
// the entry's (`pptx`).
using PresentationEntry = int (*)(Painter* painter, char* path, int slide, int page, void* out);
struct KDWFilterInterfaceType;
int ReadPresentationPage(Painter* painter, const char* fileName, uint32_t pageNumber, KDWFilterInterfaceType* record,
                         PresentationEntry entry, void (*close)(), bool pptx);

// The slide editor's call of a presentation entry: the file's slide into editable page
// `pageIndex`.
int ReadSlideIntoPage(PresentationEntry entry, KDWFilterInterfaceType* record, const char* fileName, int fileSlide,
                      uint32_t pageIndex);

// Registers the page call of filter mode 4 and the close with the painter.
bool RegisterPptFilter();
