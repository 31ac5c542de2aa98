// The applet's table of texts (ids 0 to 77, each kept as given and as a wide copy) and its one
// binary resource.
#pragma once

#include <cstdint>

#include "common/component.h"
#include "common/tqWString.h"

class efIResource : public common_IUnknown {
public:
    virtual tqResult GetText(int id, char** out) = 0;
    virtual tqResult GetTextEx(int id, unsigned long* out) = 0;
    virtual tqResult GetBinary(int id, void** data, int* length) = 0;
    virtual tqResult AddText(int id, char* text) = 0;
    virtual tqResult AddTextEx(int id, unsigned long value) = 0;
    virtual tqResult AddBinary(int id, void* data, int length) = 0;
};

class palCResource final : public efIResource {
public:
    static constexpr int kTexts = 78;

    tqResult AddRef() override;
    tqResult Release() override;

    // Ids outside 0 to 77 are refused (0x80300000): the table has no room for them.
    tqResult GetText(int id, char** out) override;
    tqResult GetTextEx(int id, unsigned long* out) override;
    // The one binary resource is id 0.
    tqResult GetBinary(int id, void** data, int* length) override;
    // The text is kept as given (the caller's) and converted from the default multibyte set.
    tqResult AddText(int id, char* text) override;
    tqResult AddTextEx(int id, unsigned long value) override;
    tqResult AddBinary(int id, void* data, int length) override;

    const tqWString& WideText(int id) const { return wide_[id]; }

private:
    static bool IsTextId(int id) { return id >= 0 && id < kTexts; }

    tqWString wide_[kTexts];
    char* texts_[kTexts] = {};
    void* binary_ = nullptr;
    int binaryLength_ = 0;
    int32_t refs_ = 0;
};
