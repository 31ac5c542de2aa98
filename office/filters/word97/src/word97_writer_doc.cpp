// The editable document into Word structures: every story's characters in CP order, with
// the runs, paragraphs, sections, tables, notes, fields, bookmarks, headers and footers that
// stand on them.
#include <algorithm>
#include <array>
#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "ole/ms_draw_save.h"
#include "rt/engine_context.h"
#include "rt/thread_manager.h"
#include "word97/word97_bytes.h"
#include "word97/word97_lists.h"
#include "word97/word97_sprms.h"
#include "word97/word97_writer.h"
#include "wordproc/bookmark.h"
#include "wordproc/bullet.h"
#include "wordproc/char_set.h"
#include "images/image_types.h"
#include "wordproc/doc_images.h"
#include "wordproc/drawing/image_object.h"
#include "wordproc/fennik_image.h"
#include "wordproc/field.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/font_table.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/line.h"
#include "wordproc/page.h"
#include "wordproc/page_furniture.h"
#include "wordproc/para_att.h"
#include "wordproc/section_info.h"
#include "wordproc/tables/cell_line.h"
#include "wordproc/tables/table.h"
#include "wordproc/tables/table_proc.h"
#include "wordproc/text_att.h"
#include "wordproc/text_proc.h"

namespace {

constexpr char16_t kParagraphMarkChar = 13;
constexpr char16_t kCellMarkChar = 7;
constexpr char16_t kSectionMarkChar = 12;
constexpr char16_t kPageBreakChar = 12;
constexpr char16_t kColumnBreakChar = 14;
constexpr char16_t kLineBreakChar = 11;
constexpr char16_t kFieldBeginChar = 19;
constexpr char16_t kFieldSeparatorChar = 20;
constexpr char16_t kFieldEndChar = 21;
constexpr char16_t kNoteMarkChar = 2;
constexpr char16_t kPictureChar = 1;
// A row's height is a signed 16-bit value, positive for "at least".
constexpr int32_t kMostRowHeight = 0x7FFF;
constexpr uint16_t kUnwritten = 3;
constexpr uint8_t kHyperlinkFieldType = 88;
constexpr uint8_t kPageFieldType = 33;
constexpr int kMostDepth = 64;

constexpr uint16_t kSprmCFSpec = 0x0855;
constexpr uint16_t kSprmPFBiDi = 0x2441;
constexpr uint16_t kSprmPFKeep = 0x2405;
constexpr uint16_t kSprmPFKeepFollow = 0x2406;
constexpr uint16_t kSprmPFWidowControl = 0x2431;
constexpr uint16_t kSprmPDxaLeft80 = 0x840F;
constexpr uint16_t kSprmPDxaLeft180 = 0x8411;
constexpr uint16_t kSprmPDxaRight80 = 0x840E;
constexpr uint16_t kSprmPDyaBefore = 0xA413;
constexpr uint16_t kSprmPDyaAfter = 0xA414;

// The engine's alignment codes (left, right, centre, justified, distributed) as Word's jc.
uint8_t WordJc(int alignment)
{
    static constexpr uint8_t kJc[5] = {0, 2, 1, 3, 4};
    return alignment >= 0 && alignment < 5 ? kJc[alignment] : 0;
}

// The engine's number styles as Word's number formats.
uint32_t NumberFormat(uint16_t type)
{
    static constexpr uint8_t kNfc[9] = {0, 1, 2, 3, 4, 24, 0, 18, 25};
    return type < 9 ? kNfc[type] : 0;
}

bool EndsSection(const CLine* line)
{
    const CLine* next = line->getNext();
    return next != nullptr && next->startsSection();
}

// Whether the cell is a later part of a cell the layout cut over pages.
bool IsLaterPart(FennikDoc& doc, CBCell* cell)
{
    const CBCell* start = CTableProc::getStartSplitCell(&doc, cell);
    return start != nullptr && start != cell;
}

// Where a piece of a table cut over pages has its cells' edges measured from: its own edge,
// as its page lays it out. A piece the layout has not placed yet (the last, of a document
// saved while it is still being read) keeps its cells from 0 under an edge already set: its
// leftmost cell is then the origin, or its rows would stand to the left of the others'.
int32_t PieceOrigin(CBTable* piece)
{
    int32_t origin = piece->getTableRect().left;
    for (CCellList* row = piece->getFirstCellList(); row != nullptr; row = row->getNext()) {
        for (CBCell* cell = row->getFirstCell(); cell != nullptr; cell = cell->m_pNext) {
            origin = std::min(origin, cell->left());
        }
    }
    return origin;
}

}  // namespace

std::u16string w97::Text(const BString& s)
{
    std::u16string out;
    for (uint32_t i = 0; i < s.length(); ++i) {
        out.push_back(static_cast<char16_t>(s.at(i).unicode));
    }
    return out;
}

void CNodeArray::Append(int32_t textAtt, uint8_t kind, uint32_t location)
{
    if (!list.empty() && kind == CNode::kText && list.back().kind == CNode::kText && list.back().textAtt == textAtt) {
        ++list.back().count;
        return;
    }
    list.push_back({1, textAtt, kind, location});
}

CFldArray& DOvizWriter::storyFields()
{
    switch (story) {
        case kFootnotes: return sfc->fieldsFtn;
        case kHeaders: return sfc->fieldsHdr;
        case kEndnotes: return sfc->fieldsEdn;
        case kTextBoxes: return sfc->mainDrawings.fields;
        case kHeaderTextBoxes: return sfc->headerDrawings.fields;
        default: return sfc->fieldsMain;
    }
}

void DOvizWriter::appendChar(char16_t code, int32_t textAtt, uint8_t kind, uint32_t location)
{
    sfc->text.push_back(code);
    sfc->runs.Append(textAtt, kind, location);
}

