// The EIF items' stand-ins for the browser component: a browser whose links are
// "http://link<n>", its document, and a page longer than the output buffer; the unit tests
// and the serial-line test register them as the classes the items create.
#pragma once

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "pal/palCEIFMan.h"

namespace eif_stand_ins {

inline tqWString Wide(const std::string& ascii)
{
    std::vector<uint16_t> units(ascii.begin(), ascii.end());
    return tqWString(units.data(), static_cast<uint32_t>(units.size()));
}

// A stand-in counting its references, gone with the last.
template <typename Interface>
class Counted : public Interface {
public:
    tqResult AddRef() override
    {
        ++refs;
        return 0x40000000u;
    }
    tqResult Release() override
    {
        if (--refs == 0) {
            delete this;
        }
        return 0x40000000u;
    }
    int refs = 1;
};

// A document of `inputs` input and `selects` select elements; -1 cannot be collected.
class StandInDocument final : public Counted<efIEIFDocument> {
public:
    tqResult QueryInterface(ECLSID, void** out) override
    {
        *out = nullptr;
        return 0x80300000u;
    }
    tqResult GetElementsByTagName(const char* tag, int32_t* count) override
    {
        *count = std::string(tag) == "input" ? inputs : std::string(tag) == "select" ? selects : 0;
        return *count >= 0 ? 0x40360100u : 0x80300000u;
    }
    static inline int32_t inputs = 2;
    static inline int32_t selects = 2;
};

// A browser whose links are "http://link<n>" for n up to 5, at "wps://here".
class StandInBrowser final : public Counted<efIEIFBrowser> {
public:
    tqResult QueryInterface(ECLSID id, void** out) override
    {
        *out = id == paleif::kBrowserClassId ? this : nullptr;
        return *out != nullptr ? 0x40360100u : 0x80300000u;
    }
    tqResult OpenURL(const char* url, int32_t) override
    {
        opened.emplace_back(url);
        if (loadsPages) {
            // The page comes at once, and its location is reported as a browser does.
            palCEIFMan::Instance()->SetEIFData(kEIFUOpen, 0, reinterpret_cast<uintptr_t>(url));
        }
        return 0x40360100u;
    }
    tqResult GetLinkURL(int32_t n, tqWString* out) override
    {
        if (n > 5) {
            return 0x80300000u;
        }
        *out = Wide("http://link" + std::to_string(n));
        return 0x40360100u;
    }
    tqResult GetLocation(char* out, uint32_t capacity, uint32_t* length) override
    {
        const std::string here = "wps://here";
        *length = static_cast<uint32_t>(here.size());
        std::snprintf(out, capacity, "%s", here.c_str());
        return 0x40360100u;
    }
    tqResult GetTitle(tqWString* out) override
    {
        *out = Wide("A Title");
        return 0x40360100u;
    }
    tqResult GetDocument(efIEIFDocument** out) override
    {
        if (!hasDocument) {
            return 0x80300000u;
        }
        *out = new StandInDocument;
        return 0x40360100u;
    }
    static inline std::vector<std::string> opened;
    static inline bool hasDocument = true;
    static inline bool loadsPages = false;
};

// A page of 5,000 letters: only 4,096 fit the output buffer.
class StandInPage final : public efIEIFPageText {
public:
    tqResult AddRef() override { return 0x40000000u; }
    tqResult Release() override
    {
        delete this;
        return 0x40000000u;
    }
    tqResult QueryInterface(ECLSID id, void** out) override
    {
        *out = id == paleif::kPageTextClassId ? this : nullptr;
        return *out != nullptr ? 0x40360100u : 0x80300000u;
    }
    tqResult SetLocation(const char* location, int32_t) override
    {
        located = location;
        return 0x40360100u;
    }
    tqResult ReadText(char* out, uint32_t capacity, uint32_t* length) override
    {
        const std::string page(5000, 'x');
        *length = std::min<uint32_t>(capacity, static_cast<uint32_t>(page.size()));
        std::memcpy(out, page.data(), *length);
        return 0x40360100u;
    }
    static inline std::string located;
};

inline common_IUnknown* MakeBrowser() { return new StandInBrowser; }
inline common_IUnknown* MakePage() { return new StandInPage; }

}  // namespace eif_stand_ins
