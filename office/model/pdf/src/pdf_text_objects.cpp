// The viewer objects of the text pass: font records, text lines and runs, tags, the hidden
// text under filled rectangles, and pictures. They work on the statics of the pass.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "model/kdw_composer.h"
#include "model/kdw_doc.h"
#include "model/kdw_link.h"
#include "model/kdw_text.h"
#include "pdf/pdf_document.h"
#include "pdf/pdf_page.h"
#include "pdf_tag_kinds.h"
#include "pdf_utf16.h"

namespace {

constexpr int kFaceUnits = 32;
constexpr int kForceBoldFlag = 0x40000;
constexpr int kItalicFlag = 0x40;
constexpr const char* kDefaultFace = "FennikFont";

// A character position on the page as the run keeps it: 16 bits, saturated.
uint16_t RunPosition(double points)
{
    const int32_t kdw = PdfPointsToKDW(points);
    return static_cast<uint16_t>(kdw < 0 ? 0 : (kdw > 0xFFFF ? 0xFFFF : kdw));
}

// The distance from `from` to `to` in KDW units, saturated to the int range: boxes far off
// the page or drawn huge reach both ends of it.
int32_t Extent(int32_t from, int32_t to)
{
    return static_cast<int32_t>(std::clamp<int64_t>(int64_t{to} - from, INT32_MIN, INT32_MAX));
}

int32_t ColorComponent(int32_t fixed)
{
    return static_cast<int32_t>((static_cast<int64_t>(fixed) * 255 + 32768) >> 16);
}

// Cuts `name` at the first occurrence of `mark`; whether it was there.
bool CutAt(std::string& name, const char* mark)
{
    const size_t at = name.find(mark);
    if (at == std::string::npos) {
        return false;
    }
    name.resize(at);
    return true;
}

// A subset font's name starts with six capitals and "+" ("BAAAAA+DejaVuSans"): a mark of
// the file, not of the face, and different for each subset of one face.
void DropSubsetTag(std::string& name)
{
    constexpr size_t kTagLength = 6;
    if (name.size() <= kTagLength + 1 || name[kTagLength] != '+') {
        return;
    }
    for (size_t i = 0; i < kTagLength; ++i) {
        if (name[i] < 'A' || name[i] > 'Z') {
            return;
        }
    }
    name.erase(0, kTagLength + 1);
}

struct FontWanted {
    uint16_t face[kFaceUnits] = {};
    int16_t size = 0;
    int8_t bold = 0;
    int8_t italic = 0;
    int32_t color = 0;
    uint16_t widthRatio = 100;
};

// The face, bold and italic of a font name, as `P2B_ReadFaceName` reads them. The words of
// one font follow each other and reading a name makes strings: the last name read is kept.
struct ReadFace {
    std::string name;
    int flags = 0;
    bool forceBold = false;
    bool read = false;
    uint16_t face[kFaceUnits] = {};
    int8_t bold = 0;
    int8_t italic = 0;
};

const ReadFace& FaceOf(const char* name, int flags, bool forceBold)
{
    static ReadFace last;
    const char* asked = name != nullptr ? name : "";
    if (last.read && last.flags == flags && last.forceBold == forceBold && last.name == asked) {
        return last;
    }
    last = ReadFace{};
    const P2B_FaceName read = P2B_ReadFaceName(name, flags, forceBold);
    for (uint32_t i = 0; i < read.face.length() && i < kFaceUnits; ++i) {
        last.face[i] = read.face.at(i).unicode;
    }
    last.bold = read.bold ? 1 : 0;
    last.italic = read.italic ? 1 : 0;
    last.name = asked;
    last.flags = flags;
    last.forceBold = forceBold;
    last.read = true;
    return last;
}

FontWanted WantedFont(const P2B_FontFacts* font, const P2B_Word& word, bool forceBold)
{
    FontWanted wanted;
    const double size = std::floor(word.fontSize * 15 + 0.5);
    wanted.size =
        static_cast<int16_t>(static_cast<uint16_t>(std::isfinite(size) && size > 0 && size < 65536 ? size : 0));
    wanted.color = ColorComponent(word.red) | ColorComponent(word.green) << 8 | ColorComponent(word.blue) << 16;
    const double ratio = word.scale;
    wanted.widthRatio = static_cast<uint16_t>(std::isfinite(ratio) && ratio > 0 && ratio < 65536 ? ratio : 100);
    const ReadFace& face = FaceOf(font != nullptr ? font->name : nullptr, font != nullptr ? font->flags : 0,
                                  forceBold && font != nullptr && font->name != nullptr);
    wanted.bold = face.bold;
    wanted.italic = face.italic;
    std::memcpy(wanted.face, face.face, sizeof wanted.face);
    return wanted;
}

bool SameFace(const uint16_t* a, const uint16_t* b)
{
    for (int i = 0; i < kFaceUnits; ++i) {
        if (a[i] != b[i]) {
            return false;
        }
        if (a[i] == 0) {
            return true;
        }
    }
    return true;
}

// Selects the font record the wanted font matches, adding it when none does.
void SelectFont(const FontWanted& wanted)
{
    KDWDoc* doc = P2B_Page::s_pPdf3Doc;
    const int count = doc->GetFontSize();
    for (int i = 0; i < count; ++i) {
        const KDWFont& f = doc->fonts[static_cast<uint32_t>(i)];
        if (SameFace(f.faceName, wanted.face) && f.size == wanted.size && f.bold == wanted.bold &&
            f.italic == wanted.italic && f.color == wanted.color) {
            P2B_Page::s_Pdf3fontIndex = static_cast<uint16_t>(i);
            return;
        }
    }
    if (count >= INT16_MAX || doc->FontReSize(static_cast<int16_t>(count + 1)) == 0) {
        return;
    }
    KDWFont& added = doc->fonts[static_cast<uint32_t>(count)];
    std::memcpy(added.faceName, wanted.face, sizeof added.faceName);
    added.size = wanted.size;
    added.bold = wanted.bold;
    added.italic = wanted.italic;
    added.color = wanted.color;
    added.widthRatio = wanted.widthRatio;
    added.backColor = -1;
    added.shadowColor = -1;
    P2B_Page::s_Pdf3fontIndex = static_cast<uint16_t>(count);
}

KDWTextLine* LastTextLine(KDWPage* page)
{
    for (int i = page->GetDataSize() - 1; i >= 0; --i) {
        KDWData* object = page->GetKDWData(static_cast<uint32_t>(i));
        if (object != nullptr && object->GetType() == kKDWTextLine) {
            return static_cast<KDWTextLine*>(object);
        }
    }
    return nullptr;
}

// A word's run: its UTF-16 units, each at its character's left edge, then a space at the
// word's end, whose position closes the run. The arrays are sized once: false when the heap
// refuses them.
bool FillRun(KDWText& run, const P2B_Word& word)
{
    uint16_t units[2];
    uint64_t count = 1;
    for (int i = 0; i < word.length; ++i) {
        count += static_cast<uint64_t>(PdfUtf16Units(word.chars[i], units));
    }
    if (count >= INT32_MAX || run.chars.resizeInOneBlock(static_cast<uint32_t>(count)) == 0 ||
        run.positions.resizeInOneBlock(static_cast<uint32_t>(count + 1)) == 0) {
        return false;
    }
    uint32_t at = 0;
    for (int i = 0; i < word.length; ++i) {
        const uint16_t position = RunPosition(word.edges[i]);
        const int n = PdfUtf16Units(word.chars[i], units);
        for (int u = 0; u < n; ++u, ++at) {
            run.chars[at] = units[u];
            run.positions[at] = position;
        }
    }
    const uint16_t end = RunPosition(word.edges[word.length]);
    run.chars[at] = ' ';
    run.positions[at] = end;
    run.positions[at + 1] = end;
    return true;
}

}  // namespace

