// The clipboard record: its tables, its copy for a paste, and its text for the platform.
#include <cstdio>
#include <memory>

#include "wordproc/bullet.h"
#include "wordproc/char_set.h"
#include "wordproc/data_transfer.h"
#include "wordproc/doc_images.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/field.h"
#include "wordproc/font_table.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/line.h"
#include "wordproc/para_att.h"
#include "wordproc/style_att.h"
#include "wordproc/text_att.h"
#include "wordproc/tables/table.h"
#include "wordproc/text_proc.h"
#include "../document/text_codes.h"

namespace {

template <typename Table>
Table* CopyOfTable(const Table& source)
{
    std::unique_ptr<Table> copy(new Table());
    if (copy != nullptr) {
        *copy = source;
    }
    return copy.release();
}

template <typename List, typename Copier>
bool CopyOfList(List* source, std::unique_ptr<List>& copy, Copier copier)
{
    if (source == nullptr) {
        return true;
    }
    copy.reset(copier(source));
    return copy != nullptr;
}

bool Append(BArray<uint16_t>& text, uint16_t code) { return text.Add(code) != nullptr; }

}  // namespace

CDataTransfer::~CDataTransfer()
{
    freeTables();
    delete lineList;
    delete footnoteLines;
    delete endnoteLines;
    delete copiedFrames;
    delete images;
    if (ownsFrameList != 0) {
        delete frameList;
    }
    if (ownsFieldHolder != 0) {
        delete fieldHolder;
    }
}

void CDataTransfer::freeTables()
{
    delete paraAtts;
    delete textAtts;
    delete styleAtts;
    delete fonts;
    delete bullets;
    paraAtts = nullptr;
    textAtts = nullptr;
    styleAtts = nullptr;
    fonts = nullptr;
    bullets = nullptr;
}

int CDataTransfer::setRefData(FennikDoc* doc)
{
    freeTables();
    if (doc == nullptr) {
        return 0;
    }
    paraAtts = CopyOfTable(doc->paraAttArray);
    textAtts = CopyOfTable(doc->textAttArray);
    styleAtts = CopyOfTable(doc->styleAttArray);
    fonts = CopyOfTable(doc->fontArray);
    if (bulletFlag != 0) {
        bullets = CopyOfTable(doc->bulletArray);
    }
    if (paraAtts == nullptr || textAtts == nullptr || styleAtts == nullptr || fonts == nullptr ||
        (bulletFlag != 0 && bullets == nullptr)) {
        freeTables();
        return 0;
    }
    return 1;
}

int CDataTransfer::setData(const CDataTransfer& other)
{
    // Everything that can fail comes first, so that a copy given up (or unwound) refers to
    // nothing the clipboard still owns.
    std::unique_ptr<CLineList> lines;
    std::unique_ptr<CLineList> footnotes;
    std::unique_ptr<CLineList> endnotes;
    std::unique_ptr<CFrameList> anchored;
    std::unique_ptr<CFrameList> frames;
    const auto copyLines = [](CLineList* list) { return CTextProc::copyLineList(list); };
    const auto copyFrames = [](CFrameList* list) { return CTextProc::copyFrameList(list); };
    if (!CopyOfList(other.lineList, lines, copyLines) || !CopyOfList(other.footnoteLines, footnotes, copyLines) ||
        !CopyOfList(other.endnoteLines, endnotes, copyLines) || !CopyOfList(other.frameList, anchored, copyFrames) ||
        !CopyOfList(other.copiedFrames, frames, copyFrames)) {
        return 0;
    }
    kind = other.kind;
    inDocument = other.inDocument;
    paraAtts = other.paraAtts;
    textAtts = other.textAtts;
    styleAtts = other.styleAtts;
    fonts = other.fonts;
    bullets = other.bullets;
    fieldHolder = other.fieldHolder;
    images = other.images;
    bulletFlag = other.bulletFlag;
    documentStamp = other.documentStamp;
    movedFrameId = other.movedFrameId;
    sourcePage = other.sourcePage;
    notesAllowed = other.notesAllowed;
    lineList = lines.release();
    footnoteLines = footnotes.release();
    endnoteLines = endnotes.release();
    frameList = anchored.release();
    copiedFrames = frames.release();
    // The anchored frames are this copy's own; the field table stays the clipboard's.
    ownsFrameList = 1;
    ownsFieldHolder = 0;
    return 1;
}

