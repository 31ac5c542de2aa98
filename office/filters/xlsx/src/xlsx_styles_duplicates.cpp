// Duplicate removal of the file's fonts, fills, borders and XFs: each object equal to one
// before it (a default of the model or an earlier one of the file) is removed, and the remap
// table keeps, for each object of the file in order, the index it ended at. Objects are
// bucketed by a hash of what their equality compares, so a file of many styles is not
// compared pair by pair.
#include <functional>
#include <unordered_map>

#include "sheetmodel/xls_font.h"
#include "sheetmodel/xls_ssformat.h"
#include "xlsx/xlsx_book.h"

namespace {

size_t Mix(size_t seed, size_t value) { return seed ^ (value + 0x9E3779B97F4A7C15ull + (seed << 6) + (seed >> 2)); }

size_t HashOf(const xlsIndexObj* object)
{
    size_t h = 0;
    if (const auto* font = dynamic_cast<const xlsFont*>(object)) {
        const BString name = font->getName();
        for (uint32_t i = 0; i < name.length(); ++i) {
            h = Mix(h, name.at(i).unicode);
        }
        h = Mix(h, static_cast<size_t>(font->m_height));
        h = Mix(h, static_cast<size_t>(font->m_colour));
        h = Mix(h, static_cast<size_t>(font->m_bold) | static_cast<size_t>(font->m_italic) << 1 |
                       static_cast<size_t>(font->m_underline) << 2 | static_cast<size_t>(font->m_strikeout) << 3);
    } else if (const auto* fill = dynamic_cast<const xlsFill*>(object)) {
        h = Mix(Mix(Mix(h, static_cast<size_t>(fill->getPattern())), static_cast<size_t>(fill->getForeground())),
                static_cast<size_t>(fill->getBackground()));
    } else if (const auto* border = dynamic_cast<const xlsBorder*>(object)) {
        for (int value : {border->getLeftStyle(), border->getTopStyle(), border->getRightStyle(),
                          border->getBottomStyle(), border->getLeftColor(), border->getTopColor()}) {
            h = Mix(h, static_cast<size_t>(value));
        }
    } else if (const auto* format = dynamic_cast<const xlsSSFormat*>(object)) {
        for (int value : {format->getFontIndex(), format->getValueFormatIndex(), format->getFillIndex(),
                          format->getBorderIndex(), format->getHorizontalAlignment(), format->getVerticalAlignment()}) {
            h = Mix(h, static_cast<size_t>(value));
        }
    }
    return h;
}

}  // namespace

std::unique_ptr<std::vector<int>> xlsxBook::RemoveDuplicates(xlsIndexArray* list, int base)
{
    auto table = std::make_unique<std::vector<int>>();
    std::unordered_map<size_t, std::vector<int>> buckets;
    auto firstEqual = [&](const xlsIndexObj* object, size_t hash) {
        auto found = buckets.find(hash);
        if (found != buckets.end()) {
            for (int index : found->second) {
                if (list->getMember(index)->equals(object, nullptr)) {
                    return index;
                }
            }
        }
        return -1;
    };
    for (int i = 0; i < base && i < list->getSize(); ++i) {
        if (const xlsIndexObj* object = list->getMember(i)) {
            const size_t hash = HashOf(object);
            if (firstEqual(object, hash) < 0) {
                buckets[hash].push_back(i);
            }
        }
    }
    for (int i = base; i < list->getSize();) {
        const xlsIndexObj* object = list->getMember(i);
        if (object == nullptr) {
            table->push_back(i++);
            continue;
        }
        const size_t hash = HashOf(object);
        const int same = firstEqual(object, hash);
        if (same >= 0 && same < i) {
            list->Delete(i, 1);
            table->push_back(same);
            continue;
        }
        buckets[hash].push_back(i);
        table->push_back(i++);
    }
    return table;
}

void xlsxBook::CheckDuplicatedFont()
{
    if (m_fontRemap == nullptr) {
        m_fontRemap = RemoveDuplicates(getFonts(), m_fontBase);
    }
}

void xlsxBook::CheckDuplicatedFill()
{
    if (m_fillRemap == nullptr) {
        m_fillRemap = RemoveDuplicates(getFills(), m_fillBase);
    }
}

void xlsxBook::CheckDuplicatedBorder()
{
    if (m_borderRemap == nullptr) {
        m_borderRemap = RemoveDuplicates(getBorders(), m_borderBase);
    }
}

void xlsxBook::CheckDuplicatedFormat()
{
    if (m_formatRemap == nullptr) {
        m_formatRemap = RemoveDuplicates(getFormats(), m_formatBase);
    }
}