void DOvizWriter::endParagraph(const CLine* line, char16_t mark, int32_t textAtt, int depth, const std::string& extra)
{
    appendChar(mark, textAtt, CNode::kText);
    // A list item is named by its first line, which holds its label: the layout's later
    // lines of a long item need not name it.
    const CLine* listed = paragraphStart != nullptr ? paragraphStart : line;
    paragraphStart = nullptr;
    sfc->paras.push_back({static_cast<uint32_t>(sfc->text.size()), papxOf(line, listed, depth) + extra});
    // Sprms past what a page's record holds (a row of many cells) go to "Data".
    constexpr size_t kMostInPage = 480;
    std::string& sprms = sfc->paras.back().sprms;
    if (sprms.size() > kMostInPage) {
        const uint32_t offset = static_cast<uint32_t>(sfc->data.size());
        w97::Add16(sfc->data, static_cast<uint32_t>(sprms.size() - 2));
        sfc->data.append(sprms, 2, std::string::npos);
        sprms.resize(2);
        w97::AddSprm(sprms, w97::out::sprmPHugePapx, offset);
    }
}

void DOvizWriter::appendField(const std::u16string& instruction, int32_t textAtt, uint8_t kind)
{
    CFldArray& fields = storyFields();
    fields.Append(storyCp(), kFieldBeginChar, kind);
    appendChar(kFieldBeginChar, textAtt, CNode::kSpecial);
    for (char16_t c : instruction) {
        appendChar(c, textAtt, CNode::kText);
    }
    fields.Append(storyCp(), kFieldSeparatorChar, 0xFF);
    appendChar(kFieldSeparatorChar, textAtt, CNode::kSpecial);
}

std::string DOvizWriter::paraSprms(const CParaAtt* att)
{
    std::string g;
    w97::AddSprm(g, w97::sprmPJc80, WordJc(att->alignment()));
    if (att->isRtl()) {
        w97::AddSprm(g, kSprmPFBiDi, 1);
    }
    const uint32_t keep = att->keepBits();
    w97::AddSprm(g, kSprmPFWidowControl, (keep & CParaAtt::kWidowControl) != 0 ? 1 : 0);
    if ((keep & CParaAtt::kKeepWithNext) != 0) {
        w97::AddSprm(g, kSprmPFKeepFollow, 1);
    }
    if ((keep & CParaAtt::kKeepTogether) != 0) {
        w97::AddSprm(g, kSprmPFKeep, 1);
    }
    // The engine's left indent is where a hanging first line starts; Word's where the other
    // lines start.
    const int32_t hanging = att->firstIndent < 0 ? -att->firstIndent : 0;
    w97::AddSprm(g, kSprmPDxaLeft80, static_cast<uint32_t>(att->leftIndent + hanging) & 0xFFFF);
    w97::AddSprm(g, kSprmPDxaLeft180, static_cast<uint32_t>(att->firstIndent) & 0xFFFF);
    w97::AddSprm(g, kSprmPDxaRight80, static_cast<uint32_t>(att->rightIndent) & 0xFFFF);
    w97::AddSprm(g, kSprmPDyaBefore, static_cast<uint32_t>(std::clamp(att->spaceBefore, 0, 31680)));
    w97::AddSprm(g, kSprmPDyaAfter, static_cast<uint32_t>(std::clamp(att->spaceAfter, 0, 31680)));
    int32_t lineValue = 240;
    int32_t multiple = 1;
    switch (att->lineSpaceKind) {
        case CParaAtt::kPercent: lineValue = att->wordLineMultiple(); break;
        case CParaAtt::kExact:
            lineValue = -static_cast<int32_t>(att->lineSpace);
            multiple = 0;
            break;
        case CParaAtt::kAtLeast:
            lineValue = static_cast<int32_t>(att->lineSpace);
            multiple = 0;
            break;
        default: break;
    }
    w97::AddSprm(
        g, w97::sprmPDyaLine,
        (static_cast<uint32_t>(std::clamp(lineValue, -31680, 31680)) & 0xFFFF) | static_cast<uint32_t>(multiple) << 16);
    const int tabs = std::min(att->getTabCount(), CParaAtt::kTabs);
    if (tabs > 0) {
        static constexpr uint8_t kTabJc[4] = {0, 2, 1, 3};
        std::string operand;
        w97::Add8(operand, 0);
        w97::Add8(operand, static_cast<uint32_t>(tabs));
        for (int i = 0; i < tabs; ++i) {
            w97::Add16(operand, static_cast<uint32_t>(att->tabPos[i]) & 0xFFFF);
        }
        for (int i = 0; i < tabs; ++i) {
            const int32_t fill = att->tabFill[i];
            const uint8_t leader = fill == '.' ? 1 : fill == '-' ? 2 : fill == '_' ? 3 : 0;
            w97::Add8(operand, static_cast<uint32_t>(kTabJc[att->tabAlign[i] & 3] | leader << 3));
        }
        w97::AddSprmBytes(g, w97::sprmPChgTabsPapx, operand);
    }
    return g;
}

std::string DOvizWriter::papxOf(const CLine* line, const CLine* listed, int depth)
{
    std::string g;
    w97::Add16(g, line != nullptr ? istdOf(line->m_nStyleID) : 0);
    g += paraSprms(doc.paraAttArray.getAttr(line != nullptr ? line->m_nParaAttrID : 0));
    if (listed != nullptr && listed->m_nBulletID > 0) {
        const int list = listIndexOf(*listed);
        if (list > 0) {
            w97::AddSprm(g, w97::sprmPIlvl, static_cast<uint32_t>(std::min(listed->bulletDepth(), 8)));
            w97::AddSprm(g, w97::sprmPIlfo, static_cast<uint32_t>(list));
        }
    }
    if (depth > 0) {
        w97::AddSprm(g, w97::sprmPFInTable, 1);
        w97::AddSprm(g, w97::out::sprmPItap, static_cast<uint32_t>(depth));
    }
    return g;
}

uint32_t DOvizWriter::fontIndex(int fontId)
{
    const auto at = std::find(fonts.begin(), fonts.end(), fontId);
    if (at != fonts.end()) {
        return static_cast<uint32_t>(at - fonts.begin());
    }
    fonts.push_back(fontId);
    return static_cast<uint32_t>(fonts.size() - 1);
}

