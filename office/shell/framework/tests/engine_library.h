// The engine's component library in a module folder, as a case has it: "real" (the one built),
// "none", "garbage" (no loadable object) or "plug-in" (the plug-in's library, without the
// engine's create function).
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

inline void PlaceEngineLibrary(const std::string& folder, const std::string& kind)
{
    namespace fs = std::filesystem;
    const fs::path built = fs::path(VANTOR_MODULE).parent_path();
    const fs::path engine = fs::path(folder) / "libEditorViewerComp.so";
    fs::remove(engine);
    if (kind == "real") {
        fs::create_symlink(built / "libEditorViewerComp.so", engine);
    } else if (kind == "plug-in") {
        fs::create_symlink(built / "liblangplugin.so", engine);
    } else if (kind == "garbage") {
        std::ofstream(engine, std::ios::binary) << "\177ELF and nothing after";
    }
}
