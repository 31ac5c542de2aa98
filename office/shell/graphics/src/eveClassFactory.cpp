#include "shell_graphics/eveClassFactory.h"

// The fonts' renderer joins the engine with the font layer.
eveITextRenderer* eveClassFactory::CreateTextRenderer() { return nullptr; }
