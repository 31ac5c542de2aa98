#include "wordproc/undo_engine.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <new>

#include "wordproc/cmd_engine.h"
#include "wordproc/fennik_doc.h"

namespace {

bool IsAttributeKind(int32_t kind)
{
    switch (kind) {
        case 2025:
        case 2034:
        case 2035:
        case 2065:
        case 2075:
        case 2079: return true;
        default: return false;
    }
}

// Runs `step`. When the engine's stop unwinds through it, `settle` runs before the stop goes
// on: after the C++ handler has ended, since what it runs may lay text out and yield.
template <class Step, class Settle>
int SettledOnAStop(Step&& step, Settle&& settle)
{
    std::exception_ptr stopped;
    try {
        return step();
    } catch (...) {
        stopped = std::current_exception();
    }
    settle();
    std::rethrow_exception(stopped);
}

// Cleared on every way out: an engine error unwinding through a handler must not leave the
// history busy, which would keep it from ever being reset.
struct BusyWhileRunning {
    explicit BusyWhileRunning(uint8_t& busy) : flag(busy) { flag = 1; }
    ~BusyWhileRunning() { flag = 0; }
    BusyWhileRunning(const BusyWhileRunning&) = delete;
    BusyWhileRunning& operator=(const BusyWhileRunning&) = delete;
    uint8_t& flag;
};

}  // namespace

void CUndoEngine::markChangeMade(CCmdEngine* engine)
{
    if (CUndoEngine* history = engine != nullptr ? engine->getUndoEngine() : nullptr; history != nullptr) {
        history->changeMade = 1;
    }
}

CUndoEngine::CUndoEngine(int maxRecords)
{
    undoStack.setMaxSize(maxRecords);
    redoStack.setMaxSize(maxRecords);
}

// An entry for the record with its place on the undo stack made; null (the record still
// the caller's) when memory fails.
CUndoCommand* CUndoEngine::newEntry(int32_t kind, int8_t group, BObject* record)
{
    std::unique_ptr<CUndoCommand> entry(new CUndoCommand(kind, group, record));
    if (entry == nullptr) {
        return nullptr;
    }
    // Until the stack has room the record stays the caller's, also when an engine error
    // unwinds through the reservation: the entry goes without it.
    struct LeaveRecord {
        CUndoCommand* entry;
        ~LeaveRecord()
        {
            if (entry != nullptr) {
                entry->data = nullptr;
            }
        }
    } leave{entry.get()};
    if (undoStack.reserve(undoStack.count() + 1) == 0) {
        return nullptr;
    }
    leave.entry = nullptr;
    return entry.release();
}

int CUndoEngine::storeUndoData(int32_t kind, BObject* record)
{
    const int8_t group = continueFlag != 0 && groupStart == 0 ? 1 : 0;
    CUndoCommand* entry = newEntry(kind, group, record);
    if (entry == nullptr) {
        return 0;
    }
    redoStack.removeAllElements();
    groupStart = 0;
    provisional = 0;
    if (group == 0) {
        ++groupsOpened;
        chkUndoStack();
    }
    // An open group is never cut: it may outgrow the stack, older groups giving way whole.
    undoStack.push(entry);
    return 1;
}

int CUndoEngine::preengageUndoData(int32_t kind, BObject* record)
{
    if (provisional != 0) {
        undoStack.pop(true);
        provisional = 0;
    }
    CUndoCommand* entry = newEntry(kind, 0, record);
    if (entry == nullptr) {
        return 0;
    }
    redoStack.removeAllElements();
    provisional = 1;
    ++groupsOpened;
    makeRoomForGroup();
    undoStack.push(entry);
    return 1;
}

int CUndoEngine::setContinueFlag(int flag)
{
    const int previous = continueFlag;
    continueFlag = static_cast<uint8_t>(flag);
    if (previous == 0) {
        groupStart = static_cast<uint8_t>(flag);
    }
    return previous;
}

void CUndoEngine::resetUndoData()
{
    if (busy != 0) {
        resetPending = 1;
        return;
    }
    undoStack.removeAllElements();
    redoStack.removeAllElements();
    provisional = 0;
    resetPending = 0;
}

int CUndoEngine::isUndoAvailable() const { return undoStack.count() > 0 && busy == 0 && resetPending == 0 ? 1 : 0; }

int CUndoEngine::isRedoAvailable() const { return redoStack.count() > 0 && busy == 0 && resetPending == 0 ? 1 : 0; }

int CUndoEngine::isUndoAvailableEx() const
{
    const CUndoCommand* top = undoStack.peek();
    return isUndoAvailable() != 0 && top->data != nullptr && IsAttributeKind(top->kind) ? 1 : 0;
}

void CUndoEngine::chkUndoStack()
{
    int groups = 0;
    for (int i = 0; undoStack.count() > kMaxGroups - 1 && i < undoStack.count(); ++i) {
        groups += undoStack.at(i)->group == 0 ? 1 : 0;
    }
    if (groups > kMaxGroups - 1) {
        undoStack.removeBottom(undoStack.bottomGroupLength());
    }
    makeRoomForGroup();
}

