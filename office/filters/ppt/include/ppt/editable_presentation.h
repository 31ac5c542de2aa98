// The editable document a presentation's slides go into in the slide editor, as both
// presentation entries (PowerPoint 97 and PPTX) prepare it: made empty on its first use, one
// page a slide, each page filled when its slide is first read.
#pragma once

#include <cstdint>

class CPage;
class FennikDoc;
struct KDWFilterInterfaceType;
struct Painter;

namespace ppt {

// The word the slide editor's slide reader leaves in the record's last word.
constexpr uint32_t kSlideEditorWord = 3;
// The editable document's types of the two formats.
constexpr int kPptDocumentType = 11;
constexpr int kPptxDocumentType = 20;

// Whether the request comes from the slide editor: the painter in its mode, or the record
// marked by the editor's slide reader (which passes no painter).
bool InSlideEditor(const Painter* painter, const KDWFilterInterfaceType* record);

// The editable document of the presentation at `path`, made empty (of `type`) when the word
// processor's face is made for it; null when the face cannot be made.
FennikDoc* EditablePresentation(const char* path, int type);

// Blank pages of the slide's size up to `count`, the page-number map of that count, the
// slide size, and the pages placed.
void PrepareEditablePages(FennikDoc& doc, int count, int32_t width, int32_t height);

// Whether page `page` of the editable document holds its slide already (a blank page's
// slide index is 0).
bool HoldsSlide(FennikDoc& doc, int page);

// Page `page` with its slide, for a writer that saves every slide: a page of the opened file
// whose slide was not read yet (a partially loaded document) is read through the slide
// editor's reader, as the editor reads a page it is asked for (the painter's cached pages
// checked and its page caching stopped first); a page made in the editor is taken as it
// stands. Null when there is no such page or the read fails.
CPage* PageWithItsSlide(FennikDoc& doc, int page);

}  // namespace ppt
