#include "engine/search_call.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "engine/engine_properties.h"
#include "engine/gui_events.h"
#include "engine/lifecycle.h"
#include "engine/viewer_api.h"
#include "model/kdw_doc.h"
#include "painter/editor_find.h"
#include "painter/find_and_go.h"
#include "painter/painter.h"
#include "painter/sheet_find.h"
#include "rt/engine_context.h"
#include "rt/try_frame.h"
#include "builder_support.h"

namespace {

constexpr uint16_t kSearchWithoutRedraw = 2;

struct SearchOptions {
    uint8_t matchCase;
    uint8_t wholeWord;
    uint8_t backward;
};

SearchOptions OptionsOf(const FennikSearchEvent& event)
{
    return {static_cast<uint8_t>(event.options[0] != 0), static_cast<uint8_t>(event.options[1] != 0),
            static_cast<uint8_t>(event.options[2] != 0)};
}

// The options of the find-and-replace layout's word: bit 1 match case, bit 2 whole word (a
// whole cell in a sheet), bit 3 backwards.
SearchOptions OptionsOfWord(int32_t options)
{
    const auto word = static_cast<uint32_t>(options);
    return {static_cast<uint8_t>((word >> 1) & 1), static_cast<uint8_t>((word >> 2) & 1),
            static_cast<uint8_t>((word >> 3) & 1)};
}

bool HasSearchText(const Painter* painter) { return painter->findText[0] != '\0'; }

void RemoveFindMarks(Painter* painter)
{
    if (painter->page != nullptr) {
        painter->doc->ResetFindMark(painter->page, 1);
    }
}

// The search starts over: counts, the point search's hit, the kept text and the marks.
void ResetSearch(Painter* painter)
{
    resetFindEvent(painter, 1);
    painter->findWordPage = 0;
    std::fill(std::begin(painter->findWordInfo), std::end(painter->findWordInfo), 0);
    std::fill(std::begin(painter->findText), std::end(painter->findText), '\0');
    RemoveFindMarks(painter);
}

void CopySearchText(const char* text)
{
    char(&kept)[kSearchTextLength] = g_FennikThreadAtom.searchText;
    const size_t n = strnlen(text, sizeof kept - 1);
    std::memcpy(kept, text, n);
    kept[n] = '\0';
}

// A text field of the event: its bytes up to the first NUL, at most the whole field, and
// always terminated: a field the UI filled to the brim is never read past.
struct SearchField {
    explicit SearchField(const char (&field)[kSearchFieldLength])
    {
        const size_t n = strnlen(field, sizeof field);
        std::memcpy(text, field, n);
        text[n] = '\0';
    }
    char text[kSearchFieldLength + 1];
};

// What every search does first: the options compared with the stored ones (a changed
// match-case after hits, or a changed whole-word, starts the search over), then stored, and
// the search under way with its text kept.
SearchOptions TakeOptions(Painter* painter, const FennikSearchEvent& event, const char* text)
{
    const SearchOptions asked = OptionsOf(event);
    if (asked.backward != painter->findBackward && HasSearchText(painter)) {
        painter->findBackwardChanged = 1;
    }
    if ((painter->findHitCount != 0 && asked.matchCase != painter->findMatchCase) ||
        asked.wholeWord != painter->findWholeWord) {
        ResetSearch(painter);
    }
    painter->findMatchCase = asked.matchCase;
    painter->findWholeWord = asked.wholeWord;
    painter->findBackward = asked.backward;
    g_FennikThreadAtom.searchState = kSearchUnderWay;
    CopySearchText(text);
    return asked;
}

int ViewerSearch(Painter* painter, const FennikSearchEvent& event, const char* text)
{
    const SearchOptions asked = TakeOptions(painter, event, text);
    if (HasSearchText(painter) && std::strncmp(painter->findText, text, sizeof(painter->findText)) != 0) {
        ResetSearch(painter);
    }
    if (!HasSearchText(painter)) {
        if (!emptyFindPages_Painter(painter, true)) {
            return kFindNothing;
        }
        painter->findHitCount = 0;
        painter->findBackwardChanged = 0xFFFF;
        RemoveFindMarks(painter);
    }
    const int32_t lastHitPage = painter->findHitPos[6];
    if (lastHitPage != 0 && static_cast<uint32_t>(lastHitPage) != painter->curPage) {
        resetFindEvent(painter, 1);
    }
    const FindRequest request{event.header, event.options[3]};
    return FindAndGo_Painter(painter, text, static_cast<char>(asked.matchCase), static_cast<char>(asked.wholeWord),
                             static_cast<char>(asked.backward), &request);
}

// The word and slide editors find and replace in their editable document.
int EditorSearch(Painter* painter, const FennikSearchEvent& event, const char* text)
{
    const SearchOptions asked = TakeOptions(painter, event, text);
    const SearchField replacement(event.replacement);
    return FindAndReplace_Painter(painter, text, asked.matchCase, asked.wholeWord, asked.backward, replacement.text,
                                  event.replaceMode);
}

// The sheet editor finds and replaces over the workbook's sheets; its event has the
// spreadsheet's find-and-replace layout, the options in its word. A search not yet under way
// is a first one.
int SheetEditorSearch(Painter* painter, const FennikFindReplaceEvent& event)
{
    const SearchOptions asked = OptionsOfWord(event.value476);
    if (asked.backward != painter->findBackward && HasSearchText(painter)) {
        painter->findBackwardChanged = 1;
    }
    if (asked.matchCase != painter->findMatchCase || asked.wholeWord != painter->findWholeWord) {
        painter->findHitCount = 0;
    }
    painter->findMatchCase = asked.matchCase;
    painter->findWholeWord = asked.wholeWord;
    painter->findBackward = asked.backward;
    const int first = g_FennikThreadAtom.searchState == kSearchIdle ? 1 : 0;
    g_FennikThreadAtom.searchState = kSearchUnderWay;
    const SearchField find(event.find);
    const SearchField replacement(event.replacement);
    CopySearchText(find.text);
    // The format records as the frame reads them, at their own alignment.
    alignas(8) uint8_t findFormat[kFindFormatLength];
    alignas(8) uint8_t replaceFormat[kFindFormatLength];
    std::memcpy(findFormat, event.findFormat, sizeof findFormat);
    std::memcpy(replaceFormat, event.replaceFormat, sizeof replaceFormat);
    SheetFindReplaceEvent sheet;
    static_assert(sizeof sheet.head <= sizeof event.header);
    std::memcpy(sheet.head, &event.header, sizeof sheet.head);
    sheet.findText = find.text;
    sheet.replaceText = replacement.text;
    sheet.findFormat = findFormat;
    sheet.replaceFormat = replaceFormat;
    sheet.options = static_cast<uint32_t>(event.value476);
    return FindAndReplace_Editor(painter, &sheet, first);
}

bool MaySearchSheets(const Painter* painter, const _tagBASEEVENTTYPE* event)
{
    return event->size >= sizeof(FennikFindReplaceEvent) && painter != nullptr &&
           painter->editorMode == kSheetEditorMode && painter->doc != nullptr &&
           g_FennikThreadAtom.viewerSuspended == 0 && (painter->viewFlags & kViewTextPlayer) == 0;
}

bool IsWordOrSlideEditor(const Painter* painter)
{
    return painter->editorMode == kWordEditorMode || painter->editorMode == kSlideEditorMode;
}

// A workbook's search event in the viewer: its text and the options of its word in the
// record the viewer's find reads.
FennikSearchEvent WorkbookSearch(const FennikFindReplaceEvent& event)
{
    FennikSearchEvent search{};
    search.header = event.header;
    static_assert(sizeof search.text == sizeof event.find);
    std::memcpy(search.text, event.find, sizeof search.text);
    const SearchOptions asked = OptionsOfWord(event.value476);
    search.options[0] = asked.matchCase;
    search.options[1] = asked.wholeWord;
    search.options[2] = asked.backward;
    return search;
}

// A workbook's search event, in the viewer and in the sheet editor, has the spreadsheet's
// find-and-replace layout.
bool HasFindReplaceLayout(const _tagBASEEVENTTYPE* event)
{
    return IsSpreadsheetDocument() && event->size >= sizeof(FennikFindReplaceEvent);
}

bool MaySearch(const Painter* painter, const FennikSearchEvent& event)
{
    return painter != nullptr && painter->doc != nullptr && painter->documentShown != 0 &&
           g_FennikThreadAtom.viewerSuspended == 0 && (painter->viewFlags & kViewTextPlayer) == 0 &&
           (painter->editorMode == kViewerMode || IsWordOrSlideEditor(painter)) && event.text[0] != '\0';
}

}  // namespace

