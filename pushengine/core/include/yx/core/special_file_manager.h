// The folders a client names by a special path ("YX_FOLDER_PHOTO/..."): where they lie is the
// platform's to say, so a platform that maps them hands the IPC adapters one of these.
#pragma once

#include "yx/base/maps.h"
#include "yx/base/object_list.h"
#include "yx/base/string.h"

class YxSpecialFileManager {
public:
    virtual ~YxSpecialFileManager() = default;
    // `descriptor` filled as the device adapter describes a file.
    virtual YxResult getFile(const YxString& path, YxIntArrayMap& descriptor) = 0;
    // One descriptor per entry of the folder.
    virtual YxResult listFolder(const YxString& path, YxObjectList& descriptors) = 0;
    virtual YxResult deleteFile(const YxString& path) = 0;
};