std::string DOvizWriter::ConvertBullet(const CBullet* bullet)
{
    std::string g;
    const BString face = bullet != nullptr ? bullet->getEngFaceName() : BString();
    if (face.isEmpty()) {
        return g;
    }
    // A symbol face's bullet is a code of that face, so the level names the face: the
    // document's font of it, the face taking a font of its own when it has none.
    const int id = doc.fontArray.getFontID(w97::Text(face).c_str());
    for (uint16_t sprm : {w97::sprmCRgFtc0, w97::sprmCRgFtc1, w97::sprmCRgFtc2}) {
        w97::AddSprm(g, sprm, fontIndex(id));
    }
    return g;
}

std::string DOvizWriter::textSprms(const CTextAtt* att)
{
    std::string g;
    w97::AddSprm(g, w97::sprmCRgFtc0, fontIndex(att->engFontId));
    w97::AddSprm(g, w97::sprmCRgFtc1, fontIndex(att->hanFontId));
    w97::AddSprm(g, w97::sprmCRgFtc2, fontIndex(att->engFontId));
    w97::AddSprm(g, w97::sprmCHps, std::clamp<uint32_t>(att->engSize / 10, 2, 3276));
    const uint16_t bits = att->styleBits;
    static const struct {
        uint16_t bit;
        uint16_t sprm;
    } kToggles[] = {{CTextAtt::kBold, w97::sprmCFBold},        {CTextAtt::kItalic, w97::sprmCFItalic},
                    {CTextAtt::kStrikeout, w97::sprmCFStrike}, {CTextAtt::kOutline, w97::sprmCFOutline},
                    {CTextAtt::kShadow, w97::sprmCFShadow},    {CTextAtt::kEngraved, w97::sprmCFImprint},
                    {CTextAtt::kEmbossed, w97::sprmCFEmboss}};
    for (const auto& toggle : kToggles) {
        if ((bits & toggle.bit) != 0) {
            w97::AddSprm(g, toggle.sprm, 1);
        }
    }
    if ((bits & CTextAtt::kUnderline) != 0) {
        w97::AddSprm(g, w97::sprmCKul, 1);
    }
    if ((bits & (CTextAtt::kSuperscript | CTextAtt::kSubscript)) != 0) {
        w97::AddSprm(g, w97::sprmCIss, (bits & CTextAtt::kSuperscript) != 0 ? 1 : 2);
    }
    if (att->textColor != 0) {
        w97::AddSprm(g, w97::sprmCCv, att->textColor & 0x00FFFFFF);
    }
    if (att->engWidthRatio != 0 && att->engWidthRatio != 100) {
        w97::AddSprm(g, w97::sprmCCharScale, att->engWidthRatio);
    }
    if (att->letterSpacing != 0) {
        w97::AddSprm(g, w97::sprmCDxaSpace, static_cast<uint16_t>(att->letterSpacing));
    }
    if (att->backColorSet != 0) {
        std::string shd;
        w97::Add32(shd, 0xFF000000u);
        w97::Add32(shd, att->backColor & 0x00FFFFFF);
        w97::Add16(shd, 0);
        w97::AddSprmBytes(g, w97::sprmCShd, shd);
    }
    return g;
}

std::string DOvizWriter::chpxOf(const CNode& run)
{
    std::string g = textSprms(doc.textAttArray.getAttr(run.textAtt));
    if (run.kind != CNode::kText) {
        w97::AddSprm(g, kSprmCFSpec, 1);
    }
    if (run.kind == CNode::kPicture) {
        w97::AddSprm(g, w97::sprmCPicLocation, run.location);
    }
    return g;
}

std::string DOvizWriter::sepxOf(const CLine* line) const
{
    const CSectionInfomation* section = line != nullptr ? line->m_pSection : nullptr;
    const CPage* page = line != nullptr ? line->getPage() : nullptr;
    CSectionInfomation fallback;
    if (section == nullptr && page != nullptr) {
        fallback.pageWidth = page->m_paper.m_nWidth;
        fallback.pageHeight = page->m_paper.m_nHeight;
        fallback.left = page->m_column.m_nLeft;
        fallback.right = page->m_column.m_nRight;
        fallback.top = page->m_column.m_nTop;
        fallback.bottom = page->m_column.m_nBottom;
        fallback.columnCount = page->m_column.columnCount(0);
        fallback.columnGap = fallback.columnCount > 1 ? page->m_column.m_gap[0][0] : 0;
    }
    const CSectionInfomation& s = section != nullptr ? *section : fallback;
    static constexpr uint8_t kBkc[5] = {2, 1, 0, 3, 4};
    std::string g;
    w97::AddSprm(g, w97::sprmSBkc, s.startKind < 5 ? kBkc[s.startKind] : 2);
    w97::AddSprm(g, w97::sprmSXaPage, static_cast<uint32_t>(std::clamp(s.pageWidth, 720, 31680)));
    w97::AddSprm(g, w97::sprmSYaPage, static_cast<uint32_t>(std::clamp(s.pageHeight, 720, 31680)));
    if (s.pageWidth > s.pageHeight) {
        w97::AddSprm(g, w97::sprmSBOrientation, 2);
    }
    w97::AddSprm(g, w97::sprmSDxaLeft, static_cast<uint32_t>(std::abs(s.left)) & 0xFFFF);
    w97::AddSprm(g, w97::sprmSDxaRight, static_cast<uint32_t>(std::abs(s.right)) & 0xFFFF);
    w97::AddSprm(g, w97::sprmSDyaTop, static_cast<uint32_t>(std::abs(s.top)) & 0xFFFF);
    w97::AddSprm(g, w97::sprmSDyaBottom, static_cast<uint32_t>(std::abs(s.bottom)) & 0xFFFF);
    if (s.columnCount > 1) {
        w97::AddSprm(g, w97::sprmSCcolumns, static_cast<uint32_t>(std::min(s.columnCount, 89) - 1));
        w97::AddSprm(g, w97::sprmSDxaColumns, static_cast<uint32_t>(std::max(s.columnGap, 0)) & 0xFFFF);
    }
    return g;
}

