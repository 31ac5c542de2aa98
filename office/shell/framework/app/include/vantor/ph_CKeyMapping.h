// The key mapping's edit mode: its two handles are never set in this system, so it has none.
#pragma once

#include <cstdint>

#include "xba/xbaObject.h"

class ph_CKeyMapping : public xbaObject {
public:
    static ph_CKeyMapping* instance();

    // False while either handle is unset; mode 2 when both are.
    bool GetEditMode(int* mode) const;
    bool SetEditMode(int mode);
    bool IsFuncMode() const { return handles_[0] != nullptr && handles_[1] != nullptr && funcMode_ != 0; }
    bool Update(int key, int value);
    bool IsUpdateKeyCode(int) const { return true; }

private:
    void* handles_[2] = {nullptr, nullptr};
    uint8_t funcMode_ = 0;
};
