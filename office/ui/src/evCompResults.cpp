// The engine's results as the proxy takes them: the state word kept, the timers started and
// stopped, and each outcome sent to the current document screen as a message.
#include <cstring>
#include <string>

#include "common/component_heap.h"
#include "engine/results.h"
#include "framework/palCTimer.h"
#include "porting_kwd/pl_services.h"
#include "timer_handle.h"
#include "painter/text_extraction.h"
#include "ui/dvDocManager.h"
#include "ui/dvMainFrame.h"
#include "ui/dvUtil.h"
#include "ui/evCompInterface.h"
#include "ui/mfMMIFramework.h"

namespace {

constexpr ECLSID kTimerClassId = 4119;
constexpr tqResult kTimerAnswer = 0x40100000u;
constexpr int kViewerView = 0;
constexpr int kWordView = 1;
constexpr int kSheetView = 2;
constexpr int kSlideView = 3;
// Drawn-page statuses: the first and the last page reached.
constexpr int32_t kFirstPageReached = 16;
constexpr int32_t kLastPageReached = 32;
// Request types of drawn pages that move the overlay.
constexpr uint32_t kSearchStopRequest = 51;
constexpr uint32_t kBookClipRequest = 60;

// A piece of the document's text to speak, UTF-8 as the engine hands it (its bytes counted,
// not ended), to the platform's speech as UTF-16.
void Speak(const InternalStringPiece& piece)
{
    if (piece.text == nullptr || piece.count <= 0) {
        return;
    }
    const std::string bytes(piece.text, static_cast<size_t>(piece.count));
    uint16_t* units = dvUtil::convertToUnicodeAlloc(bytes.c_str(), dvUtil::kUtf8CodePage);
    if (units == nullptr) {
        return;
    }
    int length = 0;
    while (units[length] != 0) {
        ++length;
    }
    pl_IShell_TTSPlay(units, length);
    common_IHeapInl_Free(units);
}

// The 32-bit word `k` of a result block.
int32_t Word(const void* block, size_t k)
{
    int32_t value = 0;
    std::memcpy(&value, static_cast<const uint8_t*>(block) + 4 * k, sizeof value);
    return value;
}

const _tagFENNIKSHEETEDITORRESULT* SheetBlock(const void* block)
{
    return static_cast<const _tagFENNIKSHEETEDITORRESULT*>(block);
}

bool Zooming(uint32_t request) { return request >= 16 && request <= 19; }
bool Moving(uint32_t request) { return (request >= 21 && request <= 27) || request == 61 || request == 541; }

}  // namespace

void evCompInterface::DocView_EvnetHandler(void* record)
{
    auto* frame = dynamic_cast<dvMainFrame*>(mfMMIFramework::ActiveMainFrame());
    if (evCompInterface* proxy = frame != nullptr ? frame->GetEngineProxy() : nullptr) {
        proxy->OnDocViewProcess(static_cast<const _tagFENNIKEVENTPROCESS*>(record));
    }
}

void evCompInterface::Message(int message, intptr_t a, intptr_t b)
{
    if (manager_ != nullptr) {
        manager_->OnEVCompMsgProcess(message, a, b);
    }
}

int evCompInterface::SheetFlags(int request)
{
    int flags = 0;
    if (manager_ != nullptr) {
        manager_->OnInterfaceHandler(dvDocManager::kSheetFlagsInterface, request, &flags);
    }
    return flags;
}