extern "C" {

int B_Search(const _tagBASEEVENTTYPE* event)
{
    // However the search leaves, stopped or out of memory too, it has ended: one left
    // "running" would keep the viewer busy for good.
    struct EndsTheSearch {
        ~EndsTheSearch() { g_FennikThreadAtom.searchState = kSearchEnded; }
    } ends;
    FennikEscapePoint(0, [event] {
        B_InitReturnString();
        if (event == nullptr) {
            return 0;
        }
        if (gpPaint != nullptr && gpPaint->editorMode == kSheetEditorMode) {
            g_FennikThreadAtom.searchResult =
                MaySearchSheets(gpPaint, event)
                    ? SheetEditorSearch(gpPaint, *reinterpret_cast<const FennikFindReplaceEvent*>(event))
                    : kFindNothing;
            return 1;
        }
        const FennikSearchEvent search = HasFindReplaceLayout(event)
                                             ? WorkbookSearch(*reinterpret_cast<const FennikFindReplaceEvent*>(event))
                                             : *reinterpret_cast<const FennikSearchEvent*>(event);
        if (!MaySearch(gpPaint, search)) {
            g_FennikThreadAtom.searchResult = kFindNothing;
            return 0;
        }
        const SearchField text(search.text);
        g_FennikThreadAtom.searchResult = IsWordOrSlideEditor(gpPaint) ? EditorSearch(gpPaint, search, text.text)
                                                                       : ViewerSearch(gpPaint, search, text.text);
        return 1;
    });
    return 1;
}

int SearchAsksForNoRedraw(const _tagBASEEVENTTYPE* event)
{
    // The options word of the find-and-replace layout holds no such option; read in the
    // search record's layout, the replacement's bytes would be taken for it.
    if (event == nullptr || HasFindReplaceLayout(event)) {
        return 0;
    }
    return reinterpret_cast<const FennikSearchEvent*>(event)->options[3] == kSearchWithoutRedraw ? 1 : 0;
}

int B_GetSearchResult() { return IsViewerIdleMode() != 0 ? g_FennikThreadAtom.searchResult : 0; }

}  // extern "C"
