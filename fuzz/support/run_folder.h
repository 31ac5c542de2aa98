// A private folder for a harness's files, one a process: made under the system's temporary
// folder with the subfolders asked for, and removed with everything in it when the process
// exits, so that parallel campaigns never meet and none leaves anything behind.
#pragma once

#include <initializer_list>
#include <string>

namespace fuzz_files {

// The new folder's path ("<temporary>/<stem>-XXXXXX"); aborts when it cannot be made.
std::string MakeRunFolder(const char* stem, std::initializer_list<const char*> subfolders);

}  // namespace fuzz_files
