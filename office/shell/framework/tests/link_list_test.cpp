// The linked component list over a folder of component libraries: a library that is missing,
// is no loadable object or lacks its create function gives none and is tried again at the
// next request, so a library put in place later is found.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "framework/pl_link.h"
#include "kwdhost/test_folder.h"

namespace {

namespace fs = std::filesystem;

// The engine's library as a case has it: "none", "garbage" or "other" (the plug-in's library,
// without the engine's create function), then "real".
void PlaceLibrary(const kwdhost::TestFolder& folder, const std::string& kind)
{
    const fs::path built = fs::path(VANTOR_MODULE).parent_path();
    const fs::path library = folder.File("libEditorViewerComp.so");
    fs::remove(library);
    if (kind == "real") {
        fs::create_symlink(built / "libEditorViewerComp.so", library);
    } else if (kind == "other") {
        fs::create_symlink(built / "liblangplugin.so", library);
    } else if (kind == "garbage") {
        std::ofstream(library, std::ios::binary) << "\177ELF and nothing after";
    }
}

PL_COMPONENT_FACTORY AskForTheEngine()
{
    const char* name = nullptr;
    int32_t id = 0;
    PL_COMPONENT_FACTORY factory = nullptr;
    EXPECT_EQ(pl_ILink_GetComponentList(1, &name, &id, &factory), 0x40300000u);
    EXPECT_STREQ(name, "EditorViewerComp");
    EXPECT_EQ(id, 2);
    return factory;
}

TEST(LinkList, ALibraryThatCouldNotBeLoadedIsTriedAgainAtTheNextRequest)
{
    for (const char* kind : {"none", "garbage", "other"}) {
        SCOPED_TRACE(kind);
        kwdhost::TestFolder folder;
        framework::SetComponentFolder(folder.Path());
        PlaceLibrary(folder, kind);
        EXPECT_EQ(AskForTheEngine(), nullptr);
        EXPECT_EQ(AskForTheEngine(), nullptr);
        PlaceLibrary(folder, "real");
        EXPECT_NE(AskForTheEngine(), nullptr);
        framework::LinkComponent("EditorViewerComp", nullptr);
        framework::SetComponentFolder(".");
    }
}

}  // namespace
