// The program's Base64 codec (RFC 2045 alphabet): the encoder of the MHT writer, the decoder
// of the MIME reader.
#pragma once

#include "ebase/HString.h"

class CBase64 {
public:
    // Four characters for three bytes, the last group padded with "="; CR LF after every
    // 76 characters but the last line's. Empty when the heap refuses the text.
    static CHString Convert2Base64(const unsigned char* data, int length);
    // A whole file; empty when it cannot be opened or read (or is empty).
    static CHString EncodeFile(const char* path);
    // A zero-terminated string's bytes.
    static CHString String2Base64(const char* text, char unused = 0);
    // The bytes written into `out`, or -1 when they would pass `capacity`. Characters outside
    // the alphabet are skipped; a padded group ends the text; a cut group is dropped.
    static int DecodeBuffer(const char* text, int length, unsigned char* out, int capacity);
    // The 6-bit value of a character, -1 for "=", -2 for anything else.
    static int DecodeChar(int c);

    static constexpr int kLineLength = 76;
};
