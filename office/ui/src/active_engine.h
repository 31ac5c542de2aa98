// The engine proxy of the running application, as the document screens and their parts
// reach it: through the main frame, which owns it.
#pragma once

#include "ui/dvMainFrame.h"
#include "ui/evCompInterface.h"
#include "ui/mfMMIFramework.h"

namespace ui_engine {

// Null without a main frame or before its proxy was made.
inline evCompInterface* Proxy()
{
    auto* frame = dynamic_cast<dvMainFrame*>(mfMMIFramework::ActiveMainFrame());
    return frame != nullptr ? frame->GetEngineProxy() : nullptr;
}

}  // namespace ui_engine
