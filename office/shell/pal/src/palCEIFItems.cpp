#include "palCEIFItems.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "common/tqVoidList.h"
#include "framework/palCClassFactory.h"
#include "pal/palCLanguageEx.h"

namespace {

constexpr int32_t kLocationFlag = 1;

const char* ErrorName(uintptr_t code)
{
    switch (code) {
        case 1: return "CANNOT_CONNECT_PROXY";
        case 2: return "CANNOT_SEARCH_DNS";
        case 3: return "TIME_OUT";
        case 4: return "INVALID_HTTP_RESPONSE";
        case 6: return "INVALID_CHUNK_SIZE";
        case 7:
        case 37: return "UNKNOWN_ERROR";
        case 8: return "INTERRUPT_MIME_TYPE";
        case 9: return "NOT_FIND_MULTIPART_FILE";
        case 10: return "CANNOT_REDIRECT";
        case 11: return "NOT_SURPORT_AUTHENTICATE";
        case 12: return "NOT_SURPORT_COMPRESS";
        case 13: return "NOT_SURPORT_MIMETYPE";
        case 14: return "BAD_URL";
        case 15: return "NOT_FIND_LOCAL_FILE";
        case 16: return "NOT_SUPPORT_METHOD";
        case 17: return "NOT_FIND_FILE_OFFLINE";
        case 18: return "CANNOT_CREATE_SOCKET";
        case 19: return "NOT_SUPPORT_PROTOCOL";
        case 20: return "UNMATCH_RESOURCE_PART_INFO";
        case 21: return "NOT_USED_RESOURCE_PART_INFO";
        case 22: return "CANNOT_WRITE_FILE";
        case 23: return "ALERT_SSL";
        case 26: return "NOT_SURPORT";
        default: return nullptr;
    }
}

// UTF-16 into the default multibyte set; false when it fails or needs more than `capacity`
// - 1 bytes.
bool ToBytes(const tqWString& text, char* out, uint32_t capacity)
{
    palCLanguageEx* language = palCLanguageEx::Instance();
    if (language == nullptr || text.IsEmpty() || capacity == 0) {
        return false;
    }
    unsigned int length = 0;
    auto* units = const_cast<unsigned short*>(text.GetWStr());
    if (!common::Succeeded(language->GetMultibyteLength(units, &length, static_cast<__ENET_MIMECHARSET>(70))) ||
        length + 1 > capacity) {
        return false;
    }
    std::memset(out, 0, capacity);
    return common::Succeeded(
        language->UnicodeToMultibyte(units, out, static_cast<int>(length + 1), static_cast<__ENET_MIMECHARSET>(70)));
}

// A page's text stands on one line of the report: a line end inside it becomes a space, so
// that no page can write a line of its own (an "UOPEN:1" the test host would take as ours).
bool OnOneLine(char* bytes)
{
    for (char* c = bytes; *c != '\0'; ++c) {
        if (*c == '\r' || *c == '\n') {
            *c = ' ';
        }
    }
    return true;
}

// As ToBytes, but a text too long for `capacity` is cut after its longest start that fits,
// never inside a surrogate pair: a page's texts are reported as far as they go, not dropped,
// each on one line.
bool ToCutBytes(const tqWString& text, char* out, uint32_t capacity)
{
    if (ToBytes(text, out, capacity)) {
        return OnOneLine(out);
    }
    // Every unit takes a byte at least, so no longer start fits; the first always fits.
    uint32_t fits = 0;
    uint32_t over = std::min(text.SizeOf(), capacity) + 1;
    while (over - fits > 1) {
        const uint32_t middle = fits + (over - fits) / 2;
        if (ToBytes(text.SubStr(0, static_cast<int>(middle)), out, capacity)) {
            fits = middle;
        } else {
            over = middle;
        }
    }
    const uint16_t* units = text.GetWStr();
    if (fits > 0 && units[fits - 1] >= 0xD800 && units[fits - 1] <= 0xDBFF) {
        --fits;
    }
    return fits > 0 && ToBytes(text.SubStr(0, static_cast<int>(fits)), out, capacity) && OnOneLine(out);
}

class palCEIFItemNewPage final : public SwitchItem {
public:
    explicit palCEIFItemNewPage(palCEIFMan& manager) : SwitchItem(manager, "NEWPAGE", "NewPage") {}
};

class palCEIFItemDelCache final : public palIEIFItem {
public:
    using palIEIFItem::palIEIFItem;
    void StartCheck(uintptr_t, uintptr_t) override
    {
        const palEIFNetFunctions* net = manager_.NetFunctions();
        if (net != nullptr && net->DeleteAllCache != nullptr && (net->DeleteAllCache() & 0x40000000u) != 0) {
            PrintSuccessMessage();
        } else {
            PrintFailMessage("network_ICache_DeleteAllCache Function Call Failed");
        }
    }

protected:
    const char* Keyword() const override { return "DELCACHE"; }
};

// The failure form of the page items: the code's name when it has one.
bool ReportedError(palIEIFItem& item, uintptr_t code)
{
    if (const char* name = ErrorName(code)) {
        item.PrintFailMessage(name);
        return true;
    }
    return false;
}

class palCEIFItemWAPCON final : public palIEIFItem {
public:
    using palIEIFItem::palIEIFItem;
    // The proxy (host and port, checked by the parser) and the URL.
    void StartCheck(uintptr_t proxy, uintptr_t url) override
    {
        const auto* host = reinterpret_cast<const char*>(proxy);
        const auto* target = reinterpret_cast<const char*>(url);
        if (host == nullptr || *host == '\0' || target == nullptr || *target == '\0') {
            return;
        }
        reported_ = 0;
        char name[paleif::kHostBytes + 1] = {};
        int32_t port = paleif::kDefaultProxyPort;
        const char* colon = std::strchr(host, ':');
        const size_t hostLength = colon != nullptr ? static_cast<size_t>(colon - host) : std::strlen(host);
        std::memcpy(name, host, std::min<size_t>(hostLength, paleif::kHostBytes));
        if (colon != nullptr) {
            port = static_cast<int32_t>(std::strtol(colon + 1, nullptr, 10));
        }
        const palEIFNetFunctions* net = manager_.NetFunctions();
        if (net == nullptr || net->SetProxy == nullptr) {
            PrintFailMessage("No Network");
            return;
        }
        net->SetProxy(1, name, port);
        if (efIEIFBrowser* browser = manager_.GetBrowserHandle()) {
            browser->OpenURL(target, 0);
        }
    }
    void SetEIFInfoData(uintptr_t code, uintptr_t text) override
    {
        if (reported_ != 0) {
            return;
        }
        const auto* page = reinterpret_cast<const char*>(text);
        if (code == 0 && page != nullptr && *page != '\0') {
            char host[200] = {};
            int32_t port = 0;
            const palEIFNetFunctions* net = manager_.NetFunctions();
            if (net != nullptr && net->GetProxy != nullptr) {
                net->GetProxy(1, host, sizeof host, &port);
            }
            host[sizeof host - 1] = '\0';
            // In pieces: a line cut to a buffer would lose its end and run into the next.
            manager_.EIFTrace("WAPCON:Connected(");
            manager_.EIFTrace(host);
            if (port != 80 && port != 0) {
                char named[40];
                std::snprintf(named, sizeof named, "SetEIFInfoData nPort:%d", port);
                manager_.EIFTrace(named);
            }
            manager_.EIFTrace(",");
            manager_.EIFTrace(page);
            manager_.EIFTrace(")\r\n");
        } else {
            ReportedError(*this, code);
        }
        reported_ = 1;
    }
    void PrintFailMessage(const char* reason) override
    {
        char line[128];
        std::snprintf(line, sizeof line, "WAPCON:Connection Failed [%s]\r\n", reason != nullptr ? reason : "");
        manager_.EIFTrace(line);
    }

protected:
    const char* Keyword() const override { return "WAPCON"; }

private:
    uint8_t reported_ = 0;
};

class palCEIFItemUOpen final : public palIEIFItem {
public:
    using palIEIFItem::palIEIFItem;
    void StartCheck(uintptr_t url, uintptr_t) override
    {
        const auto* target = reinterpret_cast<const char*>(url);
        status_ = 1;
        if (efIEIFBrowser* browser = manager_.GetBrowserHandle(); browser != nullptr && target != nullptr) {
            browser->OpenURL(target, 0);
        }
    }
    void SetEIFInfoData(uintptr_t code, uintptr_t text) override
    {
        if (status_ == 0 && manager_.GetActiveEIFItem(kEIFNewPage) == 0) {
            return;
        }
        if (ReportedError(*this, code)) {
            return;
        }
        if (code == static_cast<uintptr_t>(-3)) {
            reported_ = 0;
            return;
        }
        if (code == static_cast<uintptr_t>(-2)) {
            reported_ = 1;
            return;
        }
        const auto* location = reinterpret_cast<const char*>(text);
        if (location == nullptr) {
            return;
        }
        if (std::strncmp(location, "wps:/", 5) != 0) {
            manager_.EIFTrace("IMAGE:");
            manager_.EIFTrace(location);
            manager_.EIFTrace("\r\n");
            return;
        }
        if (reported_ != 0) {
            return;
        }
        manager_.EIFTrace("\r\n\r\nOK\r\n\r\n");
        ReportPage(location);
        reported_ = 1;
    }

protected:
    const char* Keyword() const override { return "UOPEN"; }

private:
    // The page's text (at most 4,096 bytes), its title, its links' texts and keys and its
    // text inputs.
    void ReportPage(const char* location)
    {
        char* buffer = manager_.GetEIFBuffer();
        common_IUnknown* made = palCClassFactory::CreateInstance(paleif::kPageTextClassId);
        void* found = nullptr;
        if (made != nullptr && common::Succeeded(made->QueryInterface(paleif::kPageTextClassId, &found)) &&
            found != nullptr && buffer != nullptr) {
            auto* page = static_cast<efIEIFPageText*>(found);
            page->SetLocation(location, kLocationFlag);
            uint32_t read = 0;
            std::memset(buffer, 0, paleif::kBufferBytes);
            if (common::Succeeded(page->ReadText(buffer, paleif::kBufferBytes - 1, &read)) && read > 0) {
                buffer[std::min(read, paleif::kBufferBytes - 1)] = '\0';
                manager_.EIFTrace("TEXT:");
                manager_.EIFTrace(buffer);
                manager_.EIFTrace("\r\n");
            }
        }
        if (made != nullptr) {
            made->Release();
        }
        tqWString title;
        efIEIFBrowser* browser = manager_.GetBrowserHandle();
        char bytes[paleif::kBufferBytes];
        if (browser != nullptr && common::Succeeded(browser->GetTitle(&title)) &&
            ToCutBytes(title, bytes, sizeof bytes) && bytes[0] != '\0') {
            manager_.EIFTrace("TITLE:");
            manager_.EIFTrace(bytes);
            manager_.EIFTrace("\r\n");
        }
        if (efIEIFDocument* document = manager_.GetDocumentHandle()) {
            for (const char* tag : {"a", "wml:anchor"}) {
                ReportInnerTexts(*document, "LINK TEXT:", tag);
            }
            ReportAttributes(*document, "LINK TEXT:", "do", "label");
            for (const char* tag : {"a", "wml:anchor"}) {
                ReportAttributes(*document, "KEY(MENU):", tag, "accesskey");
            }
            ReportTextInputs(*document, "INPUT:");
            ReportInnerTexts(*document, "INPUT:", "textarea");
        }
    }

