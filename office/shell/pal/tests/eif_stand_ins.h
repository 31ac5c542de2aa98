// The EIF items' stand-ins for the browser component: a browser whose links are
// "http://link<n>", its document, and a page longer than the output buffer; the unit tests
// and the serial-line test register them as the classes the items create.
#pragma once

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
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

// An element of the stand-in page: its tag, its inner text and its attributes.
struct StandInElement {
    std::string tag;
    std::string text;
    std::vector<std::pair<std::string, std::string>> attributes;
};

// A document of `inputs` input and `selects` select elements (-1: they cannot be collected)
// and of the elements of `page` for every other tag; its inputs are the page's "input"
// elements, in order, and bare ones after those.
class StandInDocument final : public Counted<efIEIFDocument> {
public:
    tqResult QueryInterface(ECLSID, void** out) override
    {
        *out = nullptr;
        return 0x80300000u;
    }
    tqResult GetElementsByTagName(const char* tag, int32_t* count) override
    {
        const std::string name(tag);
        *count = name == "input"    ? inputs
                 : name == "select" ? selects
                                    : static_cast<int32_t>(std::count_if(page.begin(), page.end(),
                                                                         [&](const auto& e) { return e.tag == name; }));
        return *count >= 0 ? 0x40360100u : 0x80300000u;
    }
    tqResult GetInnerText(const char* tag, int32_t index, tqWString* out) override
    {
        const StandInElement* element = Find(tag, index);
        if (element == nullptr) {
            return 0x80300000u;
        }
        *out = Wide(element->text);
        return 0x40360100u;
    }
    tqResult GetAttribute(const char* tag, int32_t index, const char* name, tqWString* out) override
    {
        if (const StandInElement* element = Find(tag, index)) {
            for (const auto& [key, value] : element->attributes) {
                if (key == name) {
                    *out = Wide(value);
                    return 0x40360100u;
                }
            }
        }
        return 0x80300000u;
    }
    static inline int32_t inputs = 2;
    static inline int32_t selects = 2;
    static inline std::vector<StandInElement> page = {
        {"a", "Home", {{"accesskey", "1"}}},
        {"a", "", {{"accesskey", "2"}}},
        {"wml:anchor", "Next", {}},
        {"do", "", {{"label", "Back"}}},
        {"do", "", {{"label", "Menu"}}},
        {"input", "", {{"type", "Text"}, {"value", "kim"}}},
        {"input", "", {{"type", "password"}, {"value", "secret"}}},
        {"textarea", "A note", {}},
        {"textarea", "", {}},
    };

private:
    static const StandInElement* Find(const std::string& tag, int32_t index)
    {
        for (const auto& element : page) {
            if (element.tag == tag && index-- == 0) {
                return &element;
            }
        }
        return nullptr;
    }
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
            // The page comes at once, and its location and its access times are reported as
            // a browser does.
            palCEIFMan* manager = palCEIFMan::Instance();
            manager->SetEIFData(kEIFAccTime, 0x1001, 0);
            manager->SetEIFData(kEIFAccTime, 0x8001, 0);
            manager->SetEIFData(kEIFAccTime, 0x8010, 0);
            manager->SetEIFData(kEIFUOpen, 0, reinterpret_cast<uintptr_t>(url));
            manager->SetEIFData(kEIFAccTime, 0x1010, 0);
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
