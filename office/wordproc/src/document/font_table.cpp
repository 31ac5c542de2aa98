#include "wordproc/font_table.h"

#include <cstring>
#include <string>

#include "ebase/tq_text.h"
#include "wordproc/fennik_doc.h"

const char16_t* const MjBaseFont = u"Times New Roman";
CSysFontInfo* g_pSysFontInfo = nullptr;

int FaceNameLength(const uint16_t* name)
{
    int n = 0;
    while (n < tagLOGFONT::kFaceUnits && name[n] != 0) {
        ++n;
    }
    return n;
}

int FaceNameCompare(const uint16_t* a, const uint16_t* b)
{
    for (int i = 0; i < tagLOGFONT::kFaceUnits; ++i) {
        if (a[i] != b[i]) {
            return a[i] < b[i] ? -1 : 1;
        }
        if (a[i] == 0) {
            return 0;
        }
    }
    return 0;
}

namespace {

void CopyFace(uint16_t* to, const char16_t* name)
{
    std::memset(to, 0, sizeof(uint16_t) * tagLOGFONT::kFaceUnits);
    for (int i = 0; name != nullptr && i < tagLOGFONT::kFaceUnits && name[i] != 0; ++i) {
        to[i] = name[i];
    }
}

bool IsEmptyFace(const uint16_t* face) { return face == nullptr || face[0] == 0; }

}  // namespace

CFontEx::CFontEx() { std::memset(static_cast<tagLOGFONTEX*>(this), 0, sizeof(tagLOGFONTEX)); }

CFontEx& CFontEx::operator=(const tagLOGFONTEX& other)
{
    static_cast<tagLOGFONTEX&>(*this) = other;
    return *this;
}

bool CFontEx::operator==(const CFontEx& other) const { return FaceNameCompare(faceName, other.faceName) == 0; }

int CFontEx::setDefault()
{
    tagLOGFONTEX* record = g_pSysFontInfo != nullptr ? g_pSysFontInfo->getLogFontEx(nullptr) : nullptr;
    if (record == nullptr) {
        return 0;
    }
    *this = *record;
    return 1;
}

void CFontEx::setFaceName(const char16_t* name) { CopyFace(faceName, name); }

int FontCompare(const tagLOGFONTEX* a, const tagLOGFONTEX* b)
{
    bool emptyA = IsEmptyFace(a->faceName);
    bool emptyB = IsEmptyFace(b->faceName);
    if (emptyA || emptyB) {
        return emptyA == emptyB ? 0 : (emptyA ? 1 : -1);
    }
    bool verticalA = a->faceName[0] == u'@';
    bool verticalB = b->faceName[0] == u'@';
    if (verticalA != verticalB) {
        return verticalA ? 1 : -1;
    }
    return FaceNameCompare(a->faceName, b->faceName);
}

int32_t getExpComValue(int32_t value, int32_t percent)
{
    if (percent == 0 || percent == 100) {
        return value;
    }
    return static_cast<int16_t>(static_cast<float>(value) * static_cast<float>(percent) / 100.0f);
}

void updateLogFont(tagLOGFONT& font, int32_t height, uint16_t styleBits, int32_t widthPercent, int32_t angle)
{
    if ((styleBits & 0x8000) != 0) {
        font.weight = 700;
    }
    if ((styleBits & 0x4000) != 0) {
        font.italic = 1;
    }
    if ((styleBits & 0x2000) != 0) {
        font.underline = 1;
    }
    if ((styleBits & 0x1000) != 0) {
        font.strikeout = 1;
    }
    if ((styleBits & 0x3) != 0) {
        height /= 2;
    }
    font.height = height < 1 ? 1 : height;
    font.width = widthPercent != 0 && widthPercent != 100 ? getExpComValue(font.height / 2, widthPercent) : 0;
    font.escapement = font.orientation = angle;
}

CSysFontInfo::CSysFontInfo() = default;

CSysFontInfo::~CSysFontInfo() { delete[] list; }

int CSysFontInfo::makeSystemFontList() { return 1; }

tagLOGFONTEX* CSysFontInfo::findLogFontEx(const uint16_t* face)
{
    if (IsEmptyFace(face)) {
        return nullptr;
    }
    tagLOGFONTEX key{};
    std::memcpy(key.faceName, face, sizeof(uint16_t) * static_cast<size_t>(FaceNameLength(face)));
    int lo = 0;
    int hi = count - 1;
    while (lo <= hi) {
        int mid = (lo + hi) / 2;
        int c = FontCompare(&list[mid], &key);
        if (c == 0) {
            return &list[mid];
        }
        (c < 0 ? lo : hi) = c < 0 ? mid + 1 : mid - 1;
    }
    return nullptr;
}

tagLOGFONTEX* CSysFontInfo::findLogFontExInType(const uint16_t* face, int) { return findLogFontEx(face); }

tagLOGFONTEX* CSysFontInfo::getDefaultLogFontEx(const uint16_t*)
{
    uint16_t base[tagLOGFONT::kFaceUnits];
    CopyFace(base, MjBaseFont);
    if (tagLOGFONTEX* found = findLogFontEx(base)) {
        return found;
    }
    for (int i = 0; i < count; ++i) {
        if (FontCompare(&list[i], &defaultRecord) == 0) {
            return &list[i];
        }
    }
    return &defaultRecord;
}