// Everything on the stack is older than a group about to open: whole groups go, oldest
// first, until its first entry fits.
void CUndoEngine::makeRoomForGroup()
{
    while (undoStack.count() > 0 && undoStack.count() >= undoStack.getMaxSize()) {
        undoStack.removeBottom(undoStack.bottomGroupLength());
    }
}

void CUndoEngine::discardNewest()
{
    const CUndoCommand* top = undoStack.peek();
    if (top == nullptr) {
        return;
    }
    if (top->group == 0 && continueFlag != 0) {
        groupStart = 1;
    }
    undoStack.pop(true);
}

int CUndoEngine::continueGroup(const GroupMark& mark)
{
    const int previous = setContinueFlag(1);
    const CUndoCommand* top = undoStack.peek();
    if (previous == 0 && mark.engine == this && top != nullptr && top == mark.top && mark.opened == groupsOpened &&
        provisional == 0) {
        groupStart = 0;
    }
    return previous;
}

int CUndoEngine::runHandler(void* painter, CCmdEngine* engine, CUndoCommand* entry, bool undo)
{
    switch (entry->kind) {
        case kUndoInsertChar: {
            auto* record = static_cast<CUndoAddChar*>(entry->data);
            return undo ? undoInsertChar(engine, record) : redoInsertChar(engine, record);
        }
        case kUndoInsertString: {
            auto* record = static_cast<CUndoAddChar*>(entry->data);
            return undo ? undoInsertString(engine, record) : redoInsertString(engine, record);
        }
        case kUndoDeleteChar: {
            auto* record = static_cast<CUndoAddChar*>(entry->data);
            return undo ? undoDeleteChar(engine, record) : redoDeleteChar(engine, record);
        }
        case kUndoDeleteMark: {
            auto* record = static_cast<CUndoEraseMark*>(entry->data);
            return undo ? undoDeleteMarkData(engine, record, 1) : redoDeleteMarkData(engine, record);
        }
        case kUndoPasteText: {
            auto* record = static_cast<CUndoEraseMark*>(entry->data);
            return undo ? undoPasteNativeTextData(engine, record) : redoPasteNativeTextData(engine, record);
        }
        case kUndoMoveDragDrop: return undoMoveDragDrop(painter, engine, static_cast<CUndoDragDropPos*>(entry->data));
        case kUndoTextAttr: return undoTextAtt(engine, static_cast<CUndoTextAttr*>(entry->data));
        case kUndoParaAttr: return undoParaAtt(engine, static_cast<CUndoParaAttr*>(entry->data));
        case kUndoCaretAttr: return undo ? undoCaretAtt(engine, static_cast<CUndoCaretAttr*>(entry->data)) : 0;
        case kUndoReplaceString:
            return undo ? undoReplaceString(engine, static_cast<CUndoReplaceString*>(entry->data), entry->group)
                        : redoReplaceString(engine, static_cast<CUndoReplaceString*>(entry->data), entry->group);
        default: {
            const int table = runTableRecordHandler(painter, engine, entry, undo);
            if (table >= 0) {
                return table;
            }
            const int created = runCreateRecordHandler(engine, entry, undo);
            if (created >= 0) {
                return created;
            }
            const int frame = runFrameRecordHandler(engine, entry, undo);
            if (frame >= 0) {
                return frame;
            }
            const int page = runPageRecordHandler(engine, entry, undo);
            return page >= 0 ? page : std::max(runMarkRecordHandler(engine, entry, undo), 0);
        }
    }
}

// Gives back the records of a group already run in this call, newest first, when a later
// record of it failed: the group is done whole or not at all. 0 when that fails too.
int CUndoEngine::rollBack(void* painter, CCmdEngine* engine, int count, bool undone)
{
    CStack& from = undone ? redoStack : undoStack;
    CStack& to = undone ? undoStack : redoStack;
    for (int i = 0; i < count; ++i) {
        CUndoCommand* entry = from.peek();
        int done = 0;
        {
            BusyWhileRunning running(busy);
            done =
                entry != nullptr && to.reserve(to.count() + 1) != 0 ? runHandler(painter, engine, entry, !undone) : 0;
        }
        if (done == 0) {
            return 0;
        }
        from.pop(false);
        to.push(entry);
    }
    return 1;
}

// A group cut short by the engine's stop after `moved` of its records: they are given back,
// and the history cleared when that fails or is stopped too (the text may then fit neither
// side of it).
void CUndoEngine::giveBackStopped(void* painter, CCmdEngine* engine, int moved, bool undone)
{
    if (moved <= 0) {
        return;
    }
    SettledOnAStop([&] { return rollBack(painter, engine, moved, undone) != 0 ? 1 : (resetUndoData(), 0); },
                   [&] { resetUndoData(); });
}

