// The code page of legacy text, as ICU's character-set detection names it.
#include <unicode/ucsdet.h>

#include <cstring>

#include "wordproc/txt_filter.h"

namespace {

constexpr int kDetectMinimum = 50;

struct CharsetCodePage {
    const char* name;
    int codePage;
};

// ICU's names of the sets it detects, by the Windows code page the converters know them as.
constexpr CharsetCodePage kCharsetCodePages[] = {
    {"EUC-KR", 949},        {"Big5", 950},           {"Shift_JIS", 932},     {"GB18030", 936},
    {"EUC-JP", 20932},      {"ISO-8859-8", 1255},    {"ISO-8859-8-I", 1255}, {"windows-1255", 1255},
    {"ISO-8859-1", 28591},  {"windows-1252", 28591}, {"ISO-8859-2", 28592},  {"windows-1250", 28592},
    {"ISO-8859-6", 1256},   {"windows-1256", 1256},  {"ISO-8859-5", 1251},   {"windows-1251", 1251},
    {"KOI8-R", 20866},      {"ISO-8859-7", 1253},    {"windows-1253", 1253}, {"ISO-8859-9", 1254},
    {"windows-1254", 1254}, {"UTF-8", 65001},
};

int CodePageOfCharset(const char* name)
{
    for (const CharsetCodePage& row : kCharsetCodePages) {
        if (std::strcmp(row.name, name) == 0) {
            return row.codePage;
        }
    }
    return 0;
}

}  // namespace

int CConv2TxtFilter::GetCodePageOfString(const uint8_t* bytes, int length)
{
    if (bytes == nullptr || length < kDetectMinimum) {
        return 0;
    }
    UErrorCode status = U_ZERO_ERROR;
    UCharsetDetector* detector = ucsdet_open(&status);
    if (U_FAILURE(status)) {
        return 0;
    }
    int codePage = 0;
    ucsdet_setText(detector, reinterpret_cast<const char*>(bytes), length, &status);
    const UCharsetMatch* match = U_SUCCESS(status) ? ucsdet_detect(detector, &status) : nullptr;
    if (match != nullptr && U_SUCCESS(status)) {
        const char* name = ucsdet_getName(match, &status);
        if (name != nullptr && U_SUCCESS(status)) {
            codePage = CodePageOfCharset(name);
        }
    }
    ucsdet_close(detector);
    return codePage;
}
