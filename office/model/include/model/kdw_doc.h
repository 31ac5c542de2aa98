// The viewer document: its property record, the tables pages refer to by index, the pages
// and master pages, and the on-demand readers that take single blocks from the page
// stream file.
#pragma once

#include <cstdint>

#include "model/kdw_font_index.h"
#include "model/kdw_link.h"
#include "model/kdw_link_index.h"
#include "model/kdw_page.h"
#include "model/kdw_text.h"

class KDWDocProperty {
public:
    virtual ~KDWDocProperty() = default;
    virtual void GetSaveSize(int& total) { total += 4 + 15 + 2 * static_cast<int>(charsetName.length()); }
    int Read(KDWStream* stream, uint32_t length);
    int Write(KDWStream* stream) const;

    int8_t type = 0;
    int32_t pageCount = 0;
    int32_t resolution = 0;
    int32_t currentPage = 0;
    BString charsetName;
};

struct KDWBlockIndex;
struct TqFindWordStruct;
class KDWBitmapFontText;
namespace kdw_find {
class SearchedLine;
}

// Whether a unit ends a word for word navigation.
bool KDWIsWordSeparator(uint16_t unit);

// Word navigation's directions inside one run: the same kinds as FindWord's.
enum KDWFindWordDirectionType : uint8_t {
    kKDWFindWordDown = 0,
    kKDWFindWordUp = 1,
    kKDWFindWordPrevious = 2,
    kKDWFindWordAtPoint = 3,
};

struct KDWSavedProperty {
    int16_t pageCount;
    int16_t currentPage;
    int16_t fontCount;
};

class KDWDoc {
public:
    explicit KDWDoc(const BString& path);
    KDWDoc(const KDWDoc&) = delete;
    KDWDoc& operator=(const KDWDoc&) = delete;
    virtual ~KDWDoc();

    virtual void GetSaveSize(int& total);
    virtual void GetSaveSizeDocPropertyStream(int& total);
    virtual void GetSaveSizePageStream(int& total);
    virtual void GetSaveSizeLinkedFileStream(int& total);

    void Reset();

    int GetFontSize() const { return static_cast<int16_t>(fonts.count()); }
    int FontReSize(int16_t n);
    int GetBitmapFontSize() const { return static_cast<int16_t>(bitmapFonts.count()); }
    int BitmapFontReSize(int16_t n);
    int GetFormatSize() const { return static_cast<int16_t>(formats.count()); }
    int FormatReSize(int16_t n);
    int GetSheetFormatSize() const { return static_cast<int16_t>(sheetFormats.count()); }
    int SheetFormatReSize(int16_t n);
    int GetHyperLinkSize() const { return static_cast<int16_t>(hyperlinks.count()); }
    int HyperLinkReSize(int16_t n);
    int GetBandCountInfoSize() const { return static_cast<int16_t>(bandCounts.count()); }
    int BandCountInfoReSize(int16_t n);
    int GetCacheImageSize() const { return static_cast<uint16_t>(cacheImages.count()); }
    int CacheImageReSize(int n);
    int GetLinkedFileCount() const { return static_cast<uint16_t>(linkedFiles.count()); }
    int LinkedFileReSize(int n);
    int GetPageSize() const { return static_cast<int16_t>(pages.count()); }
    int PageReSize(int16_t n);
    int GetMasterSize() const { return static_cast<int>(masterPages.count()); }
    int MasterPageReSize(int16_t n);

    KDWFont* GetKDWFont(uint32_t i) const { return i < fonts.count() ? fonts.at(i) : nullptr; }
    KDWBitmapFont* GetKDWBitmapFont(uint32_t i) const { return i < bitmapFonts.count() ? bitmapFonts[i] : nullptr; }
    KDWFormat* GetFormat(uint32_t i) const { return i < formats.count() ? formats[i] : nullptr; }
    KDWSheetFormat* GetSheetFormat(uint32_t i) const { return i < sheetFormats.count() ? sheetFormats[i] : nullptr; }
    KDWHyperLink* GetHyperLink(uint32_t i) const { return i < hyperlinks.count() ? hyperlinks[i] : nullptr; }
    KDWImage* GetCacheImage(uint32_t i) const { return i < cacheImages.count() ? cacheImages[i] : nullptr; }
    KDWPage* GetPage() const { return pages.count() > 0 ? pages[0] : nullptr; }
    BArray<KDWPage*>* GetPages() { return &pages; }
    BArray<KDWPage*>* GetMasterPages() { return &masterPages; }
    KDWPage* GetMasterPage(int number) const;
    int AddPage(KDWPage* page);
    KDWPage* AddMasterPage(KDWPage* page);

    // The page stream.
    int Write(KDWStream* stream);
    int WriteDocPropertyStream(KDWStream* stream);
    int WritePageStream(KDWStream* stream);
    int WriteLinkedFileStream(KDWStream* stream);
    int Read(KDWStream* stream, uint32_t total);
    int ReadDocPropertyStream(KDWStream* stream, uint32_t size);
    int ReadPageStream(KDWStream* stream, uint32_t size);
    int ReadMasterPage(KDWStream* stream, uint32_t size);
    int ReadCacheImage(KDWStream* stream, uint32_t size);
    int SetLinkedFileStream(KDWStream* stream, uint32_t size);
    int InitLinkedFileStream(KDWStream* stream, uint32_t total);

