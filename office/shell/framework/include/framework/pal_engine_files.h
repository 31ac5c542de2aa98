// The engine's file calls (common/porting.h) on the layer's own file objects: each file a
// palCFile and each folder call the palCFileManager, both made by class id, so that the
// engine's files reach memory files and the platform's folders as the layer's do.
#pragma once

class palCFile;

namespace framework {

// A file object made by class id and opened; null when it cannot be made or opened.
palCFile* OpenFileObject(const char* path, const char* mode);

// The engine's file calls go to the file objects from now on.
void UsePalFileBackEnd();

}  // namespace framework