    static int32_t Count(efIEIFDocument& document, const char* tag)
    {
        int32_t count = 0;
        return common::Succeeded(document.GetElementsByTagName(tag, &count)) ? count : 0;
    }

    // Element k's attribute in bytes; false when it has none.
    static bool Attribute(efIEIFDocument& document, const char* tag, int32_t k, const char* name, char* out,
                          uint32_t capacity)
    {
        tqWString value;
        return common::Succeeded(document.GetAttribute(tag, k, name, &value)) && ToCutBytes(value, out, capacity);
    }

    // "label[tag]:" and each element's inner text on a line of its own.
    void ReportInnerTexts(efIEIFDocument& document, const char* label, const char* tag)
    {
        char bytes[paleif::kBufferBytes];
        for (int32_t k = 0, n = Count(document, tag); k < n; ++k) {
            tqWString text;
            const bool has = common::Succeeded(document.GetInnerText(tag, k, &text)) &&
                             ToCutBytes(text, bytes, sizeof bytes) && bytes[0] != '\0';
            WriteTagged(label, tag, nullptr, has ? bytes : "[No Text In This Tag]");
        }
    }

    // "label[tag]:" and the attribute's values of all the tag's elements on one line.
    void ReportAttributes(efIEIFDocument& document, const char* label, const char* tag, const char* name)
    {
        char bytes[paleif::kBufferBytes];
        bool any = false;
        for (int32_t k = 0, n = Count(document, tag); k < n; ++k) {
            if (!Attribute(document, tag, k, name, bytes, sizeof bytes)) {
                continue;
            }
            if (!any) {
                WriteLabel(label, tag, nullptr);
            }
            manager_.EIFTrace(any ? ", " : "");
            manager_.EIFTrace(bytes);
            any = true;
        }
        if (any) {
            manager_.EIFTrace("\r\n");
        }
    }