void DOvizWriter::endSection(const CLine* line)
{
    sfc->sections.push_back({static_cast<uint32_t>(sfc->text.size()), std::string()});
    (void)line;
}

int DOvizWriter::listIndexOf(const CLine& line)
{
    const int32_t bulletId = line.m_nBulletID;
    if (doc.bulletArray.getAttr(bulletId - 1) == nullptr) {
        return 0;
    }
    const int depth = std::clamp(line.bulletDepth(), 0, 8);
    const int32_t number = line.m_nBulletNum;
    // The list's items go on in the list last given that record, unless the number goes
    // back: then it is a list of its own, which starts where the item stands.
    for (size_t i = sfc->lists.size(); i-- > 0;) {
        MsList& list = sfc->lists[i];
        if (list.bulletId != bulletId) {
            continue;
        }
        if (list.last[depth] != 0 && number > 0 && number <= list.last[depth]) {
            break;
        }
        if (list.last[depth] == 0) {
            list.start[depth] = std::max(number, 1);
        }
        list.last[depth] = number;
        for (int deeper = depth + 1; deeper < 9; ++deeper) {
            list.last[deeper] = 0;
        }
        return static_cast<int>(i + 1);
    }
    MsList list;
    list.bulletId = bulletId;
    list.lsid = 0x1000 + static_cast<uint32_t>(sfc->lists.size());
    list.start[depth] = std::max(number, 1);
    list.last[depth] = number;
    sfc->lists.push_back(list);
    return static_cast<int>(sfc->lists.size());
}

int DOvizWriter::convertAnchor(const CCharSet& c, CLine* line, int depth)
{
    CFrame* frame = c.getFrame(&doc);
    if (frame == nullptr) {
        return 1;
    }
    if (frame->m_nType == CFrame::kTable) {
        auto* piece = static_cast<CBTable*>(frame->m_pContent);
        if (piece == nullptr || CBTable::getLinked(&doc, piece, true) != nullptr) {
            return 1;  // a piece that continues the table before it was written with that one
        }
        // The table's paragraphs are their own; the anchor's paragraph goes on after it.
        const CLine* aside = paragraphStart;
        paragraphStart = nullptr;
        const int converted = ConvertTable(piece, depth + 1, TableAlignment(line));
        paragraphStart = aside;
        return converted;
    }
    return ConvertDrawnObject(frame, c.attrId);
}

int DOvizWriter::ConvertDrawnObject(CFrame* frame, int32_t textAtt)
{
    // An inline picture is its run and its entry in "Data"; any other object the drawing
    // group's (the anchors and the drawing in the table stream), an inline one locked to its
    // place in the line.
    auto* picture = dynamic_cast<CImageObject*>(frame);
    if (picture != nullptr && frame->isInline()) {
        return ConvertObjectAnchorInfo(*picture, textAtt);
    }
    return convertFloatingObject(frame, textAtt);
}

int DOvizWriter::ConvertObjectAnchorInfo(CImageObject& frame, int32_t textAtt)
{
    const auto offset = static_cast<uint32_t>(sfc->data.size());
    const CPic& picture = sfc->pictures.Append(offset, frame.width(), frame.height(), StoredPicture(doc, frame));
    const uint32_t blip = picture.GetExtSize() > 0 ? ++sfc->blips : 0;
    if (!w97::AppendPictureEntry(sfc->data, picture, static_cast<uint32_t>(sfc->pictures.count()), blip)) {
        return 0;
    }
    appendChar(kPictureChar, textAtt, CNode::kPicture, offset);
    return 1;
}

int DOvizWriter::convertCell(CBCell* cell, int depth)
{
    const size_t paragraphs = sfc->paras.size();
    CLine* lines = nullptr;
    // A cell the layout cut over pages is one again: its parts' lines in order.
    constexpr int kMostParts = 4096;
    int parts = 0;
    for (CBCell* part = cell; part != nullptr && parts < kMostParts;
         part = CTableProc::getNextSplitCell(&doc, part), ++parts) {
        CLine* first = part->m_pFrame != nullptr ? part->m_pFrame->getFirstLine() : nullptr;
        lines = lines != nullptr ? lines : first;
        if (first != nullptr && ConvertLineList(first, true, depth) == 0) {
            return 0;
        }
    }
    // The cell's last mark ends the cell.
    const bool marked = sfc->paras.size() > paragraphs && !sfc->text.empty() && sfc->text.back() == kParagraphMarkChar;
    if (marked && depth == 1) {
        sfc->text.back() = kCellMarkChar;
    } else if (!marked) {
        endParagraph(lines, depth == 1 ? kCellMarkChar : kParagraphMarkChar, 0, depth, std::string());
    }
    if (depth > 1) {
        w97::AddSprm(sfc->paras.back().sprms, w97::out::sprmPFInnerTableCell, 1);
    }
    return 1;
}

int DOvizWriter::TableAlignment(const CLine* anchor) const
{
    const CParaAtt* att = doc.paraAttArray.getAttr(anchor != nullptr ? anchor->m_nParaAttrID : 0);
    // The paragraph's right (1) and centre (2) are the row's 2 and 1.
    const int alignment = att != nullptr ? att->alignment() : 0;
    return alignment == 1 ? 2 : alignment == 2 ? 1 : 0;
}

void DOvizWriter::convertCellBorder(const CBCell& cell, CTapInfo::Cell& edges)
{
    static constexpr struct {
        CCellPen::Side pen;
        CTapInfo::Side tc;
    } kSides[] = {{CCellPen::kTop, CTapInfo::kTop},
                  {CCellPen::kLeft, CTapInfo::kLeft},
                  {CCellPen::kBottom, CTapInfo::kBottom},
                  {CCellPen::kRight, CTapInfo::kRight}};
    for (const auto& side : kSides) {
        const CCellLine& line = cell.m_pen.lines[side.pen];
        CTapInfo::Border& border = edges.borders[side.tc];
        if (line.isNone()) {
            border = CTapInfo::Border{0, 0, 0};
            continue;
        }
        // Twips to eighths of a point, within the byte a BRC80 gives it.
        border.width = static_cast<uint8_t>(std::clamp(line.width * 8 / 20, 1, 255));
        border.type = w97::getLineDashType(line.lineStyle(), line.lineKind());
        border.ico = line.color == CCellLine::kNoColour ? 0 : w97::ConvertColor(line.color);
    }
}

