// Code pages on the host: until the component framework creates the platform's code-set
// converter, the back end calls the code-page plug-in's converters directly.
#include <cstring>

#include "common/porting.h"
#include "langplugin/code_page_codec.h"

namespace {

using langplugin::CodePage;
using langplugin::CodePageCodec;

// The converter of a code page: the Korean, Chinese, European and Hebrew pages by number, every
// other page the device locale's set, CP949 here. UTF-8 (65001) is the engine's own.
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

}  // namespace

extern "C" {

int BMultiByteToWideChar(int codePage, const char* bytes, int length, uint16_t* out, int capacity)
{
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
    const CodePageCodec* codec = CodecOf(codePage);
    if (codec == nullptr || units == nullptr || out == nullptr || size <= 0 || count < 0) {
        return 0;
    }
    return static_cast<int>(
        codec->Encode(units, static_cast<size_t>(count), reinterpret_cast<uint8_t*>(out), static_cast<size_t>(size)));
}

}  // extern "C"
