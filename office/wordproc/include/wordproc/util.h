// Small text helpers of the editing services.
#pragma once

class CUtil {
public:
    // Lowers ASCII capitals in place; a byte above 127 leads a two-byte character, whose
    // second byte is left as it is. Returns the text; null stays null.
    static char* StrLwr(char* text);
};
