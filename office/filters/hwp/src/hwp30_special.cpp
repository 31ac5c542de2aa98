// The special characters of HWP 3.0 text (codes 1 to 31): each takes a fixed number of the
// paragraph's units and may carry data of its own, read here so that the text stays in step.
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <utility>

#include "hwp/hwp30_import.h"
#include "hwp/hwp_common.h"
#include "hwp_frames.h"
#include "wordproc/char_set.h"
#include "wordproc/frame.h"
#include "wordproc/imported_lines.h"
#include "wordproc/line.h"
#include "wordproc/page.h"
#include "wordproc/page_setup.h"
#include "wordproc/text_att.h"
#include "wordproc/section_info.h"
#include "wordproc/text_proc.h"

namespace hwp {

namespace {

constexpr int kDateFormatUnits = 40;
constexpr size_t kDateCodeLength = 94;
constexpr char16_t kWeekdayWord[] = u"\uC694\uC77C";

void Decimal(std::u16string& out, uint32_t value, size_t width = 1)
{
    std::u16string digits;
    do {
        digits.insert(digits.begin(), static_cast<char16_t>(u'0' + value % 10));
        value /= 10;
    } while (value != 0);
    while (digits.size() < width) {
        digits.insert(digits.begin(), u'0');
    }
    out += digits;
}

// The entry of `names` for a value counted from 1, `other` outside them.
template <size_t N>
void Named(std::u16string& out, const char16_t* const (&names)[N], uint16_t value, const char16_t* other)
{
    out += value >= 1 && value <= N ? names[value - 1] : other;
}

// The symbols of the numbering formats 1 to 11.
std::u16string FormatSymbols(uint16_t format)
{
    const auto run = [](char16_t first, int count) {
        std::u16string out;
        for (int i = 0; i < count; ++i) {
            out.push_back(static_cast<char16_t>(first + i));
        }
        return out;
    };
    switch (format) {
        case 1: return run(0x2160, 10);
        case 2: return run(0x2170, 10);
        case 3: return run(u'A', 26);
        case 4: return run(u'a', 26);
        case 5: return u"\uAC00\uB098\uB2E4\uB77C\uB9C8\uBC14\uC0AC\uC544\uC790\uCC28\uCE74\uD0C0\uD30C\uD558";
        case 6: return u"\u3131\u3134\u3137\u3139\u3141\u3142\u3145\u3147\u3148\u314A\u314B\u314C\u314D\u314E";
        case 7: return u"\u4E00\u4E8C\u4E09\u56DB\u4E94\uF9D1\u4E03\u516B\u4E5D\u5341";
        case 8: return run(0x2460, 15);
        case 9: return run(0x24D0, 26);
        case 10: return run(0x326E, 14);
        case 11: return run(0x3260, 14);
        default: return {};
    }
}

}  // namespace

std::u16string CHwpImport::processOutline(const uint8_t* data)
{
    constexpr int kLevels = 7;
    struct Level {
        uint16_t format;
        char16_t prefix, suffix;
    };
    // The built-in styles 3, 4 and 5, level by level.
    static constexpr Level kBuiltIn[3][kLevels] = {
        {{1, 0, '.'}, {5, 0, '.'}, {0, 0, '.'}, {5, 0, ')'}, {0, '(', ')'}, {5, '(', ')'}, {2, 0, ')'}},
        {{1, 0, '.'}, {3, 0, '.'}, {0, 0, '.'}, {4, 0, ')'}, {0, '(', ')'}, {4, '(', ')'}, {2, 0, ')'}},
        {{0, 0, '.'}, {5, 0, '.'}, {0, '(', ')'}, {5, '(', ')'}, {0, 0, ')'}, {5, 0, ')'}, {4, 0, '.'}}};
    static constexpr char16_t kBullets[4][kLevels] = {{0x25CF, 0x25CB, 0x25A0, 0x25A1, 0x25A0, 0x25A1, u'-'},
                                                      {0x25CF, 0x25CB, 0x25A0, 0x25A1, 0x25B2, 0x25B3, u'-'},
                                                      {0x25C6, 0x25C7, 0x25A0, 0x25A1, 0x25CF, 0x25CB, u'-'},
                                                      {0x25CF, 0x25CF, 0x25CB, 0x25CB, 0x25A0, 0x25A1, u'-'}};
    if (CHwpCommon::GetWORD(data, 0) == 0) {
        return {};
    }
    const uint8_t style = data[2];
    const int level = std::min<int>(data[3], kLevels - 1);
    uint16_t numbers[kLevels];
    Level levels[kLevels];
    for (int i = 0; i < kLevels; ++i) {
        numbers[i] = CHwpCommon::GetWORD(data, 4 + 2 * i);
        levels[i].format = CHwpCommon::GetWORD(data, 18 + 2 * i);
        levels[i].prefix = CHwpCommon::hchar2kschar(CHwpCommon::GetWORD(data, 32 + 4 * i));
        levels[i].suffix = CHwpCommon::hchar2kschar(CHwpCommon::GetWORD(data, 34 + 4 * i));
    }
    std::u16string out;
    const auto numbersUpTo = [&](int upTo) {
        for (int i = 0; i <= upTo; ++i) {
            Decimal(out, numbers[i]);
            out += i < upTo ? u"." : u"";
        }
    };
    if (style <= 2) {
        // The number of the paragraph's own level, in digits: a figure past 9 stays whole.
        if (style == 1) {
            numbersUpTo(level);
            out += u'.';
        } else if (style == 2) {
            for (int i = 0; i < level; ++i) {
                Decimal(out, numbers[i]);
                out += u'.';
            }
            Decimal(out, numbers[level]);
            out += level == 0 ? u"." : u"";
        } else {
            Decimal(out, numbers[level]);
        }
        return out;
    }
    const bool builtIn = style >= 3 && style <= 5;
    Level own = builtIn ? kBuiltIn[style - 3][level] : levels[level];
    if (style >= 0x81 && style <= 0x84) {
        own.format = kBullets[style - 0x81][level];
    }
    const uint16_t number = numbers[level];
    if (own.prefix != 0) {
        out += own.prefix;
    }
    if (own.format == 0) {
        Decimal(out, number);
    } else if (own.format <= 11) {
        const std::u16string symbols = FormatSymbols(own.format);
        if (number >= 1 && number <= symbols.size()) {
            out += symbols[number - 1];
        } else if (!builtIn) {
            Decimal(out, number);  // past the symbols: the number in digits
        }
    } else if (own.format == 12) {
        numbersUpTo(level);
    } else if (own.format != 0x80) {
        out += static_cast<char16_t>(own.format);  // a bullet
    }
    if (own.suffix != 0) {
        out += own.suffix;
    }
    if (!builtIn) {
        out += u' ';
    }
    return out;
}

std::u16string CHwpImport::processDate(const std::u16string& format, const DateValues& v)
{
    static const char16_t* const kKoreanDays[] = {u"\uC6D4", u"\uD654", u"\uC218", u"\uBAA9",
                                                  u"\uAE08", u"\uD1A0", u"\uC77C"};
    static const char16_t* const kHanjaDays[] = {u"\u6708", u"\u706B", u"\u6C34", u"\u6728",
                                                 u"\uF90A", u"\u571F", u"\u65E5"};
    static const char16_t* const kShortDays[] = {u"Mon.", u"Tue.", u"Wed.", u"Thu.", u"Fri.", u"Sat.", u"Sun."};
    static const char16_t* const kDays[] = {u"Monday", u"Tuesday",  u"Wednesday", u"Thursday",
                                            u"Friday", u"Saturday", u"Sunday"};
    // The file's own spelling of the months, June and July in lower case.
    static const char16_t* const kMonths[] = {u"January",   u"February", u"March",    u"April",
                                              u"May",       u"june",     u"july",     u"August",
                                              u"September", u"October",  u"November", u"December"};
    const bool morning = v.hour < 12;
    // The places '1' to '5': year, month, day, hour, minute.
    const uint16_t places[5] = {v.year, v.month, v.day, v.hour, v.minute};
    std::u16string out;
    for (size_t i = 0; i < format.size() && format[i] != 0; ++i) {
        const char16_t c = format[i];
        const char16_t next = i + 1 < format.size() ? format[i + 1] : 0;
        switch (c) {
            case u'6': Named(out, kKoreanDays, v.weekday, kWeekdayWord); break;
            case u'7': out += morning ? u"\uC624\uC804" : u"\uC624\uD6C4"; break;
            case u'~':
                ++i;
                switch (next) {
                    case u'6': Named(out, kHanjaDays, v.weekday, kWeekdayWord); break;
                    case u'!': out += u"\u5E73\u6210"; break;
                    case u'1': out += u"\u6C11\u570B"; break;
                    case u'7': out += morning ? u"\u4E0A\u5348" : u"\u4E0B\u5348"; break;
                    case 0: out += u'~'; break;
                    default:
                        out += u'~';
                        out += next;
                        break;
                }
                break;
            case u'^': Named(out, kShortDays, v.weekday, kWeekdayWord); break;
            case u'_': Named(out, kDays, v.weekday, kWeekdayWord); break;
            case u'*': Named(out, kMonths, v.month, u"Month"); break;
            case u'&': out += morning ? u"a.m." : u"p.m."; break;
            case u'+': out += morning ? u"A.M." : u"P.M."; break;
            case u'#': out += u"th"; break;
            case u'0':
                // A '0' before a place writes that place in two digits.
                ++i;
                if (next >= u'2' && next <= u'5') {
                    Decimal(out, places[next - u'1'], 2);
                } else if (next == u'1') {
                    Decimal(out, v.year);
                } else if (next == 0) {
                    out += u'0';
                } else {
                    out += u'0';
                    out += next;
                }
                break;
            case u'1':
            case u'2':
            case u'3':
            case u'4':
            case u'5': Decimal(out, places[c - u'1']); break;
            case u'!':
            case u'$':
            case u'%': break;
            default: out += c; break;
        }
    }
    return out;
}

bool CHwpImport::readDateCode(uint16_t attId, bool skip, int64_t& counter)
{
    uint8_t data[kDateCodeLength];
    if (readData(data, sizeof(data)) != sizeof(data)) {
        return false;
    }
    counter += sizeof(data);
    std::u16string format;
    for (int i = 0; i < kDateFormatUnits; ++i) {
        const char16_t c = CHwpCommon::GetHchar(data, 2 * i);
        if (c == 0) {
            break;
        }
        format.push_back(c);
    }
    DateValues v;
    v.year = CHwpCommon::GetWORD(data, 80);
    v.month = CHwpCommon::GetWORD(data, 82);
    v.weekday = CHwpCommon::GetWORD(data, 84);
    v.day = CHwpCommon::GetWORD(data, 86);
    v.hour = CHwpCommon::GetWORD(data, 88);
    v.minute = CHwpCommon::GetWORD(data, 90);
    return addNode(processDate(format, v), attId, skip);
}

bool CHwpImport::processNote(uint16_t attId, bool skip, int64_t& counter)
{
    uint8_t data[14];
    if (readData(data, sizeof(data)) != sizeof(data)) {
        return false;
    }
    counter += sizeof(data);
    const bool footnote = CHwpCommon::GetWORD(data, 10) == 0;
    if (skip || target != nullptr) {
        return skipParaList(counter) != 0;  // a note within a note or a hidden list
    }
    uint16_t& count = footnote ? footnotes : endnotes;
    count = count == UINT16_MAX ? count : static_cast<uint16_t>(count + 1);
    if (!append(count, attId, false, CCharSet::kTypeset, footnote ? CTextProc::kFootnoteRef : CTextProc::kEndnoteRef)) {
        return false;
    }
    CLineList* lines = nullptr;
    if (footnote) {
        lines = setNoteFrame();
    } else {
        if (endnoteLines == nullptr) {
            endnoteLines.reset(new CLineList());  // the pool gives null when out of memory
        }
        lines = endnoteLines.get();
    }
    if (lines == nullptr) {
        memoryShort = true;
        return false;
    }
    noteNumber = count;
    noteKind = footnote ? CTextProc::kFootnoteNumber : CTextProc::kEndnoteNumber;
    noteMarkPending = true;
    const bool read = readListInto(lines, counter);
    noteNumber = 0;
    noteMarkPending = afterAutoNumber = false;
    return read;
}

bool CHwpImport::addNode(const std::u16string& text, uint16_t attId, bool skip, uint8_t linkType, uint8_t subType)
{
    for (const char16_t c : text) {
        if (!append(c, attId, skip, linkType, subType)) {
            return false;
        }
    }
    return true;
}

CLineList* CHwpImport::setNoteFrame()
{
    CFrame* frame = FirstPageFootnoteFrame(*doc);
    return frame != nullptr ? frame->lineList() : nullptr;
}

int CHwpImport::processBookMark(int64_t& counter)
{
    constexpr size_t kBookmark = 32 + 2;
    if (!skipBytes(kBookmark)) {
        return 0;
    }
    counter += kBookmark;
    return static_cast<int>(kBookmark);
}

int CHwpImport::processPageNum(uint16_t attId, int64_t& counter)
{
    uint8_t data[6];
    if (readData(data, sizeof(data)) != sizeof(data)) {
        return 0;
    }
    counter += sizeof(data);
    const uint16_t place = CHwpCommon::GetWORD(data, 0), format = CHwpCommon::GetWORD(data, 2);
    CPageNumItem* item = doc->pagination.getItemOfCurPage(std::max<int32_t>(estimatedPages, 1));
    if (!std::exchange(pageNumberPending, false) || item == nullptr || place < 1 || place > 8) {
        return static_cast<int>(sizeof(data));
    }
    // Top for 1 to 3 and 7, bottom for 4 to 6 and 8; left, centre, right, or the outside of
    // facing pages for 7 and 8.
    static constexpr uint8_t kTop = 0, kBottom = 2, kOutside = 4;
    static constexpr uint8_t kAligns[8] = {0, 1, 2, 0, 1, 2, kOutside, kOutside};
    item->m_nVPos = place <= 3 || place == 7 ? kTop : kBottom;
    item->m_nAlign = kAligns[place - 1];
    item->m_nNumFormat = static_cast<uint8_t>(format % 3);
    item->m_chDash = format >= 3 && format <= 5 ? CPageNumItem::kDash : 0;
    item->m_nSize = 200;
    if (const CTextAtt* att = doc->textAttArray.getAttr(attId); att != nullptr) {
        item->m_nColor = static_cast<int32_t>(att->textColor);
        item->m_nColor2 = att->backColorSet != 0 ? static_cast<int32_t>(att->backColor) : 0xFFFFFF;
    }
    item->m_nFlags |= 1;  // shown
    return static_cast<int>(sizeof(data));
}

bool CHwpImport::readListInto(CLineList* lines, int64_t& counter)
{
    CLine* const bodyFirst = paraFirst;
    CLine* const bodyLast = last;
    const int bodyParaId = currentParaId;
    CLineList* const outer = target;  // a cell's list may stand in a header's or another cell's
    target = lines;
    paraFirst = last = nullptr;
    const int read = readParaList(false, counter);
    target = outer;
    paraFirst = bodyFirst;
    last = bodyLast;
    currentParaId = bodyParaId;
    return read != 0 && !memoryShort;
}

bool CHwpImport::processHeaderFooter(bool skip, int64_t& counter)
{
    uint8_t data[10];
    if (readData(data, sizeof(data)) != sizeof(data)) {
        return false;
    }
    counter += sizeof(data);
    if (skip || target != nullptr) {
        return skipParaList(counter) != 0;
    }
    const bool header = data[8] == 0;
    const uint8_t placement = data[9];  // 0 all pages, 1 even, 2 odd
    headerFooter.declare(header, placement);
    CSectionInfomation info;
    fillSection(info);
    const int32_t top = CHwpCommon::HUNIT2TWIP(CHwpCommon::GetWORD(docInfo, 10));
    const int32_t bottom = CHwpCommon::HUNIT2TWIP(CHwpCommon::GetWORD(docInfo, 12));
    const int32_t distance = std::clamp(header ? top : bottom, 0, info.pageHeight / 2);
    CFrame* frame = NewFurnitureFrame(*doc, header, info, distance);
    if (frame == nullptr) {
        memoryShort = true;
        return false;
    }
    const bool read = readListInto(frame->lineList(), counter);
    const int32_t index = AddFurnitureFrame(*doc, frame);
    int32_t* places = header ? furnitureSet.header : furnitureSet.footer;
    if (placement != 1) {
        places[CPageFurniture::kOddPage] = places[CPageFurniture::kFirstPage] = index;
    }
    if (placement != 2) {
        places[CPageFurniture::kEvenPage] = index;
    }
    (header ? furnitureSet.headerDistance : furnitureSet.footerDistance) = distance;
    furnitureSet.titlePage = false;
    furniture = doc->pageFurniture.addSet(furnitureSet);
    return read && furnishPages();
}

bool CHwpImport::furnishPages()
{
    if (!pageReady || furniture == CPageFurniture::kNone) {
        return true;  // the first page takes the set when it is made
    }
    if (estimatedPages <= 1) {
        // Still on the first page: it takes the set itself.
        CPage* firstPage = doc->bodyPages.getPage(1);
        if (firstPage == nullptr) {
            return true;
        }
        firstPage->m_nFurniture = furniture;
        return headerFooter.setHeaderFooter(*doc, firstPage) >= 0;
    }
    sectionPending = true;  // the next line starts the pages that show it
    return true;
}

int CHwpImport::processSpecialCode(uint16_t code, uint16_t attId, bool skip, int& extraUnits, int64_t& counter)
{
    // Bytes that follow the code, and the units the character takes in all.
    const auto take = [&](uint64_t bytes) {
        if (!skipBytes(bytes)) {
            return false;
        }
        counter += static_cast<int64_t>(bytes);
        return true;
    };
    const auto word = [&] {
        counter += 2;
        return readWORD();
    };
    int units = 4;
    bool read = true;
    switch (code) {
        case 6: read = take(6) && processBookMark(counter) != 0; break;
        case 7: read = take(82), units = 42; break;
        case 8: read = readDateCode(attId, skip, counter), units = 48; break;
        case 9: read = take(6) && append(u'\t', attId, skip); break;
        case 13: read = append(10, attId, skip); break;
        case 15: read = take(14) && skipParaList(counter) != 0; break;  // a hidden comment
        case 16: read = take(6) && processHeaderFooter(skip, counter); break;
        case 17: read = take(6) && processNote(attId, skip, counter); break;
        case 18: {
            word();  // its kind
            const uint16_t number = word();
            read = take(2);
            if (noteNumber != 0) {
                afterAutoNumber = true;  // a note's own number: its mark stands for it
            } else {
                read = read && append(static_cast<char16_t>(number), attId, skip);
            }
            break;
        }
        case 20: read = processPageNum(attId, counter) != 0; break;
        case 19:
        case 21: read = take(6); break;
        case 22: read = take(22), units = 12; break;
        case 23: {
            uint8_t data[8];
            read = readData(data, sizeof(data)) == sizeof(data);
            counter += sizeof(data);
            std::u16string three;
            for (int i = 0; read && i < 3 && CHwpCommon::GetHchar(data, 2 * i) != 0; ++i) {
                three.push_back(CHwpCommon::GetHchar(data, 2 * i));
            }
            read = read && addNode(three, attId, skip);
            units = 5;
            break;
        }
        case 24: read = take(4) && append(u'-', attId, skip), units = 3; break;
        case 25: read = take(4), units = 3; break;
        case 26: read = take(244), units = 123; break;
        case 28: {
            uint8_t data[62];
            read = readData(data, sizeof(data)) == sizeof(data);
            counter += sizeof(data);
            read = read && addNode(processOutline(data), attId, skip, 0, kListNumberSubType);
            units = 32;
            break;
        }
        case 29: {
            read = take(4 + 2 + 1 + 37 + 2);
            const uint16_t count = word();
            read = read && count != 0xFFFF && take(4 + 2 * uint64_t{count});
            break;
        }
        case 30:
        case 31: read = take(2) && append(u' ', attId, skip), units = 2; break;
        case 1:
        case 2:
        case 3:
        case 4:
        case 5:
        case 12:
        case 27: {
            counter += 4;
            const uint32_t length = readDWORD();
            read = length != 0xFFFFFFFF && take(uint64_t{length} + 2);
            break;
        }
        case 10:
        case 11:
        case 14: {
            // A box, picture or line: its frame anchored where it stands, a caption after a
            // box's or picture's data read past.
            objectCut = false;
            read = take(6);
            std::unique_ptr<CFrame> frame;
            if (read) {
                frame = code == 10   ? processTable(skip, counter)
                        : code == 11 ? processDrawing(skip, counter)
                                     : processLineOfFrame(counter);
            }
            read = read && !objectCut && !memoryShort && anchorFrame(std::move(frame), skip);
            if (read && code != 14) {
                read = skipParaList(counter) != 0;
            }
            break;
        }
        default: return 0;  // not a special character: the unit stands for itself
    }
    extraUnits = units - 1;
    return read ? 1 : -1;
}

}  // namespace hwp