// The entry whose handler has run moved from the top of one stack to the other.
void CUndoEngine::moveTop(CCmdEngine* engine, bool undo)
{
    CStack& from = undo ? undoStack : redoStack;
    CStack& to = undo ? redoStack : undoStack;
    CUndoCommand* entry = from.peek();
    if (engine != nullptr && engine->document != nullptr) {
        engine->document->setModifiedFlag(1);
        engine->caret.compositionLength = 0;
    }
    from.pop(false);
    if (undo && (discardMode != 0 || entry->kind == 2079)) {
        delete entry;
    } else {
        to.push(entry);
    }
}

// Runs the newest entry of `from` and moves it to `to`: 1 done, 0 failed (entry in place).
// A handler stopped by the engine once its change was made (`markChangeMade`; what is left
// only lays it out) has its entry moved before the stop goes on: the next pass lays out
// what the stop left marked.
int CUndoEngine::runTop(void* painter, CCmdEngine* engine, bool undo)
{
    CStack& from = undo ? undoStack : redoStack;
    CStack& to = undo ? redoStack : undoStack;
    CUndoCommand* entry = from.peek();
    // The entry's place on the other stack is made before the document changes.
    if (to.reserve(to.count() + 1) == 0) {
        return 0;
    }
    provisional = 0;
    changeMade = 0;
    const int done = SettledOnAStop(
        [&] {
            BusyWhileRunning running(busy);
            return runHandler(painter, engine, entry, undo);
        },
        [&] {
            if (resetPending != 0) {
                resetPending = 0;
                resetUndoData();
            } else if (changeMade != 0) {
                moveTop(engine, undo);
            }
        });
    if (done == 0 || resetPending != 0) {
        resetPending = 0;
        return 0;
    }
    moveTop(engine, undo);
    return 1;
}

// A group is walked in a loop, newest record first, down to its first record. A group the
// engine's stop cuts short is given back whole (`giveBackStopped`).
int CUndoEngine::doUndo(void* painter, CCmdEngine* engine)
{
    CUndoCommand* entry = undoStack.peek();
    if (isUndoAvailable() == 0 || entry == nullptr || entry->data == nullptr) {
        return 0;
    }
    int run = 0;
    // The running record: whether it ends its group, and the stack's count before it ran.
    bool ending = false;
    int count = 0;
    // A failed record's group given back: a stop in that leaves the history unsure.
    bool givingBack = false;
    const auto walk = [&]() -> int {
        for (;; ++run) {
            entry = undoStack.peek();
            const int8_t group = entry->group;
            const int32_t kind = entry->kind;
            const bool kept = discardMode == 0 && kind != 2079;
            ending = kept && group == 0;
            count = undoStack.count();
            if (runTop(painter, engine, true) == 0) {
                givingBack = true;
                if (run > 0 && discardMode == 0 && rollBack(painter, engine, run, true) == 0) {
                    resetUndoData();
                }
                return 0;
            }
            entry = undoStack.peek();
            if (discardMode != 0) {
                if (group == 0 || isUndoAvailableEx() == 0) {
                    return 1;
                }
            } else if (ending) {
                return 1;
            }
            if (entry == nullptr || entry->data == nullptr || isUndoAvailable() == 0) {
                return 1;
            }
            if (!kept) {
                run = -1;  // a dropped caret-attribute record cannot be given back
            }
        }
    };
    return SettledOnAStop(walk, [&] {
        if (givingBack) {
            resetUndoData();
            return;
        }
        const bool moved = undoStack.count() < count;
        if (discardMode == 0 && !(moved && ending)) {
            giveBackStopped(painter, engine, run + (moved ? 1 : 0), true);
        }
    });
}

int CUndoEngine::doRedo(void* painter, CCmdEngine* engine)
{
    CUndoCommand* entry = redoStack.peek();
    if (isRedoAvailable() == 0 || entry == nullptr || entry->data == nullptr) {
        return 0;
    }
    int run = 0;
    int count = 0;
    bool givingBack = false;
    const auto walk = [&]() -> int {
        for (;; ++run) {
            count = redoStack.count();
            if (runTop(painter, engine, false) == 0) {
                givingBack = true;
                if (run > 0 && rollBack(painter, engine, run, false) == 0) {
                    resetUndoData();
                }
                return 0;
            }
            entry = redoStack.peek();
            if (entry == nullptr || entry->data == nullptr || entry->group == 0) {
                return 1;
            }
        }
    };
    return SettledOnAStop(walk, [&] {
        if (givingBack) {
            resetUndoData();
            return;
        }
        const bool moved = redoStack.count() < count;
        // The group ends where the next entry opens one of its own.
        const CUndoCommand* next = redoStack.peek();
        const bool ended = moved && (next == nullptr || next->data == nullptr || next->group == 0);
        if (!ended) {
            giveBackStopped(painter, engine, run + (moved ? 1 : 0), false);
        }
    });
}