void CDataTransfer::setProtectRefData()
{
    paraAtts = nullptr;
    textAtts = nullptr;
    styleAtts = nullptr;
    fonts = nullptr;
    bullets = nullptr;
    fieldHolder = nullptr;
    images = nullptr;
}

bool CDataTransfer::isTextLink(const CCharSet& entry) const
{
    if (textAtts == nullptr) {
        return entry.isTextLink();
    }
    const CTextAtt* attr = textAtts->getAttr(entry.attrId);
    return attr->linkType == CCharSet::kText || (attr->linkType == CCharSet::kField && (attr->subType & 0x4) != 0);
}

int CDataTransfer::collectEntries(FennikDoc* target, CCharSetArray& out) const
{
    if (lineList == nullptr) {
        return 0;
    }
    const bool remap = dragFlag == 0 && textAtts != nullptr && target != nullptr;
    const uint32_t before = out.count();
    for (CLine* line = lineList->getFirst(); line != nullptr; line = lineList->getNextInFrame(line)) {
        for (int i = 0; i < line->getCharNum(); ++i) {
            CCharSet entry = *line->getCharSet(i);
            if (remap) {
                entry.attrId = target->textAttArray.getAttrID(*textAtts->getAttr(entry.attrId));
            }
            if (out.Add(entry) == nullptr) {
                return 0;
            }
        }
    }
    return out.count() > before ? 1 : 0;
}

namespace {

// The lines' text: text characters as they are (a paragraph mark as CR LF, or dropped in a
// cell), anything else a space. 0 when memory fails.
int AppendLinesText(const CDataTransfer& record, const CLineList* lines, bool inCell, BArray<uint16_t>& text)
{
    for (CLine* line = lines != nullptr ? lines->getFirst() : nullptr; line != nullptr;
         line = lines->getNextInFrame(line)) {
        for (int i = 0; i < line->getCharNum(); ++i) {
            const CCharSet& entry = *line->getCharSet(i);
            const bool isText = record.isTextLink(entry);
            bool added = true;
            if (isText && entry.code == text_codes::kParagraphMark) {
                added =
                    inCell || (Append(text, text_codes::kCarriageReturn) && Append(text, text_codes::kParagraphMark));
            } else {
                added = Append(text, isText ? entry.code : uint16_t{32});
            }
            if (!added) {
                return 0;
            }
        }
    }
    return 1;
}

const CFrame* OnlyCopiedFrame(const CFrameList* frames)
{
    const CFrame* first = frames != nullptr ? frames->getFirst() : nullptr;
    return first != nullptr && frames->getNext(first) == nullptr ? first : nullptr;
}

}  // namespace

int CDataTransfer::extractText(BArray<uint16_t>& text) const
{
    if (kind == kCopiedText || kind == kTextLines) {
        return lineList != nullptr ? AppendLinesText(*this, lineList, false, text) : 0;
    }
    const CFrame* only = OnlyCopiedFrame(copiedFrames);
    if (kind == kCopiedCells || (kind == kCopiedFrames && only != nullptr && only->m_nType == CFrame::kTable)) {
        return extractTextInTable(text);
    }
    if (kind == kCopiedFrames && only != nullptr && only->isTextFrame() && copiedFrames->hasText(1)) {
        return AppendLinesText(*this, only->getLineList(), false, text);
    }
    return 0;
}

int CDataTransfer::extractTextInTable(BArray<uint16_t>& text) const
{
    const CFrame* table = copiedFrames != nullptr ? copiedFrames->getFirst() : nullptr;
    const auto* cells =
        table != nullptr && table->m_nType == CFrame::kTable ? static_cast<const CBTable*>(table->m_pContent) : nullptr;
    if (cells == nullptr) {
        return 0;
    }
    for (int r = 0; r < cells->getRowNum(); ++r) {
        const CCellList* row = cells->getNthCellList(r);
        for (const CBCell* cell = row != nullptr ? row->getFirstCell() : nullptr; cell != nullptr;
             cell = cell->getNextInCellList()) {
            if (cell != row->getFirstCell() && !Append(text, text_codes::kTab)) {
                return 0;
            }
            if (cell->m_pFrame != nullptr && AppendLinesText(*this, cell->m_pFrame->getLineList(), true, text) == 0) {
                return 0;
            }
        }
        if (!Append(text, text_codes::kCarriageReturn) || !Append(text, text_codes::kParagraphMark)) {
            return 0;
        }
    }
    return 1;
}

void CDataTransfer::GetZeroString(int n, char out[16]) { std::snprintf(out, 16, "%09d\r\n", n); }
