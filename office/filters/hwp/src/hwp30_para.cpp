// The paragraphs of an HWP 3.0 paragraph list: their headers, shapes, line records and
// text, made the document's lines, paragraph and text attributes.
#include <algorithm>
#include <memory>
#include <cstring>
#include <utility>
#include <vector>

#include "hwp/hwp30_import.h"
#include "hwp/hwp_common.h"
#include "hwp_frames.h"
#include "hwp_line_marks.h"
#include "wordproc/frame.h"
#include "wordproc/char_set.h"
#include "wordproc/imported_lines.h"
#include "wordproc/line.h"
#include "wordproc/para_att.h"
#include "wordproc/section_info.h"
#include "wordproc/text_att.h"
#include "wordproc/text_proc.h"

namespace hwp {

namespace {

constexpr uint16_t kHcharParagraphEnd = 13;

}  // namespace

void CHwpImport::fillSection(CSectionInfomation& info) const
{
    using C = CHwpCommon;
    const bool landscape = docInfo[5] != 0;
    const int32_t length = C::HUNIT2TWIP(C::GetWORD(docInfo, 6));
    const int32_t width = C::HUNIT2TWIP(C::GetWORD(docInfo, 8));
    const int32_t top = C::HUNIT2TWIP(C::GetWORD(docInfo, 10)), bottom = C::HUNIT2TWIP(C::GetWORD(docInfo, 12));
    const int32_t left = C::HUNIT2TWIP(C::GetWORD(docInfo, 14)), right = C::HUNIT2TWIP(C::GetWORD(docInfo, 16));
    const int32_t header = C::HUNIT2TWIP(C::GetWORD(docInfo, 18)), footer = C::HUNIT2TWIP(C::GetWORD(docInfo, 20));
    // The header and footer stand within the top and bottom margins' room.
    const int32_t margins[4] = {left, top + header, right, bottom + footer};
    FitSectionToPage(info, landscape ? length : width, landscape ? width : length, margins, columns, columnGap);
    info.startKind = CSectionInfomation::kNewPage;
}

bool CHwpImport::setFirstPage()
{
    CSectionInfomation info;
    fillSection(info);
    // The page's paper code by the document information's paper kind.
    static constexpr int kCodes[7] = {0, 4, 1, 2, 3, 6, 5};
    const uint8_t kind = docInfo[4];
    const int paper = kind >= 2 && kind - 2 < 7 ? kCodes[kind - 2] : 11;
    if (!SetUpFirstPage(*doc, info, paper, docInfo[5] != 0)) {
        return false;
    }
    return furnishPages();
}

CLine* CHwpImport::createLine()
{
    if (target != nullptr) {
        CLine* line = AppendImportedLine(target, nullptr);
        if (line == nullptr) {
            memoryShort = true;
            return nullptr;
        }
        line->m_nNoteNum = noteNumber;
        paraFirst = paraFirst == nullptr ? line : paraFirst;
        last = line;
        if (noteMarkPending) {
            // A note starts with its number.
            noteMarkPending = false;
            CCharSetArray* chars = line->charSets();
            if (chars == nullptr || chars->Add(CCharSet(noteNumber, 0, CCharSet::kTypeset, noteKind)) == nullptr) {
                memoryShort = true;
                return nullptr;
            }
        }
        return line;
    }
    if (!FirstPageReady(pageReady, sectionPending, [this] { return setFirstPage(); })) {
        memoryShort = true;
        return nullptr;
    }
    CLine* line = AppendSectionLine(*doc, sectionPending, [this](CSectionInfomation& info) {
        fillSection(info);
        info.furniture = furniture;
    });
    if (line == nullptr) {
        memoryShort = true;
        return nullptr;
    }
    paraFirst = paraFirst == nullptr ? line : paraFirst;
    last = line;
    return line;
}

CLine* CHwpImport::entryLine()
{
    if (last == nullptr || last->getCharNum() >= kLineCharacters || last->endsWithParagraphMark()) {
        createLine();
    }
    return last;
}

bool CHwpImport::anchorFrame(std::unique_ptr<CFrame> frame, bool skip)
{
    if (frame == nullptr || skip) {
        return true;  // nothing built, or a list whose content is not shown
    }
    CLine* line = entryLine();
    frame->m_nZOrder = objectsAnchored++;  // the file's objects lie in the order they come
    if (line == nullptr || !AnchorObjectFrame(*doc, std::move(frame), line)) {
        memoryShort = true;
        return false;
    }
    return true;
}

bool CHwpImport::append(char16_t code, uint16_t attId, bool skip, uint8_t linkType, uint8_t subType)
{
    if (skip) {
        return true;  // a list whose content is not shown
    }
    CLine* line = entryLine();
    CCharSetArray* chars = line != nullptr ? line->charSets() : nullptr;
    if (chars == nullptr || chars->Add(CCharSet(code, attId, linkType, subType)) == nullptr) {
        memoryShort = true;
        return false;
    }
    return true;
}

int CHwpImport::setParaAtt(const uint8_t* shape)
{
    using C = CHwpCommon;
    CParaAtt att = doc->paraAttArray.defaultAttr;
    const int32_t indent = C::HUNIT2TWIP(C::GetShort(shape, 4));
    int32_t left = C::HUNIT2TWIP(C::GetShort(shape, 0));
    if (tableColumnWidth != 0 && left > tableColumnWidth) {
        left = 0;  // a margin wider than the table's column would leave no room for the text
    }
    att.leftIndent = tableColumnWidth != 0 && -indent > tableColumnWidth ? 0 : left + std::min(indent, 0);
    att.rightIndent = C::HUNIT2TWIP(C::GetShort(shape, 2));
    att.firstIndent = indent;
    const uint16_t spacing = C::GetWORD(shape, 6);
    if ((spacing & 0x8000) != 0) {
        att.lineSpaceKind = CParaAtt::kExact;
        att.lineSpace = C::HUNIT2TWIP(spacing & 0x7FFF);
    } else {
        att.lineSpaceKind = CParaAtt::kPercent;
        att.lineSpace = std::min<uint16_t>(spacing, 500);
    }
    att.spaceAfter = C::HUNIT2TWIP(C::GetWORD(shape, 8));
    att.spaceBefore = C::HUNIT2TWIP(C::GetWORD(shape, 183));
    // Justified, left, right, centred, distributed, divided: the document's justified,
    // left, right, centred and distributed.
    static constexpr uint8_t kAlignments[8] = {3, 0, 1, 2, 4, 4, 0, 0};
    att.paraFlags = static_cast<uint8_t>((att.paraFlags & ~0x0F) | kAlignments[shape[11] & 7]);
    setParaBorder(shape, att);
    att.deleteAllTab();
    for (int i = 0; i < CParaAtt::kTabs; ++i) {
        const uint8_t* tab = shape + 12 + 4 * i;
        const uint16_t at = C::GetWORD(tab, 2);
        if (at == 0) {
            continue;
        }
        att.addOneTab(C::HUNIT2TWIP(at), tab[1] != 0 ? u'.' : 0, tab[0] <= 3 ? tab[0] : 0);
    }
    return std::max(doc->paraAttArray.getAttrID(att), 0);
}

void CHwpImport::setParaBorder(const uint8_t* shape, CParaAtt& att)
{
    const uint8_t shade = shape[180], kind = shape[181];
    if (shade == 0 && kind == 0) {
        return;
    }
    // A box of black lines (thin, thick, dotted, double) around the paragraph on its shade
    // of grey.
    tagPARABORDER& border = att.border;
    static constexpr int8_t kDashes[4] = {1, 1, 4, 1}, kPens[4] = {1, 1, 1, 2};
    static constexpr uint16_t kWidths[4] = {5, 20, 5, 5};
    if (kind >= 1 && kind <= 4) {
        border.flagWord = (border.flagWord & ~0xFFu) | tagPARABORDER::kBox;
        border.lineStyle = kDashes[kind - 1];
        border.penType = kPens[kind - 1];
        border.lineWidth = kWidths[kind - 1];
        border.lineColor = 0;
    }
    const int32_t grey = CHwpCommon::GetHwpColor(shade, 0);
    border.shadePattern = 0xFF;
    border.shadeBackColor = border.shadeForeColor = grey;
}

uint16_t CHwpImport::setTextAtt(const uint8_t* shape)
{
    using C = CHwpCommon;
    const std::string key(reinterpret_cast<const char*>(shape), kCharShapeLength);
    if (const auto found = textIds.find(key); found != textIds.end()) {
        return found->second;
    }
    CTextAtt att = doc->textAttArray.defaultAttr;
    const auto face = [&](const std::vector<std::u16string>& list, uint8_t index) {
        const std::u16string& name = list.empty() ? std::u16string() : list[index < list.size() ? index : 0];
        return name.empty() ? -1 : doc->fontArray.getFontID(name.c_str());
    };
    if (const int id = face(hangulFonts, shape[2]); id >= 0) {
        att.hanFontId = att.engFontId = static_cast<uint16_t>(id);
    }
    if (const int id = face(latinFonts, shape[3]); id >= 0) {
        att.engFontId = static_cast<uint16_t>(id);
    }
    const int32_t size = C::HUNIT2TWIP(C::GetWORD(shape, 0));
    att.hanSize = att.engSize = static_cast<uint16_t>(size > 0 ? size : 200);
    att.hanWidthRatio = att.engWidthRatio = shape[9] != 0 ? shape[9] : att.engWidthRatio;
    att.letterSpacing = static_cast<int8_t>(shape[16]);
    att.textColor = static_cast<uint32_t>(C::GetHwpColor(100, shape[24]));
    if (const int32_t shade = C::GetHwpColor(shape[25], shape[23]); shade != -1) {
        att.backColor = static_cast<uint32_t>(shade);
        att.backColorSet = 1;
    }
    const uint8_t bits = shape[26];
    uint16_t style = 0;
    style |= (bits & 0x01) != 0 ? CTextAtt::kItalic : 0;
    style |= (bits & 0x02) != 0 ? CTextAtt::kBold : 0;
    style |= (bits & 0x04) != 0 ? CTextAtt::kUnderline : 0;
    style |= (bits & 0x08) != 0 ? CTextAtt::kOutline : 0;
    style |= (bits & 0x10) != 0 ? CTextAtt::kShadow : 0;
    style |= (bits & 0x20) != 0 ? CTextAtt::kSuperscript : 0;
    style |= (bits & 0x40) != 0 ? CTextAtt::kSubscript : 0;
    att.styleBits = style;
    const uint16_t id = static_cast<uint16_t>(std::max<int>(doc->textAttArray.getAttrID(att), 0));
    textIds.emplace(key, id);
    return id;
}

void CHwpImport::addHeight(int64_t twips, bool pageBreak)
{
    CSectionInfomation info;
    fillSection(info);
    const int64_t capacity = std::max<int64_t>(1, int64_t{info.pageHeight - info.top - info.bottom} * info.columnCount);
    runningHeight += std::max<int64_t>(twips, 0);
    if (pageBreak || runningHeight >= capacity) {
        estimatedPages = estimatedPages == INT32_MAX ? INT32_MAX : estimatedPages + 1;
        runningHeight = pageBreak ? 0 : runningHeight % capacity;
    }
}

int CHwpImport::readOnePara(bool skip, int64_t& counter)
{
    uint8_t header[kParaHeaderLength];
    if (readData(header, sizeof(header)) != sizeof(header)) {
        return -1;
    }
    counter += sizeof(header);
    const uint16_t units = CHwpCommon::GetWORD(header, 1);
    const uint16_t lineCount = CHwpCommon::GetWORD(header, 3);
    const bool perUnit = header[5] != 0;
    const uint8_t breaks = header[6];
    const bool inBody = !skip && target == nullptr;
    if (inBody && (breaks & 4) != 0) {
        // A page broken before the paragraph ends the one before on its page.
        if (CLine* previous = doc->getLastLine(); previous != nullptr) {
            if (CCharSet* end = previous->getLastLink(); end != nullptr && end->code == kParagraphEnd) {
                end->setSubType(kPageBreakMark);
            }
            addHeight(0, true);
        }
    }
    if (units == 0 || units == 0xFFFF) {
        return 0;
    }
    if (header[0] == 0) {
        uint8_t shape[kParaShapeLength];
        if (readData(shape, sizeof(shape)) != sizeof(shape)) {
            return -1;
        }
        counter += sizeof(shape);
        if (!skip) {
            if (!pageReady && target == nullptr) {
                // The first page takes the columns of the first paragraph's shape.
                columns = std::max<int>(shape[172], 1);
                columnGap = CHwpCommon::HUNIT2TWIP(CHwpCommon::GetWORD(shape, 174));
            }
            currentParaId = setParaAtt(shape);
        }
    }
    int64_t height = 0;
    for (uint16_t i = 0; i < lineCount; ++i) {
        uint8_t record[kLineRecordLength];
        if (readData(record, sizeof(record)) != sizeof(record)) {
            return -1;
        }
        height += CHwpCommon::HUNIT2TWIP(CHwpCommon::GetWORD(record, 4));
    }
    counter += int64_t{lineCount} * kLineRecordLength;
    const uint16_t paraAtt = skip ? 0 : setTextAtt(header + 12);
    // The shapes of the units, when each has its own: 1 repeats the one before.
    std::vector<uint16_t> attIds(units, paraAtt);
    if (perUnit) {
        uint16_t previous = paraAtt;
        for (uint16_t i = 0; i < units; ++i) {
            const uint8_t same = readBYTE();
            counter += 1;
            if (same != 1) {
                uint8_t shape[kCharShapeLength];
                if (readData(shape, sizeof(shape)) != sizeof(shape)) {
                    return -1;
                }
                counter += sizeof(shape);
                previous = skip ? 0 : setTextAtt(shape);
            }
            attIds[i] = previous;
        }
    }
    CLine* const bodyFirst = paraFirst;
    CLine* const bodyLast = last;
    if (!skip) {
        paraFirst = nullptr;
    }
    bool ended = false;
    for (int i = 0; i < units; ++i) {
        uint8_t unit[2];
        if (readData(unit, 2) != 2) {
            ended = true;  // the text cut short: what came is kept, the list ends
            break;
        }
        counter += 2;
        const uint16_t code = CHwpCommon::GetWORD(unit, 0);
        const uint16_t attId = attIds[i];
        if (i == units - 1 && code == kHcharParagraphEnd) {
            break;
        }
        int extra = 0;
        const int special = code >= 1 && code <= 31 ? processSpecialCode(code, attId, skip, extra, counter) : 0;
        if (special < 0) {
            ended = true;
            break;
        }
        if (special > 0) {
            i += extra;
            continue;
        }
        if (code == 0) {
            continue;  // no character
        }
        char16_t c = CHwpCommon::hchar2kschar(code);
        if (perUnit && c == CHwpCommon::kNoCharacter) {
            c = code == 0x3048 ? u'=' : static_cast<char16_t>(code);
        }
        if (std::exchange(afterAutoNumber, false) && c == u')') {
            continue;  // the ')' after a note's own number, which the note's mark shows
        }
        if (!append(c, attId, skip, fieldText ? CCharSet::kField : 0, fieldText ? kFieldText : 0)) {
            return -1;
        }
    }
    if (skip) {
        paraFirst = bodyFirst;
        last = bodyLast;
        return ended ? -1 : 1;
    }
    const uint16_t endAtt = attIds.empty() ? paraAtt : attIds.back();
    if (fieldText &&
        !append(static_cast<char16_t>(doc->fieldArray.count()), endAtt, false, CCharSet::kField, kFieldEnd)) {
        return -1;  // the field ends with its paragraph
    }
    if (!append(kParagraphEnd, endAtt, false)) {
        return -1;
    }
    if (CCharSet* end = last->getLastLink(); inBody && end != nullptr && end->code == kParagraphEnd) {
        if ((breaks & 1) != 0) {
            end->setSubType(kColumnBreakMark);
        } else if ((breaks & 2) != 0) {
            end->setSubType(kPageBreakMark);
        }
    }
    for (CLine* line = paraFirst; line != nullptr; line = line == last ? nullptr : line->getNext()) {
        line->m_nParaAttrID = currentParaId;
        line->setStatus(CLine::kParaPosition, (line == paraFirst ? 1 : 0) | (line == last ? 2 : 0));
        line->setStatus(CLine::kDirty, 1);
    }
    if (inBody) {
        addHeight(height, (breaks & 2) != 0);
    }
    return ended ? -1 : 1;
}

}  // namespace hwp