tagLOGFONTEX* CSysFontInfo::getLogFontEx(const uint16_t* face)
{
    tagLOGFONTEX* found = findLogFontEx(face);
    return found != nullptr ? found : getDefaultLogFontEx(face);
}

tagLOGFONTEX* CSysFontInfo::getBaseFontMj()
{
    uint16_t base[tagLOGFONT::kFaceUnits];
    CopyFace(base, MjBaseFont);
    if (tagLOGFONTEX* found = findLogFontEx(base)) {
        return found;
    }
    CopyFace(defaultRecord.faceName, MjBaseFont);
    return &defaultRecord;
}

int CSysFontInfo::findSysFontIndex(const uint16_t* face) const
{
    if (IsEmptyFace(face)) {
        return 0;
    }
    for (int i = 0; i < count; ++i) {
        if (FaceNameCompare(list[i].faceName, face) == 0) {
            return i;
        }
    }
    return 0;
}

int CSysFontInfo::GetSysFontIndexFromDocFontIndex(int id) const
{
    if (theDOvizDoc == nullptr || id < 0 || static_cast<uint32_t>(id) >= theDOvizDoc->fontArray.count()) {
        return 0;
    }
    return findSysFontIndex(theDOvizDoc->fontArray.getFaceName(id));
}

int CSysFontInfo::GetDocFontIndexFromSysFontIndex(int i) const
{
    if (theDOvizDoc == nullptr || i < 0 || i >= count) {
        return 0;
    }
    return theDOvizDoc->fontArray.getFontID(&list[i]);
}

CFontArray::CFontArray() { initData(); }

CFontArray& CFontArray::operator=(const CFontArray& other)
{
    if (this != &other) {
        entries.TqDuplicate(other.entries);
        reindex();
    }
    return *this;
}

void CFontArray::initData()
{
    CFontEx base;
    tagLOGFONTEX* record = g_pSysFontInfo != nullptr ? g_pSysFontInfo->getBaseFontMj() : nullptr;
    if (record != nullptr) {
        base = *record;
    } else if (base.setDefault() == 0) {
        base.setFaceName(MjBaseFont);
    }
    entries.Add(base);
    reindex();
}

void CFontArray::init()
{
    entries.RemoveAll();
    initData();
}

namespace {

std::u16string FaceKey(const uint16_t* face)
{
    return std::u16string(reinterpret_cast<const char16_t*>(face), static_cast<size_t>(FaceNameLength(face)));
}

}  // namespace

void CFontArray::reindex()
{
    byFace.clear();
    for (uint32_t i = 0; i < count(); ++i) {
        byFace.emplace(FaceKey(entries.at(i)->faceName), i);
    }
}

int CFontArray::indexed(const uint16_t* face)
{
    const std::u16string key = FaceKey(face);
    if (!byFace.empty()) {
        comparisons += byFace.bucket_size(byFace.bucket(key));
    }
    const auto found = byFace.find(key);
    return found != byFace.end() ? static_cast<int>(found->second) : -1;
}

int CFontArray::getFontID(const tagLOGFONTEX* record)
{
    if (record == nullptr) {
        return 0;
    }
    const int known = indexed(record->faceName);
    if (known >= 0) {
        return known;
    }
    CFontEx copy;
    copy = *record;
    if (entries.Add(copy) == nullptr) {
        return 0;
    }
    const uint32_t id = count() - 1;
    byFace.emplace(FaceKey(record->faceName), id);
    return static_cast<int>(id);
}

int CFontArray::getFontID(const char16_t* face)
{
    CFontEx record;
    record.setFaceName(face);
    return getFontID(&record);
}

int CFontArray::getFontID(const char* face)
{
    std::u16string wide;
    for (const char* p = face; p != nullptr && *p != 0; ++p) {
        wide.push_back(static_cast<char16_t>(static_cast<unsigned char>(*p)));
    }
    return getFontID(wide.c_str());
}

int CFontArray::findFontID(const char* face)
{
    const auto lower = [](uint32_t c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; };
    const size_t length = face != nullptr ? std::strlen(face) : 0;
    for (uint32_t id = 0; length > 0 && id < count(); ++id) {
        const uint16_t* known = entries.at(id)->faceName;
        size_t i = 0;
        while (i < length && known[i] != 0 && lower(known[i]) == lower(static_cast<unsigned char>(face[i]))) {
            ++i;
        }
        if (i == length && known[i] == 0) {
            return static_cast<int>(id);
        }
    }
    return -1;
}

const uint16_t* CFontArray::getFaceName(int id) const
{
    uint32_t i = id < 0 || static_cast<uint32_t>(id) >= count() ? 0 : static_cast<uint32_t>(id);
    return count() > 0 ? entries.at(i)->faceName : nullptr;
}

int CFontArray::setLogFont(tagLOGFONT& out, int id, int32_t height, uint16_t styleBits, int32_t widthPercent,
                           int32_t angle) const
{
    if (count() == 0) {
        return 0;
    }
    uint32_t i = id < 0 || static_cast<uint32_t>(id) >= count() ? 0 : static_cast<uint32_t>(id);
    out = *entries.at(i);
    updateLogFont(out, height, styleBits, widthPercent, angle);
    return 1;
}
