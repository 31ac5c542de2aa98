// The linked component list over a folder of component libraries: a library that is missing,
// is no loadable object or lacks its create function gives none and is tried again at the
// next request, so a library put in place later is found.
#include <gtest/gtest.h>

#include <string>

#include "engine_library.h"
#include "framework/pl_link.h"
#include "kwdhost/test_folder.h"

namespace {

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
    for (const char* kind : {"none", "garbage", "plug-in"}) {
        SCOPED_TRACE(kind);
        kwdhost::TestFolder folder;
        framework::SetComponentFolder(folder.Path());
        PlaceEngineLibrary(folder.Path(), kind);
        EXPECT_EQ(AskForTheEngine(), nullptr);
        EXPECT_EQ(AskForTheEngine(), nullptr);
        PlaceEngineLibrary(folder.Path(), "real");
        EXPECT_NE(AskForTheEngine(), nullptr);
        framework::LinkComponent("EditorViewerComp", nullptr);
        framework::SetComponentFolder(".");
    }
}

}  // namespace
