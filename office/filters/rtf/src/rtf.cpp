#include "rtf/rtf.h"

#include <algorithm>
#include <climits>
#include <new>

#include "ebase/bstring.h"
#include "ebase/tq_file.h"
#include "ebase/tq_text.h"
#include "rt/engine_context.h"
#include "rt/thread_manager.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/imported_lines.h"
#include "wordproc/line.h"
#include "wordproc/page.h"
#include "wordproc/section_info.h"
#include "wordproc/text_proc.h"

namespace rtf {

namespace {

constexpr uint16_t kParagraphEnd = 10;
constexpr uint16_t kLineBreak = 11;
constexpr uint8_t kPageBreakMark = 2;
constexpr int32_t kLargestPage = 31680;
constexpr int32_t kOutOfMemory = -1;
constexpr int32_t kNotRtf = -4;

// Word's widest border line (75 twips) and then some.
constexpr int32_t kWidestParaBorder = 255;

int32_t Twips(int32_t value) { return std::clamp(value, -kLargestPage, kLargestPage); }

// The side bits of a border side's index (top, bottom, left, right, the box).
uint8_t SideBits(int index) { return index < 4 ? static_cast<uint8_t>(1u << index) : uint8_t{0x0F}; }

// Windows-1252's characters of 0x80-0x9F; the other bytes are Latin-1's.
constexpr char16_t kWestern[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                   0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                   0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2014, 0x2013,
                                   0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

bool IsDoubleByte(int codePage) { return codePage == 932 || codePage == 936 || codePage == 949 || codePage == 950; }

// The code pages the engine converts; the others are read as the Western page.
bool EngineConverts(int codePage)
{
    return IsDoubleByte(codePage) || codePage == kCodePageUtf8 || codePage == 28591 || codePage == 28592 ||
           codePage == 1255;
}

}  // namespace

std::u16string Decode(const std::string& bytes, int codePage)
{
    std::u16string out;
    if (!EngineConverts(codePage)) {
        out.reserve(bytes.size());
        for (const char b : bytes) {
            const auto c = static_cast<unsigned char>(b);
            out.push_back(c >= 0x80 && c < 0xA0 ? kWestern[c - 0x80] : static_cast<char16_t>(c));
        }
        return out;
    }
    out.resize(bytes.size() + 1);
    const int n = TqMultiByteToWideChar(codePage, bytes.data(), static_cast<int>(bytes.size()),
                                        reinterpret_cast<uint16_t*>(out.data()), static_cast<int>(out.size()));
    out.resize(static_cast<size_t>(std::max(n, 0)));
    return out;
}

namespace {

// The bytes of whole characters at the run's start: a double-byte page's lead byte waits
// for its trail.
size_t WholeCharacters(const std::string& bytes, int codePage)
{
    if (!IsDoubleByte(codePage)) {
        return bytes.size();
    }
    size_t i = 0;
    while (i < bytes.size()) {
        const size_t step = static_cast<unsigned char>(bytes[i]) >= 0x81 ? 2 : 1;
        if (i + step > bytes.size()) {
            break;
        }
        i += step;
    }
    return i;
}

bool IsEastAsian(char16_t c)
{
    return (c >= 0x1100 && c <= 0x11FF) || (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF);
}

}  // namespace

CRtf::CRtf(FennikDoc& document) : doc(document) {}

CRtf::~CRtf() = default;

int CRtf::getPaperSizeID(int32_t width, int32_t height)
{
    static constexpr struct {
        int32_t width, height;
        int id;
    } kPapers[] = {{12246, 15817, 1}, {10318, 14570, 2}, {14570, 20636, 3}, {11906, 16838, 4},
                   {16838, 23811, 5}, {12246, 20126, 6}, {5953, 8391, 7},   {8391, 11906, 8}};
    for (const auto& paper : kPapers) {
        if (paper.width == width && paper.height == height) {
            return paper.id;
        }
    }
    return 11;
}

std::string CRtf::faceName(std::string name)
{
    while (!name.empty() && (name.back() == ';' || name.back() == ' ')) {
        name.pop_back();
    }
    name.erase(0, std::min(name.find_first_not_of(' '), name.size()));
    // Writers that drop the blank of the Japanese faces' names.
    static constexpr std::string_view kJoined[][2] = {
        {"MSMincho", "MS Mincho"}, {"MSGothic", "MS Gothic"}, {"MSPMincho", "MS PMincho"}, {"MSPGothic", "MS PGothic"}};
    for (const auto& [joined, face] : kJoined) {
        if (name == joined) {
            return std::string(face);
        }
    }
    return name;
}

int CRtf::InitRTFFile(const BString& path)
{
    TqFILE* in = TqFileOpen(path.latin1(), "rb", 0);
    if (in == nullptr) {
        return 0;
    }
    int size = -1;
    if (TqFileSeek(in, 0, 2) == 0) {
        size = TqFileTell(in);
    }
    bool read = false;
    if (size > 0 && size < INT_MAX && TqFileSeek(in, 0, 0) == 0) {
        file.resize(static_cast<size_t>(size));
        read = TqFileRead(in, file.data(), size) == size;
    }
    TqFileClose(in);
    return read ? 1 : 0;
}

int CRtf::FileCheck()
{
    scanner = RtfScanner(file.data(), file.size());
    const Token open = scanner.scannerRtfContents(kRunBytes);
    const Token word = scanner.scannerRtfContents(kRunBytes);
    if (open.kind != Token::kOpen || word.kind != Token::kControl || word.word != Word::kRtf) {
        return 0;
    }
    groups.assign(1, Group{});
    BraceOpen();
    doc.fontArray.init();
    return 1;
}

int CRtf::readRtf(const BString& path, int pageLimit)
{
    if (!loaded) {
        if (InitRTFFile(path) == 0) {
            doc.resultCode = kNotRtf;
            return 0;
        }
        return readRtf(nullptr, 0, pageLimit);
    }
    return readRtfContent(pageLimit);
}

int CRtf::readRtf(const char* bytes, size_t size, int pageLimit)
{
    if (!loaded) {
        if (bytes != nullptr) {
            file.assign(bytes, size);
        }
        if (FileCheck() == 0) {
            doc.resultCode = kNotRtf;
            return 0;
        }
        loaded = true;
    }
    return readRtfContent(pageLimit);
}

int CRtf::readRtfContent(int pageLimit)
{
    estimatedPages = std::max<int32_t>(1, static_cast<int32_t>(doc.bodyPages.count()));
    runningHeight = 0;
    while (!finished) {
        const Token token = scanner.scannerRtfContents(kRunBytes);
        if (token.kind == Token::kEnd) {
            break;
        }
        const int32_t pagesBefore = estimatedPages;
        if (!RTFParserTag(token)) {
            doc.resultCode = kOutOfMemory;
            return 0;
        }
        if (groups.size() <= 1) {
            break;  // the document's group is closed: what follows it is not read
        }
        if (estimatedPages != pagesBefore) {
            FennikThreadYield(Tqcontext);
            if (pageLimit != INT_MAX && estimatedPages > static_cast<int64_t>(pageLimit) + 2) {
                return 1;
            }
        }
    }
    // The end of the data, inside groups or not: what was read is the document.
    finished = true;
    if (!PutStrFromData() ||
        ((paraFirst != nullptr || (doc.getFirstLine() == nullptr && box == nullptr && waitingBoxes.empty())) &&
         !par_Tag(0)) ||
        ((cellOpen || !rowUnderWay.cells.empty()) && !row_Tag()) || (!tableRows.empty() && !createTable()) ||
        (note != nullptr && !endFootnote()) || !AttachNoteList() || !anchorBoxesAtTheEnd()) {
        doc.resultCode = kOutOfMemory;
        return 0;
    }
    doc.setLoadFlag(FennikDoc::kFullyLoaded, true);
    return 1;
}

bool CRtf::AttachNoteList() { return endnoteLines == nullptr || MoveLinesToBodyEnd(doc, *endnoteLines); }

bool CRtf::RTFParserTag(const Token& token)
{
    if (skipFallback > 0) {
        // The characters that stand for a `\u` in readers without it: a control word or an
        // escaped byte counts one, plain text one a byte; a group ends them.
        if (token.kind == Token::kControl) {
            --skipFallback;
            if (token.word == Word::kBin) {
                scanner.skipBytes(token.parameter > 0 ? static_cast<uint64_t>(token.parameter) : 0);
            }
            return true;
        }
        if (token.kind == Token::kText) {
            const size_t dropped = std::min<size_t>(static_cast<size_t>(skipFallback), token.text.size());
            skipFallback -= static_cast<int32_t>(dropped);
            if (dropped < token.text.size()) {
                Token rest = token;
                rest.text.erase(0, dropped);
                return RTFParserTag(rest);
            }
            return true;
        }
        skipFallback = 0;
    }
    switch (token.kind) {
        case Token::kOpen: BraceOpen(); return true;
        case Token::kClose:
            if (furniture != nullptr && groups.size() == furniture->depth && !endHeaderFooter()) {
                return false;
            }
            if (note != nullptr && groups.size() == note->depth && !endFootnote()) {
                return false;
            }
            BraceClose();
            return !memoryShort;
        case Token::kEnd: return true;
        case Token::kText:
            switch (top().destination) {
                case Destination::kFontTable: FontTable_Tag(token); return true;
                case Destination::kColorTable: colorTable_Tag(token); return true;
                case Destination::kBody: return StrGenerator(token.text);
            }
            return true;
        case Token::kControl: break;
    }
    if (token.word == Word::kBin) {
        scanner.skipBytes(token.parameter > 0 ? static_cast<uint64_t>(token.parameter) : 0);
        return true;
    }
    if (token.name == "*") {
        // A field's instruction, a picture, a drawing object, a bookmark and a note are read;
        // every other marked destination is skipped.
        const size_t at = scanner.position();
        const Token next = scanner.scannerRtfContents(kRunBytes);
        if (next.kind == Token::kControl && next.word == Word::kFldinst && top().destination == Destination::kBody) {
            fieldInstruction();
            return true;
        }
        if (next.kind == Token::kControl && next.word == Word::kShppict) {
            return true;  // a picture of the newer kind, read as the body's (its older copy is skipped)
        }
        if (next.kind == Token::kControl && next.word == Word::kDo && top().destination == Destination::kBody) {
            return do_Tag();
        }
        if (next.kind == Token::kControl && next.word == Word::kFootnote && top().destination == Destination::kBody) {
            return footnote_Tag();  // as some writers mark every note
        }
        if (next.kind == Token::kControl && (next.word == Word::kBkmkstart || next.word == Word::kBkmkend) &&
            top().destination == Destination::kBody) {
            return Bookmarkstart_Tag(next.word == Word::kBkmkstart);
        }
        scanner.setPosition(at);
        RemoveGroup();
        return true;
    }
    if (token.word == Word::kSkippedDestination) {
        RemoveGroup();
        return true;
    }
    switch (top().destination) {
        case Destination::kFontTable: FontTable_Tag(token); return true;
        case Destination::kColorTable: colorTable_Tag(token); return true;
        case Destination::kBody: break;
    }
    switch (token.word) {
        case Word::kFonttbl: top().destination = Destination::kFontTable; return true;
        case Word::kColortbl:
            top().destination = Destination::kColorTable;
            colorUnderWay = 0;
            colorGiven = false;
            return true;
        case Word::kAnsicpg: codePage = token.parameter; return true;
        case Word::kHeader:
        case Word::kHeaderl:
        case Word::kHeaderr:
        case Word::kHeaderf:
        case Word::kFooter:
        case Word::kFooterl:
        case Word::kFooterr:
        case Word::kFooterf: return headerFooter_Tag(token);
        case Word::kFldinst: fieldInstruction(); return true;
        case Word::kFldrslt: return fieldResult();
        case Word::kPict: return pict_Tag();
        case Word::kShp: return shp_Tag();
        case Word::kFootnote: return footnote_Tag();
        case Word::kChftn:
            // The note's own number where its text begins; in the body the reference stands
            // with the note.
            return note == nullptr || top().text.hidden || appendNoteMark(note->number, note->numberKind);
        case Word::kFtnalt: ftnalt_Tag(); return true;
        case Word::kUc: top().unicodeSkip = std::clamp(token.parameter, 0, 255); return true;
        case Word::kU: {
            const auto unit = static_cast<char16_t>(static_cast<uint16_t>(token.parameter));
            skipFallback = top().unicodeSkip;
            return top().text.hidden || appendUnit(unit);
        }
        default: return Default_Tag(token);
    }
}

bool CRtf::Default_Tag(const Token& token)
{
    PutTextAtt(token);
    PutParaAtt(token);
    const int32_t p = token.parameter;
    switch (token.word) {
        case Word::kPar: return par_Tag(0);
        case Word::kCell:
        case Word::kNestcell: return cell_Tag();
        case Word::kRow: return row_Tag();
        case Word::kTrowd:
        case Word::kTrleft:
        case Word::kTrrh:
        case Word::kTrgaph:
        case Word::kClpadr:
        case Word::kCellx:
        case Word::kClcbpat:
        case Word::kClvmgf:
        case Word::kClvmrg:
        case Word::kClbrdrt:
        case Word::kClbrdrb:
        case Word::kClbrdrl:
        case Word::kClbrdrr:
            borderTarget = BorderTarget::kCell;
            TableDef_Tag(token);
            return true;
        case Word::kBrdrw:
        case Word::kBrdrcf:
            if (borderTarget == BorderTarget::kCell) {
                TableDef_Tag(token);
            }
            return true;
        case Word::kPage:
            return par_Tag(kPageBreakMark) && (note != nullptr || furniture != nullptr || AttachNoteList());
        case Word::kSect:
            // The section's end ends its last paragraph, when one is under way.
            if ((paraFirst != nullptr || !run.empty()) && !par_Tag(0)) {
                return false;
            }
            if (note == nullptr && furniture == nullptr && !AttachNoteList()) {
                return false;
            }
            sectionPending = true;
            return true;
        case Word::kSectd: section = documentSection; return true;
        case Word::kHeadery: section.headerDistance = p; return true;
        case Word::kFootery: section.footerDistance = p; return true;
        case Word::kTitlepg: section.titlePage = true; return true;
        case Word::kLine: return line_Tag();
        case Word::kTab: return top().text.hidden || appendUnit(u'\t');
        case Word::kLquote: return top().text.hidden || appendUnit(0x2018);
        case Word::kRquote: return top().text.hidden || appendUnit(0x2019);
        case Word::kLdblquote: return top().text.hidden || appendUnit(0x201C);
        case Word::kRdblquote: return top().text.hidden || appendUnit(0x201D);
        case Word::kBullet: return top().text.hidden || appendUnit(0x2022);
        case Word::kEndash: return top().text.hidden || appendUnit(0x2013);
        case Word::kEmdash: return top().text.hidden || appendUnit(0x2014);
        case Word::kEmspace: return top().text.hidden || appendUnit(0x2003);
        case Word::kEnspace: return top().text.hidden || appendUnit(0x2002);
        case Word::kPaperw: documentSection.pageWidth = section.pageWidth = p; return true;
        case Word::kPaperh: documentSection.pageHeight = section.pageHeight = p; return true;
        case Word::kMargl: documentSection.left = section.left = Twips(p); return true;
        case Word::kMargr: documentSection.right = section.right = Twips(p); return true;
        case Word::kMargt: documentSection.top = section.top = Twips(p); return true;
        case Word::kMargb: documentSection.bottom = section.bottom = Twips(p); return true;
        case Word::kLandscape: documentSection.landscape = section.landscape = true; return true;
        case Word::kPgwsxn: section.pageWidth = p; return true;
        case Word::kPghsxn: section.pageHeight = p; return true;
        case Word::kMarglsxn: section.left = Twips(p); return true;
        case Word::kMargrsxn: section.right = Twips(p); return true;
        case Word::kMargtsxn: section.top = Twips(p); return true;
        case Word::kMargbsxn: section.bottom = Twips(p); return true;
        case Word::kCols: section.columns = token.hasParameter ? p : 1; return true;
        case Word::kColsx: section.columnGap = p; return true;
        case Word::kSbknone: section.start = CSectionInfomation::kContinuous; return true;
        case Word::kSbkcol: section.start = CSectionInfomation::kNewColumn; return true;
        case Word::kSbkpage: section.start = CSectionInfomation::kNewPage; return true;
        case Word::kSbkeven: section.start = CSectionInfomation::kEvenPage; return true;
        case Word::kSbkodd: section.start = CSectionInfomation::kOddPage; return true;
        case Word::kDeff: defaultFont = p; return true;
        default: break;
    }
    if (token.name.size() == 1) {
        switch (token.name[0]) {
            case '~': return top().text.hidden || appendUnit(0xA0);
            case '_': return top().text.hidden || appendUnit(0x2011);
            default: break;
        }
    }
    return true;
}

void CRtf::PutTextAtt(const Token& token)
{
    CRtfTextAtt& att = top().text;
    const bool on = !token.hasParameter || token.parameter != 0;
    const auto set = [&](uint8_t bit, bool value) {
        att.style = static_cast<uint8_t>(value ? att.style | bit : att.style & ~bit);
    };
    switch (token.word) {
        case Word::kPlain:
            att = CRtfTextAtt{};
            att.font = defaultFont;
            break;
        case Word::kF: att.font = token.parameter; break;
        case Word::kB: set(CRtfTextAtt::kBold, on); break;
        case Word::kI: set(CRtfTextAtt::kItalic, on); break;
        case Word::kUl:
        case Word::kUld:
        case Word::kUldb:
        case Word::kUldash:
        case Word::kUlth:
        case Word::kUlw:
        case Word::kUlwave: set(CRtfTextAtt::kUnderline, on); break;
        case Word::kUlnone: set(CRtfTextAtt::kUnderline, false); break;
        case Word::kStrike: set(CRtfTextAtt::kStrike, on); break;
        case Word::kSuper:
            set(CRtfTextAtt::kSuperscript, on);
            set(CRtfTextAtt::kSubscript, false);
            break;
        case Word::kSub:
            set(CRtfTextAtt::kSubscript, on);
            set(CRtfTextAtt::kSuperscript, false);
            break;
        case Word::kNosupersub: set(CRtfTextAtt::kSuperscript | CRtfTextAtt::kSubscript, false); break;
        case Word::kCaps:
        case Word::kScaps: att.caps = on; break;
        case Word::kV: att.hidden = on; break;
        case Word::kFs:
            // Whole points: half a point is dropped.
            att.size = static_cast<uint16_t>(
                token.hasParameter && token.parameter > 1 ? std::min(token.parameter / 2, 1638) * 20 : 200);
            break;
        case Word::kCf: {
            const int32_t n = token.parameter;
            att.color = n >= 0 && static_cast<size_t>(n) < colors.size() ? colors[static_cast<size_t>(n)] : 0;
            break;
        }
        default: break;
    }
}

void CRtf::PutParaAtt(const Token& token)
{
    CRtfParaAtt& att = top().para;
    const int32_t p = Twips(token.parameter);
    switch (token.word) {
        case Word::kPard: att = CRtfParaAtt{}; break;
        case Word::kLi: att.left = p; break;
        case Word::kRi: att.right = p; break;
        case Word::kFi: att.first = p; break;
        case Word::kSb: att.before = std::max(p, 0); break;
        case Word::kSa: att.after = std::max(p, 0); break;
        case Word::kSl: att.lineSpace = p; break;
        case Word::kSlmult: att.multiple = token.parameter != 0; break;
        case Word::kQl: att.align = 0; break;
        case Word::kQr: att.align = 1; break;
        case Word::kQc: att.align = 2; break;
        case Word::kQj: att.align = 3; break;
        case Word::kQd: att.align = 4; break;
        case Word::kIntbl: att.inTable = true; break;
        case Word::kPagebb: att.pageBreakBefore = !token.hasParameter || token.parameter != 0; break;
        case Word::kKeep: att.keep |= CParaAtt::kKeepTogether; break;
        case Word::kKeepn: att.keep |= CParaAtt::kKeepWithNext; break;
        case Word::kWidctlpar: att.keep |= CParaAtt::kWidowControl; break;
        case Word::kNowidctlpar: att.keep &= ~CParaAtt::kWidowControl; break;
        case Word::kTqr: att.nextTab.kind = 1; break;
        case Word::kTqc: att.nextTab.kind = 2; break;
        case Word::kTqdec: att.nextTab.kind = 3; break;
        case Word::kTldot: att.nextTab.leader = u'.'; break;
        case Word::kTlhyph: att.nextTab.leader = u'-'; break;
        case Word::kTlul: att.nextTab.leader = u'_'; break;
        case Word::kTleq: att.nextTab.leader = u'='; break;
        case Word::kTx:
            if (att.tabCount < CRtfParaAtt::kTabs && p > 0) {
                att.tabs[att.tabCount++] = {p, att.nextTab.kind, att.nextTab.leader};
            }
            att.nextTab = CRtfTabStop{};
            break;
        default:
            if (!att.frame.PutFrameAtt(token.word, p)) {
                PutBorderAtt(att.border, token);
            }
            break;
    }
}

void CRtf::PutBorderAtt(CRtfBorder& border, const Token& token)
{
    // A side word names the side the words after it describe; a cell's border words go to
    // the cell being defined instead.
    static constexpr struct {
        Word word;
        uint8_t sides;
        int8_t index;
    } kSides[] = {{Word::kBrdrt, CRtfBorder::kTop, 0},
                  {Word::kBrdrb, CRtfBorder::kBottom, 1},
                  {Word::kBrdrl, CRtfBorder::kLeft, 2},
                  {Word::kBrdrr, CRtfBorder::kRight, 3},
                  {Word::kBox, CRtfBorder::kTop | CRtfBorder::kBottom | CRtfBorder::kLeft | CRtfBorder::kRight, 4}};
    for (const auto& side : kSides) {
        if (token.word == side.word) {
            border.sides |= side.sides;
            border.side = side.index;
            borderTarget = BorderTarget::kParagraph;
            return;
        }
    }
    if (borderTarget != BorderTarget::kParagraph || border.side < 0) {
        return;
    }
    const int32_t p = token.parameter;
    switch (token.word) {
        case Word::kBrdrs: border.dash = 1, border.compound = 1; break;
        case Word::kBrdrdot: border.dash = 2, border.compound = 1; break;
        case Word::kBrdrdash: border.dash = 4, border.compound = 1; break;
        case Word::kBrdrdashd: border.dash = 5, border.compound = 1; break;
        case Word::kBrdrdashdd: border.dash = 9, border.compound = 1; break;
        case Word::kBrdrdb: border.dash = 1, border.compound = 2; break;
        case Word::kBrdrnone: border.sides &= static_cast<uint8_t>(~SideBits(border.side)); break;
        case Word::kBrdrw: border.width = std::clamp(p, 0, kWidestParaBorder); break;
        case Word::kBrdrcf:
            border.colour = p >= 0 && static_cast<size_t>(p) < colors.size() ? colors[static_cast<size_t>(p)] : 0;
            break;
        case Word::kBrsp: {
            const int32_t space = std::clamp(p, 0, kLargestPage);
            if (border.side == 4) {
                std::fill(std::begin(border.space), std::end(border.space), space);
            } else {
                border.space[border.side] = space;
            }
            break;
        }
        default: break;
    }
}

void CRtf::FontTable_Tag(const Token& token)
{
    if (token.kind == Token::kControl) {
        if (token.word == Word::kF) {
            fonts.push_back(CRtfFontData{token.parameter, 0, {}, 0});
            fontByNumber.emplace(token.parameter, fonts.size() - 1);
            fontUnderWay = true;
        } else if (token.word == Word::kFcharset && fontUnderWay) {
            fonts.back().charset = token.parameter;
        }
        return;
    }
    for (const char c : token.text) {
        if (!fontUnderWay) {
            continue;
        }
        if (c != ';') {
            fonts.back().name.push_back(c);
            continue;
        }
        // The face named: its characters in its own charset's code page.
        CRtfFontData& font = fonts.back();
        fontUnderWay = false;
        const std::u16string face = Decode(faceName(font.name), codePageOf(font.number));
        if (!face.empty()) {
            font.documentId = static_cast<uint16_t>(std::max(doc.fontArray.getFontID(face.c_str()), 0));
        }
    }
}

void CRtf::colorTable_Tag(const Token& token)
{
    if (token.kind == Token::kControl) {
        const int shift = token.word == Word::kRed     ? 0
                          : token.word == Word::kGreen ? 8
                          : token.word == Word::kBlue  ? 16
                                                       : -1;
        if (shift >= 0) {
            const auto value = static_cast<uint32_t>(std::clamp(token.parameter, 0, 255));
            colorUnderWay = (colorUnderWay & ~(0xFFu << shift)) | value << shift;
            colorGiven = true;
        }
        return;
    }
    for (const char c : token.text) {
        if (c == ';') {
            // An entry without components (the first one, "auto") is black.
            colors.push_back(colorGiven ? colorUnderWay : 0);
            colorUnderWay = 0;
            colorGiven = false;
        }
    }
}

void CRtf::BraceOpen()
{
    if (groups.size() >= kMaxDepth) {
        // Deeper groups are read past whole: their formatting has nowhere to go.
        groups.push_back(top());
        RemoveGroup();
        return;
    }
    // The copy of a reference into the vector it grows.
    Group inner = top();
    groups.push_back(inner);
}

void CRtf::BraceClose()
{
    if (top().destination == Destination::kFontTable && fontUnderWay) {
        // An entry whose name has no ";".
        fontUnderWay = false;
        const CRtfFontData& font = fonts.back();
        const std::u16string face = Decode(faceName(font.name), codePageOf(font.number));
        if (!face.empty()) {
            fonts.back().documentId = static_cast<uint16_t>(std::max(doc.fontArray.getFontID(face.c_str()), 0));
        }
    }
    if (groups.size() > 1) {
        groups.pop_back();
    }
}

void CRtf::RemoveGroup(std::string* text)
{
    // Text kept is held to what a field's instruction needs.
    constexpr size_t kKeptText = 256;
    const size_t depth = groups.size();
    size_t open = 1;
    while (open > 0) {
        const Token token = scanner.scannerRtfContents(SIZE_MAX);
        if (token.kind == Token::kEnd) {
            break;
        }
        if (token.kind == Token::kOpen) {
            ++open;
        } else if (token.kind == Token::kClose) {
            --open;
        } else if (token.kind == Token::kText && text != nullptr && text->size() < kKeptText) {
            text->append(token.text, 0, kKeptText - text->size());
        } else if (token.kind == Token::kControl && token.word == Word::kBin) {
            scanner.skipBytes(token.parameter > 0 ? static_cast<uint64_t>(token.parameter) : 0);
        }
    }
    groups.resize(depth - 1);
    skipFallback = 0;
}

const CRtfFontData* CRtf::fontOf(int32_t number) const
{
    const auto found = fontByNumber.find(number);
    return found != fontByNumber.end() ? &fonts[found->second] : nullptr;
}

int CRtf::codePageOf(int32_t number) const
{
    if (const CRtfFontData* font = fontOf(number); font != nullptr) {
        switch (font->charset) {
            case 128: return 932;
            case 129:
            case 130: return 949;
            case 134: return 936;
            case 136: return 950;
            default: break;
        }
    }
    return codePage;
}

bool CRtf::StrGenerator(const std::string& bytes)
{
    if (top().text.hidden) {
        return true;
    }
    if (!(top().text == applied) && !PutStrFromData()) {
        return false;
    }
    applied = top().text;
    run += bytes;
    if (run.size() < kRunBytes) {
        return true;
    }
    // A long text goes in pieces, none splitting a character.
    const int page = codePageOf(applied.font);
    const size_t whole = WholeCharacters(run, page);
    const std::string rest = run.substr(whole);
    run.resize(whole);
    const bool done = PutStrFromData();
    run = rest;
    return done;
}

bool CRtf::PutStrFromData()
{
    if (run.empty()) {
        return true;
    }
    const std::u16string text = Decode(run, codePageOf(applied.font));
    run.clear();
    return convertText(text, getTextID(applied));
}

bool CRtf::convertText(const std::u16string& text, uint16_t attId)
{
    for (char16_t c : text) {
        if (c == 0) {
            continue;  // a NUL has no place in the text
        }
        if (applied.caps && c >= u'a' && c <= u'z') {
            c = static_cast<char16_t>(c - u'a' + u'A');
        }
        CLine* line = last;
        if (line == nullptr || line->getCharNum() >= kLineCharacters) {
            line = createNewLine();
        }
        CCharSetArray* chars = line != nullptr ? line->charSets() : nullptr;
        if (chars == nullptr || chars->Add(CCharSet(c, attId, 0, 0)) == nullptr) {
            memoryShort = true;
            return false;
        }
        paraWidth += IsEastAsian(c) ? applied.size : applied.size / 2;
    }
    paraLargest = std::max<int32_t>(paraLargest, applied.size);
    return true;
}

bool CRtf::appendUnit(char16_t unit)
{
    if (!PutStrFromData()) {
        return false;
    }
    applied = top().text;
    return convertText(std::u16string(1, unit), getTextID(applied));
}

bool CRtf::line_Tag() { return top().text.hidden || appendUnit(kLineBreak); }

bool CRtf::par_Tag(uint8_t breakKind)
{
    if (!PutStrFromData()) {
        return false;
    }
    applied = top().text;
    if (!convertText(std::u16string(1, kParagraphEnd), getTextID(applied))) {
        return false;
    }
    CCharSet* mark = last->getLastLink();
    if (breakKind != 0) {
        mark->setSubType(breakKind);
    }
    const CRtfParaAtt& para = top().para;
    // A paragraph that starts a page ends the one before with a page break.
    if (CLine* previous = paraFirst->getPrev(); para.pageBreakBefore && previous != nullptr) {
        if (CCharSet* end = previous->getLastLink(); end != nullptr && end->code == kParagraphEnd) {
            end->setSubType(kPageBreakMark);
        }
    }
    const int paraId = getParaID(para);
    for (CLine* line = paraFirst; line != nullptr; line = line == last ? nullptr : line->getNext()) {
        line->m_nParaAttrID = paraId;
        line->setStatus(CLine::kParaPosition, (line == paraFirst ? 1 : 0) | (line == last ? 2 : 0));
        line->setStatus(CLine::kDirty, 1);
    }
    noteParagraphHeight(breakKind != 0 || para.pageBreakBefore);
    paraFirst = nullptr;
    last = nullptr;
    return !memoryShort;
}

void CRtf::noteParagraphHeight(bool pageBreak)
{
    const CRtfParaAtt& para = top().para;
    const int64_t lineHeight = int64_t{std::max(paraLargest, 200)} * 6 / 5;
    const int64_t lines = std::max<int64_t>(1, (paraWidth + frameWidth - 1) / frameWidth);
    const int64_t height = lines * lineHeight + para.before + para.after;
    paraWidth = 0;
    paraLargest = 0;
    if (furniture != nullptr || note != nullptr || box != nullptr) {
        return;  // a header's, a note's or a frame's text takes none of the body's height
    }
    if (para.inTable) {
        cellHeight += height;  // the row's tallest cell counts, at its end
        return;
    }
    addHeight(height, pageBreak);
}

void CRtf::addHeight(int64_t height, bool pageBreak)
{
    runningHeight += height;
    if (pageBreak) {
        runningHeight += pageTextHeight - runningHeight % pageTextHeight;
    }
    if (runningHeight >= pageTextHeight) {
        estimatedPages = static_cast<int32_t>(
            std::min<int64_t>(INT32_MAX, int64_t{estimatedPages} + runningHeight / pageTextHeight));
        runningHeight %= pageTextHeight;
    }
}

CLine* CRtf::appendParagraphLine(CLineList* list)
{
    CLine* line = AppendImportedLine(list, nullptr);
    if (line == nullptr) {
        memoryShort = true;
        return nullptr;
    }
    paraFirst = paraFirst == nullptr ? line : paraFirst;
    last = line;
    return line;
}

CLine* CRtf::createNewLine()
{
    // A header's or footer's lines: the body's pages wait for the body's text.
    if (furniture != nullptr) {
        return appendParagraphLine(furniture->frame->lineList());
    }
    if (note != nullptr) {
        CLine* line = appendParagraphLine(note->lines);
        if (line != nullptr) {
            line->m_nNoteNum = note->number;
        }
        return line;
    }
    if (!FirstPageReady(pageReady, sectionPending, [this] { return setFirstPage(); })) {
        memoryShort = true;
        return nullptr;
    }
    if (top().para.inTable) {
        return appendParagraphLine(cellLines());
    }
    // The text goes on past a table: the rows read are its table.
    if ((cellOpen || !rowUnderWay.cells.empty()) && !row_Tag()) {
        return nullptr;
    }
    if (!tableRows.empty() && !createTable()) {
        memoryShort = true;
        return nullptr;
    }
    if (!top().para.frame.IsEmpty()) {
        return TextFrame();
    }
    if (box != nullptr) {
        endBox();
    }
    CLine* line = AppendSectionLine(doc, sectionPending, [this](CSectionInfomation& info) {
        fillSection(info);
        info.furniture = furnitureOfSection();
        pageTextHeight = std::max(1, info.pageHeight - std::abs(info.top) - std::abs(info.bottom));
        frameWidth = std::max(1, (info.pageWidth - info.left - info.right) / info.columnCount);
    });
    if (line == nullptr || !anchorWaitingBoxes(line, 0)) {
        memoryShort = true;
        return nullptr;
    }
    if (paraFirst == nullptr) {
        paraFirst = line;
    }
    last = line;
    return line;
}

void CRtf::fillSection(CSectionInfomation& info) const
{
    const int32_t margins[4] = {section.left, section.top, section.right, section.bottom};
    FitSectionToPage(info, section.pageWidth, section.pageHeight, margins, section.columns, section.columnGap);
    info.startKind = section.start;
}

bool CRtf::setFirstPage()
{
    CSectionInfomation info;
    fillSection(info);
    if (!SetUpFirstPage(doc, info, getPaperSizeID(info.pageWidth, info.pageHeight), section.landscape)) {
        return false;
    }
    if (const int32_t set = furnitureOfSection(); set != CPageFurniture::kNone) {
        CPage* first = doc.bodyPages.getPage(1);
        first->m_nFurniture = set;
        if (CTextProc::furnishPage(&doc, first, true) == 0) {
            return false;
        }
    }
    pageTextHeight = std::max(1, info.pageHeight - info.top - info.bottom);
    frameWidth = std::max(1, (info.pageWidth - info.left - info.right) / info.columnCount);
    return true;
}

uint16_t CRtf::getTextID(const CRtfTextAtt& att)
{
    CTextAtt converted = doc.textAttArray.defaultAttr;
    convertTextAtt(converted, att);
    return doc.textAttArray.getAttrID(converted);
}

void CRtf::convertTextAtt(CTextAtt& out, const CRtfTextAtt& att)
{
    if (const CRtfFontData* font = fontOf(att.font); font != nullptr && !font->name.empty()) {
        out.hanFontId = out.engFontId = font->documentId;
    }
    out.hanSize = out.engSize = att.size == 0 ? 200 : att.size;
    uint16_t bits = 0;
    bits |= (att.style & CRtfTextAtt::kBold) != 0 ? CTextAtt::kBold : 0;
    bits |= (att.style & CRtfTextAtt::kItalic) != 0 ? CTextAtt::kItalic : 0;
    bits |= (att.style & CRtfTextAtt::kUnderline) != 0 ? CTextAtt::kUnderline : 0;
    bits |= (att.style & CRtfTextAtt::kStrike) != 0 ? CTextAtt::kStrikeout : 0;
    bits |= (att.style & CRtfTextAtt::kSuperscript) != 0 ? CTextAtt::kSuperscript : 0;
    bits |= (att.style & CRtfTextAtt::kSubscript) != 0 ? CTextAtt::kSubscript : 0;
    out.styleBits = bits;
    out.textColor = att.color;
}

int CRtf::getParaID(const CRtfParaAtt& att)
{
    CParaAtt converted = doc.paraAttArray.defaultAttr;
    convertParaAtt(converted, att);
    return std::max(doc.paraAttArray.getAttrID(converted), 0);
}

void CRtf::convertParaAtt(CParaAtt& out, const CRtfParaAtt& att) const
{
    out.paraFlags = static_cast<uint8_t>((out.paraFlags & 0x30) | att.align | CParaAtt::kLatinWordWrap);
    out.firstIndent = att.first;
    out.leftIndent = att.left;
    out.rightIndent = att.right;
    out.spaceBefore = att.before;
    out.spaceAfter = att.after;
    // `\sl` in twips: a multiple of single spacing (240), else at least (positive) or exactly
    // (negative) that height; none is single.
    constexpr double kMost = 31680.0;
    if (att.lineSpace == 0) {
        out.lineSpaceKind = CParaAtt::kPercent;
        out.lineSpace = 100;
    } else if (att.multiple) {
        out.lineSpaceKind = CParaAtt::kPercent;
        out.lineSpace = std::clamp(std::abs(att.lineSpace) * 100.0 / 240, 0.0, kMost);
    } else {
        out.lineSpaceKind = att.lineSpace < 0 ? CParaAtt::kExact : CParaAtt::kAtLeast;
        out.lineSpace = std::clamp(static_cast<double>(std::abs(att.lineSpace)), 0.0, kMost);
    }
    out.deleteAllTab();
    for (int i = 0; i < att.tabCount; ++i) {
        out.addOneTab(att.tabs[i].position, att.tabs[i].leader, att.tabs[i].kind);
    }
    out.further[0] = static_cast<int32_t>((static_cast<uint32_t>(out.further[0]) & ~CParaAtt::kKeepBits) | att.keep);
    const CRtfBorder& border = att.border;
    if (border.sides != 0) {
        tagPARABORDER& b = out.border;
        b.flagWord = (b.flagWord & ~uint32_t{tagPARABORDER::kBox}) | border.sides;
        b.lineStyle = border.dash;
        b.penType = border.compound;
        b.lineWidth = static_cast<uint16_t>(border.width);
        b.lineColor = static_cast<int32_t>(border.colour);
        b.spaceTop = border.space[0];
        b.spaceBottom = border.space[1];
        b.spaceLeft = border.space[2];
        b.spaceRight = border.space[3];
    }
}

}  // namespace rtf
