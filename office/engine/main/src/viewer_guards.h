// The preconditions the viewer's C API functions share: the viewer idle, the text player
// off, and a caller's path made the host's.
#pragma once

#include <cstring>

#include "ebase/tq_numtext.h"
#include "engine/engine_properties.h"
#include "painter/painter.h"
#include "rt/engine_context.h"

namespace viewer_guards {

// A caller's path with its separators as the host's, in a copy: the caller's text stays as
// it was. Empty for a path that does not fit the engine's path area.
struct HostPath {
    explicit HostPath(const char* path)
    {
        if (strnlen(path, sizeof text) < sizeof text) {
            strcpy(text, path);
            AdjustPathSeparator(text);
        }
    }
    char text[kEnginePathLength] = {};
};

inline bool PlayerOff(const Painter* painter) { return (painter->viewFlags & kViewTextPlayer) == 0; }

inline Painter* IdlePainter() { return IsViewerIdleMode() != 0 ? gpPaint : nullptr; }

// The viewer may act and the text player is not running.
inline Painter* IdlePainterWithPlayerOff()
{
    Painter* painter = IdlePainter();
    return painter != nullptr && PlayerOff(painter) ? painter : nullptr;
}

}  // namespace viewer_guards
