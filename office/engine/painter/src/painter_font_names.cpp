// The names of the fonts the editors offer: asked of the font manager once, when the list
// holds none, and kept as UTF-16 names the Painter owns until it is freed.
#include <new>

#include "ebase/bgarray.h"
#include "fonts/fennik_font.h"
#include "painter/painter.h"
#include "rt/mem_pool.h"

namespace {

// No more names than the font manager's families and faces can give.
constexpr int kMostFontNames = 256;

}  // namespace

const BArray<uint16_t*>* Painter::GetFontNameList() const { return fontNames; }

void Painter::SetFontNameList()
{
    if (fontNames == nullptr) {
        // From the engine's heap, as the names are: a document's heap freed whole takes it.
        void* block = TqMalloc(static_cast<int>(sizeof(BArray<uint16_t*>)));
        if (block == nullptr) {
            return;
        }
        fontNames = new (block) BArray<uint16_t*>();
    }
    if (fontNames->count() != 0 || gpFontManager == nullptr || gpFontManager->font == nullptr) {
        return;
    }
    uint16_t* names[kMostFontNames] = {};
    int count = 0;
    gpFontManager->font->GetFontList(names, kMostFontNames, &count);
    for (int i = 0; i < count; ++i) {
        if (fontNames->InsertAt(fontNames->count(), names[i]) == 0) {
            // A name the list could not take is not kept: the list stays whole up to there.
            for (int j = i; j < count; ++j) {
                TqFree(names[j]);
            }
            return;
        }
    }
}

void Painter::ReleaseFontNameList()
{
    if (fontNames == nullptr) {
        return;
    }
    for (uint32_t i = 0; i < fontNames->count(); ++i) {
        TqFree((*fontNames)[i]);
    }
    fontNames->~BArray<uint16_t*>();
    TqFree(fontNames);
    fontNames = nullptr;
}
