// What the package parser's files share: the log and list files on the NAND volume, the
// volumes' bring-up and the delete lists.
#pragma once

#include <cstdint>

#include "core/Qtl4PfsHDL.h"

constexpr uint32_t PFS_PATH_CHARS = 1024;

// Appends a UTF-8 line and CR LF at the end of a file; false when it could not be written.
bool PfsAppendText(const char16_t* pFile, const char* line);
// The log of the package being parsed: a path and a remark, or a text.
void PfsLog(const char16_t* pPath, const char* remark = "");
void PfsLogText(const char* text);
// What a path names; a failed look-up is no proof that nothing is there.
enum class PfsEntry { Missing, Folder, File, Unknown };
PfsEntry PfsEntryAt(const char16_t* pPath);
// Creates an empty file (a flag); false on failure.
bool PfsCreateFile(const char16_t* pPath);

bool PfsNandInit();
bool PfsMassInit();
// Everything written or removed on the volumes reaches the devices; false when it did not.
bool PfsSyncVolumes();
// The package being parsed is dropped (a shut-down or a format comes before its end).
void PfsForgetPackage();

// The two delete lists; false when an entry could not be removed.
bool PfsDeleteFile();
bool PfsDeleteAllContentsRecursively();
