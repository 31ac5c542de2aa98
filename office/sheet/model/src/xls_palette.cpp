// The palette. Only entries 8 to 63 are palette colours in the file formats: the nearest
// colour is searched among them and notifications are clamped to them.
#include "sheetmodel/xls_palette.h"

#include <algorithm>

namespace {

constexpr int32_t kSharedColours[64] = {
    0x000000, 0xFFFFFF, 0x808080, 0xC0C0C0, 0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x000000, 0xFFFFFF, 0xFF0000,
    0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF, 0x800000, 0x008000, 0x000080, 0x808000, 0x800080, 0x008080,
    0xC0C0C0, 0x808080, 0x9999FF, 0x993366, 0xFFFFCC, 0xCCFFFF, 0x660066, 0xFF8080, 0x0066CC, 0xCCCCFF, 0x000080,
    0xFF00FF, 0xFFFF00, 0x00FFFF, 0x800080, 0x800000, 0x008080, 0x0000FF, 0x00CCFF, 0xCCFFFF, 0xCCFFCC, 0xFFFF99,
    0x99CCFF, 0xFF99CC, 0xCC99FF, 0xFFCC99, 0x3366FF, 0x33CCCC, 0x99CC00, 0xFFCC00, 0xFF9900, 0xFF6600, 0x666699,
    0x969696, 0x003366, 0x339966, 0x003300, 0x333300, 0x993300, 0x993366, 0x333399, 0x333333,
};

struct Table {
    int32_t colours[73];
    int count;
};

constexpr Table Build(bool ooxml)
{
    Table table{};
    for (int i = 0; i < 64; ++i) {
        table.colours[i] = kSharedColours[i];
    }
    constexpr int32_t kOoxmlTail[] = {0x000000, 0xFFFFFF};
    constexpr int32_t kBinaryTail[] = {0x0000FF, 0x808080, 0xC0C0C0, 0x404040, 0xFFFF00,
                                       0x00FFFF, 0xFF00FF, 0x404040, 0x404040};
    if (ooxml) {
        table.colours[64] = kOoxmlTail[0];
        table.colours[65] = kOoxmlTail[1];
        table.count = 66;
    } else {
        for (int i = 0; i < 9; ++i) {
            table.colours[64 + i] = kBinaryTail[i];
        }
        table.count = 73;
    }
    return table;
}

constexpr Table m_iDef2007Colors = Build(true);
constexpr Table m_iDefColors = Build(false);

constexpr int32_t kDirectBits = 0x03000000;

}  // namespace

int32_t xlsPaletteEvent::getRGB(int index) const
{
    return m_palette != nullptr ? m_palette->getRGB(index) : xlsPalette::kAutomaticColour;
}

xlsPalette::xlsPalette(bool ooxml) : m_ooxml(ooxml)
{
    m_entries.assign(DefaultTable(), DefaultTable() + (ooxml ? m_iDef2007Colors.count : m_iDefColors.count));
}

const int32_t* xlsPalette::DefaultTable() const { return m_ooxml ? m_iDef2007Colors.colours : m_iDefColors.colours; }

int32_t xlsPalette::crDif(int32_t a, int32_t b)
{
    auto d = [](int x, int y) { return x > y ? x - y : y - x; };
    int r = d(getRValue(a), getRValue(b));
    int g = d(getGValue(a), getGValue(b));
    int bl = d(getBValue(a), getBValue(b));
    return r * r + g * g + bl * bl;
}

void xlsPalette::setDefaultRGBs()
{
    int n = std::min(getCount(), m_ooxml ? m_iDef2007Colors.count : m_iDefColors.count);
    std::copy(DefaultTable(), DefaultTable() + n, m_entries.begin());
    firePaletteEvent(0, getCount());
}

void xlsPalette::setDefaultRGB(int index)
{
    if (index >= 0 && index < getCount() && index < m_iDefColors.count) {
        m_entries[static_cast<size_t>(index)] = m_iDefColors.colours[index];
        firePaletteEvent(index, index);
    }
}

bool xlsPalette::isStandardPalette() const
{
    return std::equal(m_entries.begin() + kFirstFileColour, m_entries.begin() + kLastFileColour + 1,
                      DefaultTable() + kFirstFileColour);
}

