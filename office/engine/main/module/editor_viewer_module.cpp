// The component library's one export: the engine's create function, kept in from the archive.
// Loaded into the app, the engine's file and code-page calls follow the back ends the app
// installed on the layer's objects (the creation record's seam state), its tick the platform's clock.
#include "engine/ev_comp_obj.h"
#include "porting_kwd/kwd_back_end.h"

namespace {
[[maybe_unused]] __attribute__((used)) int (*const kExported)(tqComponentLoadRecord*) = CreateEditorViewerCompComponent;
[[maybe_unused]] const bool kOnThePlatform = (porting::UsePlatformTick(), true);
}  // namespace