int DOvizWriter::ConvertTable(CBTable* first, int depth, int jc)
{
    if (depth > kMostDepth) {
        return 1;
    }
    using Position = std::pair<CTapInfo::Cell, CBCell*>;
    std::vector<std::vector<Position>> rows;
    // Each row's least height (0: as its text needs).
    std::vector<int32_t> heights;
    for (CBTable* piece : CBTable::getPieces(&doc, first)) {
        const int32_t tableLeft = PieceOrigin(piece);
        for (CCellList* row = piece->getFirstCellList(); row != nullptr; row = row->getNext()) {
            // A row the layout cut over pages is written whole with its first part; a later
            // part of a cell reaching down past the cut is the merged position below it.
            bool whole = false;
            for (CBCell* cell = row->getFirstCell(); cell != nullptr && !whole; cell = cell->m_pNext) {
                whole = !IsLaterPart(doc, cell);
            }
            if (!whole) {
                continue;
            }
            std::vector<Position> positions;
            for (CBCell* cell = row->getFirstCell(); cell != nullptr; cell = cell->m_pNext) {
                CTapInfo::Cell edges;
                edges.left = cell->left() - tableLeft;
                edges.right = cell->right() - tableLeft;
                const bool later = IsLaterPart(doc, cell);
                // A later part goes on with the merge its first part starts in a row above.
                edges.vertMerged = later;
                if (!later) {
                    convertCellBorder(*cell, edges);
                }
                if (!later && cell->m_pFillShape != nullptr && cell->m_pFillShape->isShown()) {
                    edges.shade = cell->m_pFillShape->foreColor & 0x00FFFFFF;
                }
                positions.emplace_back(edges, later ? nullptr : cell);
            }
            // Rows of the opened file made only of cells going on down are written back.
            constexpr int32_t kMostMergedRows = 4096;
            std::vector<Position> merged = positions;
            for (Position& p : merged) {
                p.first.vertMerged = true;
                p.first.shade = CTapInfo::kNoShade;
                p.second = nullptr;
            }
            const int32_t mergedRows = std::clamp(row->m_nMergedRowsBelow, 0, kMostMergedRows);
            for (Position& p : positions) {
                p.first.vertRestart = mergedRows > 0 && !p.first.vertMerged;
            }
            // A cell's set height is its frame's extent, which counts both edges; it is the
            // row's least (the cell keeps no exact-height mark).
            int32_t height = 0;
            for (const Position& p : positions) {
                height = p.second != nullptr ? std::max(height, p.second->m_nHeight - 1) : height;
            }
            rows.push_back(std::move(positions));
            heights.push_back(height);
            for (int32_t i = 0; i < mergedRows; ++i) {
                rows.push_back(merged);
                heights.push_back(0);
            }
        }
    }
    // A cell reaching down over the rows below holds no place in them: each takes a merged
    // position under it, and the cell starts the merge.
    for (size_t r = 0; r < rows.size(); ++r) {
        auto& row = rows[r];
        if (r > 0) {
            // A later part of a cut cell goes on from the cell above it.
            for (const Position& p : row) {
                for (Position& above : rows[r - 1]) {
                    if (p.first.vertMerged && !above.first.vertMerged && p.first.left < above.first.right &&
                        p.first.right > above.first.left) {
                        above.first.vertRestart = true;
                    }
                }
            }
            for (Position& above : rows[r - 1]) {
                const bool below = std::any_of(row.begin(), row.end(), [&](const Position& p) {
                    return p.first.left < above.first.right && p.first.right > above.first.left;
                });
                if (!below) {
                    CTapInfo::Cell merged = above.first;
                    merged.vertRestart = false;
                    merged.vertMerged = true;
                    merged.shade = CTapInfo::kNoShade;
                    above.first.vertRestart = !above.first.vertMerged;
                    row.emplace_back(merged, nullptr);
                }
            }
        }
        std::stable_sort(row.begin(), row.end(),
                         [](const Position& a, const Position& b) { return a.first.left < b.first.left; });
    }
    for (size_t r = 0; r < rows.size(); ++r) {
        const std::vector<Position>& positions = rows[r];
        FennikThreadYield(Tqcontext);
        // A row of more cells than the format's 63 goes on in rows of its own.
        for (size_t begin = 0; begin < positions.size(); begin += CTapInfo::kMostCells) {
            const size_t end = std::min(positions.size(), begin + CTapInfo::kMostCells);
            CTapInfo part;
            part.depth = depth;
            part.jc = jc;
            part.height = std::clamp(heights[r], 0, kMostRowHeight);
            for (size_t i = begin; i < end; ++i) {
                part.cells.push_back(positions[i].first);
                if (convertCell(positions[i].second, depth) == 0) {
                    return 0;
                }
            }
            part.setDefaultBorder();
            endParagraph(nullptr, depth == 1 ? kCellMarkChar : kParagraphMarkChar, 0, 0, w97::RowSprms(part));
        }
    }
    return 1;
}

void DOvizWriter::markParagraphEnd(const CLine* line, const CCharSet& c, int depth)
{
    // A hyperlink a paragraph leaves open ends with it.
    if (fieldOpen) {
        storyFields().Append(storyCp(), kFieldEndChar, 0x80);
        appendChar(kFieldEndChar, c.attrId, CNode::kSpecial);
        fieldOpen = false;
    }
    const bool sectionEnd = story == kMain && depth == 0 && EndsSection(line);
    endParagraph(line, sectionEnd ? kSectionMarkChar : kParagraphMarkChar, c.attrId, depth, std::string());
    if (sectionEnd) {
        endSection(line);
    }
}

