// A folder of the engine's temporary path that belongs to one import or one save alone, and
// numbered names no file has taken yet.
#pragma once

#include <atomic>
#include <string>

// The first "<stem><n><suffix>" no file or folder has, n counted on from `counter`; empty
// when a thousand are taken.
std::string UnusedNumberedPath(const std::string& stem, const char* suffix, std::atomic<int>& counter);

// "<temporary path>/<prefix>-<pid>-<n>", made fresh (never one that is already there);
// empty when there is no temporary path or no folder can be made.
std::string MakeOwnTemporaryFolder(const char* prefix);
// The folder and every file in it removed (it holds no folders).
void RemoveOwnTemporaryFolder(const std::string& folder);
