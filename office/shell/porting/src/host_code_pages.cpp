// Code pages on the host: until an app's code installs the layer's language object, the back
// end calls the code-page plug-in's converters directly.
#include <cstring>

#include "common/porting.h"
#include "langplugin/code_page_codec.h"
#include "porting/host_seams.h"
#include "seam_state.h"

namespace {

using langplugin::CodePage;
using langplugin::CodePageCodec;

// The converter's identifiers of the charsets the host converts.
constexpr int kBig5 = 4;
constexpr int kGb2312 = 15;
constexpr int kLatin1 = 22;
constexpr int kLatin2 = 23;
constexpr int kHebrew = 29;
constexpr int kKsc5601 = 40;
constexpr int kUtf8 = 51;

// The host's converter of a code page: the Korean, Chinese, European and Hebrew pages by
// number, every other page the device locale's set, CP949 here. UTF-8 (65001) is the engine's
// own.
const CodePageCodec* CodecOf(int codePage)
{
    switch (codePage) {
        case 65001: return nullptr;
        case 936:
        case 20936:
        case 54936: return CodePageCodec::For(CodePage::Gb2312);
        case 950: return CodePageCodec::For(CodePage::Big5);
        case 28591: return CodePageCodec::For(CodePage::Latin1);
        case 28592: return CodePageCodec::For(CodePage::Iso8859_2);
        case 1255:
        case 28598: return CodePageCodec::For(CodePage::Iso8859_8);
        default: return CodePageCodec::For(CodePage::Cp949);
    }
}

const CodePageCodec* CodecOfCharset(int charset)
{
    switch (charset) {
        case kBig5: return CodePageCodec::For(CodePage::Big5);
        case kGb2312: return CodePageCodec::For(CodePage::Gb2312);
        case kLatin1: return CodePageCodec::For(CodePage::Latin1);
        case kLatin2: return CodePageCodec::For(CodePage::Iso8859_2);
        case kHebrew: return CodePageCodec::For(CodePage::Iso8859_8);
        case kKsc5601: return CodePageCodec::For(CodePage::Cp949);
        default: return nullptr;
    }
}

bool HostLocaleCharset(int* charset)
{
    *charset = kKsc5601;
    return true;
}

size_t BytesUpToZero(const char* source, int count)
{
    if (count < 0) {
        return std::strlen(source);
    }
    const void* zero = std::memchr(source, 0, static_cast<size_t>(count));
    return zero != nullptr ? static_cast<size_t>(static_cast<const char*>(zero) - source) : static_cast<size_t>(count);
}

size_t UnitsUpToZero(const uint16_t* source, int count)
{
    size_t n = 0;
    while ((count < 0 || n < static_cast<size_t>(count)) && source[n] != 0) {
        ++n;
    }
    return n;
}

int HostToUnicode(int charset, const char* source, int count, uint16_t* destination, int capacity)
{
    const CodePageCodec* codec = CodecOfCharset(charset);
    if (codec == nullptr) {
        return 0;
    }
    return static_cast<int>(codec->Decode(reinterpret_cast<const uint8_t*>(source), BytesUpToZero(source, count),
                                          destination, static_cast<size_t>(capacity)));
}

int HostToMultiByte(int charset, const uint16_t* source, int count, char* destination, int capacity)
{
    const CodePageCodec* codec = CodecOfCharset(charset);
    if (codec == nullptr) {
        return 0;
    }
    return static_cast<int>(codec->Encode(source, static_cast<size_t>(count), reinterpret_cast<uint8_t*>(destination),
                                          static_cast<size_t>(capacity)));
}

void* NoKdwHandle() { return nullptr; }

constexpr porting::CodePageBackEnd kHostConverters = {HostLocaleCharset, HostToUnicode, HostToMultiByte, NoKdwHandle};

// The back end an app installed, or null for the host's converters.
const porting::CodePageBackEnd* Installed() { return porting::Seams().codePages; }

const porting::CodePageBackEnd& Converters() { return Installed() != nullptr ? *Installed() : kHostConverters; }

int LocaleCharset()
{
    int charset = 0;
    return Converters().localeCharset(&charset) ? charset : 0;
}

// A zero after the result when the destination has room for it.
template <class Unit>
int Terminated(int written, Unit* destination, int capacity)
{
    if (written > 0 && written < capacity) {
        destination[written] = 0;
    }
    return written;
}

int ToUnicode(int charset, const char* source, int size, uint16_t* destination, int capacity)
{
    if (charset == 0 || source == nullptr || destination == nullptr || capacity <= 0 || size == 0) {
        return 0;
    }
    return Terminated(Converters().toUnicode(charset, source, size, destination, capacity), destination, capacity);
}

int ToMultiByte(int charset, const uint16_t* source, int size, char* destination, int capacity)
{
    if (charset == 0 || source == nullptr || destination == nullptr || capacity <= 0) {
        return 0;
    }
    const auto units = static_cast<int>(UnitsUpToZero(source, size));
    if (units == 0) {
        return 0;
    }
    return Terminated(Converters().toMultiByte(charset, source, units, destination, capacity), destination, capacity);
}

}  // namespace

namespace porting {

void UseCodePageBackEnd(const CodePageBackEnd* converters) { Seams().codePages = converters; }

const CodePageBackEnd* CodePageBackEndInUse() { return Installed(); }

}  // namespace porting

extern "C" {

int ConvertToSysCodeSet(int codePage)
{
    switch (codePage) {
        case 950: return kBig5;
        case 51949: return kKsc5601;
        case 54936: return kGb2312;
        case 65001: return kUtf8;
        default: return LocaleCharset();
    }
}

int BConvertToUnicode(const char* source, int size, uint16_t* destination, int capacity)
{
    return ToUnicode(LocaleCharset(), source, size, destination, capacity);
}

int BConvertUTF8ToUnicode(const char* source, int size, uint16_t* destination, int capacity)
{
    return ToUnicode(kUtf8, source, size, destination, capacity);
}

int BConvertToMultiByte(const uint16_t* source, int size, char* destination, int capacity)
{
    return ToMultiByte(LocaleCharset(), source, size, destination, capacity);
}

void* BGetKDWHandle() { return Converters().kdwHandle(); }

// The layer's language object converts by the charset of the code page; the host keeps its
// own reading of the pages, which the engine's tests rely on.
int BMultiByteToWideChar(int codePage, const char* bytes, int length, uint16_t* out, int capacity)
{
    if (Installed() != nullptr) {
        return ToUnicode(ConvertToSysCodeSet(codePage), bytes, length, out, capacity);
    }
    const CodePageCodec* codec = CodecOf(codePage);
    if (codec == nullptr || bytes == nullptr || out == nullptr || capacity <= 0) {
        return 0;
    }
    size_t n = length < 0 ? std::strlen(bytes) : static_cast<size_t>(length);
    return static_cast<int>(
        codec->Decode(reinterpret_cast<const uint8_t*>(bytes), n, out, static_cast<size_t>(capacity)));
}

int BWideCharToMultiByte(int codePage, const uint16_t* units, int count, char* out, int size)
{
    if (Installed() != nullptr) {
        return ToMultiByte(ConvertToSysCodeSet(codePage), units, count, out, size);
    }
    const CodePageCodec* codec = CodecOf(codePage);
    if (codec == nullptr || units == nullptr || out == nullptr || size <= 0 || count < 0) {
        return 0;
    }
    return static_cast<int>(
        codec->Encode(units, static_cast<size_t>(count), reinterpret_cast<uint8_t*>(out), static_cast<size_t>(size)));
}

}  // extern "C"
