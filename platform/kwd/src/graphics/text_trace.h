#pragma once

#include <memory>
#include <vector>

#include "kwd/host/screen.h"

namespace Kwd::Graphics {
struct Surface;
}

// While a host asks for the screen's texts, the canvases drawing on the screen's surface
// report each text they draw here (UI thread only).
namespace Kwd::Graphics::Internal {

struct TextRecorder {
    const Surface* surface = nullptr;
    std::vector<Host::Screen::DrawnText> texts;
};

// The recorder of this thread, or null when no one listens.
TextRecorder*& CurrentTextRecorder();

}  // namespace Kwd::Graphics::Internal
