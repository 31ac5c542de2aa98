// The engine proxy the main frame holds: the document screens' only way to the engine.
#pragma once

#include "ui/dvMainFrame.h"
#include "ui/evCompInterface.h"
#include "ui/mfMMIFramework.h"

namespace ui_engine {

// Null while no main frame with a proxy is up.
inline evCompInterface* Proxy()
{
    auto* frame = dynamic_cast<dvMainFrame*>(mfMMIFramework::ActiveMainFrame());
    return frame != nullptr ? frame->GetEngineProxy() : nullptr;
}

}  // namespace ui_engine
