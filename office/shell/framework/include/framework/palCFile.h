// The file objects of the platform abstraction layer: one open file (class id 4113), an
// ordinary file of the porting layer or, under "ramstorage/", a shared in-memory file; and the
// file manager (class id 4112, global variable 26) with the list of memory files.
#pragma once

#include <cstdint>

#include "common/component.h"
#include "common/pl_file.h"
#include "common/tqVoidList.h"
#include "framework/common_ISingleton.h"

// Seek origins.
enum EPAL_FileSeekType : int32_t { kSeekCurrent = 0, kSeekStart = 1, kSeekEnd = 2 };

namespace palfile {
constexpr tqResult kOk = 0x40360100u;
constexpr tqResult kFailed = 0x80300000u;
constexpr tqResult kPlainFailure = 0x80000000u;
constexpr tqResult kNotHandled = 0x80320403u;
constexpr tqResult kBadArgument = 0x80320101u;
constexpr tqResult kCounted = 0x40000000u;
}  // namespace palfile

// A file in memory: the data, where it is read and written, and how many file objects have it
// open. It lives exactly as long as one of them does.
class palCMemFile {
public:
    // Null when the heap refuses; registers itself with the file manager.
    static palCMemFile* Create(const char* path);
    ~palCMemFile();

    tqResult Read(void* buffer, uint32_t count, uint32_t* read);
    tqResult Write(const void* data, uint32_t count, uint32_t* written);
    tqResult Seek(EPAL_FileSeekType origin, int32_t offset);
    tqResult Tell(uint32_t* position) const;

    void Open() { ++refs_; }
    // The last close destroys the file and its data.
    void Close();
    const char* Path() const { return path_; }
    uint32_t Size() const { return size_; }

    static void* operator new(size_t size) noexcept;
    static void operator delete(void* block) noexcept;

private:
    palCMemFile() = default;
    uint8_t* data_ = nullptr;
    uint32_t capacity_ = 0;  // grown by at least half at a time: writes in small pieces stay linear
    uint32_t size_ = 0;
    uint32_t position_ = 0;
    int32_t refs_ = 0;
    char* path_ = nullptr;
};

class efIFileObject : public common_IUnknown {
public:
    virtual tqResult Open(const char* path, const char* mode) = 0;
    virtual tqResult Close() = 0;
    virtual tqResult Read(void* buffer, uint32_t count, uint32_t* read) = 0;
    virtual tqResult Write(const void* data, uint32_t count, uint32_t* written) = 0;
    virtual tqResult Seek(EPAL_FileSeekType origin, int32_t offset) = 0;
    virtual tqResult Tell(uint32_t* position) = 0;
    virtual tqResult GetInfo(PAL_FILE_INFO* info) = 0;
};

class palCFile final : public efIFileObject {
public:
    static constexpr ECLSID kClassId = 4113;
    ~palCFile() override;

    tqResult AddRef() override;
    tqResult Release() override;
    tqResult QueryInterface(ECLSID id, void** out) override;
    tqResult Open(const char* path, const char* mode) override;
    tqResult Close() override;
    tqResult Read(void* buffer, uint32_t count, uint32_t* read) override;
    tqResult Write(const void* data, uint32_t count, uint32_t* written) override;
    tqResult Seek(EPAL_FileSeekType origin, int32_t offset) override;
    tqResult Tell(uint32_t* position) override;
    tqResult GetInfo(PAL_FILE_INFO* info) override;
    // The written bytes reach storage before it answers success (a memory file has none).
    tqResult Sync();

private:
    int32_t refs_ = 0;
    PL_FILE handle_ = nullptr;
    palCMemFile* memFile_ = nullptr;
};

class efIFileManager : public common_IUnknown {
public:
    virtual tqResult GetFirstFile(const char* pattern, PAL_FILE_INFO* info) = 0;
    virtual tqResult GetNextFile(const char* pattern, PAL_FILE_INFO* info) = 0;
    virtual tqResult GetInfo(const char* path, PAL_FILE_INFO* info) = 0;
    virtual tqResult GetFreeSpace(uint32_t* bytes) = 0;
    virtual tqResult MkDir(const char* path) = 0;
    virtual tqResult RmDir(const char* path) = 0;
    virtual tqResult Remove(const char* path) = 0;
    virtual tqResult Rename(const char* from, const char* to) = 0;
    virtual tqResult IsExist(const char* path) = 0;
    virtual tqResult FileCopy(const char* from, const char* to, uint8_t failIfExists) = 0;
    virtual tqResult SetFileTime(const char* path, uint32_t access, uint32_t modification) = 0;
};

class palCFileManager final : public efIFileManager, public common_ISingleton {
public:
    palCFileManager() : common_ISingleton(framework::kMiddlewareScope) {}
    static constexpr ECLSID kClassId = 4112;
    // Global variable 26, made and registered on first use; null when none can be made.
    static palCFileManager* Instance();
    static void StaticFreeInstance();
    ~palCFileManager() override;

    tqResult AddRef() override { return palfile::kCounted; }
    tqResult Release() override { return palfile::kCounted; }
    tqResult GetFirstFile(const char* pattern, PAL_FILE_INFO* info) override;
    tqResult GetNextFile(const char* pattern, PAL_FILE_INFO* info) override;
    tqResult GetInfo(const char* path, PAL_FILE_INFO* info) override;
    tqResult GetFreeSpace(uint32_t* bytes) override;
    tqResult MkDir(const char* path) override;
    tqResult RmDir(const char* path) override;
    tqResult Remove(const char* path) override;
    tqResult Rename(const char* from, const char* to) override;
    tqResult IsExist(const char* path) override;
    tqResult FileCopy(const char* from, const char* to, uint8_t failIfExists) override;
    tqResult SetFileTime(const char* path, uint32_t access, uint32_t modification) override;

    void AddMemFile(palCMemFile* file);
    void RemoveMemFile(palCMemFile* file);
    palCMemFile* LookupMemFile(const char* path);

private:
    tqVoidList memFiles_;
};
