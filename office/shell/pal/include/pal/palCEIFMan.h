// The EIF test interface: "*SKT*" text commands from a test host's serial line run check
// items on a browser component (open a URL through a proxy, report a page or a link's URL,
// switch access-time and new-page reports on and off), whose results go back as short lines.
// Off from construction; global variable 20.
#pragma once

#include <cstdint>

#include "common/component.h"
#include "common/tqWString.h"
#include "framework/common_ISingleton.h"

enum EPAL_EIFType : int32_t {
    kEIFAccTime = 0,
    kEIFDelCache = 1,
    kEIFWapCon = 2,
    kEIFUOpen = 3,
    kEIFNewPage = 4,
    kEIFInput = 5,
    kEIFSelect = 6,
    kEIFGetURL = 7,
    kEIFTypes = 8,
};

namespace paleif {
constexpr ECLSID kBrowserClassId = 28703;
constexpr ECLSID kPageTextClassId = 16388;
// The output buffer: a page's text is read into it, at most 4,096 bytes and a zero.
constexpr uint32_t kBufferBytes = 4097;
// Longest proxy host a command may name (a DNS name's limit).
constexpr uint32_t kHostBytes = 253;
constexpr uint32_t kDefaultProxyPort = 9093;
}  // namespace paleif

// The page's document: how many elements of a tag it holds, and of element `index` (from 0)
// of a tag its inner text and its attributes.
class efIEIFDocument : public common_IUnknown {
public:
    // A failure when the elements cannot be collected.
    virtual tqResult GetElementsByTagName(const char* tag, int32_t* count) = 0;
    virtual tqResult GetInnerText(const char* tag, int32_t index, tqWString* out) = 0;
    // A failure when the element has no such attribute.
    virtual tqResult GetAttribute(const char* tag, int32_t index, const char* name, tqWString* out) = 0;
};

// A form field registered with the input item: it takes one value, `last` set for the last
// one it will be given.
using PAL_EIF_INPUT_CALLBACK = tqResult (*)(const char* value, int32_t last, void* user);
// A list registered with the select item: it takes one option index (from 0); a result with
// bit 30 set says the index named an option.
using PAL_EIF_SELECT_CALLBACK = tqResult (*)(int32_t index, int32_t last, void* user);

// What the items ask of the browser component (class id 28703, which answers its own id with
// this interface): opening a URL, and of its document the links, the location and the title.
class efIEIFBrowser : public common_IUnknown {
public:
    virtual tqResult OpenURL(const char* url, int32_t flag) = 0;
    // Link n's URL (from 1).
    virtual tqResult GetLinkURL(int32_t n, tqWString* out) = 0;
    // The current location's bytes, cut to `capacity`; `length` the whole length.
    virtual tqResult GetLocation(char* out, uint32_t capacity, uint32_t* length) = 0;
    virtual tqResult GetTitle(tqWString* out) = 0;
    // The page's document, with a reference for the caller.
    virtual tqResult GetDocument(efIEIFDocument** out) = 0;
};

// The page-text object (class id 16388): given a location, it reads the page's text.
class efIEIFPageText : public common_IUnknown {
public:
    virtual tqResult SetLocation(const char* location, int32_t flag) = 0;
    // At most `capacity` bytes; `length` receives how many were written.
    virtual tqResult ReadText(char* out, uint32_t capacity, uint32_t* length) = 0;
};

// The network component's calls the items make (its function table, GetNetFunctions).
struct palEIFNetFunctions {
    tqResult (*DeleteAllCache)();
    tqResult (*SetProxy)(int32_t kind, const char* host, int32_t port);
    tqResult (*GetProxy)(int32_t kind, char* host, int32_t capacity, int32_t* port);
};

class palIEIFItem;

class palCEIFMan final : public common_ISingleton {
public:
    using SerialOut = void (*)(const char* text, int32_t length);

    // The one of this middleware, made on first use; null when it cannot be.
    static palCEIFMan* Instance();
    ~palCEIFMan() override;

    // Type -1 clears every item's data; nothing runs while off.
    tqResult StartCheck(int32_t type, uintptr_t first, uintptr_t second);
    tqResult SetEIFData(int32_t type, uintptr_t first, uintptr_t second);
    tqResult TurnOffEIF(uint8_t off);
    tqResult DeleteEIFData(int32_t type, uintptr_t value);
    tqResult InitializeProfile();
    tqResult AddProfile(int32_t index, const char* name, uint32_t start);
    tqResult TraceProfile() { return 0x40360100u; }

    // The serial line's text: spaces dropped in place, then a "*SKT*" command run.
    static void ParsingStream(const char* text, int32_t length);
    void RunCommand(char* text);
    // The keyword after the prefix into a type and two arguments; false when it is none.
    // Fields are bounded: a proxy host of at most 253 bytes, a port from 1 to 65,535, a URL
    // or a text that fits the output buffer, a link number that fits an int.
    struct Command {
        int32_t type = -1;
        uintptr_t first = 0;
        uintptr_t second = 0;
    };
    bool SerialCommandParcing(char* text, Command* out);
    // The first n characters (the whole texts, of equal length, for 0), letters in either case.
    static bool LSStringCmp(const char* pattern, const char* text, size_t n);
    static void RemoveSpace(char* text);
    uint8_t GetActiveEIFItem(int32_t type) const;
    efIEIFBrowser* GetBrowserHandle();
    // The browser's document, cached; null without one.
    efIEIFDocument* GetDocumentHandle();
    void EIFTrace(const char* text);
    char* GetEIFBuffer();
    const palEIFNetFunctions* NetFunctions() const;
    bool IsOff() const { return off_ != 0; }
    // Where the lines go: the porting layer's serial port unless a test takes them.
    static void SetSerialOut(SerialOut out);

private:
    palCEIFMan();
    palIEIFItem* Item(int32_t type, bool make);

    uint8_t off_ = 1;
    efIEIFBrowser* browser_ = nullptr;    // referenced
    efIEIFDocument* document_ = nullptr;  // referenced
    palIEIFItem* items_[kEIFTypes] = {};
    char* buffer_ = nullptr;
    uint32_t profileStart_ = 0;
    const char* profileNames_[20] = {};
    uint32_t profileTimes_[20] = {};
};
