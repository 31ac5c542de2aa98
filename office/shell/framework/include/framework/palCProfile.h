// The profiler (class id 4145, global variable 29): profiling text collected in 1 MiB of the
// porting heap while switched on, appended to "_prof_<n>.txt" when a navigation completes.
#pragma once

#include <cstdarg>
#include <cstdint>

#include "framework/common_ISingleton.h"

using tqResult = uint32_t;

class palCProfile final : public common_ISingleton {
public:
    static constexpr uint32_t kBufferBytes = 0x100000;
    // Texts start below this position; past it the overflow line ends the collection.
    static constexpr uint32_t kLastStart = 0xFFF00;

    // Made and registered on first use; null when it cannot be made.
    static palCProfile* Instance();
    ~palCProfile() override;

    // Switches profiling on; the text is not used.
    void SetHint(const char*) { enabled_ = 1; }
    // 1 when the text was recorded (a text longer than the room left is cut there), else 0.
    int Profile(const char* text);
    // As Profile, the text formatted first (bounded to the room; a format storing through an
    // argument records nothing).
    int ProfileEx(const char* format, va_list arguments);
    // The collected text appended to the next numbered file; profiling off. The file's answer.
    tqResult OnNavigationComplete();

    static void* operator new(size_t size) noexcept;
    static void operator delete(void* block) noexcept;

private:
    palCProfile() : common_ISingleton(framework::kMiddlewareScope) {}
    // Room for a text at the position (the buffer's end less the overflow line), or null when
    // off, out of memory or overflowed; past the last start the overflow line is written.
    char* Room(uint32_t& room);

    uint32_t startTime_ = 0;
    uint32_t fileCounter_ = 0;
    char* buffer_ = nullptr;
    uint32_t position_ = 0;
    uint8_t enabled_ = 0;
    uint8_t overflowed_ = 0;
};
