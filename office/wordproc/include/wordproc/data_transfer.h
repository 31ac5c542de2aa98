// What a transfer copy is for, and where the things the copied text refers to go; the
// clipboard record the copy and drag commands fill and the paste commands insert.
#pragma once

#include <cstdint>

#include "ebase/bgarray.h"
#include "wordproc/joined_paragraph.h"

class CBulletArray;
class CCharSet;
class CCharSetArray;
class CFieldArray;
class CFontArray;
class CBTable;
class CFrame;
class CFrameList;
class CImageArray;
class CLine;
class CLineList;
class CParaAttArray;
class CStyleAttArray;
class CTextAttArray;
class FennikDoc;

class CDataTransfer {
public:
    // What a clipboard or drag record holds.
    enum Kind : int { kCopiedFrames = 1, kCopiedText = 2, kTextLines = 3, kInlineObject = 4, kCopiedCells = 5 };

    CDataTransfer() = default;
    CDataTransfer(const CDataTransfer&) = delete;
    CDataTransfer& operator=(const CDataTransfer&) = delete;
    ~CDataTransfer();

    // Copies of the document's attribute tables (and its bullets when a copied line starts
    // with one); 0 when memory fails, the record then holding none.
    int setRefData(FennikDoc* doc);
    // The kind, the tables and references of `other`, its lines and frames copied; 0 when
    // memory fails (this record then unchanged).
    int setData(const CDataTransfer& other);
    // Forgets the tables and references shared with the record `setData` copied.
    void setProtectRefData();
    // The record's text: a paragraph mark as CR LF, what is no text as a space; 0 when
    // the kind has no text or memory fails.
    int extractText(BArray<uint16_t>& text) const;
    // The copied table's text row by row: cells apart by a tab, rows ended by CR LF, a
    // cell's paragraph marks dropped; 0 without a table or when memory fails.
    int extractTextInTable(BArray<uint16_t>& text) const;
    // The entries of the record's lines in one run appended to `out`, their text
    // attributes given the target's ids unless the record is the target's own (a drag, or
    // a record without tables); 0 when memory fails or there is none.
    int collectEntries(FennikDoc* target, CCharSetArray& out) const;
    // Whether the entry is text, read in the record's own text attribute table.
    bool isTextLink(const CCharSet& entry) const;
    // The lines copied again with the frames and fields they refer to copied into the
    // record; null when memory fails (nothing of them then kept).
    CLineList* copyAddContent(FennikDoc* doc, CLineList* lines);
    // Re-mapping into the document pasted into (data_transfer_remap.cpp). The lines'
    // paragraph and text attributes given the document's ids (unless the record is the
    // document's own), and the frames anchored in them, taken in order from `next` on,
    // given new ids; the first frame not taken. A frame's pictures registered in the
    // document's table (found there equal, else a copy of the record's added) with one more
    // use; 0 when memory fails. The frames of a list given new ids, their pictures
    // registered and their lines re-mapped; the next unconsumed anchored frame.
    CFrame* resetTextInfoOfLines(FennikDoc* doc, CLineList* lines, CFrame* next);
    int resetImage(CFrame* frame, CImageArray* table);
    CFrame* resetDataOfFrames(FennikDoc* doc, CFrameList* frames, CFrame* next);
    // A copied table given a new table id (one for all pieces of one source table), its
    // cells' frames new ids on the table's page and their lines re-mapped; the next
    // unconsumed anchored frame.
    CFrame* resetInfoOfTable(FennikDoc* doc, CBTable* table, CFrame* next);
    // The lines `first` to `last` that a paste of the record's lines just made (the
    // paragraph the paste starts in, one line a pasted paragraph, the tail): the pasted
    // whole paragraphs take their own paragraph and style ids (in the document's table),
    // the paragraph the paste starts in and the one its tail joins keep theirs.
    void resetParaOfLinePos(FennikDoc* doc, CLine* first, CLine* last) const;
    // n in nine zero-padded digits and CR LF.
    static void GetZeroString(int n, char out[16]);

    int kind = 0;
    // The copy stays in this document (its frames take new ids there); 0 for a copy that
    // leaves it, as the clipboard's does.
    uint8_t inDocument = 1;
    // Receives the copies of anchored frames; null: they join the document.
    CFrameList* frameList = nullptr;
    // Receives the copies of field records; null: they join the document's table.
    CFieldArray* fieldHolder = nullptr;
    // Set when the copied text starts a paragraph with a bullet.
    uint8_t bulletFlag = 0;

    // Owned, all of them.
    CParaAttArray* paraAtts = nullptr;
    CTextAttArray* textAtts = nullptr;
    CStyleAttArray* styleAtts = nullptr;
    CFontArray* fonts = nullptr;
    CBulletArray* bullets = nullptr;
    CLineList* lineList = nullptr;
    CLineList* footnoteLines = nullptr;
    CLineList* endnoteLines = nullptr;
    // Copied frames (kind 1) or the table frame of copied cells (kind 5).
    CFrameList* copiedFrames = nullptr;
    // The pictures the copied frames name, by their source ids; null: the document's own.
    CImageArray* images = nullptr;
    int32_t movedFrameId = 0;
    uint8_t notesAllowed = 0;
    uint8_t dragFlag = 0;
    // A drag move's cut: the settings of the paragraphs it joined to its first one.
    BArray<CJoinedParagraph> joinedAtCut;
    // The source document's stamp for a drag, 0 for a clipboard copy.
    int32_t documentStamp = 0;
    int32_t lastTableId = -1;
    int32_t newTableId = -1;
    int32_t sourcePage = 0;
    // The record frees `frameList`, `fieldHolder`.
    uint8_t ownsFrameList = 0;
    uint8_t ownsFieldHolder = 0;

private:
    void freeTables();
};
