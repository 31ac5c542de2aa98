#include "pal/palCEIFMan.h"

#include <cctype>
#include <cstring>
#include <new>

#include "common/component_heap.h"
#include "common/pl_eif.h"
#include "common/pl_timer.h"
#include "framework/palCClassFactory.h"
#include "framework/palCGlVarList.h"
#include "framework/tqCQuorlinFramework.h"
#include "palCEIFItems.h"

namespace {

uint32_t Now()
{
    uint32_t now = 0;
    pl_ITime_MilliTime(&now);
    return now;
}

constexpr const char* kPrefix = "*SKT*";
constexpr size_t kPrefixLength = 5;
// A command line longer than its longest form (a URL filling the buffer, with its keyword and
// proxy) is no command.
constexpr size_t kLongestLine = 2 * paleif::kBufferBytes;
constexpr uint32_t kLongestText = paleif::kBufferBytes - 1;

palCEIFMan::SerialOut serialOut = &pl_IEIF_SerialOut;

// The keyword's rest: the text after `keyword` when `text` starts with it (either case).
const char* After(const char* keyword, const char* text)
{
    const size_t n = std::strlen(keyword);
    return palCEIFMan::LSStringCmp(keyword, text, n) ? text + n : nullptr;
}

// "0" or "1" alone: its value, else -1.
int Switch(const char* rest)
{
    return rest != nullptr && (rest[0] == '0' || rest[0] == '1') && rest[1] == '\0' ? rest[0] - '0' : -1;
}

// A text the output buffer can hold, at least one byte long.
bool FitsBuffer(const char* text) { return text != nullptr && *text != '\0' && std::strlen(text) <= kLongestText; }

// A decimal number from `min` to `max`, digits only.
bool Decimal(const char* text, long min, long max, long* out)
{
    if (text == nullptr || *text == '\0' || std::strlen(text) > 10) {
        return false;
    }
    long value = 0;
    for (const char* c = text; *c != '\0'; ++c) {
        if (!std::isdigit(static_cast<unsigned char>(*c))) {
            return false;
        }
        value = value * 10 + (*c - '0');
    }
    if (value < min || value > max) {
        return false;
    }
    *out = value;
    return true;
}

// "host" or "host:port": a host of 1 to 253 bytes and, when given, a port from 1 to 65,535.
bool ValidProxy(const char* proxy)
{
    const char* colon = std::strchr(proxy, ':');
    const size_t host = colon != nullptr ? static_cast<size_t>(colon - proxy) : std::strlen(proxy);
    long port = 0;
    return host > 0 && host <= paleif::kHostBytes && (colon == nullptr || Decimal(colon + 1, 1, 65535, &port));
}

}  // namespace

palCEIFMan* palCEIFMan::Instance()
{
    void* found = nullptr;
    if (common::Succeeded(palIGlVarMgr_GetVar(kGlVarEIFManager, &found))) {
        return static_cast<palCEIFMan*>(found);
    }
    auto* manager = new (std::nothrow) palCEIFMan;
    if (manager == nullptr) {
        return nullptr;
    }
    if (!common::Succeeded(palIGlVarMgr_RegisterVar(kGlVarEIFManager, manager))) {
        delete manager;
        return nullptr;
    }
    return manager;
}

palCEIFMan::palCEIFMan() : common_ISingleton(framework::kMiddlewareScope) {}

palCEIFMan::~palCEIFMan()
{
    common_IHeapInl_Free(buffer_);
    void* found = nullptr;
    if (common::Succeeded(palIGlVarMgr_GetVar(kGlVarEIFManager, &found)) && found == this) {
        palIGlVarMgr_UnRegisterVar(kGlVarEIFManager);
    }
    for (palIEIFItem*& item : items_) {
        if (item != nullptr) {
            item->ClearEIFData();
            delete item;
            item = nullptr;
        }
    }
    if (document_ != nullptr) {
        document_->Release();
    }
    if (browser_ != nullptr) {
        browser_->Release();
    }
}

void palCEIFMan::SetSerialOut(SerialOut out) { serialOut = out != nullptr ? out : &pl_IEIF_SerialOut; }

