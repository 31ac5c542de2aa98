// What every builder shares: making an event from its request, copying a text into a
// fixed event area, and queueing the event.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "engine/gui_event_builders.h"
#include "engine/engine_properties.h"
#include "rt/engine_context.h"

namespace engine_builders {

// An event of the given code, sized by its struct, carrying the request's code and the
// callback; every parameter zero.
template <class Event>
Event MakeEvent(uint16_t eventCode, const FennikRequest* request, FennikResultCallback callback)
{
    Event event{};
    event.header.eventCode = eventCode;
    event.header.size = static_cast<uint16_t>(sizeof(Event));
    event.header.requestCode = request->requestCode;
    event.header.callback = callback;
    return event;
}

// Queues a copy; a copy that could not be made means nothing was queued.
template <class Event>
int Queue(const Event& event)
{
    static_assert(sizeof(Event) <= UINT16_MAX, "an event's size field is 16 bits");
    return TqSetEvent(&event.header) == 1 ? kGuiHandled : kGuiNothingQueued;
}

// Copies a NUL-terminated text (null reads as empty) into an area with its terminator;
// false, with the area untouched, when it does not fit.
template <size_t N>
bool CopyText(char (&area)[N], const char* text)
{
    if (text == nullptr) {
        return true;
    }
    const size_t length = strnlen(text, N);
    if (length >= N) {
        return false;
    }
    std::memcpy(area, text, length + 1);
    return true;
}

// Copies at most N - 1 bytes of a text, cutting what is longer.
template <size_t N>
void CopyTextCut(char (&area)[N], const char* text)
{
    if (text == nullptr) {
        return;
    }
    const size_t length = strnlen(text, N - 1);
    std::memcpy(area, text, length);
    area[length] = '\0';
}

// The copied path with its separators made the engine's own.
inline bool CopyPath(char (&area)[kEnginePathLength], const char* path)
{
    if (!CopyText(area, path)) {
        return false;
    }
    for (char& c : area) {
        if (c == '\\') {
            c = '/';
        }
    }
    return true;
}

template <class Request>
const Request& As(const FennikRequest* request)
{
    return *reinterpret_cast<const Request*>(request);
}

inline bool CodeIn(uint16_t code, std::initializer_list<uint16_t> codes)
{
    for (uint16_t c : codes) {
        if (c == code) {
            return true;
        }
    }
    return false;
}

inline bool CodeBetween(uint16_t code, uint16_t first, uint16_t last) { return code >= first && code <= last; }

inline bool ThumbnailListShown() { return g_FennikThreadAtom.thumbnailMode == 2; }

// The common check of the viewer's builders: idle, and (with `notList`) the page-thumbnail
// list not on screen.
inline int ViewerReady(bool notList)
{
    if (IsViewerIdleMode() == 0 || (notList && ThumbnailListShown())) {
        return kGuiBusy;
    }
    return kGuiHandled;
}

struct ScreenVector {
    int32_t x;
    int32_t y;
};

// The vector turned by the negated rotation. The rotation is a multiple of 90 degrees, so
// the sine and cosine are taken exactly: in floating point a half turn of 5 gives 4.99...,
// which truncates to 4.
inline ScreenVector TurnedByRotation(ScreenVector v, int32_t rotation)
{
    const int quarter = ((-rotation / 90) % 4 + 4) % 4;
    static constexpr int kCos[4] = {1, 0, -1, 0};
    static constexpr int kSin[4] = {0, 1, 0, -1};
    return {v.x * kCos[quarter] - v.y * kSin[quarter], v.y * kCos[quarter] + v.x * kSin[quarter]};
}

// The four can-scroll bits of the scroll-info word as the screen is turned: one bit to the
// left for every 90 degrees of (360 - rotation); the other bits stay.
inline uint32_t TurnedScrollBits(uint32_t info, int32_t rotation)
{
    const int turns = (((360 - rotation) / 90) % 4 + 4) % 4;
    uint32_t bits = info & 0xF;
    for (int i = 0; i < turns; ++i) {
        bits = ((bits << 1) | (bits >> 3)) & 0xF;
    }
    return (info & ~0xFU) | bits;
}

int EditorMode();
// The view state, or a neutral one (no Painter): zoom limits 10 to 1000, no centre.
FennikViewState& ViewState();
int DocumentType();
bool IsSpreadsheetDocument();

}  // namespace engine_builders
