// FreeType as the UI's font layer runs it: its memory on the framework's inline heap, its font
// files read through the framework's file objects, and the C-library calls of the port. The
// library itself is the system's; the entry points that would share its exported names carry
// the prefix eve.
#pragma once

#include <cstddef>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYSTEM_H

class palCFile;

// FreeType's errors answered by the port.
constexpr FT_Error kFtOutOfMemory = 7;
constexpr FT_Error kFtCannotOpenResource = 1;
constexpr FT_Error kFtInvalidStreamHandle = 40;

// A memory record whose operations use the inline heap; null when none can be made.
FT_Memory eveFT_New_Memory();
void eveFT_Done_Memory(FT_Memory memory);
// A library on the inline heap with the default modules.
FT_Error eveFT_Init_FreeType(FT_Library* library);
FT_Error eveFT_Done_FreeType(FT_Library library);
void eveFT_Add_Default_Modules(FT_Library library);
// `stream` over the font file at `path`, read through a file object.
FT_Error eveFT_Stream_Open(FT_Stream stream, const char* path);

extern "C" {

void* _ft_smalloc(size_t size);
void* _ft_scalloc(size_t count, size_t size);
void* _ft_srealloc(void* block, size_t size);
const void* _ft_memchr(const void* block, int value, size_t count);
palCFile* _ft_fopen(const char* path, const char* mode);
int _ft_fclose(palCFile* file);
size_t _ft_fread(void* buffer, size_t size, size_t count, palCFile* file);
// Origins 0 start, 1 current, 2 end; any other seeks from the start.
int _ft_fseek(palCFile* file, long offset, int origin);
long _ft_ftell(palCFile* file);

}  // extern "C"