palIEIFItem* palCEIFMan::Item(int32_t type, bool make)
{
    if (type < 0 || type >= kEIFTypes) {
        return nullptr;
    }
    if (items_[type] == nullptr && make) {
        items_[type] = palIEIFItem::Make(type, *this);
    }
    return items_[type];
}

tqResult palCEIFMan::StartCheck(int32_t type, uintptr_t first, uintptr_t second)
{
    if (type == -1) {
        for (palIEIFItem* item : items_) {
            if (item != nullptr) {
                item->ClearEIFData();
            }
        }
    }
    if (off_ != 0 || type < 0) {
        return 0x40360100u;
    }
    if (palIEIFItem* item = Item(type, true)) {
        item->StartCheck(first, second);
    }
    return 0x40360100u;
}

tqResult palCEIFMan::SetEIFData(int32_t type, uintptr_t first, uintptr_t second)
{
    const bool evenOff = type == kEIFInput || type == kEIFSelect;
    if (off_ != 0 && !evenOff) {
        return 0x40360100u;
    }
    const bool makes = type == kEIFUOpen || evenOff;
    if (palIEIFItem* item = Item(type, makes)) {
        item->SetEIFInfoData(first, second);
    }
    return 0x40360100u;
}

tqResult palCEIFMan::DeleteEIFData(int32_t type, uintptr_t value)
{
    if (palIEIFItem* item = Item(type, false)) {
        item->DelEIFInfoData(value);
    }
    return 0x40360100u;
}

tqResult palCEIFMan::TurnOffEIF(uint8_t off)
{
    off_ = off;
    if (off != 0) {
        pl_IEIF_SetSerialPortCallback(&ParsingStream);
    }
    return 0x40360100u;
}

tqResult palCEIFMan::InitializeProfile()
{
    profileStart_ = Now();
    return 0x40360100u;
}

tqResult palCEIFMan::AddProfile(int32_t index, const char* name, uint32_t start)
{
    if (index < 0 || index >= 20) {
        return 0x80320101u;
    }
    profileNames_[index] = name;
    profileTimes_[index] += Now() - start;
    return 0x40360100u;
}

void palCEIFMan::ParsingStream(const char* data, int32_t length)
{
    palCEIFMan* manager = Instance();
    if (manager == nullptr || data == nullptr || length <= 0 || static_cast<size_t>(length) > kLongestLine) {
        return;
    }
    auto* text = static_cast<char*>(common_IHeapInl_Alloc(length + 1));
    if (text == nullptr) {
        return;
    }
    std::memcpy(text, data, static_cast<size_t>(length));
    text[length] = '\0';
    manager->RunCommand(text);
    common_IHeapInl_Free(text);
}

void palCEIFMan::RunCommand(char* text)
{
    RemoveSpace(text);
    // The line's own end is no part of the command.
    size_t n = std::strlen(text);
    while (n > 0 && (text[n - 1] == '\r' || text[n - 1] == '\n')) {
        text[--n] = '\0';
    }
    if (!LSStringCmp(kPrefix, text, kPrefixLength)) {
        return;
    }
    Command command;
    if (SerialCommandParcing(text + kPrefixLength, &command) && command.type >= 0 && command.type < kEIFTypes) {
        StartCheck(command.type, command.first, command.second);
    }
}

