// What the engine asks of its memory before a memory-hungry step.
#include <algorithm>

#include "rt/engine_context.h"
#include "rt/engine_hooks.h"
#include "rt/mem_pool.h"
#include "rt/mem_pool_layout.h"

using namespace rt;

namespace {

constexpr int64_t kScreenHeadroom = 524288;
constexpr int64_t kMinimumReserve = 1048576;
constexpr int64_t kStandardReserve = 2097152;
constexpr int kPdfExtension = 6;
constexpr int kImageDocument = 12;
constexpr int kSheetDocument = 10;
constexpr int kSheetXmlDocument = 19;
constexpr int kFlagSparesSheetImages = 1 << 1;

template <class Visit>
void ForEachHeapBlock(Visit visit)
{
    _B_MEMORY* ring = gpMemPool != nullptr ? gpMemPool->heapRing : nullptr;
    if (ring == nullptr) {
        return;
    }
    _B_MEMORY* block = ring;
    do {
        visit(*block);
        block = block->next;
    } while (block != ring);
}

int64_t FreeHeapFigure()
{
    int64_t free = FreeBlockReserve();
    ForEachHeapBlock([&](const _B_MEMORY& block) { free += block.totalFree; });
    return free;
}

int64_t LargestFreePiece()
{
    int64_t largest = FreeBlockReserve();
    ForEachHeapBlock([&](const _B_MEMORY& block) { largest = std::max<int64_t>(largest, block.maxFree); });
    return largest;
}

int64_t ScreenBytes()
{
    int64_t bitsPerPixel = std::max(CallEngineHook(gFennikEngineHooks.bitsPerPixel, 0), 8);
    return int64_t{CallEngineHook(gFennikEngineHooks.screenWidth, 0)} *
           CallEngineHook(gFennikEngineHooks.screenHeight, 0) * (bitsPerPixel / 8);
}

int64_t QuarterBudget()
{
    return std::max(static_cast<int64_t>(static_cast<uint32_t>(GetAvailableMemorySize() * 0.25)), kMinimumReserve);
}

int64_t WithImageBuffers(int64_t screen)
{
    return 10 * screen - CallEngineHook(gFennikEngineHooks.imageBufferInUse, 0);
}

}  // namespace

extern "C" {

int GetAvailableMemorySize() { return gpMemPool != nullptr ? gpMemPool->budget : 0; }
int GetCurrentAvailableMemory() { return gpMemPool != nullptr ? static_cast<int>(FreeHeapFigure()) : 0; }
int GetFreeMemorySize(int) { return GetCurrentAvailableMemory(); }
int GetMaxFreeMemoryPacketSize() { return gpMemPool != nullptr ? static_cast<int>(LargestFreePiece()) : 0; }

int CheckMemoryLimit()
{
    int64_t screen = ScreenBytes();
    if (LargestFreePiece() < screen + kScreenHeadroom) {
        return 1;
    }
    int64_t reserve =
        Tqcontext.config.documentExtension == kPdfExtension ? 2 * (screen + kMinimumReserve) : kStandardReserve;
    int64_t threshold = std::min(reserve, QuarterBudget());
    if (CallEngineHook(gFennikEngineHooks.painterInEditor, 0) == 0) {
        int type = Tqcontext.config.documentType;
        bool sparesImages = (CallEngineHook(gFennikEngineHooks.painterFlagWord, 0) & kFlagSparesSheetImages) != 0;
        if (type == kImageDocument || ((type == kSheetDocument || type == kSheetXmlDocument) && !sparesImages)) {
            screen = WithImageBuffers(screen);
        }
    }
    return FreeHeapFigure() < screen + threshold ? 1 : 0;
}

int CheckEditorMemoryLimit() { return CheckMemoryLimit(); }

int CheckExcelMemoryLimit(int withImages)
{
    int64_t screen = ScreenBytes();
    if (LargestFreePiece() < screen + kScreenHeadroom) {
        return 1;
    }
    int64_t threshold = std::min(QuarterBudget(), kStandardReserve);
    if (withImages != 0) {
        screen = WithImageBuffers(screen);
    }
    return FreeHeapFigure() < screen + threshold ? 1 : 0;
}

}  // extern "C"
