// What the drawing context reads of its book, in a file of its own: the viewer's sheet
// records (which the device context's header brings in) and the sheet model's cells name
// their text runs alike, so no file includes both.
#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_font.h"
#include "sheetview/xls_window_dc.h"
#include "sheetview/xls_wnd_cache.h"

xlsPalette* xlsWindowDC::PaletteOf(xlsBook* book) { return book != nullptr ? book->getPalette() : nullptr; }

int xlsWindowDC::FontCountOf(const xlsBook* book) { return book != nullptr ? book->getFontCount() : 0; }

const xlsCachedFont* xlsWindowDC::getCachedFont(const xlsFont* font, int32_t size)
{
    xlsWndCache* cache = m_book != nullptr ? xlsWndCache::getGroupCache(m_book->getGroup()) : nullptr;
    if (cache == nullptr || font == nullptr) {
        return nullptr;
    }
    return &cache->getCachedFont(font->getName(), size, font->m_bold, font->m_italic);
}