int32_t xlsPalette::getRGB(int index) const
{
    return index >= 0 && index < getCount() ? m_entries[static_cast<size_t>(index)] : kAutomaticColour;
}

void xlsPalette::setRGB(int index, int red, int green, int blue)
{
    setRGB(index, (red & 0xFF) << 16 | (green & 0xFF) << 8 | (blue & 0xFF));
}

void xlsPalette::setRGB(int index, int32_t colour)
{
    if (index >= 0 && index < getCount()) {
        m_entries[static_cast<size_t>(index)] = colour;
    }
}

int xlsPalette::AddRGBColor(int32_t colour)
{
    m_entries.push_back(colour);
    return getCount() - 1;
}

int xlsPalette::AddRGBColor(int32_t colour, bool reuse)
{
    if (reuse) {
        for (int i = getCount() - 1; i >= 0; --i) {
            if (m_entries[static_cast<size_t>(i)] == colour) {
                return i;
            }
        }
    }
    return AddRGBColor(colour);
}

int xlsPalette::getNearestPaletteIndex(int32_t colour, int hint, bool standardOnly) const
{
    if (hint >= 0 && (hint < kFirstFileColour || hint > kLastFileColour) && hint < getCount() &&
        getRGB(hint) == colour) {
        return hint;
    }
    int best = kFirstFileColour;
    int32_t bestDistance = crDif(getRGB(best), colour);
    int last = standardOnly ? kLastFileColour : getCount() - 1;
    for (int i = kFirstFileColour + 1; i <= last && bestDistance != 0; ++i) {
        int32_t distance = crDif(getRGB(i), colour);
        if (distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

int xlsPalette::getFixedPaletteIndex(int32_t colourWord) const
{
    if (colourWord >= kFirstFileColour && colourWord <= kLastFileColour) {
        return colourWord;
    }
    int32_t colour = (colourWord & kDirectBits) != 0 ? colourWord & 0xFFFFFF : getRGB(colourWord);
    return getNearestPaletteIndex(colour, kFirstFileColour, true);
}

int32_t xlsPalette::GetMFCColor(int32_t colourWord) const
{
    if ((colourWord & kDirectBits) != 0) {
        return colourWord;
    }
    return LocalColorToPaletteColor(getRGB(colourWord));
}

void xlsPalette::setPaletteEntries(int first, int count, const int32_t* values)
{
    if (first < 0 || count <= 0 || values == nullptr) {
        return;
    }
    if (getCount() < first + count) {
        m_entries.resize(static_cast<size_t>(first + count));
    }
    std::copy(values, values + count, m_entries.begin() + first);
    firePaletteEvent(first, first + count - 1);
}

void xlsPalette::getPaletteEntries(int first, int count, int32_t* values) const
{
    for (int i = 0; i < count && first + i < getCount() && first + i >= 0; ++i) {
        values[i] = m_entries[static_cast<size_t>(first + i)];
    }
}

void xlsPalette::getColors(int32_t* values, int first, int count) const
{
    for (int i = first; i < first + count && i < getCount() && i >= 0; ++i) {
        values[i] = m_entries[static_cast<size_t>(i)];
    }
}

void xlsPalette::getColors(std::vector<int32_t>& values) const
{
    getColors(values.data(), 0, static_cast<int>(values.size()));
}

void xlsPalette::copy(const xlsPalette& other)
{
    int n = std::min(getCount(), other.getCount());
    std::copy(other.m_entries.begin(), other.m_entries.begin() + n, m_entries.begin());
    firePaletteEvent(0, getCount());
}

void xlsPalette::addPaletteListener(xlsPaletteListener* listener) { m_listeners.push_back(listener); }

void xlsPalette::removePaletteListener(xlsPaletteListener* listener)
{
    m_listeners.erase(std::remove(m_listeners.begin(), m_listeners.end(), listener), m_listeners.end());
}

void xlsPalette::firePaletteEvent(int first, int last)
{
    if (m_listeners.empty()) {
        return;
    }
    m_event.m_palette = this;
    m_event.m_first = std::max(first, kFirstFileColour);
    m_event.m_last = std::min(last, kLastFileColour);
    for (xlsPaletteListener* listener : m_listeners) {
        listener->modified(m_event);
    }
}
