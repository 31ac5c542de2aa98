// The group's device-font cache.
#include "sheetview/xls_wnd_cache.h"

#include "sheetmodel/xls_group.h"

xlsWndCache* xlsWndCache::getGroupCache(xlsGroup* group)
{
    if (group == nullptr) {
        return nullptr;
    }
    if (auto* found = dynamic_cast<xlsWndCache*>(group->getTLS(kClassNumber))) {
        return found;
    }
    auto* made = new xlsWndCache;
    group->addTLS(made);
    return made;
}

const xlsCachedFont& xlsWndCache::getCachedFont(const BString& name, int32_t size, bool bold, bool italic)
{
    for (const auto& font : m_fonts) {
        if (font->size == size && font->bold == bold && font->italic == italic && font->name == name) {
            return *font;
        }
    }
    auto made = std::make_unique<xlsCachedFont>();
    made->bold = bold;
    made->italic = italic;
    made->size = size;
    made->name = name;
    m_fonts.push_back(std::move(made));
    return *m_fonts.back();
}
