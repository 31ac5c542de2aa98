// Plain-text files as viewer pages: the file is scanned once in blocks into a table of
// page starts (its encoding found on the way: byte-order marks, UTF-8, else the code page
// ICU detects), and each asked page is read again from the file and written as text lines.
#pragma once

#include <cstdint>

#include "ebase/bgarray.h"
#include "ebase/bstring.h"

class FennikDoc;
class KDWDoc;
class KDWPage;
struct ViewerPageRequest;

class CConv2TxtFilter {
public:
    static constexpr int kPageLines = 52;
    static constexpr int kAlternativePageLines = 54;
    static constexpr int kLineColumns = 160;
    static constexpr uint32_t kBlockBytes = 1000000;
    static constexpr int kMaxLineCharacters = 1024;
    static constexpr int32_t kPageWidth = 11906;
    static constexpr int32_t kPageHeight = 16838;
    static constexpr int kImportChunkPages = 6;
    static constexpr int kInsertPieceUnits = 161;

    CConv2TxtFilter();
    CConv2TxtFilter(const CConv2TxtFilter&) = delete;
    CConv2TxtFilter& operator=(const CConv2TxtFilter&) = delete;
    ~CConv2TxtFilter();

    // Opens and scans the file: 0 with the engine error word -4 (cannot be opened) or -1
    // (a read fails, no memory).
    int init(const char* path);
    // Page n (1-based; clamped to the pages there are) into the request, which then owns
    // the document and page.
    int makePageData(int n, ViewerPageRequest* request);
    // The next chunk of at most six pages appended to the editable document, which is fully
    // loaded after the last page; 1 at once for a fully loaded document. 0 when a read, the
    // conversion or memory fails.
    int makeZadPageData(FennikDoc* doc);
    // The text (carriage returns dropped) into the document in pieces of at most 161 units
    // that end at a line feed or 160 display units.
    static int insertZADString(FennikDoc* doc, const uint16_t* text, int length);
    int makePageInformation(uint8_t* bytes, uint32_t length, uint32_t base, bool first, bool last);
    int makePageKdwData(const uint16_t* text, int length);
    int increaseOnePage(uint32_t offset);
    int createDocData();
    // The plain-text font's index, -1 when memory fails.
    int16_t GetFontIndex();
    int AddKDWFont(int16_t& index);
    // Two bytes (little-endian) a unit; an odd last byte is dropped; a zero unit is a space.
    static BString makeBString(const uint8_t* bytes, int length);
    static BString makeBString(const uint16_t* units, int count);
    // The Windows code page ICU detects in at least 50 bytes; 0 for fewer or no match.
    static int GetCodePageOfString(const uint8_t* bytes, int length);

    int pageCount() const { return pageStarts_.count() > 0 ? static_cast<int>(pageStarts_.count()) - 1 : 0; }
    uint32_t pageStart(int i) const { return pageStarts_[static_cast<uint32_t>(i)]; }
    bool isUtf16() const { return utf16_ != 0; }
    bool isUtf8() const { return utf8_ != 0; }
    bool isByteSwapped() const { return byteSwapped_ != 0; }
    int codePage() const { return codePage_; }
    int nextImportPage() const { return nextImportPage_; }

    // The painter's alternative layout: 54 lines a page, pages kept at A4.
    uint8_t alternativeLayout = 0;

private:
    void endLine(uint32_t nextOffset);
    // A CR ends a line; an LF right after it ends none (the pair is one end, even across
    // blocks).
    void endLineAtCarriageReturn(uint32_t nextOffset);
    void endLineAtLineFeed(uint32_t lineFeedOffset, uint32_t nextOffset);
    void scanUnits(const uint8_t* bytes, uint32_t from, uint32_t length, uint32_t base);
    void scanBytes(const uint8_t* bytes, uint32_t from, uint32_t length, uint32_t base);
    // The page's text read again from the file (an empty page gives " "); false when the
    // file cannot be read or memory fails.
    bool readPageText(int n, BString& text);
    // The file's bytes [from, to) converted (empty for none); false when a read or memory fails.
    bool readSlice(uint32_t from, uint32_t to, BString& text);
    // The slice as units (empty when nothing converts); false when memory fails.
    bool convert(const uint8_t* bytes, int length, BString& text);

    BString path_;
    KDWDoc* doc_ = nullptr;
    KDWPage* page_ = nullptr;
    uint8_t utf16_ = 0;
    uint8_t utf8_ = 0;
    uint8_t byteSwapped_ = 0;
    BArray<uint32_t> pageStarts_;
    int codePage_ = -1;
    int lines_ = 0;
    int columns_ = 0;
    // Bytes of a character cut by a block's end, passed over at the next block's start.
    uint32_t pendingBytes_ = 0;
    // The last unit scanned was a CR.
    uint8_t afterCarriageReturn_ = 0;
    uint8_t scanFailed_ = 0;
    int nextImportPage_ = 0;
};
