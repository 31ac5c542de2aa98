// The word editor's find and replace: the find engine does the matching and replacing; this
// keeps the run's bookkeeping (the first match, a return to it, the end) and lets the caret's
// page follow.
#include "painter/word_editor_find.h"

#include <vector>

#include "ebase/euckrcodec.h"
#include "painter/editor_find.h"
#include "painter/painter.h"
#include "painter/word_editor.h"
#include "painter/word_editor_slots.h"
#include "rt/engine_context.h"
#include "rt/try_frame.h"
#include "wordproc/app_static.h"
#include "wordproc/caret.h"
#include "wordproc/char_pos.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/find_replace.h"
#include "wordproc/line.h"
#include "wordproc/page.h"

namespace {

constexpr uint16_t kSearchStateEnded = 8196;

struct FindRun {
    int32_t replaceCount = 0;
    uint8_t previousScope = 0;
    uint8_t marksShown = 0;  // the search marks are on the page
    // Where the caret was when a replace-all began, to come back to at the search's end.
    CCharPos savedCaret;
    bool caretSaved = false;
};

FindRun gRun;

CFindReplace* FindEngine() { return g_pAppStatic != nullptr ? g_pAppStatic->getFindReplace() : nullptr; }

// The 8-bit text as the find engine's terminated UTF-16.
std::vector<uint16_t> TerminatedUnits(const char* text)
{
    std::vector<uint16_t> units = EditorTextUnits(text);
    units.push_back(0);
    return units;
}

void TakeScope(CFindReplace& engine, uint8_t scope)
{
    gRun.previousScope = scope;
    if (scope == 1) {
        engine.direction = CFindReplace::kBackward;
    } else if (scope == 0 || scope == 2) {
        engine.direction = CFindReplace::kForward;
    }
}

CCharPos CaretPosition(FennikDoc* doc)
{
    CCharPos position;
    const CCaret& caret = doc->cmdEngine.caret;
    if (caret.line != nullptr) {
        position.setCharPos(doc, caret.frame, caret.line, caret.column);
    }
    return position;
}

void StartRun(FennikDoc* doc, CFindReplace& engine, bool fromCaret)
{
    engine.runStarted = 1;
    if (fromCaret) {
        engine.firstMatch = CaretPosition(doc);
        engine.firstReplacementLine = doc->cmdEngine.caret.line;
    }
}

// Back at the run's first match: the same paragraph, and the same index (or, after a
// replacement, an index the replacement's length moved below it). A longer replacement that
// holds the found text further in moves the first match's own text up to that much later:
// found there, the run has come round to its own replacement. (On the way out no match
// ends there: the next one starts past the replacement.)
bool CameAround(FennikDoc* doc, CFindReplace& engine, bool replacing)
{
    engine.currentMatch = CaretPosition(doc);
    if (!engine.currentMatch.checkSameParagraph(engine.firstMatch)) {
        return false;
    }
    const int32_t index = engine.currentMatch.paraColumn;
    const int32_t start = engine.firstMatch.paraColumn;
    const int32_t growth = engine.replaceLength - engine.searchLength;
    return index == start || (replacing && (index + growth < start || (index > start && index <= start + growth)));
}

void CaretToStartLine(FennikDoc* doc, CFindReplace& engine)
{
    CCaret& caret = doc->cmdEngine.caret;
    if (engine.firstReplacementLine != nullptr && engine.firstReplacementLine != caret.line) {
        caret.update(engine.firstReplacementLine, 0, 255, 1, 1);
    }
}

// The search is over: the engine reset, a selection back to a caret, and the caret where a
// replace-all found it.
int EndSearch(Painter* painter, FennikDoc* doc)
{
    gRun.marksShown = 0;
    g_FennikThreadAtom.searchState = kSearchStateEnded;
    gRun.replaceCount = 0;
    (void)painter;
    CFindReplace* engine = g_pAppStatic != nullptr ? g_pAppStatic->findReplace.get() : nullptr;
    if (engine == nullptr) {
        return 0;
    }
    engine->setEndSearch(doc);
    CCaret& caret = doc->cmdEngine.caret;
    if ((caret.status & CCaret::kSelection) != 0) {
        caret.status = CCaret::kCaret;
    }
    if (caret.status == CCaret::kCaret && gRun.caretSaved) {
        CLocation back;
        if (gRun.savedCaret.getLocation(doc, back) != 0) {
            caret.update(back, 255, 1, 1);
        }
        gRun.caretSaved = false;
    }
    return 1;
}

// Whether a run was under way is read before the find engine is called: its own find marks
// a run started at the first match (from the match's start), and the run's start here is
// the caret, which the come-around test measures against.
int Find(FennikDoc* doc, Painter* painter, CFindReplace& engine, const char* text)
{
    const bool inRun = engine.runStarted != 0;
    if (!inRun) {
        engine.setPrevStrFind(text);
        engine.setSearchString(TerminatedUnits(text).data());
    }
    const int code = engine.OnFind(doc, painter->dc, 0, 0);
    if (code == kWordFindNothing || code == kWordFindNotFound || code == kWordFindEnded) {
        engine.setEndSearch(doc);
    } else if (!inRun) {
        StartRun(doc, engine, true);
    }
    return code;
}

void PrepareStrings(CFindReplace& engine, const char* find, const char* replace)
{
    if (engine.runStarted != 0) {
        if (engine.replaceLength == 0 && replace != nullptr && replace[0] != '\0') {
            engine.setReplaceString(TerminatedUnits(replace).data());
        }
        return;
    }
    engine.setFindString(TerminatedUnits(find).data());
    engine.setReplaceString(TerminatedUnits(replace).data());
}

int ReplaceOne(FennikDoc* doc, Painter* painter, CFindReplace& engine)
{
    const bool inRun = engine.runStarted != 0;
    int code = engine.OnReplace(doc, painter->dc, 0);
    if (code == kWordFindNotFound || code == kWordFindEnded) {
        CaretToStartLine(doc, engine);
        engine.setEndSearch(doc);
    } else if (inRun) {
        if (CameAround(doc, engine, true)) {
            code = kWordFindEnded;
            CaretToStartLine(doc, engine);
            engine.setEndSearch(doc);
        }
    } else {
        engine.mode = CFindReplace::kReplaceRun;
        StartRun(doc, engine, code == kWordFindFound);
        engine.runStarted = 1;
    }
    return code;
}

int ReplaceAll(FennikDoc* doc, Painter* painter, CFindReplace& engine)
{
    const CCaret& caret = doc->cmdEngine.caret;
    if (caret.status == CCaret::kCaret || caret.status == CCaret::kSelection) {
        gRun.savedCaret = CaretPosition(doc);
        gRun.caretSaved = true;
    }
    engine.mode = CFindReplace::kReplaceAllRun;
    const int count = engine.OnReplaceAll(doc, painter->dc);
    if (count < 1) {
        return kWordFindNothing;
    }
    gRun.replaceCount = count;
    return kWordFindAllReplaced;
}

// After a find or replace the caret's page is the current one, the marks shown.
void FollowCaret(Painter* painter, FennikDoc* doc)
{
    CCaret& caret = doc->cmdEngine.caret;
    caret.caretMode = 0;
    if ((doc->stateFlags & FennikDoc::kWebLayout) == 0 && caret.line != nullptr) {
        if (const CPage* page = caret.line->getPage()) {
            const auto number = static_cast<uint32_t>(page->m_nPageNum);
            if (number != painter->curPage) {
                doc->cmdEngine.invalidateView();
            }
            painter->curPage = number;
            doc->cmdEngine.curPage = page->m_nPageNum;
        }
    }
    gRun.marksShown = 1;
}

int FindCall(Painter* painter, const char* find, uint8_t matchCase, uint8_t wholeWord, uint8_t scope,
             const char* replace, uint8_t mode, uint8_t* code)
{
    return DezizEvavido_FindAndReplace_ZAD(painter, find, matchCase, wholeWord, scope, replace, mode, code);
}

}  // namespace

