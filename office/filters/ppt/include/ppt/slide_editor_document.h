// What the presentation entries do with the editable document when the slide editor asks
// for slides: the document made for a presentation on first use, one page a slide to be
// filled as each is read, and whether a page holds its slide already.
#pragma once

#include <cstdint>

class FennikDoc;
struct KDWFilterInterfaceType;
struct Painter;

// What the filter interface record's last word holds when the slide is converted for the
// slide editor rather than shown as a viewer page.
constexpr int32_t kSlideEditorRecordWord = 3;

// Whether the request is the slide editor's (the painter's editor mode, or the record's
// word when the editor calls without the painter).
bool InSlideEditor(const Painter* painter, const KDWFilterInterfaceType* record);

// The editable document the slide editor's pages go into, made empty and of `type` (11
// PowerPoint 97, 20 PPTX) with the word processor's face when there is none; null when the
// face cannot be made.
FennikDoc* SlideEditorDocument(const char* path, int type);

// One page a slide up to `count` (each to be filled when its slide is read), the page-number
// map, the slide size and the pages placed; with `empty` the one blank slide of a
// presentation without slides.
void PrepareSlideEditorDocument(FennikDoc& doc, int count, int32_t width, int32_t height, bool empty);

// Whether page `page` of the editable document holds its slide already.
bool SlideEditorPageHoldsSlide(FennikDoc& doc, int page);
