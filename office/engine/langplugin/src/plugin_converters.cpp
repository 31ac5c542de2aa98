#include <cstring>

#include "langplugin/efIPluginLanguage.h"

using langplugin::CodePageCodec;
using langplugin::kLangBadArgument;
using langplugin::kLangOk;
using langplugin::kLangOutputTooSmall;

namespace {

size_t UnitLength(const uint16_t* text)
{
    size_t n = 0;
    while (text[n] != 0) {
        ++n;
    }
    return n;
}

const uint8_t* Bytes(const char* text) { return reinterpret_cast<const uint8_t*>(text); }

}  // namespace

tqResult pluginCodePage::GetUnicodeLength(const char* text, uint32_t* count)
{
    const CodePageCodec* codec = CodePageCodec::For(page_);
    if (text == nullptr || count == nullptr || codec == nullptr) {
        return kLangBadArgument;
    }
    *count = static_cast<uint32_t>(codec->Decode(Bytes(text), std::strlen(text), nullptr, 0));
    return kLangOk;
}

tqResult pluginCodePage::MultibyteToUnicode(const char* text, uint16_t* out, uint32_t outLength)
{
    const CodePageCodec* codec = CodePageCodec::For(page_);
    if (text == nullptr || out == nullptr || codec == nullptr) {
        return kLangBadArgument;
    }
    size_t n = std::strlen(text);
    size_t used = 0;
    codec->Decode(Bytes(text), n, out, outLength, &used);
    return used == n ? kLangOk : kLangOutputTooSmall;
}

tqResult pluginCodePage::GetMultibyteLength(const uint16_t* text, uint32_t* count)
{
    const CodePageCodec* codec = CodePageCodec::For(page_);
    if (text == nullptr || count == nullptr || codec == nullptr) {
        return kLangBadArgument;
    }
    *count = static_cast<uint32_t>(codec->Encode(text, UnitLength(text), nullptr, 0));
    return kLangOk;
}

tqResult pluginCodePage::UnicodeToMultibyte(const uint16_t* text, char* out, uint32_t outLength)
{
    const CodePageCodec* codec = CodePageCodec::For(page_);
    if (text == nullptr || out == nullptr || codec == nullptr) {
        return kLangBadArgument;
    }
    size_t n = UnitLength(text);
    size_t used = 0;
    codec->Encode(text, n, reinterpret_cast<uint8_t*>(out), outLength, &used);
    return used == n ? kLangOk : kLangOutputTooSmall;
}

tqResult pluginCodePage::ProbingData(const char*, int, int* score)
{
    if (score != nullptr) {
        *score = 0;
    }
    return common::kResultOk;
}

tqResult pluginCodePage::TestCharset(const char*, int, uint8_t* isThisSet)
{
    if (isThisSet != nullptr) {
        *isThisSet = 0;
    }
    return common::kResultOk;
}

tqResult tsLangPlugInWhiteTestSuite::RunTest(const char*, void (*)(int32_t, int32_t), int32_t)
{
    return langplugin::kRunTestResult;
}
