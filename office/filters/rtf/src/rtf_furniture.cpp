// The reader's headers and footers: each group read into a frame of the document's page
// furniture, the frames of a section gathered into its set; and the fields whose result is
// the page's own number.
#include <algorithm>
#include <memory>

#include "rt/engine_context.h"
#include "rtf/rtf.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/imported_lines.h"
#include "wordproc/line.h"
#include "wordproc/page.h"
#include "wordproc/section_info.h"
#include "wordproc/text_proc.h"
#include "wordproc/char_set.h"

namespace rtf {

namespace {

// The engine's page number: a character of its own code and link subtype.
constexpr uint16_t kPageNumber = 132;
constexpr uint8_t kPageNumberSubType = 16;

}  // namespace

CRtf::SetAside CRtf::setParagraphAside()
{
    const SetAside aside{paraFirst, last, paraWidth, paraLargest};
    paraFirst = last = nullptr;
    paraWidth = 0;
    paraLargest = 0;
    return aside;
}

void CRtf::takeParagraphBack(const SetAside& aside)
{
    paraFirst = aside.paraFirst;
    last = aside.last;
    paraWidth = aside.paraWidth;
    paraLargest = aside.paraLargest;
}

bool CRtf::appendNoteMark(uint16_t number, uint8_t kind) { return appendMark(number, CCharSet::kTypeset, kind); }

bool CRtf::appendMark(uint16_t code, uint8_t linkType, uint8_t subType)
{
    if (!PutStrFromData()) {
        return false;
    }
    applied = top().text;
    CLine* line = last != nullptr && last->getCharNum() < kLineCharacters ? last : createNewLine();
    CCharSetArray* chars = line != nullptr ? line->charSets() : nullptr;
    if (chars == nullptr || chars->Add(CCharSet(code, getTextID(applied), linkType, subType)) == nullptr) {
        memoryShort = true;
        return false;
    }
    return true;
}

bool CRtf::footnote_Tag()
{
    if (furniture != nullptr || note != nullptr || top().para.inTable || footnotes == UINT16_MAX) {
        RemoveGroup();  // no place for it: inside a header, another note or a table
        return true;
    }
    // The reference where the note stands in the text (the body's first page set up with it).
    const uint16_t number = ++footnotes;
    if (!appendNoteMark(number, CTextProc::kFootnoteRef)) {
        return false;
    }
    CFrame* frame = FirstPageFootnoteFrame(doc);
    if (frame == nullptr) {
        return false;
    }
    auto reading = std::make_unique<Note>();
    reading->lines = frame->lineList();
    reading->numberKind = CTextProc::kFootnoteNumber;
    reading->depth = groups.size();
    reading->number = number;
    reading->body = setParagraphAside();
    note = std::move(reading);
    return true;
}

bool CRtf::endFootnote()
{
    if (!PutStrFromData() || ((paraFirst != nullptr) && !par_Tag(0))) {
        return false;
    }
    std::unique_ptr<Note> reading = std::move(note);
    takeParagraphBack(reading->body);
    return true;
}

void CRtf::ftnalt_Tag()
{
    // Only where the note begins: its reference is the last character of the body set aside.
    CCharSet* reference = note != nullptr && note->numberKind == CTextProc::kFootnoteNumber && paraFirst == nullptr &&
                                  note->body.last != nullptr
                              ? note->body.last->getLastLink()
                              : nullptr;
    if (reference == nullptr || reference->getSubType() != CTextProc::kFootnoteRef || endnotes == UINT16_MAX) {
        return;
    }
    if (endnoteLines == nullptr) {
        endnoteLines.reset(new CLineList());  // the pool gives null when out of memory
        if (endnoteLines == nullptr) {
            return;  // a footnote it stays
        }
    }
    --footnotes;
    note->number = ++endnotes;
    note->numberKind = CTextProc::kEndnoteNumber;
    note->lines = endnoteLines.get();
    *reference = CCharSet(note->number, reference->attrId, CCharSet::kTypeset, CTextProc::kEndnoteRef);
}

bool CRtf::headerFooter_Tag(const Token& token)
{
    CPage* page = doc.bodyPages.getPage(1);
    if (furniture != nullptr || note != nullptr || page == nullptr || top().para.inTable) {
        RemoveGroup();  // one inside another, or inside a table: no place to show
        return true;
    }
    if (!PutStrFromData()) {
        return false;
    }
    const bool header = token.word == Word::kHeader || token.word == Word::kHeaderl || token.word == Word::kHeaderr ||
                        token.word == Word::kHeaderf;
    CSectionInfomation info;
    fillSection(info);
    auto reading = std::make_unique<Furniture>();
    reading->frame.reset(
        NewFurnitureFrame(doc, header, info, header ? section.headerDistance : section.footerDistance));
    if (reading->frame == nullptr) {
        return false;
    }
    reading->depth = groups.size();
    reading->word = token.word;
    // The body's paragraph under way waits for the header's end.
    reading->body = setParagraphAside();
    furniture = std::move(reading);
    return true;
}

bool CRtf::endHeaderFooter()
{
    // Its last paragraph ends with it.
    if (!PutStrFromData() || ((paraFirst != nullptr) && !par_Tag(0))) {
        return false;
    }
    std::unique_ptr<Furniture> reading = std::move(furniture);
    takeParagraphBack(reading->body);
    CFrame* frame = reading->frame.get();
    if (frame->getFirstLine() == nullptr) {
        return true;  // an empty group shows nothing
    }
    const int32_t index = AddFurnitureFrame(doc, reading->frame.release());
    // Both sides' pages take the plain variant; the left and right ones a side each.
    const bool header = reading->word == Word::kHeader || reading->word == Word::kHeaderl ||
                        reading->word == Word::kHeaderr || reading->word == Word::kHeaderf;
    int32_t* places = header ? furnitureSet.header : furnitureSet.footer;
    switch (reading->word) {
        case Word::kHeaderf:
        case Word::kFooterf: places[CPageFurniture::kFirstPage] = index; break;
        case Word::kHeaderl:
        case Word::kFooterl: places[CPageFurniture::kEvenPage] = index; break;
        case Word::kHeaderr:
        case Word::kFooterr: places[CPageFurniture::kOddPage] = index; break;
        default: places[CPageFurniture::kOddPage] = places[CPageFurniture::kEvenPage] = index; break;
    }
    furnitureChanged = true;
    return true;
}

int32_t CRtf::furnitureOfSection()
{
    if (!furnitureChanged && doc.pageFurniture.empty()) {
        return CPageFurniture::kNone;
    }
    CSectionInfomation info;
    fillSection(info);
    furnitureSet.titlePage = section.titlePage;
    furnitureSet.headerDistance = std::clamp(section.headerDistance, 0, info.pageHeight / 2);
    furnitureSet.footerDistance = std::clamp(section.footerDistance, 0, info.pageHeight / 2);
    // Without a first page's own, a section's first page shows its plain variant.
    CPageFurniture::Set set = furnitureSet;
    for (int32_t* places : {set.header, set.footer}) {
        if (places[CPageFurniture::kFirstPage] == CPageFurniture::kNone || !section.titlePage) {
            places[CPageFurniture::kFirstPage] = places[CPageFurniture::kOddPage];
        }
    }
    furnitureChanged = false;
    return doc.pageFurniture.addSet(set);
}

void CRtf::fieldInstruction()
{
    // The instruction's text, read to its group's end.
    std::string instruction;
    RemoveGroup(&instruction);
    const size_t from = instruction.find_first_not_of(' ');
    const std::string word = from == std::string::npos ? std::string() : instruction.substr(from, 4);
    const char after = from != std::string::npos && from + 4 < instruction.size() ? instruction[from + 4] : ' ';
    pageField = word == "PAGE" && (after == ' ' || after == '\\');
}

bool CRtf::fieldResult()
{
    if (!pageField) {
        return true;  // the result stands as the text it holds
    }
    pageField = false;
    RemoveGroup();
    if (top().text.hidden) {
        return true;
    }
    if (!PutStrFromData()) {
        return false;
    }
    applied = top().text;
    if (!convertText(std::u16string(1, static_cast<char16_t>(kPageNumber)), getTextID(applied))) {
        return false;
    }
    last->getLastLink()->setSubType(kPageNumberSubType);
    return true;
}

}  // namespace rtf
