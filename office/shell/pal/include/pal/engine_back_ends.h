// The engine's file and code-page calls (common/porting.h) on the layer's objects: the file
// objects and the language object. An app's start-up installs them once the middleware is up
// and puts back what they replaced before the middleware goes, since the objects go with it.
#pragma once

namespace pal {

void UseEngineBackEnds();
// The back ends in use before the last UseEngineBackEnds.
void RestoreEngineBackEnds();

}  // namespace pal
