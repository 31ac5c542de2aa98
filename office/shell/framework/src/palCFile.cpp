// One open file: the porting layer's, or a memory file under "ramstorage/".
#include <cstring>
#include <strings.h>

#include "common/pl_results.h"
#include "framework/palCFile.h"

namespace {

constexpr const char* kRamStorage = "ramstorage/";

// The path without one leading "/" when it names a memory file, else null.
const char* RamStoragePath(const char* path)
{
    const char* rest = path[0] == '/' ? path + 1 : path;
    return std::strncmp(rest, kRamStorage, std::strlen(kRamStorage)) == 0 ? rest : nullptr;
}

}  // namespace

palCFile::~palCFile() { Close(); }

tqResult palCFile::AddRef()
{
    ++refs_;
    return palfile::kCounted;
}

tqResult palCFile::Release()
{
    if (--refs_ <= 0) {
        delete this;
    }
    return palfile::kCounted;
}

tqResult palCFile::QueryInterface(ECLSID id, void** out)
{
    if (out == nullptr) {
        return palfile::kBadArgument;
    }
    if (id != kClassId) {
        *out = nullptr;
        return palfile::kBadArgument;
    }
    *out = this;
    return palfile::kOk;
}

tqResult palCFile::Open(const char* path, const char* mode)
{
    if (path == nullptr || path[0] == '\0') {
        return palfile::kPlainFailure;
    }
    // A second open would lose the first file, left open for good (a memory file never freed).
    if (handle_ != nullptr || memFile_ != nullptr) {
        Close();
    }
    if (const char* ram = RamStoragePath(path)) {
        palCFileManager* manager = palCFileManager::Instance();
        if (manager == nullptr) {
            return palfile::kFailed;
        }
        palCMemFile* file = manager->LookupMemFile(ram);
        if (file == nullptr) {
            file = palCMemFile::Create(ram);
        }
        if (file == nullptr) {
            return palfile::kFailed;
        }
        file->Open();
        memFile_ = file;
        return palfile::kOk;
    }
    return pl_IFile_Open(&handle_, path, mode);
}

tqResult palCFile::Close()
{
    if (memFile_ != nullptr) {
        memFile_->Close();
        memFile_ = nullptr;
        return palfile::kOk;
    }
    if (handle_ == nullptr) {
        return pl::kFileFailed;
    }
    const tqResult result = pl_IFile_Close(handle_);
    handle_ = nullptr;
    return result;
}

tqResult palCFile::Read(void* buffer, uint32_t count, uint32_t* read)
{
    if (memFile_ != nullptr) {
        return memFile_->Read(buffer, count, read);
    }
    int got = 0;
    const tqResult result = pl_IFile_Read(handle_, buffer, static_cast<int>(count), &got);
    if (read != nullptr) {
        *read = got > 0 ? static_cast<uint32_t>(got) : 0;
    }
    return result;
}

tqResult palCFile::Write(const void* data, uint32_t count, uint32_t* written)
{
    if (memFile_ != nullptr) {
        return memFile_->Write(data, count, written);
    }
    int put = 0;
    const tqResult result = pl_IFile_Write(handle_, data, static_cast<int>(count), &put);
    if (written != nullptr) {
        *written = put > 0 ? static_cast<uint32_t>(put) : 0;
    }
    return result;
}

tqResult palCFile::Seek(EPAL_FileSeekType origin, int32_t offset)
{
    return memFile_ != nullptr ? memFile_->Seek(origin, offset) : pl_IFile_Seek(handle_, origin, offset);
}

tqResult palCFile::Tell(uint32_t* position)
{
    if (memFile_ != nullptr) {
        return memFile_->Tell(position);
    }
    int at = 0;
    const tqResult result = pl_IFile_Tell(handle_, &at);
    if (position != nullptr) {
        *position = at > 0 ? static_cast<uint32_t>(at) : 0;
    }
    return result;
}

tqResult palCFile::Sync()
{
    if (memFile_ != nullptr) {
        return palfile::kOk;
    }
    return handle_ != nullptr ? pl_IFile_Sync(handle_) : pl::kFileFailed;
}

tqResult palCFile::GetInfo(PAL_FILE_INFO*) { return palfile::kNotHandled; }