P2B_FaceName P2B_ReadFaceName(const char* name, int flags, bool forceBold)
{
    P2B_FaceName out;
    if (name == nullptr || name[0] == '\0') {
        out.face = kDefaultFace;
        return out;
    }
    std::string face(name);
    DropSubsetTag(face);
    out.bold = CutAt(face, "Bold") || (flags & kForceBoldFlag) != 0 || forceBold;
    out.italic = CutAt(face, "Italic") || (flags & kItalicFlag) != 0;
    out.italic = CutAt(face, "Oblique") || out.italic;
    CutAt(face, "-");
    CutAt(face, ",");
    out.face = BString::fromLatin1(face.c_str(), static_cast<int>(face.size() < kFaceUnits ? face.size() : kFaceUnits));
    return out;
}

void P2B_Page::makeKDWFontObj(const P2B_FontFacts* font, const P2B_Word& word)
{
    if (s_pPdf3Doc != nullptr) {
        SelectFont(WantedFont(font, word, false));
    }
}

int P2B_Page::makeScrivelFontObj(const P2B_FontFacts* font, const P2B_Word& word)
{
    if (s_pPdf3Doc == nullptr) {
        return -1;
    }
    SelectFont(WantedFont(font, word, true));
    return s_Pdf3fontIndex;
}

void P2B_Page::makeKDWTagObj(uint32_t value)
{
    if (s_pPdf3Doc == nullptr || s_pPdf3Page == nullptr) {
        return;
    }
    auto* tag = static_cast<KDWTag*>(KDWComposer::AddData(s_pPdf3Page, kKDWTag));
    if (tag != nullptr) {
        tag->tagKind = value;
        s_pLastTag = tag;
    }
}