void evCompInterface::OnDocViewProcess(const _tagFENNIKEVENTPROCESS* record)
{
    if (record == nullptr) {
        return;
    }
    const int view = manager_ != nullptr ? manager_->GetViewMode() : kViewerView;
    const bool sheet = view == kSheetView;
    const void* block = record->payload;
    switch (record->type) {
        case kResultInitComplete:
            if (block != nullptr && static_cast<const FennikCodePayload*>(block)->code == 1) {
                state_ = kStateInitialised;
                SetDocProperty();
            }
            break;
        case kResultFinalize: state_ = 0; break;
        case kResultProgress:
            if (block != nullptr) {
                Message(3, static_cast<const FennikProgressPayload*>(block)->percent, 0);
            }
            break;
        case kResultOpened:
            state_ |= kStateDocLoaded;
            Message(0, 1, 0);
            ShowPagemap(1, 1);
            break;
        case kResultOpenFailed:
            state_ &= ~kStatePlainText;
            Message(6, kResultOpenFailed,
                    block != nullptr ? static_cast<const FennikOpenResultPayload*>(block)->status : 0);
            break;
        case kResultCloseDoc: state_ &= kStateInitialised; break;
        case kResultPageMove:
            if (block != nullptr) {
                const int32_t moved = static_cast<const FennikPageMovePayload*>(block)->code;
                if (moved == kFirstPageReached || moved == kLastPageReached) {
                    Message(30, moved == kFirstPageReached ? 2 : 3, 0);
                } else if (moved == 1 && view == kSlideView) {
                    PageInfo(dvDocManager::kPageInfoShow, kPageInfoPage);
                    PageInfo(dvDocManager::kPageInfoFadeOut, 0);
                }
            }
            break;
        case kResultBitmap:
            if ((state_ & kStateSaving) == 0 && block != nullptr) {
                OnDrawnPage(*record, view);
            }
            break;
        case kResultTimerStart:
        case kResultTimerStop:
            // Only the engine pump is the engine's to run.
            if (block != nullptr && static_cast<const FennikTimerPayload*>(block)->timerId == kEnginePump) {
                if (record->type == kResultTimerStart) {
                    state_ |= kStateTimerRunning;
                    SetTimer(kEnginePump, kEnginePumpMs);
                } else {
                    state_ &= ~kStateTimerRunning;
                    KillTimer(kEnginePump);
                }
            }
            break;
        case kResultSearch:
            if (block != nullptr) {
                const auto* search = static_cast<const FennikSearchPayload*>(block);
                Message(2, search->code, search->values[0]);
            }
            break;
        case kResultFatalError: Message(6, kResultFatalError, 0); break;
        case 26:
            if (block != nullptr) {
                Speak(*static_cast<const InternalStringPiece*>(block));
            }
            break;
        case 261: {
            state_ &= ~kStateSaving;
            const intptr_t outcome =
                sheet ? (block != nullptr ? Word(block, 0) : 0) : static_cast<int32_t>(record->detail);
            Message(5, outcome, 0);
            break;
        }
        case kResultNameBoxText:
        case kResultReadFormulaField:
        case kResultSetFormulaField:
        case kResultReadFormulaSelection:
        case kResultSetFormulaSelection:
            if (block != nullptr) {
                OnFormulaField(record->type, *static_cast<const FennikFormulaFieldPayload*>(block));
            }
            break;
        default:
            if (record->type >= 771 && record->type <= 790) {
                OnSheetEditorResult(*record);
            } else if (sheet) {
                OnSheetResult(*record, view);
            } else {
                OnEditorResult(*record, view);
            }
            break;
    }
}

void evCompInterface::OnDrawnPage(const _tagFENNIKEVENTPROCESS& record, int view)
{
    const auto* page = static_cast<const FennikBitmapPayload*>(record.payload);
    const bool sheet = view == kSheetView;
    int overlay = 0;
    if (Zooming(record.request)) {
        SetPageInfoItem(kPageInfoZoom, 1);
        overlay = kPageInfoZoom;
    } else if (Moving(record.request)) {
        if (sheet) {
            ClearPageInfoItem();
        } else {
            SetPageInfoItem(kPageInfoPage, 1);
            overlay = kPageInfoPage;
        }
    }
    if (manager_ != nullptr) {
        manager_->UpdateViewScreen(static_cast<int>(record.request), page->bitmap, page->width, page->height);
    }
    if (record.request == kSearchStopRequest && view != kViewerView) {
        Message(2, 256, 0);
    } else if (record.request == kBookClipRequest) {
        Message(0, 0, 0);
    }
    if (page->status == kFirstPageReached || page->status == kLastPageReached) {
        Message(30, page->status == kFirstPageReached ? 2 : 3, 0);
    }
    if (sheet && (state_ & kStateEditor) != 0) {
        Message(22, static_cast<intptr_t>(record.request), 0);
    }
    if (page->autoMap != 0 && (state_ & (kStateEditor | kStateReflow | kStatePlainText)) == 0) {
        PageInfo(dvDocManager::kPageInfoKeep, 0);
        SetTimer(kPageCounterTimer, kPageCounterMs);
    } else {
        if (overlay != kPageInfoPage) {
            PageInfo(dvDocManager::kPageInfoFadeOut, 0);
        }
        KillTimer(kPageCounterTimer);
    }
    if ((state_ & kStatePageMapPending) != 0) {
        ShowPagemap(1, 0);
        state_ &= ~kStatePageMapPending;
    }
}

