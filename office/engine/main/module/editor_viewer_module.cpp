// The component library's one export: the engine's create function, kept in from the archive.
#include "engine/ev_comp_obj.h"

namespace {
[[maybe_unused]] __attribute__((used)) int (*const kExported)(tqComponentLoadRecord*) = CreateEditorViewerCompComponent;
}
