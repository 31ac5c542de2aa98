// The engine's working folder. It lives inside the platform's temporary path and is the
// only thing the engine deletes there: the temporary path itself may be the working
// directory of the whole application.
#include <cstdio>
#include <cstring>

#include "common/porting.h"
#include "ebase/tq_paths.h"
#include "engine/lifecycle.h"

namespace {

constexpr const char* kEngineFolderName = "kdwtemp";
char g_path[kEnginePathLength] = {};
bool g_made = false;

const char* ComposePath()
{
    const char* base = TqGetTempPath();
    if (base == nullptr) {
        return nullptr;
    }
    const size_t length = std::strlen(base);
    const char* separator = length > 0 && base[length - 1] == '/' ? "" : "/";
    const int written = std::snprintf(g_path, sizeof g_path, "%s%s%s", base, separator, kEngineFolderName);
    return written > 0 && static_cast<size_t>(written) < sizeof g_path ? g_path : nullptr;
}

}  // namespace

extern "C" {

int TqMakeEngineTempDirectory()
{
    const char* path = ComposePath();
    if (path == nullptr) {
        return 0;
    }
    if (!g_made && BFileExist(path) == 0) {
        g_made = BMakeDirectory(path) != 0;
    }
    return BFileExist(path) != 0 ? 1 : 0;
}

int TqDeleteEngineTempDirectory()
{
    if (!g_made) {
        return 1;
    }
    const int removed = BDeleteDirectory(g_path) != 0 ? 1 : 0;
    g_made = removed == 0;
    return removed;
}

const char* TqEngineTempDirectory() { return g_path; }

}  // extern "C"