// The engine's name box and formula field calls, answered by the current document screen
// before the engine goes on.
void evCompInterface::OnFormulaField(uint32_t type, const FennikFormulaFieldPayload& field)
{
    const auto text = reinterpret_cast<intptr_t>(field.text);
    switch (type) {
        case kResultNameBoxText: Message(7, text, 0); break;
        case kResultReadFormulaField:
            if (field.text != nullptr) {
                Message(8, text, 0);
            }
            break;
        case kResultSetFormulaField:
            if (field.text != nullptr) {
                Message(9, text, 0);
            }
            break;
        case kResultReadFormulaSelection:
            Message(10, reinterpret_cast<intptr_t>(field.start), reinterpret_cast<intptr_t>(field.end));
            break;
        case kResultSetFormulaSelection:
            if (field.start != nullptr && field.end != nullptr) {
                Message(11, *field.start, *field.end);
            }
            break;
        default: break;
    }
}

// The results whose handling differs in a sheet, whose blocks are the sheet editor's results.
void evCompInterface::OnSheetResult(const _tagFENNIKEVENTPROCESS& record, int view)
{
    const _tagFENNIKSHEETEDITORRESULT* block = SheetBlock(record.payload);
    const bool changed = block != nullptr && block->code == 1;
    switch (record.type) {
        case 256:
            Message(16, 0, 0);
            Message(17, 1, 0);
            Message(19, 0, 0);
            break;
        case 257:
            state_ |= kStatePageMapPending;
            if (changed) {
                Message(17, 0, 0);
                Message(14, 0, 0);
            }
            break;
        case 262:
        case 263:
            if (changed && (SheetFlags(0) & 1) == 0) {
                Message(17, 1, 0);
                Message(14, 0, 0);
            }
            Message(19, 0, 0);
            break;
        case 277:
            if (record.detail == 2 && (state_ & kStatePageCounterShown) != 0) {
                PageInfo(dvDocManager::kPageInfoFadeOut, 0);
                state_ &= ~kStatePageCounterShown;
            }
            if (block == nullptr) {
                break;
            }
            if (block->second == 2) {
                const int flags = SheetFlags(0);
                if ((flags & 1) == 0) {
                    Message(17, (flags & 0x10) != 0 ? 16 : (flags & 0x20) != 0 ? 32 : 1, 0);
                }
                Message(19, block->code, 2);
            } else if (block->second == 3 && SheetFlags(1) == 0) {
                Message(17, 4, 1);
            }
            break;
        case 278:
        case 279:
        case 280: Message(31, record.type, changed ? reinterpret_cast<intptr_t>(block->exchange) : 0); break;
        case 512:
            Message(4, static_cast<int32_t>(record.detail), 0);
            if (block != nullptr && block->code >= 1) {
                state_ |= kStateSheetLoaded | kStateDocLoaded;
                Message(17, 1, 0);
            } else {
                Message(18, 512, block != nullptr ? block->code : 0);
            }
            break;
        default: OnEditorResult(record, view); break;
    }
}

// The sheet editor's own results: word 0, 16-bit values at 4 and 6, the exchange record
// after them.
void evCompInterface::OnSheetEditorResult(const _tagFENNIKEVENTPROCESS& record)
{
    const _tagFENNIKSHEETEDITORRESULT* block = SheetBlock(record.payload);
    const bool changed = block != nullptr && block->code == 1;
    switch (record.type) {
        case 771:
            if (!changed) {
                break;
            }
            if (block->second == 16) {
                Message(17, 16, 0);
                const bool third = block->third != 0;
                Message(14, third ? 0 : 1, 0);
                Message(35, third ? -20 : 1, reinterpret_cast<intptr_t>(block->exchange));
            } else {
                Message(17, 1, 0);
                Message(14, 0, 0);
            }
            break;
        case 773:
            if (block != nullptr) {
                Message(33, block->code, block->second);
                Message(18, 773, reinterpret_cast<intptr_t>(block));
            }
            break;
        case 776:
        case 787:
            if (block != nullptr) {
                Message(18, record.type, block->code);
            }
            break;
        case 788: SheetFlags(0); break;
        case 789:
            if (changed) {
                Message(34, 1, block->second);
            }
            break;
        case 790:
            if (block != nullptr && (block->code & 0x20) != 0) {
                Message(17, 32, 0);
            }
            break;
        default: break;
    }
}

