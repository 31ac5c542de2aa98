// The check items the EIF manager runs, one per command type.
#pragma once

#include <cstdint>

#include "common/component_heap.h"
#include "pal/palCEIFMan.h"

class palIEIFItem : public common_IHeapOpInline {
public:
    explicit palIEIFItem(palCEIFMan& manager) : manager_(manager) {}
    virtual ~palIEIFItem() = default;
    virtual void StartCheck(uintptr_t first, uintptr_t second) = 0;
    virtual void EndCheck() {}
    virtual void SetEIFInfoData(uintptr_t, uintptr_t) {}
    virtual void DelEIFInfoData(uintptr_t) {}
    virtual void PrintSuccessMessage();
    // The failure line, with " [reason]" when a reason is given.
    virtual void PrintFailMessage(const char* reason);
    virtual void ClearEIFData() {}
    uint8_t CheckStatus() const { return status_; }

    // The item made for `type`, or null for a type this system has none for.
    static palIEIFItem* Make(int32_t type, palCEIFMan& manager);

protected:
    // The keyword of the item's result lines ("UOPEN" for "UOPEN:1").
    virtual const char* Keyword() const = 0;
    palCEIFMan& manager_;
    uint8_t status_ = 0;
};