    // On demand, from streamFile.
    KDWPage* ReadPage(uint32_t n);
    int ReadPage(KDWStream* stream, uint32_t total, uint32_t n);
    BArray<KDWPage*>* ReadMasterPages();
    KDWImage* ReadLinkedFile(uint32_t n);

    int saveProperty();
    void restoreProperty();
    int releaseProperty();
    void FixupFormatColor() {}
    void deleteFile(const BString&, int) {}

    // Text search over one page, driven page by page by the painter (kdw_find_*.cpp).
    // Direction 1 is forward, 0 backward; flags is the painter's flag word (bit 1: a
    // spreadsheet page laid out as text lines).
    int FindStr(BString& text, bool wholeWord, bool caseSensitive, unsigned int direction, KDWPage* page,
                unsigned short flags);
    void PreFindStr(BString& text, bool wholeWord, bool caseSensitive, unsigned int direction, KDWPage* page,
                    unsigned short flags);
    int ResetFindMark(KDWPage* page, char all);
    // Counts (and marks the last unit, or the first going backward, of) the occurrences
    // of a self-repeating text that overlap the one at `hit`; how many there were.
    int ConsecutiveStrFind(const BString& lineText, const BString& text, const kdw_find::SearchedLine& line,
                           bool caseSensitive, unsigned int direction, int hit, char counting);
    int FindStrFromFixedXls(BString& text, bool wholeWord, bool caseSensitive, unsigned int direction, KDWPage* page);
    // Word navigation: kind 0 the word below, 1 above, 2 the previous one, 3 the one at
    // the point (page twips).
    int FindWord(KDWPage* page, unsigned char kind, int x, int y, char reflow);
    int findwordKDWText(TqFindWordStruct& word);
    int findwordKDWBitmapFontText(KDWBitmapFontText* run, BString text, int length, char& started, int& from,
                                  int& count, int& found, BString& word, KDWFindWordDirectionType direction, int x,
                                  int y);
    void AddFindCount(char counting);
    int SetFindPage(char done);

    int32_t lastDirection = -1;
    int32_t searchPos = -1;
    int32_t hitLength = 0;
    int32_t lineIndex = 0;
    int32_t runIndex = 0;
    int32_t hitPos = 0;
    int32_t cellRow = 0;
    int32_t cellColumn = 0;
    int32_t hitLine = -1;
    int32_t hitRun = -1;
    int32_t selection[4] = {};
    int32_t selectionExtra[4] = {};
    // The text of the word word navigation selected last.
    BString selectedWord;
    KDWDocProperty property;
    BArray<KDWFont> fonts;
    // The fonts by their values, for the composers' sharing of one record per font.
    KDWFontIndex fontIndex;
    BArray<KDWBitmapFont*> bitmapFonts;
    BArray<KDWFormat*> formats;
    BArray<KDWHyperLink*> hyperlinks;
    // The hyperlinks by target, for the composers' sharing of one record per target.
    KDWLinkIndex hyperlinkIndex;
    BArray<KDWSheetFormat*> sheetFormats;
    BArray<KDWImage*> linkedFiles;
    BArray<KDWBandCountInfo*> bandCounts;
    BArray<KDWImage*> cacheImages;
    BString streamFile;
    int32_t openFlags = 0;
    BString path;
    int32_t firstSlideNumber = 1;
    BArray<KDWPage*> pages;
    BArray<KDWPage*> masterPages;
    KDWSavedProperty* savedProperty = nullptr;
    // Where the blocks of streamFile start, for the on-demand readers.
    KDWBlockIndex* blockIndex = nullptr;

private:
    int FindStrInLines(const BString& text, bool wholeWord, bool caseSensitive, bool forward, KDWPage* page,
                       bool fixedLayout, char counting);
    int FindStrInGrid(const BString& text, bool wholeWord, bool caseSensitive, bool forward, KDWPage* page,
                      char counting);
    bool LinePositionHolds(const KDWPage* page, bool fixedLayout) const;
    // Whether the kept hit still names units of a line of the page.
    bool HitHolds(const KDWPage* page, bool fixedLayout) const;
    void ContinueFromHit(bool forward);
    void WalkWordsOfLines(KDWPage* page, TqFindWordStruct& word);
    void WalkWordsOfGrid(KDWSheet* sheet, TqFindWordStruct& word);
    void SelectWord(KDWPage* page, KDWSheet* grid, TqFindWordStruct& word);
    // The text of the line being searched; its room is kept from call to call, since the
    // painter calls once a hit.
    BString searchedLine_;
    // The record of the word navigation under way, for the glyph runs' step.
    TqFindWordStruct* activeWord_ = nullptr;
    void ReadBlockOneRecord(KDWStream* stream, uint8_t kind, uint32_t length);
};
