// The fonts a written run names: by face in the source file's font collection when the
// document was opened from a PowerPoint 97 file, else the editable document's font number.
#pragma once

#include <cstdint>

class CPPLoader;

namespace ppt97_text {

// The face of the editable document's font `id`; null when the document has no such font.
const uint16_t* DocumentFace(uint16_t id);
// The position of `face` in the source file's font collection; -1 when it holds no font of
// that face (or there is no face).
int SourceFontIndex(const CPPLoader& source, const uint16_t* face);
// The index a run gives the document's font `id`: its face's position in the source's
// collection with a source, else `id`. False when the source holds no font of that face.
bool RunFontIndex(const CPPLoader* source, uint16_t id, uint16_t& index);

}  // namespace ppt97_text
