#include "painter/painter_hooks.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

#include "model/kdw_doc.h"
#include "painter/document_globals.h"
#include "painter/painter.h"
#include "rt/engine_context.h"

namespace {

constexpr int32_t kCountNotFinal = 0x7FFFFFFF;
constexpr uint16_t kSaveProgress = 1;
constexpr uint16_t kPrintProgress = 2;
constexpr uint16_t kSearchProgress = 3;
constexpr int kNumberBufferClear = 16;

int32_t Clamped(int64_t percent) { return static_cast<int32_t>(std::clamp<int64_t>(percent, 0, 100)); }

bool Between(int32_t state, int32_t first, int32_t second) { return state == first || state == second; }

}  // namespace

int32_t getTotalPageCount_Painter(Painter* painter, int)
{
    if (painter == nullptr || painter->doc == nullptr) {
        return 0;
    }
    if (painter->pagesLoading != 0) {
        return kPageCountUnknown;
    }
    // The editors' page arrays and the word filter's loading state come with the editors
    // and the word filter; a workbook's sheets are counted once its pages are.
    return painter->doc->property.pageCount;
}

int GetProgressValue(int32_t* percent, int32_t* value)
{
    FennikThreadAtom& status = g_FennikThreadAtom;
    const int64_t total = status.progressTotal;
    const int64_t whole = total != 0 ? int64_t{status.progressDone} * 100 / total : 0;
    switch (Tqcontext.container.progressKind) {
        case kPrintProgress:
            if (Between(status.printState, kPrintStarted, kPrintStarted + 1)) {
                *value = status.printCurrentPage;
                const int64_t pages = int64_t{status.printLastPage} - status.printFirstPage + 1;
                const int64_t divisor = pages * total;
                *percent = divisor != 0 ? Clamped((int64_t{status.printCurrentPage} - status.printFirstPage + 1) *
                                                  status.progressDone * 100 / divisor)
                                        : 0;
            }
            break;
        case kSearchProgress:
        case kSaveProgress:
            // Only the editors report these; the viewer leaves the percentage as it is.
            break;
        default:
            if (Between(status.loadState, kLoadStarted, kLoadUnderWay)) {
                *percent = Clamped(whole);
            } else if (status.loadState == kLoadEnded) {
                *percent = 100;
            }
            break;
    }
    if (*percent == status.lastProgress) {
        return 0;
    }
    status.lastProgress = *percent;
    return 1;
}

int32_t getNumber(char* text, int32_t* count)
{
    const char* at = text;
    while (*at != '\0' && std::isspace(static_cast<unsigned char>(*at)) != 0) {
        ++at;
    }
    int64_t sign = 1;
    if (*at == '-' || *at == '+') {
        sign = *at == '-' ? -1 : 1;
        ++at;
    }
    int64_t number = 0;
    for (; *at >= '0' && *at <= '9'; ++at) {
        number = std::min<int64_t>(number * 10 + (*at - '0'), INT32_MAX);
    }
    std::memset(text, 0, kNumberBufferClear);
    *count = 0;
    return static_cast<int32_t>(sign * number);
}

int isUseMemo_Painter(Painter* painter)
{
    return IsFixedMode(painter) == 0 && painter->filterMode != 32 && painter->rotation == 0 ? 1 : 0;
}

int getUseMemo_Painter(Painter*) { return 0; }
int setPageMemo_Painter(Painter*) { return 1; }
int scrollMemo_Painter(Painter*, int) { return 0; }
void initMemoIcon(Painter*) {}
int drawMemo_Painter(Painter*) { return 1; }
void makePagePixmap_Painter(Painter*, int) {}
void makePagePixmapWithPageMap_Painter(Painter*, int) {}
int ProcessGetSnapShotImageCB(void* snapshot) { return snapshot != nullptr ? 1 : 0; }
