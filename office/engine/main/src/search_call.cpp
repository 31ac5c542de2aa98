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
#include "rt/engine_context.h"
#include "rt/try_frame.h"

namespace {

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

bool IsWordOrSlideEditor(const Painter* painter)
{
    return painter->editorMode == kWordEditorMode || painter->editorMode == kSlideEditorMode;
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
        const auto& search = *reinterpret_cast<const FennikSearchEvent*>(event);
        if (!MaySearch(gpPaint, search)) {
            // The sheet editor's find and replace is its own; nothing to search here.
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

int B_GetSearchResult() { return IsViewerIdleMode() != 0 ? g_FennikThreadAtom.searchResult : 0; }

}  // extern "C"
