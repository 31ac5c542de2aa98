// Turning a page number into the Painter's current page: from the page cache, from a KDW
// page-stream file, or through the filter registered for the document's filter mode. The
// cache fiber's read-ahead fills the cache through the same filters.
#pragma once

#include <cstdint>

class KDWDoc;
class KDWPage;
class PageExtra;
struct Painter;

// The record through which a filter hands a page over; zeroed before each call.
struct KDWFilterInterfaceType {
    KDWDoc* document;      // in: the Painter's document (null on the first call); out: the filled one
    KDWPage* masterPage;   // out, when hasMaster is still set
    KDWPage* page;         // out: the page read; null = failure
    uint8_t hasMaster;     // in/out
    const char* password;  // in: the Painter's password
    int32_t status;        // in 1; a filter may leave an error code
    int32_t widthTwips;    // in: the screen width in twips for a fixed-width view
    int32_t filterWord;    // the filter's own
    void* callback;        // in: the snapshot callback of the PDF filter
    PageExtra* pageExtra;  // out: the filter's object kept with the page's cached stream
    int32_t filterWord2;   // the filter's own
};

// A filter's page call: 1 with the record's document and page set, 0 on failure (with the
// error code of the status record set). Called with the page number asked for.
using PageFilterCall = int (*)(Painter* painter, const char* fileName, uint32_t pageNumber,
                               KDWFilterInterfaceType* record);

// Registers the page call of a filter mode (replacing an earlier one): false when the table
// is full.
bool RegisterPageFilter(uint16_t filterMode, PageFilterCall call);
void UnregisterPageFilters();

// What a filter keeps in the engine's heap is dropped when the document closes and the heap
// goes: the filter registers a close that the engine calls first. False when the table is
// full; a close registered twice is kept once.
using FilterCloseCall = void (*)();
bool RegisterFilterClose(FilterCloseCall close);
// Calls every registered close (the document's filters forget what the heap held).
void CloseDocumentFilters();

// Reads the page as the Painter's current page (the number may become the last page the
// document has): the page, or null with the error code set (-4 not a page stream, -3 no
// filter for the filter mode, or the filter's code).
KDWPage* readPage_Painter(Painter* painter, uint32_t* pageNumber, void* reflowPositions);
// Reads the page as `readPage_Painter` does, for its text only: a page the cache does not hold
// is not stored in it (a move back to the page reads it again through its filter).
KDWPage* ReadPageForItsText(Painter* painter, uint32_t* pageNumber);
// Reads a page ahead into the cache on the cache fiber: 1 cached or nothing to do, 0 failed
// or refused.
int readCachePage_Painter(Painter* painter, uint32_t pageNumber, int prefetch);
// Reads the current page again for the reflow view (the text player's reading state joins
// with the player); while the player runs, the zoom fits the whole page. The page, or null
// when it cannot be read (the page-read's error code set).
KDWPage* reloadPage_Painter(Painter* painter);
// The HTML view's next portion, read in the background into the page it shows: 1 read or
// nothing left to read, 0 failed (the one-sheet view, no page, a filter that refused).
int readHtmlRemainingData_Painter(Painter* painter);
int readDocProperty_Painter(Painter* painter);
int readMasterPage_Painter(Painter* painter);
void readMemoInfo_Painter(Painter* painter, const char* path);
