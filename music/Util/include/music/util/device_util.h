#pragma once

#include <string>

#include "kwd/base/string.h"

// The music app's helpers over the phone: the SIM's codes and its folders.
namespace Util {

// The SIM's mobile country or network code; -1 without a SIM or a readable code.
int GetMccFromSIM();
int GetMncFromSIM();

// Copies a folder's files and folders into another (made with its parents when missing); a
// file already there is replaced only when it is older than the source's. E_FAILURE when the
// source is missing or the target cannot be made; E_SUCCESS otherwise.
Kwd::result CopyDirectory(Kwd::Base::String source, Kwd::Base::String target);
// Removes the plain files of a folder (not hidden, not read-only, not folders); a trailing
// "/" is ignored. The open's result; E_SUCCESS once the folder was read.
Kwd::result DeleteAllFiles(Kwd::Base::String path);
// Keeps the `keep` most recently modified files of a folder and removes the rest; folders
// are left alone. 0 when done, 1 for an empty path or a folder that cannot be read.
int ManageFolder(Kwd::Base::String path, int keep, int unused = 0);
// The whole of a file's bytes; false when it cannot be opened or a read fails before its end
// (so that part of a file is never taken for all of it).
bool ReadWholeFile(const Kwd::Base::String& path, std::string& bytes);

}  // namespace Util
