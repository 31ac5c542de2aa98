#include "fennik_ftsystem.h"

#include <climits>

#include "common/refusal_countdown.h"
#include "ebase/tq_file.h"
#include "fonts/fennik_font.h"
#include "fonts/font_seams.h"

namespace {

long blocksInUse = 0;
common::RefusalCountdown refusals;

bool Refused() { return refusals.Refuses(); }

Font_MEMIDHash* Cache()
{
    return gpFontManager != nullptr && gpFontManager->font != nullptr ? gpFontManager->font->glyphCache : nullptr;
}

template <class Attempt>
void* EvictingAttempt(Attempt attempt)
{
    void* block = attempt();
    Font_MEMIDHash* cache = Cache();
    while (block == nullptr && cache != nullptr && cache->delete_FirstMEMIDHash()) {
        block = attempt();
    }
    return block != nullptr ? block : attempt();
}

}  // namespace

namespace fonts_testing {

void RefuseFontPoolRequest(long n, bool sticky) { refusals.Arm(n, sticky); }

bool FontPoolRefusalPending() { return refusals.Pending(); }

long FontPoolBlocksInUse() { return blocksInUse; }

}  // namespace fonts_testing

FT_Memory gTTF_memory = nullptr;

void* TqFontPoolTryMalloc(int n)
{
    void* block = Refused() ? nullptr : TqSysTryMalloc(n);
    blocksInUse += block != nullptr ? 1 : 0;
    return block;
}

void* TqFontPoolTryRealloc(void* block, int n)
{
    void* moved = Refused() ? nullptr : TqSysTryRealloc(block, n);
    blocksInUse += moved != nullptr && block == nullptr ? 1 : 0;
    return moved;
}

void TqFontSysFree(void* block)
{
    if (block != nullptr) {
        --blocksInUse;
        TqSysFree(block);
    }
}

void* TqFontSysMalloc(int n)
{
    return EvictingAttempt([n] { return TqFontPoolTryMalloc(n); });
}

void* TqFontSysReAlloc(void* block, int n)
{
    return EvictingAttempt([block, n] { return TqFontPoolTryRealloc(block, n); });
}

void* fennik_ft_alloc(FT_Memory, long n)
{
    return n > 0 && n <= INT_MAX ? TqFontSysMalloc(static_cast<int>(n)) : nullptr;
}

void fennik_ft_free(FT_Memory, void* block) { TqFontSysFree(block); }

void* fennik_ft_realloc(FT_Memory, long, long newSize, void* block)
{
    return newSize > 0 && newSize <= INT_MAX ? TqFontSysReAlloc(block, static_cast<int>(newSize)) : nullptr;
}

FT_Memory FENNIK_FT_New_Memory()
{
    auto* memory = static_cast<FT_Memory>(TqFontSysMalloc(sizeof(FT_MemoryRec_)));
    if (memory != nullptr) {
        memory->user = nullptr;
        memory->alloc = fennik_ft_alloc;
        memory->free = fennik_ft_free;
        memory->realloc = fennik_ft_realloc;
    }
    return memory;
}

void FENNIK_FT_Done_Memory(FT_Memory memory)
{
    if (memory != nullptr) {
        memory->free(memory, memory);
    }
}

FT_Error FENNIK_FT_Stream_Open(FT_Stream stream, const char* path)
{
    if (stream == nullptr) {
        return FT_Err_Invalid_Stream_Handle;
    }
    TqFILE* file = TqFileOpen(path, "rb", 0);
    if (file == nullptr) {
        return FT_Err_Cannot_Open_Resource;
    }
    TqFileSeek(file, 0, 2);
    int size = TqFileTell(file);
    TqFileSeek(file, 0, 0);
    if (size <= 0) {
        TqFileClose(file);
        return FT_Err_Cannot_Open_Resource;
    }
    stream->size = static_cast<unsigned long>(size);
    stream->descriptor.pointer = file;
    stream->pathname.pointer = const_cast<char*>(path);
    stream->base = nullptr;
    stream->pos = 0;
    stream->read = fennik_ft_ansi_stream_io;
    stream->close = fennik_ft_ansi_stream_close;
    return FT_Err_Ok;
}

unsigned long fennik_ft_ansi_stream_io(FT_Stream stream, unsigned long offset, unsigned char* buffer,
                                       unsigned long count)
{
    auto* file = static_cast<TqFILE*>(stream->descriptor.pointer);
    if (file == nullptr || offset > INT_MAX || TqFileSeek(file, static_cast<int>(offset), 0) != 0) {
        // FreeType reads a seek with a zero count: a failed one must say so.
        return count == 0 ? 1 : 0;
    }
    if (count == 0) {
        return 0;
    }
    int got = TqFileRead(file, buffer, static_cast<int>(count > INT_MAX ? INT_MAX : count));
    return got > 0 ? static_cast<unsigned long>(got) : 0;
}

void fennik_ft_ansi_stream_close(FT_Stream stream)
{
    TqFileClose(static_cast<TqFILE*>(stream->descriptor.pointer));
    stream->descriptor.pointer = nullptr;
    stream->size = 0;
    stream->base = nullptr;
}