int DOvizWriter::ConvertLine(CLine* line, int depth)
{
    if (paragraphStart == nullptr) {
        paragraphStart = line;
    }
    const int count = line->getCharNum();
    for (int i = 0; i < count; ++i) {
        const CCharSet* c = line->getCharSet(i);
        if (c == nullptr) {
            return 0;
        }
        if (c->isAnchorLink()) {
            CFrame* frame = c->getFrame(&doc);
            if (convertAnchor(*c, line, depth) == 0) {
                return 0;
            }
            // An inline table's own paragraph end is the table's, unless a section ends there:
            // its mark then stands in a paragraph after the table.
            const CCharSet* next = line->getCharSet(i + 1);
            const bool sectionEnd = story == kMain && depth == 0 && EndsSection(line);
            if (frame != nullptr && frame->m_nType == CFrame::kTable && next != nullptr && next->isCRLink() &&
                !sectionEnd) {
                ++i;
            }
            continue;
        }
        if (const uint8_t note = c->isTypesetLink(); note != 0) {
            if (note == CTextProc::kFootnoteRef || note == CTextProc::kEndnoteRef) {
                if (story == kMain) {
                    const bool foot = note == CTextProc::kFootnoteRef;
                    (foot ? sfc->footnoteRefs : sfc->endnoteRefs).push_back(static_cast<uint32_t>(sfc->text.size()));
                    (foot ? pendingFootnotes : pendingEndnotes).push_back(c->code);
                    appendChar(kNoteMarkChar, c->attrId, CNode::kSpecial);
                }
            } else if (story == kFootnotes || story == kEndnotes) {
                appendChar(kNoteMarkChar, c->attrId, CNode::kSpecial);
            }
            continue;
        }
        if (c->isBookmarkLink() != 0) {
            // Every story's: a bookmark's CPs are the document's.
            const auto at = static_cast<uint32_t>(sfc->text.size());
            const CBookMark* mark = doc.bookmarkArray.getItem(static_cast<int>(c->code));
            if (c->isBookmarkStartLink() && mark != nullptr) {
                sfc->bookmarks.start(mark->id, w97::Text(mark->name), at);
            } else if (c->isBookmarkEndLink() && mark != nullptr) {
                sfc->bookmarks.end(mark->id, at);
            }
            continue;
        }
        if (c->isFieldLink() != 0) {
            const CField* field = doc.fieldArray.getField(c->code);
            if (c->isFieldStartLink() && field != nullptr && field->kind == CField::kHyperlink && !fieldOpen) {
                const auto* hyper = static_cast<const CFieldHyper*>(field);
                appendField(u" HYPERLINK \"" + w97::Text(hyper->getTarget()) + u"\" ", c->attrId, kHyperlinkFieldType);
                fieldOpen = true;
            } else if (c->isFieldEndLink() && fieldOpen) {
                storyFields().Append(storyCp(), kFieldEndChar, 0x80);
                appendChar(kFieldEndChar, c->attrId, CNode::kSpecial);
                fieldOpen = false;
            }
            continue;
        }
        if (c->isPageNumLink()) {
            // The page's number as Word's PAGE field, its result the number shown.
            appendField(u" PAGE ", c->attrId, kPageFieldType);
            appendChar(u'1', c->attrId, CNode::kText);
            storyFields().Append(storyCp(), kFieldEndChar, 0x80);
            appendChar(kFieldEndChar, c->attrId, CNode::kSpecial);
            continue;
        }
        if (c->isBulletLink()) {
            continue;
        }
        if (c->isSoftEnterLink()) {
            appendChar(kLineBreakChar, c->attrId, CNode::kText);
            continue;
        }
        if (c->isBreakLink()) {
            const CLine* next = line->getNext();
            const bool boundary = EndsSection(line) || next == nullptr || EndsSection(next) || next->startsSection();
            if (!boundary || depth > 0) {
                appendChar(c->isColBreak() ? kColumnBreakChar : kPageBreakChar, c->attrId, CNode::kText);
            }
            if (c->code == 10) {
                markParagraphEnd(line, *c, depth);
            }
            continue;
        }
        if (!c->isReadable() || c->code == kUnwritten) {
            continue;
        }
        if (c->isCRLink()) {
            markParagraphEnd(line, *c, depth);
            continue;
        }
        appendChar(static_cast<char16_t>(c->code), c->attrId, CNode::kText);
    }
    return 1;
}

int DOvizWriter::ConvertLineList(CLine* first, bool inFrame, int depth)
{
    for (CLine* line = first; line != nullptr; line = inFrame ? line->getNextInFrame() : line->getNext()) {
        FennikThreadYield(Tqcontext);
        if (!inFrame && line->getStatus(CLine::kTypeset8) != 0) {
            continue;  // an endnote's text, written with the endnotes
        }
        if (ConvertLine(line, depth) == 0) {
            return 0;
        }
    }
    return 1;
}

int DOvizWriter::convertNotes(const std::vector<uint32_t>& numbers, int kind, std::vector<uint32_t>& starts)
{
    paragraphStart = nullptr;
    for (uint32_t number : numbers) {
        starts.push_back(static_cast<uint32_t>(sfc->text.size()));
        CLine* first = nullptr;
        int index = 0;
        const size_t before = sfc->text.size();
        if (doc.cmdEngine.findNotesWithNum(kind, static_cast<int>(number), first, index) != 0) {
            for (CLine* line = first; line != nullptr && line->m_nNoteNum == static_cast<int32_t>(number);
                 line = line->getNextInFrame()) {
                if (ConvertLine(line, 0) == 0) {
                    return 0;
                }
            }
        }
        if (sfc->text.size() == before || sfc->text.back() != kParagraphMarkChar) {
            if (sfc->text.size() == before) {
                appendChar(kNoteMarkChar, 0, CNode::kSpecial);
            }
            endParagraph(nullptr, kParagraphMarkChar, 0, 0, std::string());
        }
    }
    return 1;
}

namespace {

bool HasText(const CFrame* frame) { return frame != nullptr && frame->getFirstLine() != nullptr; }

}  // namespace

