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

// An item switched on and off by its digit: access times and new pages.
class SwitchItem : public palIEIFItem {
public:
    SwitchItem(palCEIFMan& manager, const char* keyword, const char* name)
        : palIEIFItem(manager), keyword_(keyword), name_(name)
    {}
    void StartCheck(uintptr_t on, uintptr_t) override;

protected:
    // What an item does when a command switches it on from off.
    virtual void SwitchedOn() {}
    const char* Keyword() const override { return keyword_; }

private:
    const char* keyword_;
    const char* name_;
};

namespace paleif {
// Elapsed milliseconds as seconds, a point and three digits of milliseconds ("1.005").
struct ElapsedText {
    char text[16];
};
ElapsedText FormatElapsed(uint32_t milliseconds);
}  // namespace paleif

// The access-time item (type 0).
palIEIFItem* MakeACCTimeItem(palCEIFMan& manager);
