// The fonts a written run names.

#include "ppt97_text_fonts.h"

#include "ppt/ppt97_loader.h"
#include "ppt/ppt97_shape.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/font_table.h"

namespace ppt97_text {

const uint16_t* DocumentFace(uint16_t id)
{
    if (theDOvizDoc == nullptr || id >= theDOvizDoc->fontArray.count()) {
        return nullptr;
    }
    return theDOvizDoc->fontArray.getFaceName(id);
}

int SourceFontIndex(const CPPLoader& source, const uint16_t* face)
{
    if (face == nullptr || face[0] == 0) {
        return -1;
    }
    const auto& fonts = source.getFonts();
    for (size_t i = 0; i < fonts.size(); ++i) {
        if (fonts[i] != nullptr && FaceNameCompare(fonts[i]->faceName(), face) == 0) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

bool RunFontIndex(const CPPLoader* source, uint16_t id, uint16_t& index)
{
    if (source == nullptr) {
        index = id;
        return true;
    }
    const int found = SourceFontIndex(*source, DocumentFace(id));
    if (found < 0 || found > UINT16_MAX) {
        return false;
    }
    index = static_cast<uint16_t>(found);
    return true;
}

}  // namespace ppt97_text
