// The engine's one view of the file system. The port defines the implementation over the
// platform's files (YxQXVFile) and instantiate(), which makes one; nothing above the port
// knows more of files than this interface.
#pragma once

#include <cstdint>

#include "yx/base/object.h"
#include "yx/base/string.h"

class YxDateTime;

class YxAbstractFile : public YxReleasable {
public:
    // Access flags of open and create.
    static constexpr uint32_t kRead = 0x1;
    static constexpr uint32_t kWrite = 0x2;
    // Seek origins.
    static constexpr int32_t kFromStart = 0;
    static constexpr int32_t kFromCurrent = 1;
    static constexpr int32_t kFromEnd = 2;

    virtual void close() = 0;
    // Mode 1: always truncate; mode 0: create only when missing, else open by the flags.
    virtual bool create(int32_t mode, uint32_t access, uint32_t unused = 0) = 0;
    virtual bool createDir() = 0;
    virtual bool deleteFile(bool unused = false) = 0;
    virtual bool exists() = 0;
    virtual YxString getFileName() = 0;
    virtual YxString getFullFileName() = 0;
    virtual bool getFileTime(YxDateTime* created, YxDateTime* modified, YxDateTime* accessed) = 0;
    virtual YxResult rename(const YxString& oldPath, const YxString& newPath) = 0;
    virtual YxResult getLastErrorCode() = 0;
    virtual uint32_t getPlatformLastErrorCode() = 0;
    // New file objects the caller releases; null at the end or on failure.
    virtual YxAbstractFile* getFirstChildFile() = 0;
    virtual YxAbstractFile* getNextChildFile() = 0;
    virtual YxAbstractFile* getParentFolder() = 0;
    virtual char16_t getPathSeparatorChar() = 0;
    virtual int32_t getSize() = 0;
    virtual void markForDeletion() = 0;
    // Mode 1: a missing file is created.
    virtual bool open(int32_t mode, uint32_t access, uint32_t unused = 0) = 0;
    // The bytes read; 0 at the end or when closed, -1 on a read error.
    virtual int32_t read(void* buffer, int32_t length) = 0;
    virtual YxAbstractFile* getChild(const YxString& name) = 0;
    virtual bool isDirectory() = 0;
    // The new position, or -1.
    virtual int32_t seek(int32_t offset, int32_t method) = 0;
    virtual bool setFileSize(int32_t size) = 0;
    // The length when all was written, else -1.
    virtual int32_t write(const void* data, int32_t length) = 0;
    // The written bytes reach storage; of a folder object, what was created, renamed or
    // removed in the folder.
    virtual YxResult flush() = 0;

    // A file object for an absolute platform path ("/Home/logs/yx.log"); null when memory
    // runs out. Defined by the port.
    static YxAbstractFile* instantiate(const YxString& path);
};

namespace yx {

// Releases a file object, when there is one, at the end of its scope.
struct FileReleaser {
    YxAbstractFile* file;
    ~FileReleaser()
    {
        if (file)
            file->release();
    }
};

}  // namespace yx
