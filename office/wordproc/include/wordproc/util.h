// Helpers the editing services and the format filters share: 16-bit strings, conversions
// between them and double-byte text, little-endian fields, paths and MIME types, angles.
#pragma once

#include <cstdint>

#include "ebase/HString.h"
#include "ebase/bstring.h"
#include "ebase/brect.h"

class TqDC;

class CUtil {
public:
    // A solid line with a temporary pen; the context's pen is restored.
    static void drawLine(TqDC* dc, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t width, uint32_t colour);
    // 16-bit strings (ended by a 0 unit).
    static int wstrlen(const uint16_t* s);
    static int WcsLen(const uint16_t* s) { return wstrlen(s); }
    // The units copied with their 0; an empty source copies nothing.
    static int wstrcpy(uint16_t* dst, const uint16_t* src);
    // The destination's former length; an empty source changes nothing.
    static int wstrcat(uint16_t* dst, const uint16_t* src);
    static uint16_t* WcsCpy(uint16_t* dst, const uint16_t* src);
    static uint16_t* WcsNcpy(uint16_t* dst, const uint16_t* src, int n);
    static int WcsCmp(const uint16_t* a, const uint16_t* b);
    static int strCmp(const uint16_t* a, const uint16_t* b);
    static int strCmp(const uint16_t* a, const char* b);
    static int strIcmp(const uint16_t* a, const uint16_t* b);
    static int strIcmp(const uint16_t* a, const char* b);
    static const uint16_t* WcsStr(const uint16_t* s, const uint16_t* sub);
    static const uint16_t* WcsIStr(const uint16_t* s, const uint16_t* sub);
    static const uint16_t* WcsChr(const uint16_t* s, uint16_t c);
    static const uint16_t* strRchr(const uint16_t* s, uint16_t c);
    static const uint16_t* strPbrk(const uint16_t* s, const char* set);
    static const uint16_t* strPbrk(const uint16_t* s, const uint16_t* set);
    static uint16_t* WcsLwr(uint16_t* s);
    static uint16_t* WcsUpr(uint16_t* s);
    static uint16_t* wlower(uint16_t* s);
    static bool isEngNumChar(uint16_t c);
    static bool isAsciiChar(uint16_t c) { return c >= 33 && c <= 127; }
    static uint16_t AcharToUchar(uint16_t c) { return c; }
    static uint16_t UcharToAchar(uint16_t c) { return c; }

    // 8-bit strings; a byte above 127 leads a two-byte character, left as it is.
    static char* StrLwr(char* text);
    static char* StrUpr(char* text);
    static int StrIcmp(const char* a, const char* b);
    static int StrIcmp(const char* a, const uint16_t* b);
    static bool IsDBCSLeadByte(uint8_t b, uint8_t next) { return next != 0 && b > 128; }
    // The first match at or after `start` and before `last` + 1 (-1: to the end), ASCII
    // letters without case; -1 when none or for an empty pattern.
    static int FindNoCaseOfUTF8(const char* bytes, const char* pattern, int start, int last);

    // Double-byte text: one unit per byte up to 128 and per double-byte code; CR LF gives
    // one LF. The unit count, dst ended by 0.
    static int BYTEtoWORD(uint16_t* dst, const char* src);
    // Units of 256 and more give their two bytes, 10 gives CR LF, 128 to 255 a space.
    static int WORDtoBYTE(const uint16_t* src, char* dst);
    // Big-endian byte pairs; an odd last byte is ignored.
    static int UniBYTEtoWORD(uint16_t* dst, const char* src, int length);
    // Code-page conversions of 0-ended text; the length without the terminator.
    static int mbstowcsz(uint16_t* dst, const char* src, int size, int codePage);
    static int wcstombsz(char* dst, const uint16_t* src, int size, int codePage);
    static int MbszToWcs(uint16_t* dst, const char* src, int size) { return mbstowcsz(dst, src, size, 949); }
    static int WcsToMbsz(char* dst, const uint16_t* src, int size) { return wcstombsz(dst, src, size, 949); }
    static uint32_t getNewColor(uint32_t colour) { return colour; }

    // A link resolved against the page it is on (empty for web links and what climbs out).
    static CHString getFullPath(const char* link, const char* base, const char* prefix);
    static CHString mergePathString(const char* base, const char* relative);
    static CHString getMimeTypeString(const char* path);
    // The length of the run of equal single-byte characters from the index.
    static int getCharCountOfStr(const char* text, int index);

    // Temporary names and folders (util_paths.cpp). The engine keeps no temporary folder of
    // its own here, so the folder part is empty.
    static CHString MakeImgNameHead();
    static CHString getTempDir() { return CHString(); }
    static CHString getTempName(const char*) { return CHString(); }
    static CHString getTempPath(const char* name);
    static CHString InitTemp1Path();
    static CHString InitTemp1PathDir();
    static CHString InitClip1Path();

    // Engine strings and 8-bit or 16-bit buffers (util_bstrings.cpp). A unit above 255
    // stands for a double-byte code (lead byte first).
    static int BCharlen(const BChar* s);
    // At most 31 characters; 1 when a byte was written.
    static int BStringToChar(const BString& text, char* dst);
    // Every character; the byte count.
    static int BStringToChar2(const BString& text, char* dst);
    // At most 31 characters; 1 when the string is not empty.
    static int CharToBString(const char* bytes, BString& text);
    static int CharToBString2(const char* bytes, BString& text, int count);
    static int BStringToWord(const BString& text, uint16_t* dst);
    // The units with their 0 unit; the count before it.
    static int WORDtoBChar(const uint16_t* src, BChar* dst);
    static int BChartoWORD(const BChar* src, uint16_t* dst, int count);

    // The current date and time by a pattern of the language (0 Korean, 1 English, 2 Hanja;
    // others an empty string); the index is capped at the language's last pattern
    // (util_dates.cpp).
    static BString getSimpleDateFormat(int index, int language);
    struct DateTime {
        int year;
        int month;
        int day;
        int weekday;  // 0 Sunday
        int hour;
        int minute;
        int second;
    };
    static BString getSimpleDateFormat(int index, int language, const DateTime& when);

    // Direction from p1 to p2 in degrees, 0 to below 360, counter-clockwise on a screen
    // whose y grows downward.
    static double getAngle(const BPoint& p1, const BPoint& p2);
    static void getRotationVector(const BPoint& centre, BPoint& point, double angle);
};

// Little-endian fields.
uint8_t* setInt(uint8_t* buffer, int32_t value);
int32_t getInt(const uint8_t* buffer);
uint8_t* setShort(uint8_t* buffer, int16_t value);
int16_t getShort(const uint8_t* buffer);
uint8_t* setDouble(uint8_t* buffer, double value);
