// How filters build a viewer document (KDWComposer: one call per thing added, identical
// fonts, formats and hyperlinks shared) and how the painter takes single blocks from a
// stored page stream (KDWDecomposer).
#pragma once

#include <cstdint>

#include "model/kdw_doc.h"
#include "model/kdw_sheet.h"

class KDWBitmapFontText;

class KDWComposer {
public:
    KDWComposer() : doc(BString()) {}
    KDWComposer(const KDWComposer&) = delete;
    KDWComposer& operator=(const KDWComposer&) = delete;
    ~KDWComposer() { doc.Reset(); }

    KDWPage* AddPage();
    // A page's objects and a line's runs belong to the page, not to the composer's document:
    // a filter adds them without making a composer.
    static KDWData* CreateObject(int8_t kind);
    static KDWData* AddData(KDWPage* page, int8_t kind);
    static KDWData* AddDataToFirst(KDWPage* page, int8_t kind);
    static KDWData* GetObject(KDWPage* page, int16_t index);
    static KDWText* AddText(KDWData* textLine);
    KDWBitmapFontText* AddBitmapFontText(KDWData* line, uint32_t color);
    KDWFont* AddFont(int16_t& index, int16_t size, int8_t bold, int8_t italic, int8_t underline, int8_t strikeOut,
                     int8_t outline, const uint16_t* faceName, int32_t color, int32_t backColor, int32_t shadowColor,
                     int8_t emboss, int8_t engrave, uint16_t widthRatio, int8_t position);
    KDWFont* AddFont();
    KDWFormat* AddFormat(int16_t& index, uint16_t penWidth, int8_t lineStyle, int8_t penType, int32_t penColor,
                         int32_t fillColor, int16_t extra);
    // The new empty slot of the sheet-format table; the caller stores a record there.
    KDWSheetFormat** AddSheetFormat();
    KDWHyperLink* AddHyperLink(int16_t& index, const BString& target, int16_t length, int8_t kind, int16_t page);
    KDWHyperLink* AddHyperLink();
    KDWBitmapFont* AddBitmapFont(int16_t width, int16_t height, const char* data, int16_t length);
    KDWBitmapFont* AddBitmapFont();
    KDWImage* AddImage(KDWPage* page);
    KDWImage* AddTextImage(KDWPage* page);
    KDWImage* AddFile(KDWPage* page);
    KDWImage* AddThumbnail(KDWPage* page);
    KDWImage* AddCacheImage();
    KDWImage* AddLinkedFile();
    KDWRow* AddRow(KDWData* sheet, int8_t empty);
    int SetRow(KDWData* sheet, uint32_t index, int8_t empty);
    int SetRowSize(KDWData* sheet, uint32_t rows);
    KDWCell* AddCell(KDWRow* row, int8_t empty);
    KDWRCInfo* AddRCInfo(KDWData* sheet);
    KDWMergedCell* AddMergedCell(KDWData* sheet);
    // Writes the document as a page stream file; 1 only when every byte reached the file.
    int Write(const BString& path, int flags);

    KDWDoc doc;
};

// The format record of `doc` with these values, added when none has them yet, and its
// index; null when the heap refuses a new record. Equal attributes share one record.
KDWFormat* FindOrAddFormat(KDWDoc& doc, int16_t& index, uint16_t penWidth, int8_t lineStyle, int8_t penType,
                           int32_t penColor, int32_t fillColor, int16_t extra);

// A page's run names its font by a 16-bit index: the most fonts a document holds.
constexpr uint32_t kKDWLargestFontCount = INT16_MAX;

// The font record of `doc` equal to `wanted` (without `withPosition` the position takes no
// part), added when none is yet, and its index. When the document already holds
// kKDWLargestFontCount fonts, the likest stored one (KDWFontIndex) and its index: the run
// keeps its text in another colour, or at worst in the first font, never under an index
// past the table. Null, with index -1, only when the heap refuses the record or the index.
KDWFont* FindOrAddFont(KDWDoc& doc, int16_t& index, const KDWFont& wanted, bool withPosition);

// A page stores a link's index in 16 bits: the largest number of links a document holds.
constexpr uint32_t kKDWLargestLinkCount = INT16_MAX;

// The hyperlink record of `doc` for `target`, added when none has it yet, and its index.
// With `sameKindAndPage` a stored link is shared only when its kind and page match as well;
// the length is never compared. Null, with index -1, when the heap refuses the record or
// the document already holds kKDWLargestLinkCount links.
KDWHyperLink* FindOrAddHyperLink(KDWDoc& doc, int16_t& index, const BString& target, int16_t length, int8_t kind,
                                 int16_t page, bool sameKindAndPage);

// Where each block of a stored stream starts, found by one scan and kept by whoever reads
// the same file again (the document), so that a lookup costs the same in a long stream as
// in a short one. It is rebuilt when the file's size changes, and when the file, written
// again to the same size, no longer has the header an entry expects or lacks a block.
struct KDWBlockIndex {
    struct Entry {
        uint8_t type;
        uint32_t index;
        uint32_t offset;  // of the content
        uint32_t stored;  // bytes of content in the file
        uint32_t size;
    };
    BArray<Entry> entries;
    uint32_t fileSize = 0;
    uint8_t built = 0;
};

class KDWDecomposer {
public:
    static constexpr int kMaxMasters = 256;

    // `index` (optional) is kept across decomposers of the same file.
    KDWDecomposer(const BString& path, int flags, KDWBlockIndex* index = nullptr);
    KDWDecomposer(const KDWDecomposer&) = delete;
    KDWDecomposer& operator=(const KDWDecomposer&) = delete;
    ~KDWDecomposer();

    int ReadDoc(KDWDoc* doc);
    char* MakeDocPropertyBlock(uint32_t& size);
    int MakeMastersBlock(uint32_t* sizes, char** blocks);
    char* MakePageBlock(uint32_t& size, uint16_t page);
    KDWImage* MakeLinkedFileBlock(uint32_t& size, uint16_t n);

    BString path;
    KDWFileStream* stream = nullptr;

private:
    // The index of the open file, scanned on first need (or again when `rescan`); null
    // without a stream.
    const KDWBlockIndex* Index(bool rescan = false);
    // Whether the header in front of an entry's content still says what the entry says.
    bool Holds(const KDWBlockIndex::Entry& entry);
    const KDWBlockIndex::Entry* FindIn(uint8_t type, bool anyIndex, uint32_t index, bool rescan);
    const KDWBlockIndex::Entry* Find(uint8_t type, bool anyIndex, uint32_t index);
    // The content of an entry in a new heap-pool buffer; null when memory fails.
    char* ReadContent(const KDWBlockIndex::Entry& entry);

    KDWBlockIndex ownIndex_;
    KDWBlockIndex* index_;
    // Whether this decomposer scanned the file itself (its index is then current).
    bool scanned_ = false;
};
