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
// The role (one of the slots below) with its file read on the first call for any role the
// file serves; empty when it could not be read.
const FennikEmbeddedFont& EmbeddedFont(const FennikEmbeddedFont& role);

extern FennikEmbeddedFont pFontBuf;       // base face: NanumGothic (Latin and Hangul)
extern FennikEmbeddedFont pEF_Symbol;     // "HYSymbol"
extern FennikEmbeddedFont pEF_Winding;    // "HYWingding"
extern FennikEmbeddedFont pEF_ThinASCII;  // DejaVu Sans ExtraLight
// Family faces by slot: Times, Arial, Tahoma, Courier, Verdana, Gulim, Dotum, Batang.
extern FennikEmbeddedFont arrEFPool[8];
// Bold, italic and bold-italic faces of slot 0.
extern FennikEmbeddedFont arrEFTPool[3];

// The pools' entries by the names of their roles.
inline FennikEmbeddedFont& pEF_Times = arrEFPool[0];
inline FennikEmbeddedFont& pEF_Arial = arrEFPool[1];
inline FennikEmbeddedFont& pEF_Tahoma = arrEFPool[2];
inline FennikEmbeddedFont& pEF_Cour = arrEFPool[3];
inline FennikEmbeddedFont& pEF_Verdana = arrEFPool[4];
inline FennikEmbeddedFont& pEF_Gulim = arrEFPool[5];
inline FennikEmbeddedFont& pEF_Dotum = arrEFPool[6];
inline FennikEmbeddedFont& pEF_Batang = arrEFPool[7];
inline FennikEmbeddedFont& pEF_TimesBold = arrEFTPool[0];
inline FennikEmbeddedFont& pEF_TimesItalic = arrEFTPool[1];
inline FennikEmbeddedFont& pEF_TimesBoldItalic = arrEFTPool[2];

// The platform's own fonts (none on this host unless a test lists some): up to 30 entries,
// each a file path (memory flag 0) or data in memory (flag 1) with its size.
struct FennikSystemFont {
    uint8_t inMemory;
    const void* dataOrPath;
    int32_t size;
};
int TqGetSystemFontEntries(FennikSystemFont* entries, int capacity);
