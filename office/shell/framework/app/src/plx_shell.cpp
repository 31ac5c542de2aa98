#include <cstring>

#include "common/pl_heap.h"
#include "common/plx.h"
#include "porting/held_records.h"
#include "vantor/xbaApplet.h"
#include "xba/xbaHostApplet.h"

namespace {

constexpr int kCallBackEvent = 4111;

// A block of the porting heap holding `value`; null when it cannot be made.
template <class T>
T* HeapCopy(const T& value)
{
    auto* block = static_cast<T*>(pl_IHeap_Malloc(static_cast<int>(sizeof(T))));
    if (block != nullptr) {
        std::memcpy(block, &value, sizeof(T));
    }
    return block;
}

}  // namespace

extern "C" int plx_IShell_CBPostEvent(void*, const uint32_t* event, PLX_SHELL_CALLBACK callback, void* userData, void*)
{
    if (xbaHostApplet::instance() == nullptr || event == nullptr) {
        return 0;
    }
    struct Words {
        uint32_t w[4];
    };
    Words* copy = HeapCopy(Words{{event[0], 0, event[2], event[3]}});
    PLX_SHELL_CB_RECORD* record = HeapCopy(PLX_SHELL_CB_RECORD{callback, userData});
    const uint32_t recordHandle = porting::HoldRecord(porting::RecordKind::CallBack, record);
    const uint32_t eventHandle = porting::HoldRecord(porting::RecordKind::CallBackEvent, copy);
    if (copy == nullptr || record == nullptr || recordHandle == 0 || eventHandle == 0) {
        porting::ReleaseRecord(porting::RecordKind::CallBack, recordHandle);
        porting::ReleaseRecord(porting::RecordKind::CallBackEvent, eventHandle);
        pl_IHeap_Free(copy);
        pl_IHeap_Free(record);
        return 0;
    }
    // A refused or dropped event frees both blocks itself.
    return ph_CApplet::instance()->PostEvent(kCallBackEvent, recordHandle, eventHandle,
                                             {{porting::RecordKind::CallBack, recordHandle, pl_IHeap_Free},
                                              {porting::RecordKind::CallBackEvent, eventHandle, pl_IHeap_Free}})
               ? 1
               : 0;
}
