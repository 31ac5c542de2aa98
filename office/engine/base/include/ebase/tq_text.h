// The engine's text conversions at its edges: its own UTF-8 coders, the code-page
// dispatchers that send every other code page to the porting layer, the UTF-8 check, the
// wide-string and number helpers, the tick, and the clipboard working directory.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int kCodePageUtf8 = 65001;
constexpr int kCodePageDefault = 0;

extern "C" {

// Strict UTF-8 into `out` (a zeroed buffer of `capacity` units); stops at the first
// malformed sequence (over-long, surrogate, above U+10FFFF, cut, 5 or 6 bytes). The length
// of the text written, up to its first 0 unit.
int FennikUTF8ToWideChar(const char* bytes, int length, uint16_t* out, int capacity);
// UTF-8 of `count` units, terminated; a surrogate pair becomes one 4-byte sequence and a
// lone surrogate U+FFFD. The bytes written without the terminator.
int FennikWideCharToUTF8(const uint16_t* units, int count, char* out, int size);
// As FennikWideCharToUTF8 over the low 16 bits of 32-bit units, U+FFFD written as a space;
// 0 unless count x 3 < size.
int TqUnicodeToUTF8(const uint32_t* units, int count, char* out, int size);
// Lenient UTF-8 in the style of the platform call: length -1 takes the text with its
// terminator; capacity 0 counts.
int FennikMultiByteToWideChar_UTF8(const char* bytes, int length, uint16_t* out, int capacity);
int Fennik_IsUTF8Data(const char* bytes, int length);
int Fennik_IsUTF16Data(const char* bytes, int length);

// With an output: the length of the text converted into it; with neither output nor
// capacity: the units the text needs.
int TqMultiByteToWideChar(int codePage, const char* bytes, int length, uint16_t* out, int capacity);
int TqWideCharToMultiByte(int codePage, const uint16_t* units, int count, char* out, int size);

int TqWcsLen(const uint16_t* units);
uint16_t* TqWcsCpy(uint16_t* out, const uint16_t* units);
int TqWcscmp(const uint16_t* a, const uint16_t* b);
char* TqStrlwr(char* text);
double TqStrtod(const char* text, char** end);
double TqAtof(const char* text);

int TqGetTickCount();
int TqGetElapsedTime(int tick);
void* TqGetScreenBuffer();
// Prepares a fresh clipboard working directory (slots 00 to 29 in turn) and leaves its
// path in `buffer` (512 bytes); the result of creating it.
int TqGetClipboardPath(char* buffer);

void DebugMemInfo();
void TqEventDebug(const char* message);
void TqEventChronometry(const char* message);

}  // extern "C"

// UTF-8 checked block by block, a character running on from one block into the next, under
// two rules. Strict: an over-long form, a surrogate, a code point above U+10FFFF, a stray
// continuation byte or a 5- or 6-byte lead breaks it, as the engine's decoder refuses each.
// In shape: every lead byte (C2 to F7) is followed by its count of continuation bytes and no
// continuation byte stands alone, so that a text guessed UTF-8 by its shape reads with one
// U+FFFD for each sequence the strict rule refuses (DecodeUtf8) and never as a code page
// that garbles the rest.
class Utf8Check {
public:
    // The next bytes: false once any byte so far broke strict UTF-8 (and from then on).
    bool take(const uint8_t* bytes, size_t n);
    bool valid() const { return valid_; }
    // Whether the bytes so far are UTF-8 in shape.
    bool shaped() const { return shaped_; }
    // Whether the bytes so far end inside a character: strictly valid, or in shape.
    bool open() const { return valid_ && needed_ > 0; }
    bool shapeOpen() const { return needed_ > 0; }
    // Whether a character beyond ASCII came.
    bool wide() const { return wide_; }

private:
    bool valid_ = true;
    bool shaped_ = true;
    bool wide_ = false;
    uint8_t needed_ = 0;  // continuation bytes still to come
    uint8_t low_ = 0x80;  // the strict range the next continuation byte must lie in
    uint8_t high_ = 0xBF;
};

// Bytes of a strictly valid character from its lead byte; 0 for a byte that starts none.
uint32_t Utf8Length(uint8_t lead);

// The bytes at the start of `bytes` that read as one unit of text, as the standard reads
// damaged UTF-8: a whole character, or else the longest start of one that cannot be
// completed (at least its first byte), which becomes one U+FFFD. A decoder and a scan that
// cuts a file into pages both step by it, so that a page never ends inside a character the
// decoder would read whole. `whole` says which it is; `cut` that the bytes ran out with the
// character still open (it may go on in the next block).
uint32_t Utf8Step(const uint8_t* bytes, uint32_t available, bool& whole, bool& cut);

// UTF-8 read step by step as above: each valid character gives its units, each damaged
// start one U+FFFD, so that no byte after it (a line feed) is taken into it. At most one
// unit a byte.
int DecodeUtf8(const uint8_t* bytes, int length, uint16_t* out);
