// Undo records of pages inserted, deleted (2072, 2073) and moved (2074). Pages and the
// floating objects on them leave the document into the record and come back from it whole.
#pragma once

#include <cstdint>

#include "ebase/bgarray.h"
#include "wordproc/page.h"
#include "wordproc/pool_object.h"
#include "wordproc/undo_engine.h"

class CFrameList;

// The pages a record holds while they are out of the document, in an engine heap block as
// the record is, so that a short heap refuses the record instead of unwinding.
class CUndoPageArray : public CPageArray, public WpPoolObject {
public:
    using CPageArray::CPageArray;
    using WpPoolObject::operator new;
    using WpPoolObject::operator delete;
};

// Pages first to last (1-based, inclusive) of the page array the list flag selects. While
// they are out of the document the record owns them, last page first, and the floating
// objects that stood on them, the document's last one first; `previousIds` names, in
// document order, the frame each followed (-1: it was the list's first).
class CUndoMakePage : public BObject {
public:
    ~CUndoMakePage() override;
    int32_t firstPage = 0;
    int32_t lastPage = 0;
    // The document's master-editing bit when the pages were taken: master or body pages.
    uint8_t listFlag = 0;
    CUndoPageArray* pages = nullptr;
    CFrameList* frames = nullptr;
    BArray<int32_t> previousIds;
    // Beside each id, 1 for a frame on the pages whose anchor stood in text that stayed: the
    // anchor left with the frame and is made again from its place when it comes back.
    BArray<uint8_t> anchorLeft;
    // A slide's entry in the import page table (1-based; 0 none).
    int32_t importPageNum = 0;
    // For a page put into a body whose text flows, the line count of each body frame from
    // that page on, as they stood before the new page took its share of the text (empty
    // otherwise): the undo hands the lines back by them before the page leaves.
    BArray<int32_t> flowLines;
};

// A page moved from one place to another (2074); each run exchanges the two and moves it.
class CUndoMovePage : public BObject {
public:
    int32_t fromPage = 0;
    int32_t toPage = 0;
    // In a body whose text flows, the line count of each body frame from the first page the
    // move reorders on, as they stood once the page had moved and before its room was
    // filled (empty otherwise): the undo hands the lines back by them, then moves the page.
    BArray<int32_t> flowLines;
    // 1 while the move stands done, so that the next run is its undo.
    uint8_t done = 1;
};
