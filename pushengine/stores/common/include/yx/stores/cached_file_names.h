// The names of the body and attachment cache's files, which are built from text the server
// sends: an attachment's extension keeps letters and digits only (at most 16), so no name
// leaves its folder or hides a second one.
#pragma once

#include <cstdint>

#include "yx/base/string.h"

namespace yx::stores {

inline constexpr uint32_t kMaxCachedExtensionLength = 16;

// What follows the file name's last dot, when that dot is not its first character and
// something follows it, kept to letters and digits; else empty. A null name counts as empty.
YxString cachedFileExtension(const YxString& fileName);

// "<folder>/<account>_<service>_<id text>_<index>.<extension>".
YxString cachedAttachmentFileName(const YxString& folder, uint8_t account, uint16_t service, const YxString& idText,
                                  int32_t index, const YxString& extension);

// "<folder>/body_<hash>".
YxString cachedBodyFileName(const YxString& folder, uint32_t hash);

// Whether the path names a file right inside the folder: "<folder>/<name>", the name holding
// no separator and being neither "." nor "..". A path an item holds may name the phone's own
// files (an attachment added from them), which are no cache's to delete.
bool isFileInFolder(const YxString& path, const YxString& folder);

// Whether a cached attachment's file name begins with the account's number and a "_".
bool isCachedFileOfAccount(const YxString& fileName, uint8_t account);

}  // namespace yx::stores
