#include "shell_graphics/ftCacheFileHandler.h"

#include "common/component.h"
#include "shell_graphics/ftResult.h"
#include "framework/palCFile.h"
#include "framework/pal_engine_files.h"

namespace {

constexpr uint32_t kValueBytes = 6;  // the value and its zero padding, before CR LF

bool WriteAll(palCFile* file, const void* data, uint32_t length)
{
    uint32_t written = 0;
    return file != nullptr && common::Succeeded(file->Write(data, length, &written)) && written == length;
}

}  // namespace

namespace ftcachefile {

const char* FileName(EFT_FONT_CACHE_TYPE type)
{
    switch (type) {
        case kFtCacheGlyph: return "ftglyphcache.dat";
        case kFtCacheBitmap: return "ftbitmapcache.dat";
        case kFtCacheAdvance: return "ftglyphoptioncache.dat";
        case kFtCacheUnhinted: return "ftnohintglyphcache.dat";
        default: return nullptr;
    }
}

bool ReadCell(const uint8_t* cell, uint32_t length, uint32_t* value)
{
    if (length > 4 || cell[6] != 0x0D || cell[7] != 0x0A) {
        return false;
    }
    uint32_t v = 0;
    for (uint32_t i = 0; i < kValueBytes; ++i) {
        if (i < length) {
            v |= static_cast<uint32_t>(cell[i]) << (8 * i);
        } else if (cell[i] != 0) {
            return false;
        }
    }
    *value = v;
    return true;
}

}  // namespace ftcachefile

int ftCacheFileHandler::OpenFile(int mode, EFT_FONT_CACHE_TYPE type)
{
    static constexpr const char* kModes[] = {"rb+", "wb+", "ab+"};
    CloseFile();
    const char* name = ftcachefile::FileName(type);
    if (name == nullptr || mode < 0 || mode > 2) {
        return 0;
    }
    file_ = framework::OpenFileObject(name, kModes[mode]);
    return file_ != nullptr ? 1 : 0;
}

void ftCacheFileHandler::CloseFile()
{
    if (file_ != nullptr) {
        file_->Close();
        file_->Release();
        file_ = nullptr;
    }
}

int ftCacheFileHandler::IsFileExist(EFT_FONT_CACHE_TYPE type)
{
    if (OpenFile(0, type) == 0) {
        return 0;
    }
    uint32_t length = 0;
    const bool filled =
        common::Succeeded(file_->Seek(kSeekEnd, 0)) && common::Succeeded(file_->Tell(&length)) && length >= 1;
    return filled ? 1 : 0;
}

int ftCacheFileHandler::InitCacheFile(EFT_FONT_CACHE_TYPE type)
{
    const int opened = OpenFile(1, type);
    CloseFile();
    return opened;
}

int ftCacheFileHandler::RemoveCacheFile(EFT_FONT_CACHE_TYPE type)
{
    CloseFile();
    const char* name = ftcachefile::FileName(type);
    efIFileManager* files = palCFileManager::Instance();
    return name != nullptr && files != nullptr && common::Succeeded(files->Remove(name)) ? 1 : 0;
}

uint32_t ftCacheFileHandler::SetMemberData(uint32_t value, uint32_t length)
{
    uint8_t cell[ftcachefile::kCellBytes] = {};
    for (uint32_t i = 0; i < length && i < 4; ++i) {
        cell[i] = static_cast<uint8_t>(value >> (8 * i));
    }
    cell[6] = 0x0D;
    cell[7] = 0x0A;
    return WriteAll(file_, cell, sizeof cell) ? ftglyph::kSuccess : ftglyph::kFailure;
}

uint32_t ftCacheFileHandler::SetCacheData(const void* block, uint32_t length)
{
    return WriteAll(file_, block, length) ? ftglyph::kSuccess : ftglyph::kFailure;
}

uint32_t ftCacheFileHandler::GetData(EFT_FONT_CACHE_TYPE, void* buffer, uint32_t length, bool fromEnd)
{
    if (file_ == nullptr) {
        return ftglyph::kFailure;
    }
    const bool placed = fromEnd ? common::Succeeded(file_->Seek(kSeekEnd, -static_cast<int32_t>(length)))
                                : common::Succeeded(file_->Seek(kSeekStart, 0));
    uint32_t read = 0;
    return placed && common::Succeeded(file_->Read(buffer, length, &read)) && read == length ? ftglyph::kSuccess
                                                                                             : ftglyph::kFailure;
}

bool ftCacheFileHandler::WriteCacheFile(EFT_FONT_CACHE_TYPE type, const Cell* cells, int count, const void* block,
                                        uint32_t bytes)
{
    RemoveCacheFile(type);
    bool written = OpenFile(1, type) != 0;
    for (int i = 0; written && i < count; ++i) {
        written = SetMemberData(cells[i].value, cells[i].length) == ftglyph::kSuccess;
    }
    written = written && SetCacheData(block, bytes) == ftglyph::kSuccess;
    CloseFile();
    if (!written) {
        RemoveCacheFile(type);
    }
    return written;
}

bool ftCacheFileHandler::ReadCells(EFT_FONT_CACHE_TYPE type, const uint32_t* lengths, int count, uint32_t* values)
{
    uint8_t header[ftcachefile::kHeaderBytes];
    const auto bytes = static_cast<uint32_t>(count * ftcachefile::kCellBytes);
    bool read = count <= 8 && IsFileExist(type) != 0 && GetData(type, header, bytes, false) == ftglyph::kSuccess;
    for (int i = 0; read && i < count; ++i) {
        read = ftcachefile::ReadCell(header + i * ftcachefile::kCellBytes, lengths[i], &values[i]);
    }
    return read;
}
