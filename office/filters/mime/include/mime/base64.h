// The Base64 decoder of the MIME reader (RFC 2045 alphabet).
#pragma once

class CBase64 {
public:
    // The bytes written into `out`, or -1 when they would pass `capacity`. Characters outside
    // the alphabet are skipped; a padded group ends the text; a cut group is dropped.
    static int DecodeBuffer(const char* text, int length, unsigned char* out, int capacity);
    // The 6-bit value of a character, -1 for "=", -2 for anything else.
    static int DecodeChar(int c);
};