// The frames of a section's six header stories in their order: even header, odd header,
// even footer, odd footer, first header, first footer, from the document's header and
// footer set `furniture` (a page of the file's first page's when the section names none).
// A page without a set shows its own header and footer on every page.
std::array<CFrame*, 6> DOvizWriter::headerStoryFrames(int32_t furniture, bool& titlePage)
{
    std::array<CFrame*, 6> frames{};
    titlePage = false;
    CPage* page = doc.bodyPages.getPage(1);
    if (furniture < 0 && page != nullptr) {
        furniture = page->m_nFurniture;
    }
    const CPageFurniture::Set* set = doc.pageFurniture.set(furniture);
    if (set == nullptr) {
        frames[1] = page != nullptr ? page->getFirstHeaderFrame() : nullptr;
        frames[3] = page != nullptr ? page->getFirstFooterFrame() : nullptr;
        return frames;
    }
    const auto at = [&](bool header, CPageFurniture::Place place) {
        return const_cast<CFrame*>(doc.pageFurniture.frameAt(furniture, header, place));
    };
    frames[0] = at(true, CPageFurniture::kEvenPage);
    frames[1] = at(true, CPageFurniture::kOddPage);
    frames[2] = at(false, CPageFurniture::kEvenPage);
    frames[3] = at(false, CPageFurniture::kOddPage);
    if (set->titlePage) {
        frames[4] = at(true, CPageFurniture::kFirstPage);
        frames[5] = at(false, CPageFurniture::kFirstPage);
        titlePage = true;
    }
    return frames;
}

int DOvizWriter::convertHeaderFooter()
{
    // Each section's stories, and whether any has even pages apart from its odd ones.
    std::vector<std::array<CFrame*, 6>> sections;
    bool anyTitlePage = false;
    int32_t furniture = -1;
    for (MsSection& section : sfc->sections) {
        furniture = section.furniture >= 0 ? section.furniture : furniture;
        bool titlePage = false;
        sections.push_back(headerStoryFrames(furniture, titlePage));
        for (CFrame*& frame : sections.back()) {
            frame = HasText(frame) ? frame : nullptr;
        }
        if (titlePage) {
            w97::AddSprm(section.sprms, w97::sprmSFTitlePage, 1);
            anyTitlePage = true;
        }
        const std::array<CFrame*, 6>& f = sections.back();
        sfc->facingPages = sfc->facingPages || f[0] != f[1] || f[2] != f[3];
    }
    if (!anyTitlePage && std::all_of(sections.begin(), sections.end(), [](const std::array<CFrame*, 6>& f) {
            return std::none_of(f.begin(), f.end(), [](const CFrame* frame) { return frame != nullptr; });
        })) {
        return 1;
    }
    paragraphStart = nullptr;
    const uint32_t start = static_cast<uint32_t>(sfc->text.size());
    // Six separator stories left empty, then six stories a section. A reader takes an empty
    // story for the previous section's, so one is written only where the section's differs;
    // none after one is a story of a lone paragraph mark.
    for (int i = 0; i < 6; ++i) {
        sfc->headerStories.push_back(start);
    }
    std::array<CFrame*, 6> shown{};
    for (const std::array<CFrame*, 6>& frames : sections) {
        for (size_t slot = 0; slot < 6; ++slot) {
            sfc->headerStories.push_back(static_cast<uint32_t>(sfc->text.size()));
            // Without facing pages the odd stories serve the even pages too.
            CFrame* frame = !sfc->facingPages && (slot == 0 || slot == 2) ? nullptr : frames[slot];
            if (frame == shown[slot]) {
                continue;
            }
            const CFrame* before = shown[slot];
            shown[slot] = frame;
            if (frame == nullptr) {
                if (before != nullptr) {
                    endParagraph(nullptr, kParagraphMarkChar, 0, 0, std::string());
                }
                continue;
            }
            const size_t length = sfc->text.size();
            if (ConvertLineList(frame->getFirstLine(), true, 0) == 0) {
                return 0;
            }
            if (sfc->text.size() == length || sfc->text.back() != kParagraphMarkChar) {
                endParagraph(nullptr, kParagraphMarkChar, 0, 0, std::string());
            }
        }
    }
    sfc->headerStories.push_back(static_cast<uint32_t>(sfc->text.size()));
    // The stories end with one more mark, which the header count holds.
    endParagraph(nullptr, kParagraphMarkChar, 0, 0, std::string());
    return 1;
}

