// The linked component list: the four components Vantor is built from, in their order of
// installation, each with its create function. The middleware is linked in; the others are
// shared objects beside the application module ("lib" + name + ".so"), opened when their
// create function is first asked for and kept open until the process ends.
#pragma once

#include <cstdint>
#include <string>

#include "common/component.h"

using PL_COMPONENT_FACTORY = int (*)(tqComponentLoadRecord* record);

extern "C" {
// Entry `index` (0 "RazUruzedApp", 1 "EditorViewerComp", 2 "middleware", 3 "langplugin"):
// its name, id and create function (asked for, the library is opened; null when it cannot be
// loaded); 0x80300000 with null outputs past the end.
tqResult pl_ILink_GetComponentList(int index, const char** name, int32_t* id, PL_COMPONENT_FACTORY* factory);
tqResult pl_ILink_Load();
tqResult pl_ILink_UnLoad();
tqResult pl_ILink_Install();
tqResult pl_ILink_UnInstall();
tqResult pl_ILink_GetList();
int pl_ILinkMain_GetLinkInfomation();
}

namespace framework {
// Where the component libraries are looked for (the application module's folder).
void SetComponentFolder(const std::string& folder);
// The folder of the module holding `code`: a module's component libraries lie beside it. Each
// module linking the framework carries its own list, so each one that makes components says.
void SetComponentFolderBeside(const void* code);
// What a component library's create function does first: its copies of the porting layer, the
// host applet and the global variables follow the app's, as `record` carries them (a null
// leaves the copy its own), and its components are looked for beside `code`.
void FollowHost(const tqComponentLoadRecord& record, const void* code);
// Gives a component's create function directly (tests, and modules linked in); null forgets it.
void LinkComponent(const char* name, PL_COMPONENT_FACTORY factory);
}  // namespace framework