void P2B_Page::makeKDWTextObj(const P2B_Word& word, int16_t mode)
{
    if (s_pPdf3Page == nullptr || s_pLastRect == nullptr) {
        return;
    }
    // The line's band is the word's box, its y the bottom edge as the painter reads it, so
    // that the box the engine reports for a hit is the word's.
    const BRect rect(PdfPointsToKDW(word.xMin), PdfPointsToKDW(word.yMin), PdfPointsToKDW(word.xMax),
                     PdfPointsToKDW(word.yMax));
    const bool vertical = word.rotation % 2 != 0;
    if (s_pPdf3textLine != nullptr && !vertical && s_pPdf3textLine->vertical == 0 &&
        rect.bottom == s_pLastRect->bottom) {
        if (s_pLastTag == nullptr) {
            makeKDWTagObj(kTagOpen);
        } else if (s_pLastTag->tagKind == kTagOpen) {
            makeKDWTagObj(kTagClose);
            makeKDWTagObj(kTagOpen);
        }
        // Right-to-left words come from the right: the line grows either way.
        KDWTextLine& line = *s_pPdf3textLine;
        const int64_t right = std::max<int64_t>(int64_t{line.x} + line.width, rect.right);
        line.x = std::min(line.x, rect.left);
        line.width = Extent(line.x, static_cast<int32_t>(std::min<int64_t>(right, INT32_MAX)));
        s_pPdf3textLine->height = std::max(s_pPdf3textLine->height, Extent(rect.top, rect.bottom));
    } else {
        auto* line = static_cast<KDWTextLine*>(KDWComposer::AddData(s_pPdf3Page, kKDWTextLine));
        if (line == nullptr) {
            return;
        }
        line->x = rect.left;
        line->y = rect.bottom;
        line->width = Extent(rect.left, rect.right);
        line->height = Extent(rect.top, rect.bottom);
        line->vertical = vertical ? 1 : 0;
        s_pPdf3textLine = line;
    }
    *s_pLastRect = rect;
    s_pPdf3textLine->align = 0;
    KDWText* run = KDWComposer::AddText(s_pPdf3textLine);
    if (run == nullptr || !FillRun(*run, word)) {
        return;
    }
    // The counts are 16-bit: a longer word keeps them at the largest, as the stream does.
    run->charCount = static_cast<int16_t>(std::min<uint32_t>(run->chars.count(), INT16_MAX));
    run->positionCount = static_cast<int16_t>(std::min<uint32_t>(run->positions.count(), INT16_MAX));
    run->fontId = static_cast<int16_t>(s_Pdf3fontIndex);
    run->runMode = mode;
    s_Pdf3newTextTrigger = 0;
}

void P2B_Page::reviseScrivelTextObj(int16_t fontIndex)
{
    if (s_pPdf3Page == nullptr) {
        return;
    }
    KDWTextLine* line = LastTextLine(s_pPdf3Page);
    if (line != nullptr && line->GetTextSize() > 0) {
        line->GetText(0)->fontId = fontIndex;
    }
}

void P2B_Page::hideTextObj(double x0, double y0, double x1, double y1)
{
    if (s_pPdf3Page == nullptr) {
        return;
    }
    const double left = x0 * 15;
    const double top = y0 * 15;
    const double right = x1 * 15;
    const double bottom = y1 * 15;
    for (int i = s_pPdf3Page->GetDataSize() - 1; i >= 0; --i) {
        KDWData* object = s_pPdf3Page->GetKDWData(static_cast<uint32_t>(i));
        if (object == nullptr || object->GetType() != kKDWTextLine) {
            continue;
        }
        auto* line = static_cast<KDWTextLine*>(object);
        KDWText* first = line->GetText(0);
        if (first == nullptr || first->runMode != 0) {
            continue;
        }
        // A text line's y is its bottom edge: it rises by its height.
        const double lineRight = static_cast<double>(line->x) + line->width;
        const double lineTop = static_cast<double>(line->y) - line->height;
        if (line->x > left && lineTop > top && lineRight < right && line->y < bottom) {
            first->runMode = 1;
        }
    }
}

void P2B_Page::makeKDWTextObj(double x, double y, int count)
{
    if (s_pPdf3Page == nullptr || count < 0) {
        return;
    }
    auto* line = static_cast<KDWTextLine*>(KDWComposer::AddData(s_pPdf3Page, kKDWTextLine));
    if (line == nullptr) {
        return;
    }
    line->x = PdfPointsToKDW(std::floor(x + 0.5));
    line->y = PdfPointsToKDW(std::floor(y + 0.5));
    line->align = 0;
    s_pPdf3textLine = line;
    KDWText* run = KDWComposer::AddText(line);
    if (run != nullptr && run->chars.resize(static_cast<uint32_t>(count)) != 0) {
        for (int i = 0; i < count; ++i) {
            run->chars[i] = 0;
        }
        run->charCount = static_cast<int16_t>(count < INT16_MAX ? count : INT16_MAX);
        run->fontId = static_cast<int16_t>(s_Pdf3fontIndex);
    }
    s_Pdf3newTextTrigger = 0;
}
