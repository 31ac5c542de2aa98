// FreeType's memory and file stream on the engine: every FreeType block comes from the font
// pool and competes with the glyph cache, which gives way first when the pool is short.
// No hook here ever ends the running operation: FreeType must not be unwound through.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYSTEM_H

#include "rt/mem_pool.h"

// A font-pool block, or null (never ends the operation); honours the test refusals.
void* TqFontPoolTryMalloc(int n);
void* TqFontPoolTryRealloc(void* block, int n);

// Font-pool allocation that evicts cached glyphs, oldest first, until it succeeds or the
// cache is empty; then tries once more. Null when even that fails.
void* TqFontSysMalloc(int n);
void* TqFontSysReAlloc(void* block, int n);
// Every font-pool block of the font manager and FreeType goes back through here.
void TqFontSysFree(void* block);

// The memory record of the process's FreeType library (gTTF_library).
extern FT_Memory gTTF_memory;

FT_Memory FENNIK_FT_New_Memory();
void FENNIK_FT_Done_Memory(FT_Memory memory);
void* fennik_ft_alloc(FT_Memory memory, long n);
void fennik_ft_free(FT_Memory memory, void* block);
void* fennik_ft_realloc(FT_Memory memory, long currentSize, long newSize, void* block);

// 0, FT_Err_Invalid_Stream_Handle for a null stream, FT_Err_Cannot_Open_Resource when the
// file does not open.
FT_Error FENNIK_FT_Stream_Open(FT_Stream stream, const char* path);
unsigned long fennik_ft_ansi_stream_io(FT_Stream stream, unsigned long offset, unsigned char* buffer,
                                       unsigned long count);
void fennik_ft_ansi_stream_close(FT_Stream stream);
