// The probe of a library's own functions finds them whatever path the library was first
// loaded by: another test loads the engine's library through a link in a folder it then
// removes, and the library opened again by its built path is that one, still loaded.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/lifecycle.h"
#include "engine_library.h"
#include "kwdhost/test_folder.h"
#include "local_function.h"

namespace {

TEST(LocalFunction, FoundInALibraryFirstLoadedThroughALinkSinceRemoved)
{
    void* throughLink = nullptr;
    {
        kwdhost::TestFolder folder;
        PlaceEngineLibrary(folder.Path(), "real");
        throughLink = dlopen((folder.Path() + "/libEditorViewerComp.so").c_str(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(throughLink, nullptr) << dlerror();
    }
    const std::string built = std::filesystem::path(VANTOR_MODULE).parent_path() / "libEditorViewerComp.so";
    void* library = dlopen(built.c_str(), RTLD_NOW | RTLD_NOLOAD);
    ASSERT_EQ(library, throughLink) << "the same file gives the library already loaded";
    const LocalFunctions functions(library);
    EXPECT_NE(functions.Find<decltype(TqEngineTempDirectory)>("TqEngineTempDirectory"), nullptr);
    dlclose(library);
    dlclose(throughLink);
}

}  // namespace
