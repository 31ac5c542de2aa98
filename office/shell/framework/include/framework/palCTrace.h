// The layer's trace service (class id 4123, global variable 10): text to the platform's trace
// channel and the names of result words.
#pragma once

#include <cstdarg>
#include <cstdint>

#include "common/component.h"
#include "framework/common_ISingleton.h"

class palCTrace final : public common_IUnknown, public common_ISingleton {
public:
    palCTrace() : common_ISingleton(framework::kMiddlewareScope) {}
    static constexpr ECLSID kClassId = 4123;
    static palCTrace* Instance();
    static void StaticFreeInstance();
    ~palCTrace() override;

    tqResult AddRef() override { return 0x40000000u; }
    tqResult Release() override { return 0x40000000u; }
    // Offers no interface: null and 0x80320101.
    tqResult QueryInterface(ECLSID id, void** out) override;
    tqResult IOutputString(const char* text);
    tqResult IOutputStringEx(const char* format, va_list arguments);
    // The name of a result word's low 20 bits into `out` (at least 40 bytes).
    tqResult IGetErrorText(uint32_t result, char* out);
};
