// A private folder for a harness's files, one a process: made under the system's temporary
// folder with the subfolders asked for, and removed with everything in it when the process
// exits, so that parallel campaigns never meet and none leaves anything behind.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

namespace fuzz_files {

// The new folder's path ("<temporary>/<stem>-XXXXXX"); aborts when it cannot be made.
std::string MakeRunFolder(const char* stem, std::initializer_list<const char*> subfolders);

// Aborts naming `path` and what was wrong with it.
[[noreturn]] void Fail(const char* what, const std::string& path);

// Aborts when anything under `folder` is not one of the paths `kept` (its subfolders among
// them): a working file, an extraction or a temporary a save left behind.
void ExpectOnly(const std::string& folder, const std::vector<std::string>& kept);

}  // namespace fuzz_files
