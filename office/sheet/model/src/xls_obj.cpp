// The static helpers every spreadsheet object shares.
#include <algorithm>
#include <cstring>

#include <cstdlib>

#include "ebase/tq_file.h"
#include "sheetmodel/xls_obj.h"

int xlsObj::getWord(const BArray<char>* bytes, int i)
{
    if (bytes == nullptr || i < 0 || static_cast<uint32_t>(i) + 2 > bytes->count()) {
        return 0;
    }
    return static_cast<uint8_t>((*bytes)[i]) | static_cast<uint8_t>((*bytes)[i + 1]) << 8;
}

void xlsObj::putWord(BArray<char>* bytes, int i, int v)
{
    if (bytes == nullptr || i < 0 || static_cast<uint32_t>(i) + 2 > bytes->count()) {
        return;
    }
    (*bytes)[i] = static_cast<char>(v & 0xFF);
    (*bytes)[i + 1] = static_cast<char>((v >> 8) & 0xFF);
}

bool xlsObj::equals(const BArray<char>* a, const BArray<char>* b)
{
    if (a == nullptr || b == nullptr) {
        return a == b;
    }
    return a->count() == b->count() && (a->count() == 0 || std::memcmp(a->data(), b->data(), a->count()) == 0);
}

BArray<char>* xlsObj::clone(const BArray<char>* source, int n)
{
    auto* made = new BArray<char>(n);
    uint32_t kept = source != nullptr ? std::min<uint32_t>(source->count(), made->count()) : 0;
    if (kept > 0) {
        std::memcpy(made->data(), source->data(), kept);
    }
    return made;
}

BArray<char>* xlsObj::clone(const BArray<char>* source)
{
    return source != nullptr ? clone(source, static_cast<int>(source->count())) : nullptr;
}

int32_t xlsObj::LocalColorToPaletteColor(int32_t colour)
{
    uint32_t c = static_cast<uint32_t>(colour);
    return static_cast<int32_t>((c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF));
}

// Whole digits before the point plus the digits after it scaled down by their count.
double xlsObj::ConvertBStringToDouble(const BString& text)
{
    const char* chars = text.latin1();
    const char* point = chars != nullptr ? std::strchr(chars, '.') : nullptr;
    if (point == nullptr || point == chars) {
        return static_cast<double>(std::atol(chars != nullptr ? chars : ""));
    }
    double fraction = static_cast<double>(std::atol(point + 1));
    for (const char* c = point + 1; *c != '\0'; ++c) {
        fraction /= 10;
    }
    return static_cast<double>(std::atol(BString::fromLatin1(chars, static_cast<int>(point - chars)).latin1())) +
           fraction;
}

int xlsObj::directCompare(const BArray<BChar>* a, int na, const BArray<BChar>* b, int nb)
{
    auto value = [](BChar c) { return c.unicode < 256 ? c.unicode : 0; };
    for (int i = 0; i < na && i < nb; ++i) {
        int d = value((*a)[i]) - value((*b)[i]);
        if (d != 0) {
            return d;
        }
    }
    return na == nb ? 0 : (na > nb ? 1 : -1);
}

bool xlsObj::deleteFile(const BString& path) { return TqFileRemove(path.latin1()) == 0; }

BArray<int>* xlsObj::realloc(BArray<int>* array, int n)
{
    if (array == nullptr || n < 0 || array->resize(static_cast<uint32_t>(n)) == 0) {
        return nullptr;
    }
    return array;
}