bool palCEIFMan::SerialCommandParcing(char* text, Command* out)
{
    const char* rest = nullptr;
    int digit = -1;
    long number = 0;
    if ((rest = After("ACCTIME=", text)) != nullptr) {
        if ((digit = Switch(rest)) < 0) {
            return false;
        }
        *out = {kEIFAccTime, static_cast<uintptr_t>(digit), 0};
    } else if (LSStringCmp("DELCACHE", text, 0)) {
        *out = {kEIFDelCache, 0, 0};
    } else if ((rest = After("WAPCON:", text)) != nullptr) {
        char* comma = std::strchr(const_cast<char*>(rest), ',');
        if (comma == nullptr || comma[1] == '\0') {
            return false;
        }
        *comma = '\0';
        if (!ValidProxy(rest) || !FitsBuffer(comma + 1)) {
            return false;
        }
        *out = {kEIFWapCon, reinterpret_cast<uintptr_t>(rest), reinterpret_cast<uintptr_t>(comma + 1)};
    } else if ((rest = After("UOPEN=", text)) != nullptr) {
        if (!FitsBuffer(rest)) {
            return false;
        }
        *out = {kEIFUOpen, reinterpret_cast<uintptr_t>(rest), 0};
    } else if ((rest = After("NEWPAGE=", text)) != nullptr) {
        if ((digit = Switch(rest)) < 0) {
            return false;
        }
        *out = {kEIFNewPage, static_cast<uintptr_t>(digit), 0};
    } else if ((rest = After("INPUT=", text)) != nullptr || (rest = After("SELECT=", text)) != nullptr) {
        if (!FitsBuffer(rest)) {
            return false;
        }
        *out = {LSStringCmp("INPUT=", text, 6) ? kEIFInput : kEIFSelect, reinterpret_cast<uintptr_t>(rest), 0};
    } else if ((rest = After("GETURL=", text)) != nullptr) {
        if (!Decimal(rest, 0, 0x7FFFFFFF, &number)) {
            return false;
        }
        *out = {kEIFGetURL, static_cast<uintptr_t>(number), 0};
    } else {
        return false;
    }
    return true;
}

bool palCEIFMan::LSStringCmp(const char* pattern, const char* text, size_t n)
{
    if (pattern == nullptr || text == nullptr) {
        return false;
    }
    if (n == 0) {
        if (std::strlen(pattern) != std::strlen(text)) {
            return false;
        }
        n = std::strlen(pattern);
    }
    for (size_t k = 0; k < n; ++k) {
        if (text[k] == '\0' ||
            std::tolower(static_cast<unsigned char>(pattern[k])) != std::tolower(static_cast<unsigned char>(text[k]))) {
            return false;
        }
    }
    return true;
}

void palCEIFMan::RemoveSpace(char* text)
{
    char* to = text;
    for (const char* from = text; *from != '\0'; ++from) {
        if (*from != ' ') {
            *to++ = *from;
        }
    }
    *to = '\0';
}

uint8_t palCEIFMan::GetActiveEIFItem(int32_t type) const
{
    return type >= 0 && type < kEIFTypes && items_[type] != nullptr ? items_[type]->CheckStatus() : 0;
}

efIEIFBrowser* palCEIFMan::GetBrowserHandle()
{
    if (browser_ == nullptr) {
        common_IUnknown* made = palCClassFactory::CreateInstance(paleif::kBrowserClassId);
        void* found = nullptr;
        if (made != nullptr && common::Succeeded(made->QueryInterface(paleif::kBrowserClassId, &found)) &&
            found != nullptr) {
            browser_ = static_cast<efIEIFBrowser*>(found);
        } else if (made != nullptr) {
            made->Release();
        }
    }
    return browser_;
}

efIEIFDocument* palCEIFMan::GetDocumentHandle()
{
    if (document_ == nullptr) {
        efIEIFBrowser* browser = GetBrowserHandle();
        efIEIFDocument* found = nullptr;
        if (browser != nullptr && common::Succeeded(browser->GetDocument(&found))) {
            document_ = found;
        }
    }
    return document_;
}

void palCEIFMan::EIFTrace(const char* text)
{
    if (off_ == 0 && text != nullptr) {
        serialOut(text, static_cast<int32_t>(std::strlen(text)));
    }
}

char* palCEIFMan::GetEIFBuffer()
{
    if (buffer_ == nullptr) {
        buffer_ = static_cast<char*>(common_IHeapInl_Alloc(static_cast<int>(paleif::kBufferBytes)));
        if (buffer_ != nullptr) {
            buffer_[0] = '\0';
        }
    }
    return buffer_;
}

const palEIFNetFunctions* palCEIFMan::NetFunctions() const
{
    tqCQuorlinFramework* framework = tqCQuorlinFramework::Instance();
    return framework != nullptr ? static_cast<const palEIFNetFunctions*>(framework->GetNetFunctions()) : nullptr;
}
