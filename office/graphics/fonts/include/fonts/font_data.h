// The engine's built-in font data. On the phone these are TrueType files compiled into the
// engine; here they are Debian's font files and the two faces made at build time, read into
// memory once and kept for the life of the process.
#pragma once

#include <cstdint>

struct FennikEmbeddedFont {
    const uint8_t* data;  // null when the file could not be read
    int32_t size;
};

// Reads every role's file on first call; later calls do nothing.
void LoadEmbeddedFontData();

extern FennikEmbeddedFont pFontBuf;       // base face: NanumGothic (Latin and Hangul)
extern FennikEmbeddedFont pEF_Symbol;     // "HYSymbol"
extern FennikEmbeddedFont pEF_Winding;    // "HYWingding"
extern FennikEmbeddedFont pEF_ThinASCII;  // DejaVu Sans ExtraLight
// Family faces by slot: Times, Arial, Tahoma, Courier, Verdana, Gulim, Dotum, Batang.
extern FennikEmbeddedFont arrEFPool[8];
// Bold, italic and bold-italic faces of slot 0.
extern FennikEmbeddedFont arrEFTPool[3];

// The platform's own fonts (none on this host unless a test lists some): up to 30 entries,
// each a file path (memory flag 0) or data in memory (flag 1) with its size.
struct FennikSystemFont {
    uint8_t inMemory;
    const void* dataOrPath;
    int32_t size;
};
int TqGetSystemFontEntries(FennikSystemFont* entries, int capacity);