    // "label[input-type:text]:" and the value of each input whose type is text.
    void ReportTextInputs(efIEIFDocument& document, const char* label)
    {
        char type[32];
        char value[paleif::kBufferBytes];
        for (int32_t k = 0, n = Count(document, "input"); k < n; ++k) {
            if (!Attribute(document, "input", k, "type", type, sizeof type) ||
                !palCEIFMan::LSStringCmp("text", type, 0)) {
                continue;
            }
            if (!Attribute(document, "input", k, "value", value, sizeof value)) {
                value[0] = '\0';
            }
            WriteTagged(label, "input", type, value);
        }
    }

    // "label[tag]:" or "label[tag-type:type]:".
    void WriteLabel(const char* label, const char* tag, const char* type)
    {
        manager_.EIFTrace(label);
        manager_.EIFTrace("[");
        manager_.EIFTrace(tag);
        if (type != nullptr) {
            manager_.EIFTrace("-type:");
            manager_.EIFTrace(type);
        }
        manager_.EIFTrace("]:");
    }

    void WriteTagged(const char* label, const char* tag, const char* type, const char* text)
    {
        WriteLabel(label, tag, type);
        manager_.EIFTrace(text);
        manager_.EIFTrace("\r\n");
    }

    uint8_t reported_ = 0;
};

class palCEIFItemGetURL final : public palIEIFItem {
public:
    using palIEIFItem::palIEIFItem;
    void StartCheck(uintptr_t number, uintptr_t) override
    {
        const auto n = static_cast<int32_t>(number);
        char url[paleif::kBufferBytes] = {};
        efIEIFBrowser* browser = manager_.GetBrowserHandle();
        bool found = false;
        if (browser != nullptr && n != 0) {
            tqWString link;
            found = common::Succeeded(browser->GetLinkURL(n, &link)) && ToBytes(link, url, sizeof url);
        } else if (browser != nullptr) {
            uint32_t length = 0;
            found = common::Succeeded(browser->GetLocation(url, sizeof url - 1, &length)) && length < sizeof url;
        }
        char line[paleif::kBufferBytes + 32];
        if (found) {
            std::snprintf(line, sizeof line, "GETURL:%d,%s\r\n", n, url);
        } else {
            std::snprintf(line, sizeof line, "GETURL: [Failed Cannot Get URL]\r\n");
        }
        manager_.EIFTrace(line);
    }

protected:
    const char* Keyword() const override { return "GETURL"; }
};

// A callback and its user data, as a field or a list registered itself.
template <typename Callback>
struct Registration : common_IHeapOpInline {
    Callback callback;
    void* user;
};

// What the input and select items share: the registrations, and the document's elements of
// their tag counted before anything is handed out.
template <typename Callback>
class palCEIFFormItem : public palIEIFItem {
public:
    using palIEIFItem::palIEIFItem;
    ~palCEIFFormItem() override { ClearEIFData(); }
    void SetEIFInfoData(uintptr_t callback, uintptr_t user) override
    {
        if (callback == 0 || user == 0) {
            return;
        }
        auto* added = new (std::nothrow)
            Registration<Callback>{{}, reinterpret_cast<Callback>(callback), reinterpret_cast<void*>(user)};
        if (added != nullptr && registrations_.AddTail(added) == 0) {
            delete added;
        }
    }
    void DelEIFInfoData(uintptr_t user) override
    {
        for (int k = registrations_.GetCount() - 1; k >= 0; --k) {
            if (At(k)->user == reinterpret_cast<void*>(user)) {
                delete static_cast<Registration<Callback>*>(registrations_.RemoveElementAt(k));
            }
        }
    }
    void ClearEIFData() override
    {
        while (registrations_.GetCount() > 0) {
            delete static_cast<Registration<Callback>*>(registrations_.RemoveElementAt(0));
        }
    }

protected:
    Registration<Callback>* At(int k) const
    {
        return static_cast<Registration<Callback>*>(const_cast<tqVoidList&>(registrations_).ElementAt(k));
    }
    int Count() const { return registrations_.GetCount(); }
    // The elements of `tag` in the page: -1 when they cannot be collected.
    int32_t Elements(const char* tag) const
    {
        efIEIFDocument* document = manager_.GetDocumentHandle();
        int32_t count = 0;
        return document != nullptr && common::Succeeded(document->GetElementsByTagName(tag, &count)) ? count : -1;
    }
    // The text after its keyword (either case), when it starts with it.
    static const char* Skip(const char* text, const char* keyword)
    {
        const size_t n = std::strlen(keyword);
        return palCEIFMan::LSStringCmp(keyword, text, n) ? text + n : text;
    }

private:
    tqVoidList registrations_;
};

// Fills the registered fields in turn with the values of a text split at "`".
class palCEIFItemInput final : public palCEIFFormItem<PAL_EIF_INPUT_CALLBACK> {
public:
    using palCEIFFormItem::palCEIFFormItem;
    void StartCheck(uintptr_t first, uintptr_t) override
    {
        const char* text = reinterpret_cast<const char*>(first);
        if (text == nullptr || *text == '\0') {
            PrintFailMessage("Invalid Input String");
            return;
        }
        text = Skip(text, "Input=");
        if (Elements("input") <= 0) {
            PrintFailMessage("Cannot Get ElementCollection");
            return;
        }
        if (Count() == 0) {
            return;
        }
        const std::string values(text);
        size_t from = 0;
        for (int k = 0; k < Count(); ++k) {
            const size_t end = std::min(values.find('`', from), values.size());
            const bool lastValue = end == values.size();
            const std::string value = values.substr(from, end - from);
            At(k)->callback(value.c_str(), lastValue || k == Count() - 1 ? 1 : 0, At(k)->user);
            if (lastValue) {
                break;
            }
            from = end + 1;
        }
        PrintSuccessMessage();
    }

protected:
    const char* Keyword() const override { return "INPUT"; }
};

// Chooses options of the registered lists: numbers from 1, "/" between those of one list
// and "`" between lists.
class palCEIFItemSelect final : public palCEIFFormItem<PAL_EIF_SELECT_CALLBACK> {
public:
    using palCEIFFormItem::palCEIFFormItem;
    void StartCheck(uintptr_t first, uintptr_t) override
    {
        const char* text = reinterpret_cast<const char*>(first);
        if (text == nullptr || *text == '\0') {
            PrintFailMessage("Invalid Select String");
            return;
        }
        text = Skip(text, "SELECT=");
        const int32_t lists = Elements("select");
        if (lists < 0) {
            PrintFailMessage("Cannot Get ElementCollection");
            return;
        }
        if (lists == 0) {
            return;
        }
        if (*text == '0') {
            PrintFailMessage("Index 0 Invalid Select");
            return;
        }
        const std::string numbers(text);
        int k = 0;
        tqResult answer = 0;
        for (size_t at = 0; at < numbers.size() && k < Count();) {
            const size_t end = std::min(numbers.find_first_of("`/", at), numbers.size());
            const long n = std::strtol(numbers.substr(at, end - at).c_str(), nullptr, 10);
            const bool lastNumber = end == numbers.size();
            const bool nextList = !lastNumber && numbers[end] == '`';
            const int32_t index = static_cast<int32_t>(n > 0 ? n - 1 : n);
            answer = At(k)->callback(index, lastNumber || (k == Count() - 1 && nextList) ? 1 : 0, At(k)->user);
            at = end + 1;
            k += nextList ? 1 : 0;
        }
        if (k >= Count() || (answer & 0x40000000u) != 0) {
            PrintSuccessMessage();
        } else {
            PrintFailMessage("Index Over Number Invalid Select");
        }
    }

protected:
    const char* Keyword() const override { return "SELECT"; }
};

}  // namespace

