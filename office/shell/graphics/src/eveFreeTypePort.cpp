#include "shell_graphics/eveFreeTypePort.h"

#include <cstring>
#include <new>

#include FT_MODULE_H

#include "common/component.h"
#include "common/component_heap.h"
#include "framework/palCFile.h"
#include "framework/pal_engine_files.h"
#include "shell_graphics/ftGlobalObjectMgr.h"

namespace {

// The inline heap takes sizes as int: larger requests are refused.
bool Fits(size_t size) { return size > 0 && size <= 0x7FFFFFFF; }

void* Allocate(FT_Memory, long size) { return size > 0 ? _ft_smalloc(static_cast<size_t>(size)) : nullptr; }

void Free(FT_Memory, void* block) { common_IHeapInl_Free(block); }

void* Reallocate(FT_Memory, long, long size, void* block)
{
    return size > 0 ? _ft_srealloc(block, static_cast<size_t>(size)) : nullptr;
}

// Which memory record each library was made on: the library's own record is not public.
struct LibraryMemory {
    FT_Library library;
    FT_Memory memory;
    LibraryMemory* next;
};

bool KeepMemory(FT_Library library, FT_Memory memory)
{
    auto* kept = static_cast<LibraryMemory*>(_ft_smalloc(sizeof(LibraryMemory)));
    if (kept == nullptr || ftGlobalObjectMgr::Instance() == nullptr) {
        common_IHeapInl_Free(kept);
        return false;
    }
    *kept = {library, memory, static_cast<LibraryMemory*>(ftGetGlobalObject(kFtLibraryMemories))};
    ftRegisterGlobalObject(kFtLibraryMemories, kept);
    return true;
}

// The library's memory record, taken off the list; null for a library the port did not make.
FT_Memory TakeMemory(FT_Library library)
{
    auto* first = static_cast<LibraryMemory*>(ftGetGlobalObject(kFtLibraryMemories));
    for (LibraryMemory** link = &first; *link != nullptr; link = &(*link)->next) {
        if ((*link)->library == library) {
            LibraryMemory* found = *link;
            *link = found->next;
            ftRegisterGlobalObject(kFtLibraryMemories, first);
            FT_Memory memory = found->memory;
            common_IHeapInl_Free(found);
            return memory;
        }
    }
    return nullptr;
}

palCFile* FileOf(FT_Stream stream) { return static_cast<palCFile*>(stream->descriptor.pointer); }

unsigned long ReadStream(FT_Stream stream, unsigned long offset, unsigned char* buffer, unsigned long count)
{
    palCFile* file = FileOf(stream);
    if (file == nullptr || offset > 0x7FFFFFFFul || _ft_fseek(file, static_cast<long>(offset), 0) != 0) {
        return 0;
    }
    return count == 0 ? 0 : _ft_fread(buffer, 1, count, file);
}

void CloseStream(FT_Stream stream)
{
    _ft_fclose(FileOf(stream));
    stream->descriptor.pointer = nullptr;
    stream->size = 0;
    stream->pos = 0;
    stream->base = nullptr;
}

}  // namespace

FT_Memory eveFT_New_Memory()
{
    auto* memory = static_cast<FT_Memory>(_ft_smalloc(sizeof(*static_cast<FT_Memory>(nullptr))));
    if (memory != nullptr) {
        memory->user = nullptr;
        memory->alloc = Allocate;
        memory->free = Free;
        memory->realloc = Reallocate;
    }
    return memory;
}

void eveFT_Done_Memory(FT_Memory memory) { common_IHeapInl_Free(memory); }

void eveFT_Add_Default_Modules(FT_Library library) { FT_Add_Default_Modules(library); }

FT_Error eveFT_Init_FreeType(FT_Library* library)
{
    FT_Memory memory = eveFT_New_Memory();
    if (memory == nullptr) {
        return kFtOutOfMemory;
    }
    const FT_Error error = FT_New_Library(memory, library);
    if (error != 0) {
        eveFT_Done_Memory(memory);
        return error;
    }
    if (!KeepMemory(*library, memory)) {
        FT_Done_Library(*library);
        eveFT_Done_Memory(memory);
        *library = nullptr;
        return kFtOutOfMemory;
    }
    eveFT_Add_Default_Modules(*library);
    return 0;
}

FT_Error eveFT_Done_FreeType(FT_Library library)
{
    if (library == nullptr) {
        return 0;
    }
    const FT_Error error = FT_Done_Library(library);
    eveFT_Done_Memory(TakeMemory(library));
    return error;
}

FT_Error eveFT_Stream_Open(FT_Stream stream, const char* path)
{
    if (stream == nullptr) {
        return kFtInvalidStreamHandle;
    }
    palCFile* file = _ft_fopen(path, "rb");
    if (file == nullptr) {
        return kFtCannotOpenResource;
    }
    const long size = _ft_fseek(file, 0, 2) == 0 ? _ft_ftell(file) : -1;
    if (size < 0 || _ft_fseek(file, 0, 0) != 0) {
        _ft_fclose(file);
        return kFtCannotOpenResource;
    }
    stream->descriptor.pointer = file;
    stream->pathname.pointer = const_cast<char*>(path);
    stream->size = static_cast<unsigned long>(size);
    stream->pos = 0;
    stream->base = nullptr;
    stream->read = ReadStream;
    stream->close = CloseStream;
    return 0;
}

extern "C" {

void* _ft_smalloc(size_t size) { return Fits(size) ? common_IHeapInl_Alloc(static_cast<int>(size)) : nullptr; }

void* _ft_scalloc(size_t count, size_t size)
{
    if (count != 0 && size > 0x7FFFFFFF / count) {
        return nullptr;
    }
    void* block = _ft_smalloc(count * size);
    if (block != nullptr) {
        std::memset(block, 0, count * size);
    }
    return block;
}

void* _ft_srealloc(void* block, size_t size)
{
    return Fits(size) ? common_IHeapInl_Realloc(block, static_cast<int>(size)) : nullptr;
}

const void* _ft_memchr(const void* block, int value, size_t count)
{
    return block != nullptr ? std::memchr(block, value, count) : nullptr;
}

palCFile* _ft_fopen(const char* path, const char* mode) { return framework::OpenFileObject(path, mode); }

int _ft_fclose(palCFile* file)
{
    if (file == nullptr) {
        return -1;
    }
    file->Close();
    file->Release();
    return 1;
}

size_t _ft_fread(void* buffer, size_t size, size_t count, palCFile* file)
{
    if (file == nullptr || buffer == nullptr || (count != 0 && size > 0xFFFFFFFFu / count)) {
        return 0;
    }
    uint32_t read = 0;
    file->Read(buffer, static_cast<uint32_t>(size * count), &read);
    return read;
}

int _ft_fseek(palCFile* file, long offset, int origin)
{
    if (file == nullptr || offset < INT32_MIN || offset > INT32_MAX) {
        return -1;
    }
    const EPAL_FileSeekType palOrigin = origin == 1 ? kSeekCurrent : origin == 2 ? kSeekEnd : kSeekStart;
    return common::Succeeded(file->Seek(palOrigin, static_cast<int32_t>(offset))) ? 0 : -1;
}

long _ft_ftell(palCFile* file)
{
    uint32_t position = 0;
    return file != nullptr && common::Succeeded(file->Tell(&position)) ? static_cast<long>(position) : -1;
}

}  // extern "C"
