// The component library's one export: the plug-in's create function, kept in from the archive.
#include "langplugin/pluginLangComponent.h"

namespace {
[[maybe_unused]] __attribute__((used)) int (*const kExported)(tqComponentLoadRecord*) = CreatelangpluginComponent;
}