int DezizEvavido_FindAndReplace_ZAD(Painter* painter, const char* find, uint8_t matchCase, uint8_t wholeWord,
                                    uint8_t scope, const char* replace, uint8_t mode, uint8_t* code)
{
    FennikDoc* doc = theDOvizDoc;
    if (doc == nullptr || painter == nullptr || code == nullptr) {
        return 0;
    }
    if (mode == kWordFindEnd) {
        return EndSearch(painter, doc);
    }
    CFindReplace* engine = FindEngine();
    if (engine == nullptr || painter->dc == nullptr) {
        return 0;
    }
    engine->matchCase = matchCase;
    engine->wholeWord = wholeWord;
    TakeScope(*engine, scope);
    int result = kWordFindNothing;
    switch (mode) {
        case kWordFind: result = Find(doc, painter, *engine, find); break;
        case kWordReplace:
            PrepareStrings(*engine, find, replace);
            result = ReplaceOne(doc, painter, *engine);
            break;
        case kWordReplaceAll:
            PrepareStrings(*engine, find, replace);
            result = ReplaceAll(doc, painter, *engine);
            break;
        default: return 0;
    }
    *code = static_cast<uint8_t>(result);
    FollowCaret(painter, doc);
    return 1;
}

int8_t DezizEvavido_SearchAttr_ZAD(Painter* painter, int16_t mode, int16_t scope, int32_t searchAttr,
                                   int32_t replaceAttr)
{
    FennikDoc* doc = theDOvizDoc;
    CFindReplace* engine = FindEngine();
    if (doc == nullptr || painter == nullptr || painter->dc == nullptr || engine == nullptr ||
        doc->cmdEngine.caret.status == CCaret::kNone) {
        return 0;
    }
    TakeScope(*engine, static_cast<uint8_t>(scope));
    const bool inRun = engine->runStarted != 0;
    int code = kWordFindNothing;
    if (mode == 1) {
        if (searchAttr != 0 && !inRun) {
            engine->setSearchAttr(searchAttr);
            engine->setReplaceAttr(replaceAttr);
        }
        code = engine->OnReplace(doc, painter->dc, 1);
    } else if (mode == 0) {
        if (searchAttr == 0) {
            return 0;
        }
        if (!inRun) {
            engine->setSearchAttr(searchAttr);
        }
        code = engine->OnFind(doc, painter->dc, 1, 0);
    } else {
        return 0;
    }
    const bool ended = mode == 1 ? code == kWordFindEnded || code == kWordFindNotFound
                                 : code == kWordFindNothing || code == kWordFindNotFound;
    if (ended) {
        engine->setEndSearch(doc);
    } else if (inRun) {
        if (CameAround(doc, *engine, engine->mode == CFindReplace::kReplaceRun)) {
            code = kWordFindCameAround;
            if (scope != 1) {
                code = kWordFindEnded;
                engine->setEndSearch(doc);
            }
        }
    } else {
        if (mode == 1) {
            engine->mode = CFindReplace::kReplaceRun;
        }
        StartRun(doc, *engine, code == kWordFindFound || mode == 0);
    }
    doc->cmdEngine.invalidateView();
    FollowCaret(painter, doc);
    return static_cast<int8_t>(code);
}

bool WordEditorSearchMarksShown() { return gRun.marksShown != 0; }

int32_t WordEditorReplaceCount() { return gRun.replaceCount; }

bool RegisterWordEditorFind()
{
    RegisterEditorFind(FindCall);
    WordEditorCommands commands;
    commands.DezizEvavido_SearchAttr_ZAD = DezizEvavido_SearchAttr_ZAD;
    RegisterWordEditorCommands(&commands);
    return true;
}