int DOvizWriter::convertFennikToDoc()
{
    sfc = std::make_unique<CSFC>();
    fonts.clear();
    // The document's base font is font 0, as the style sheet names it.
    fonts.push_back(0);
    story = kMain;
    storyStart = 0;
    paragraphStart = nullptr;
    fieldOpen = false;
    pendingFootnotes.clear();
    pendingEndnotes.clear();
    CLine* first = doc.getFirstLine();
    if (first != nullptr && ConvertLineList(first, false, 0) == 0) {
        return 0;
    }
    if (fieldOpen) {
        storyFields().Append(storyCp(), kFieldEndChar, 0x80);
        appendChar(kFieldEndChar, 0, CNode::kSpecial);
        fieldOpen = false;
    }
    // The main text ends with a paragraph mark.
    if (sfc->text.empty() || (sfc->text.back() != kParagraphMarkChar && sfc->text.back() != kSectionMarkChar)) {
        CLine* last = first;
        for (CLine* line = first; line != nullptr; line = line->getNext()) {
            last = line;
        }
        endParagraph(last, kParagraphMarkChar, 0, 0, std::string());
    }
    if (sfc->text.back() == kSectionMarkChar) {
        sfc->text.back() = kParagraphMarkChar;
        sfc->sections.pop_back();
    }
    sfc->sections.push_back({static_cast<uint32_t>(sfc->text.size()), std::string()});
    // Each section's properties from the line that starts it.
    {
        std::vector<const CLine*> starts{first};
        for (CLine* line = first; line != nullptr; line = line->getNext()) {
            if (line != first && line->startsSection()) {
                starts.push_back(line);
            }
        }
        for (size_t i = 0; i < sfc->sections.size(); ++i) {
            const CLine* line = starts[std::min(i, starts.size() - 1)];
            sfc->sections[i].sprms = sepxOf(line);
            sfc->sections[i].furniture =
                line != nullptr && line->m_pSection != nullptr ? line->m_pSection->furniture : -1;
        }
    }
    sfc->ccpText = static_cast<uint32_t>(sfc->text.size());
    story = kFootnotes;
    storyStart = sfc->ccpText;
    if (convertNotes(pendingFootnotes, CTextProc::kFootnoteNumber, sfc->footnoteTexts) == 0) {
        return 0;
    }
    sfc->ccpFtn = static_cast<uint32_t>(sfc->text.size()) - sfc->ccpText;
    story = kHeaders;
    storyStart = sfc->ccpText + sfc->ccpFtn;
    if (convertHeaderFooter() == 0) {
        return 0;
    }
    sfc->ccpHdd = static_cast<uint32_t>(sfc->text.size()) - sfc->ccpText - sfc->ccpFtn;
    story = kEndnotes;
    storyStart = sfc->ccpText + sfc->ccpFtn + sfc->ccpHdd;
    if (convertNotes(pendingEndnotes, CTextProc::kEndnoteNumber, sfc->endnoteTexts) == 0) {
        return 0;
    }
    sfc->ccpEdn = static_cast<uint32_t>(sfc->text.size()) - sfc->ccpText - sfc->ccpFtn - sfc->ccpHdd;
    // The text box stories, the main text's and then the headers'.
    for (const auto& [kind, drawings] :
         {std::pair{kTextBoxes, &sfc->mainDrawings}, {kHeaderTextBoxes, &sfc->headerDrawings}}) {
        story = kind;
        storyStart = static_cast<uint32_t>(sfc->text.size());
        if (convertTextBox(*drawings) == 0) {
            return 0;
        }
        drawings->ccpTextBoxes = static_cast<uint32_t>(sfc->text.size()) - storyStart;
    }
    story = kMain;
    storyStart = 0;
    // Other stories than the main text end with one more mark past them all.
    if (sfc->text.size() > sfc->ccpText) {
        endParagraph(nullptr, kParagraphMarkChar, 0, 0, std::string());
    }
    sfc->bookmarks.endOpen(sfc->ccpText - 1);
    return 1;
}

std::string DOvizWriter::WriteBulletStruct(std::string& lfo, std::string& names)
{
    // PlcfLst: the lists and their levels; PlfLfo: one override of none per list;
    // SttbListNames: no names.
    std::string lst;
    w97::Add16(lst, static_cast<uint32_t>(sfc->lists.size()));
    std::string levels;
    for (const MsList& list : sfc->lists) {
        const CBullet* bullet = doc.bulletArray.getAttr(list.bulletId - 1);
        // LSTF: lsid, tplc, nine level styles, flags (simple list when one level), reserved.
        w97::Add32(lst, list.lsid);
        w97::Add32(lst, list.lsid);
        for (int i = 0; i < 9; ++i) {
            w97::Add16(lst, 0x0FFF);
        }
        w97::Add8(lst, 0);
        w97::Add8(lst, 0);
        for (int level = 0; level < 9; ++level) {
            const CBulletItem* item = bullet != nullptr ? bullet->getBulletItem(level) : nullptr;
            const bool symbol = item == nullptr || item->numberType == CBulletItem::kBulletChar;
            LVLF lvl;
            lvl.iStartAt = list.start[level];
            lvl.nfc = static_cast<uint8_t>(symbol ? LVLF::kBullet : NumberFormat(item->numberType));
            // The number text: a level joined to the levels above shows theirs first.
            std::u16string& number = lvl.numberText;
            const auto placeholder = [&](int shown) {
                lvl.rgbxchNums[lvl.placeholders++] = static_cast<uint8_t>(number.size() + 1);
                number.push_back(static_cast<char16_t>(shown));
            };
            if (symbol) {
                const uint16_t code = item != nullptr && item->character != 0 ? item->character : 0x2022;
                number.push_back(static_cast<char16_t>(code));
            } else {
                for (int above = 0; item->join != 0 && above < level; ++above) {
                    placeholder(above);
                    number.push_back(u'.');
                }
                number += w97::Text(item->getFrontStr());
                placeholder(level);
                number += w97::Text(item->getBackStr());
            }
            lvl.ixchFollow = 0;  // a tab follows
            lvl.dxaSpace = 0;
            std::string papx;
            const int32_t hanging = item != nullptr && item->indent < 0 ? -item->indent : 360;
            const int32_t left = item != nullptr ? item->leftMargin + hanging : 360 * (level + 1);
            w97::AddSprm(papx, 0x840F, static_cast<uint32_t>(left) & 0xFFFF);
            w97::AddSprm(papx, 0x8411, static_cast<uint32_t>(-hanging) & 0xFFFF);
            lvl.grpprlPapx.assign(papx.begin(), papx.end());
            const std::string chpx = ConvertBullet(bullet);
            lvl.grpprlChpx.assign(chpx.begin(), chpx.end());
            lvl.writeData(levels);
        }
    }
    w97::Add32(lfo, static_cast<uint32_t>(sfc->lists.size()));
    for (const MsList& list : sfc->lists) {
        w97::Add32(lfo, list.lsid);
        w97::Add32(lfo, 0);
        w97::Add32(lfo, 0);
        w97::Add32(lfo, 0);
    }
    for (size_t i = 0; i < sfc->lists.size(); ++i) {
        w97::Add32(lfo, 0xFFFFFFFF);  // LFOData: no overrides
    }
    w97::Add16(names, 0xFFFF);
    w97::Add16(names, static_cast<uint32_t>(sfc->lists.size()));
    w97::Add16(names, 0);
    for (size_t i = 0; i < sfc->lists.size(); ++i) {
        w97::Add16(names, 0);
    }
    return lst + levels;
}
