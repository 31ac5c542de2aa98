#include "painter/sheet_find.h"

#include <cstring>
#include <vector>

#include "ebase/tq_text.h"
#include "model/kdw_doc.h"
#include "painter/find_and_go.h"
#include "painter/page_cache.h"
#include "painter/page_reading.h"
#include "painter/painter.h"
#include "painter/painter_hooks.h"
#include "rt/engine_context.h"
#include "rt/thread_manager.h"
#include "rt/try_frame.h"

SheetFindHooks gSheetFindHooks;

namespace {

constexpr int kUtf8 = 65001;
constexpr int kSystemCodePage = 0;
constexpr int32_t kSearchRunning = 8194;
constexpr int32_t kSearchCancelled = 8195;
constexpr int32_t kSearchDone = 8196;
constexpr int32_t kSearchReadingAgain = 8197;
constexpr int32_t kSearchEndedWithError = 17;

// UTF-8, else the system code page, else byte by byte.
BString TextOf(const char* bytes)
{
    BString text;
    if (bytes == nullptr || bytes[0] == '\0') {
        return text;
    }
    const int length = static_cast<int>(std::strlen(bytes));
    std::vector<uint16_t> units(static_cast<size_t>(length) + 1);
    for (int codePage : {kUtf8, kSystemCodePage}) {
        const int n = TqMultiByteToWideChar(codePage, bytes, length, units.data(), length + 1);
        if (n > 0) {
            text.setUnicodeCodes(units.data(), static_cast<uint32_t>(n));
            return text;
        }
    }
    for (int i = 0; i < length; ++i) {
        units[static_cast<size_t>(i)] = static_cast<uint8_t>(bytes[i]);
    }
    text.setUnicodeCodes(units.data(), static_cast<uint32_t>(length));
    return text;
}

enum class Mode { kFind, kReplace, kReplaceAll };

Mode ModeOf(uint32_t options)
{
    if ((options & kSheetFindReplaceAll) != 0) {
        return Mode::kReplaceAll;
    }
    return (options & kSheetFindReplace) != 0 ? Mode::kReplace : Mode::kFind;
}

// The search's end: 16 after hits were shown, else 0. The pages' thumbnails show the marks of
// the search and go; a page read for the search's sake (status 8197) is read and drawn again.
int EndSearch(Painter* painter)
{
    int result = kSheetFindNone;
    if (painter->findState == 1) {
        painter->findState = 2;
        painter->findCursor = 0;
        result = kSheetFindNoFurther;
    }
    DeleteAllThumbnails(painter, 1);
    resetFindEvent(painter, 1);
    painter->findText[0] = '\0';
    if (g_FennikThreadAtom.searchState == kSearchReadingAgain) {
        uint32_t page = painter->curPage;
        readPage_Painter(painter, &page, nullptr);
        makePagePixmapWithPageMap_Painter(painter, 1);
    }
    g_FennikThreadAtom.searchState = kSearchDone;
    return result;
}

void CopyFindText(Painter* painter, const char* text)
{
    const size_t n = text != nullptr ? strnlen(text, sizeof painter->findText - 1) : 0;
    std::memcpy(painter->findText, text != nullptr ? text : "", n);
    painter->findText[n] = '\0';
}

int Search(Painter* painter, SheetFindReplaceEvent* event, int continueFlag)
{
    const Mode mode = ModeOf(event->options);
    BString find = TextOf(event->findText);
    BString replace = mode != Mode::kFind ? TextOf(event->replaceText) : BString();
    const bool backward = (event->options & kSheetFindBackward) != 0;
    const int flags = SheetFindFlags(event->options);
    const int count = gSheetFindHooks.sheetCount(painter);
    const int32_t direction = backward ? -1 : 0;
    KDWDoc* doc = painter->doc;
    if (painter->findCursor == 0 || (doc != nullptr && doc->lastDirection != direction)) {
        painter->findCursor = painter->curPage;
        if (painter->findState == 2) {
            painter->findState = 0;
        }
        if (doc != nullptr) {
            doc->lastDirection = direction;
        }
    }
    FennikThreadAtom& atom = g_FennikThreadAtom;
    int page = static_cast<int>(painter->findCursor);
    int wrapped = 0;
    int restart = continueFlag;
    const int start = page;
    for (;;) {
        if (page != static_cast<int>(painter->curPage)) {
            if (gSheetFindHooks.showSheet(painter, page) == 0) {
                break;
            }
            painter->curPage = static_cast<uint32_t>(page);
        }
        FennikThreadYield(Tqcontext);
        if (atom.searchState == kSearchCancelled) {
            break;
        }
        atom.searchStartPage = page;
        const int result = gSheetFindHooks.onFind(painter, find, replace, event->findFormat, event->replaceFormat,
                                                  flags, restart, wrapped, event);
        if (result >= 1) {
            painter->findCursor = static_cast<uint32_t>(page);
            painter->findState = 1;
            CopyFindText(painter, event->findText);
            makePagePixmapWithPageMap_Painter(painter, 1);
            if (mode == Mode::kFind) {
                return kSheetFindFound;
            }
            if (mode == Mode::kReplace) {
                resetFindEvent(painter, 1);
                atom.searchState = kSearchDone;
                return kSheetFindReplaced;
            }
            gSheetFindHooks.onFindEnd(painter);
            painter->replaceCount = result & 0x0FFFFFFF;
            return kSheetFindAllReplaced;
        }
        if (mode != Mode::kFind) {
            gSheetFindHooks.onFindEnd(painter);
            painter->findState = 0;
            painter->replaceCount = 0;
            break;
        }
        restart = 0;
        page += backward ? -1 : 1;
        if (page < 1 || page > count) {
            // Round the workbook once: from the first sheet to the last (or back).
            if (wrapped != 0) {
                gSheetFindHooks.onFindEnd(painter);
                break;
            }
            wrapped = 1;
            page = backward ? count : 1;
        }
        if (wrapped != 0 && (backward ? page < start : page > start)) {
            gSheetFindHooks.onFindEnd(painter);
            break;
        }
    }
    return EndSearch(painter);
}

}  // namespace

int SheetFindFlags(uint32_t options)
{
    int flags = 0x40 | 0x100 | 0x200;
    flags |= (options & kSheetFindInFormulas) != 0 ? 0x08 : 0;
    flags |= (options & kSheetFindMatchCase) != 0 ? 0x01 : 0;
    flags |= (options & kSheetFindWholeCell) != 0 ? 0x02 : 0;
    flags |= (options & kSheetFindBackward) != 0 ? 0x80 : 0;
    if ((options & kSheetFindReplaceAll) != 0) {
        flags |= 0x10;
    } else if ((options & kSheetFindReplace) != 0) {
        flags |= 0x20;
    }
    return flags;
}

int FindAndReplace_Editor(Painter* painter, SheetFindReplaceEvent* event, int continueFlag)
{
    if (painter == nullptr || event == nullptr || gSheetFindHooks.onFind == nullptr ||
        gSheetFindHooks.onFindEnd == nullptr || gSheetFindHooks.showSheet == nullptr ||
        gSheetFindHooks.sheetCount == nullptr) {
        return kSheetFindNone;
    }
    g_FennikThreadAtom.searchState = kSearchRunning;
    try {
        return Search(painter, event, continueFlag);
    } catch (...) {
        // The search ends cleanly, the UI hears of it, and the error goes on.
        EndSearch(painter);
        g_FennikThreadAtom.searchResult = kSearchEndedWithError;
        throw;
    }
}
