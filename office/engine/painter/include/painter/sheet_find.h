// Find and replace over the sheets of a workbook in the spreadsheet editor: sheet by sheet
// from the current one, forward or backward, wrapping round the workbook once, through the
// find of the spreadsheet frame, which sits above the painter and fills the hooks.
#pragma once

#include <cstdint>

#include "ebase/bstring.h"

struct Painter;

// The UI's find or replace request of the sheet editor.
struct SheetFindReplaceEvent {
    int32_t head[3] = {};               // handed back in the search-result callback
    const char* findText = nullptr;     // UTF-8, NUL-terminated
    const char* replaceText = nullptr;  // UTF-8, NUL-terminated
    void* findFormat = nullptr;         // the frame's format records
    void* replaceFormat = nullptr;
    // Bit 0 in formulas, 1 match case, 2 whole cell, 3 backwards, 4 replace all, 5 replace.
    uint32_t options = 0;
};

enum : uint32_t {
    kSheetFindInFormulas = 0x01,
    kSheetFindMatchCase = 0x02,
    kSheetFindWholeCell = 0x04,
    kSheetFindBackward = 0x08,
    kSheetFindReplaceAll = 0x10,
    kSheetFindReplace = 0x20,
};

// FindAndReplace_Editor's results.
enum : int {
    kSheetFindNone = 0,
    kSheetFindFound = 1,
    kSheetFindNoFurther = 16,
    kSheetFindAllReplaced = 49,
    kSheetFindReplaced = 51,
};

struct SheetFindHooks {
    // The frame's find on its current sheet: at least 1 on a hit (replace all: the count in
    // the low 28 bits), 0 or less otherwise.
    int (*onFind)(Painter* painter, BString& find, BString& replace, void* findFormat, void* replaceFormat, int flags,
                  int restart, int wrapped, SheetFindReplaceEvent* event) = nullptr;
    void (*onFindEnd)(Painter* painter) = nullptr;
    // Makes the 1-based visible sheet `page` the frame's current one, read and laid out:
    // 0 when it cannot be had (not loaded yet).
    int (*showSheet)(Painter* painter, int page) = nullptr;
    // The visible sheets of the workbook.
    int (*sheetCount)(Painter* painter) = nullptr;
};
extern SheetFindHooks gSheetFindHooks;

// The search flags handed to the frame for a request's options word.
int SheetFindFlags(uint32_t options);
// Find (1, or 16 when a search that showed hits found no further one, 0 none), replace (51)
// or replace all (49, the count in `replaceCount`) from the current sheet; 0 without a frame.
int FindAndReplace_Editor(Painter* painter, SheetFindReplaceEvent* event, int continueFlag);
