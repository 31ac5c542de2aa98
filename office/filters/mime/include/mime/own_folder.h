// A folder of the engine's temporary path that belongs to one import or one save alone.
#pragma once

#include <string>

// "<temporary path>/<prefix>-<pid>-<n>", made fresh (never one that is already there);
// empty when there is no temporary path or no folder can be made.
std::string MakeOwnTemporaryFolder(const char* prefix);
// The folder and every file in it removed (it holds no folders).
void RemoveOwnTemporaryFolder(const std::string& folder);