void SwitchItem::StartCheck(uintptr_t on, uintptr_t)
{
    char reason[64];
    if ((on != 0) == (status_ != 0)) {
        std::snprintf(reason, sizeof reason, "Already %s %s Check!", on != 0 ? "Enabled" : "Disabled", name_);
        PrintFailMessage(reason);
    } else {
        PrintSuccessMessage();
        if (on != 0) {
            SwitchedOn();
        }
    }
    status_ = on != 0 ? 1 : 0;
}

void palIEIFItem::PrintSuccessMessage()
{
    char line[32];
    std::snprintf(line, sizeof line, "%s:1\r\n", Keyword());
    manager_.EIFTrace(line);
}

void palIEIFItem::PrintFailMessage(const char* reason)
{
    char line[160];
    if (reason != nullptr) {
        std::snprintf(line, sizeof line, "%s:0 [%s]\r\n", Keyword(), reason);
    } else {
        std::snprintf(line, sizeof line, "%s:0\r\n", Keyword());
    }
    manager_.EIFTrace(line);
}

palIEIFItem* palIEIFItem::Make(int32_t type, palCEIFMan& manager)
{
    switch (type) {
        case kEIFAccTime: return MakeACCTimeItem(manager);
        case kEIFNewPage: return new (std::nothrow) palCEIFItemNewPage(manager);
        case kEIFDelCache: return new (std::nothrow) palCEIFItemDelCache(manager);
        case kEIFWapCon: return new (std::nothrow) palCEIFItemWAPCON(manager);
        case kEIFUOpen: return new (std::nothrow) palCEIFItemUOpen(manager);
        case kEIFGetURL: return new (std::nothrow) palCEIFItemGetURL(manager);
        case kEIFInput: return new (std::nothrow) palCEIFItemInput(manager);
        case kEIFSelect: return new (std::nothrow) palCEIFItemSelect(manager);
        default: return nullptr;
    }
}
