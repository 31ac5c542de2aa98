// The converter interface that the framework's language services call, and the plug-in's
// converters: one class a code page, each over its CodePageCodec.
#pragma once

#include <cstdint>

#include "common/component.h"
#include "langplugin/code_page_codec.h"

namespace langplugin {

constexpr tqResult kLangOk = 0x40300000u;
// The caller's output was too small: what fitted is written, whole characters only.
constexpr tqResult kLangOutputTooSmall = 0x80300001u;
constexpr tqResult kLangBadArgument = 0x80300002u;
constexpr tqResult kRunTestResult = 0x80100000u;

}  // namespace langplugin

class efIPluginLanguage : public common_IRefCounted {
public:
    // Units that MultibyteToUnicode makes of the NUL-terminated text.
    virtual tqResult GetUnicodeLength(const char* text, uint32_t* count) = 0;
    // Converts the NUL-terminated text into at most outLength units; no terminator.
    virtual tqResult MultibyteToUnicode(const char* text, uint16_t* out, uint32_t outLength) = 0;
    // Bytes that UnicodeToMultibyte makes of the NUL-terminated UTF-16 text.
    virtual tqResult GetMultibyteLength(const uint16_t* text, uint32_t* count) = 0;
    // Converts the NUL-terminated UTF-16 text into at most outLength bytes; no terminator.
    virtual tqResult UnicodeToMultibyte(const uint16_t* text, char* out, uint32_t outLength) = 0;
    // No converter recognises data: score 0, and "not this set".
    virtual tqResult ProbingData(const char* data, int length, int* score) = 0;
    virtual tqResult TestCharset(const char* data, int length, uint8_t* isThisSet) = 0;
};

// The five code pages' converters share one implementation over their codec.
class pluginCodePage : public efIPluginLanguage {
public:
    explicit pluginCodePage(langplugin::CodePage page) : page_(page) {}
    tqResult GetUnicodeLength(const char* text, uint32_t* count) override;
    tqResult MultibyteToUnicode(const char* text, uint16_t* out, uint32_t outLength) override;
    tqResult GetMultibyteLength(const uint16_t* text, uint32_t* count) override;
    tqResult UnicodeToMultibyte(const uint16_t* text, char* out, uint32_t outLength) override;
    tqResult ProbingData(const char* data, int length, int* score) override;
    tqResult TestCharset(const char* data, int length, uint8_t* isThisSet) override;

    langplugin::CodePage Page() const { return page_; }

private:
    langplugin::CodePage page_;
};

class pluginKsc5601 final : public pluginCodePage {
public:
    pluginKsc5601() : pluginCodePage(langplugin::CodePage::Cp949) {}
};
class pluginGB2312 final : public pluginCodePage {
public:
    pluginGB2312() : pluginCodePage(langplugin::CodePage::Gb2312) {}
};
class pluginBIG5 final : public pluginCodePage {
public:
    pluginBIG5() : pluginCodePage(langplugin::CodePage::Big5) {}
};
// Registered as US_ASCII, it converts ARMSCII-8.
class pluginAscii final : public pluginCodePage {
public:
    pluginAscii() : pluginCodePage(langplugin::CodePage::Armscii8) {}
};
class pluginISO88592 final : public pluginCodePage {
public:
    pluginISO88592() : pluginCodePage(langplugin::CodePage::Iso8859_2) {}
};
class pluginISO88591 final : public pluginCodePage {
public:
    pluginISO88591() : pluginCodePage(langplugin::CodePage::Latin1) {}
};

// The plug-in's self-test suite: empty.
class tsLangPlugInWhiteTestSuite final : public common_ITestSuite {
public:
    tqResult RunTest(const char* name, void (*progress)(int32_t, int32_t), int32_t userData) override;

private:
    int32_t extra_ = 0;
};
