// Whether a heap request was answered with null while a watch lives.
#pragma once

#include <cstdint>

#include "rt/engine_context.h"

// Sees a refusal answered with null even when an earlier refusal's report is still pending
// (as when a caller undoes a refused edit): that report is set aside meanwhile and given back.
class NullRefusalWatch {
public:
    NullRefusalWatch() : m_earlier(Tqcontext.fatalErrorPending) { Tqcontext.fatalErrorPending = 0; }
    NullRefusalWatch(const NullRefusalWatch&) = delete;
    NullRefusalWatch& operator=(const NullRefusalWatch&) = delete;
    ~NullRefusalWatch() { Tqcontext.fatalErrorPending |= m_earlier; }
    bool refused() const { return Tqcontext.fatalErrorPending != 0; }

private:
    uint8_t m_earlier;
};