// The results of the viewer, word and slide documents, and those a sheet shares with them.
void evCompInterface::OnEditorResult(const _tagFENNIKEVENTPROCESS& record, int view)
{
    const void* block = record.payload;
    const bool wordOrSlide = view == kWordView || view == kSlideView;
    switch (record.type) {
        case 256:
            if (wordOrSlide) {
                Message(17, 0, 0);
            }
            Message(19, 0, 0);
            break;
        case 257: state_ |= kStatePageMapPending; break;
        case 262:
        case 263: Message(19, 0, 0); break;
        case 266:
        case 538: Message(21, 0, 0); break;
        case 277:
            if (record.detail == 1 && view != kSheetView) {
                SetPageInfoItem(kPageInfoPage, 1);
                state_ |= kStatePageCounterShown;
            } else if (record.detail == 2 && (state_ & kStatePageCounterShown) != 0) {
                PageInfo(dvDocManager::kPageInfoFadeOut, 0);
                state_ &= ~kStatePageCounterShown;
            }
            if (wordOrSlide) {
                Message(19, static_cast<int32_t>(record.detail), 0);
            }
            break;
        case 278:
        case 279:
        case 280: Message(31, record.type, reinterpret_cast<intptr_t>(block)); break;
        case 292: Message(1, reinterpret_cast<intptr_t>(block), 0); break;
        case 512:
            Message(4, static_cast<int32_t>(record.detail), 0);
            state_ |= kStateSheetLoaded | kStateDocLoaded;
            break;
        case 514: Message(28, 0, 0); break;
        case 516:
        case 517:
        case 525: Message(32, record.type, 0); break;
        case 526: Message(29, 0, 0); break;
        case 531:
            if (record.detail == 0) {
                Message(26, 0, 0);
            }
            break;
        case 1025:
        case 1027:
        case 1028: Message(27, record.type, 0); break;
        case 1032: Message(23, reinterpret_cast<intptr_t>(block), static_cast<int32_t>(record.detail)); break;
        case 1033: Message(24, reinterpret_cast<intptr_t>(block), 0); break;
        case 1034: Message(25, reinterpret_cast<intptr_t>(block), 0); break;
        case 1035: Message(27, 1035, reinterpret_cast<intptr_t>(block)); break;
        default: break;
    }
}

int evCompInterface::CreateTimerList()
{
    int made = 1;
    for (int number = 0; number < 2; ++number) {
        evCompTimer& record = timers_[number];
        record.number = number;
        record.owner = this;
        if (!record.timer && !record.timer.CreateInstance(kTimerClassId)) {
            made = 0;
        }
    }
    return made;
}

void evCompInterface::SetTimer(int number, unsigned milliseconds)
{
    KillTimer(number);
    if (efITimer* timer = ui_timer::AsTimer(timers_[number].timer)) {
        timer->SetTimer(milliseconds, &evCompInterface::OnTimer, &timers_[number], 0, 0);
    }
}

void evCompInterface::KillTimer(int number)
{
    if (efITimer* timer = ui_timer::AsTimer(timers_[number].timer)) {
        timer->KillTimer();
    }
}

void evCompInterface::ClearTimerList()
{
    KillTimer(kEnginePump);
    KillTimer(kPageCounterTimer);
}

void evCompInterface::DeleteTimerList()
{
    ClearTimerList();
    for (evCompTimer& record : timers_) {
        record = evCompTimer{};
    }
}

tqResult evCompInterface::OnTimer(void* data)
{
    auto* record = static_cast<evCompTimer*>(data);
    evCompInterface* proxy = record != nullptr ? record->owner : nullptr;
    if (proxy == nullptr) {
        return kTimerAnswer;
    }
    proxy->KillTimer(record->number);
    if (record->number == kEnginePump) {
        proxy->Call(&evIEditorView::ITimer, 0);
        // Re-armed only after the engine's slice, so that ticks never pile up.
        if ((proxy->state_ & kStateTimerRunning) != 0) {
            proxy->SetTimer(kEnginePump, kEnginePumpMs);
        }
    } else {
        proxy->PageInfo(dvDocManager::kPageInfoHide, 0);
        proxy->ShowPagemap(0, 0);
    }
    return kTimerAnswer;
}
