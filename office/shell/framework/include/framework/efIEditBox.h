// What the shell asks of an edit box it keeps: the notifications of its native control.
#pragma once

#include <cstdint>

using tqResult = uint32_t;

class efIEditBox {
public:
    // A pal window event of four words (0x4300, 0x4301 or 0x4304).
    virtual tqResult NotifyEvent(const uint32_t* event) = 0;

protected:
    ~efIEditBox() = default;
};
