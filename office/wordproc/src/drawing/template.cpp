// The preset shapes' base: no clip outline of its own.
#include "wordproc/drawing/template.h"

BRegion* CTemplate::getClipShape(BRect, CDrawUnit&) { return nullptr; }
