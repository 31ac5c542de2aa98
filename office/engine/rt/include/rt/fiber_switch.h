// The context switch itself, kept inline so that the scheduler's turn is one jump: each
// switch is announced to AddressSanitizer (only in the sanitizer build), which otherwise
// takes the jump to another stack for a wild stack pointer.
#pragma once

#include <boost/context/detail/fcontext.hpp>

#include "rt/fiber.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#include <sanitizer/common_interface_defs.h>
#define RT_FIBER_SANITIZED 1
#else
#define RT_FIBER_SANITIZED 0
#endif

// Every switch goes through here, so that the sanitizer hears of each one.
struct FiberSwitch {
    static void Announce(FennikStandardFiber* from, FennikStandardFiber* to, bool leaving)
    {
#if RT_FIBER_SANITIZED
        __sanitizer_start_switch_fiber(leaving ? nullptr : &from->fakeStack, to->sanitizerBottom, to->sanitizerSize);
#else
        (void)from;
        (void)to;
        (void)leaving;
#endif
    }

    // On arrival: the fiber that switched here is saved, with the sanitizer's view of its stack.
    static void Arrive(FennikStandardFiber* self, boost::context::detail::transfer_t from)
    {
        auto* source = static_cast<FennikStandardFiber*>(from.data);
        source->registerContext = from.fctx;
#if RT_FIBER_SANITIZED
        const void* bottom = nullptr;
        size_t size = 0;
        __sanitizer_finish_switch_fiber(self != nullptr ? self->fakeStack : nullptr, &bottom, &size);
        source->sanitizerBottom = bottom;
        source->sanitizerSize = size;
#else
        (void)self;
#endif
    }

    // Saves the context of `from` and resumes `to`; returns when `from` is resumed.
    static void Switch(FennikStandardFiber* from, FennikStandardFiber* to)
    {
        Announce(from, to, false);
        Arrive(from, boost::context::detail::jump_fcontext(to->registerContext, from));
    }

    static void Start(boost::context::detail::transfer_t transfer) noexcept;
};
