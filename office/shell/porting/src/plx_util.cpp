// Text utilities of the extended porting API: ASCII case, byte widening, URL queries and
// mailto links, and the shell call-back entry.
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "common/component_heap.h"
#include "common/plx.h"

namespace {

constexpr size_t kMailtoArea = 1024;

int HexValue(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

// A "%" that two hexadecimal digits do not follow is kept as it stands; the text is cut to
// what the decoding buffer holds.
std::string PercentDecoded(std::string_view text)
{
    std::string out;
    for (size_t k = 0; k < text.size() && out.size() < kMailtoArea - 1; ++k) {
        if (text[k] == '%' && k + 2 < text.size() && HexValue(text[k + 1]) >= 0 && HexValue(text[k + 2]) >= 0) {
            out.push_back(static_cast<char>(HexValue(text[k + 1]) * 16 + HexValue(text[k + 2])));
            k += 2;
        } else {
            out.push_back(text[k]);
        }
    }
    return out;
}

// A copy on the inline heap; null for an empty text or a refusal.
char* HeapText(const std::string& text)
{
    if (text.empty()) {
        return nullptr;
    }
    auto* copy = static_cast<char*>(common_IHeapInl_Alloc(static_cast<int>(text.size() + 1)));
    if (copy != nullptr) {
        std::memcpy(copy, text.c_str(), text.size() + 1);
    }
    return copy;
}

void Append(std::string& joined, std::string_view value, char separator)
{
    if (!joined.empty()) {
        joined.push_back(separator);
    }
    joined.append(value);
}

}  // namespace

extern "C" {

int plx_IUtil_ConvertCase(int mode, const char* source, char* destination)
{
    if ((mode != 0 && mode != 1) || source == nullptr || destination == nullptr) {
        return mode;
    }
    int n = 0;
    for (; source[n] != '\0'; ++n) {
        char c = source[n];
        if (mode == 0 && c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        } else if (mode == 1 && c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
        destination[n] = c;
    }
    return n;
}

void plx_IUtil_ConvertMbcsToUnicode(const char* source, int count, uint16_t** destination)
{
    if (source == nullptr || destination == nullptr || *destination == nullptr || count <= 0) {
        return;
    }
    for (int k = 0; k < count; ++k) {
        (*destination)[k] = static_cast<unsigned char>(source[k]);
    }
}

void plx_IUtil_ConvertUnicodeToMbcs(const uint16_t* source, int count, char* destination)
{
    if (source == nullptr || destination == nullptr || count <= 0) {
        return;
    }
    std::memset(destination, 0, static_cast<size_t>(count / 2));
    for (int k = 0; k < count; ++k) {
        destination[k] = static_cast<char>(source[k] & 0xFF);
    }
}

int plx_IUtil_GetValueFromUrlQuery(const char* text, const char* key, char* destination)
{
    if (text == nullptr || key == nullptr || destination == nullptr) {
        return 0;
    }
    const char* found = std::strstr(text, key);
    if (found == nullptr) {
        return 0;
    }
    const char* value = found + std::strlen(key);
    const size_t length = std::strcspn(value, "&");
    std::memcpy(destination, value, length);
    if (value[length] == '\0') {
        destination[length] = '\0';
    }
    return 1;
}

int plx_IUtil_ParseMailAddress(const char* mailto, PLX_MAIL_ADDRESS* record)
{
    if (mailto == nullptr || record == nullptr) {
        return 0;
    }
    *record = PLX_MAIL_ADDRESS{};
    const std::string decoded = PercentDecoded(mailto);
    const size_t scheme = decoded.find("mailto:");
    if (scheme == std::string::npos) {
        return 0;
    }
    const std::string_view address = std::string_view(decoded).substr(scheme + 7);
    const size_t question = address.find('?');
    if (question == std::string_view::npos) {
        record->to = HeapText(std::string(address));
        return 1;
    }
    record->to = HeapText(std::string(address.substr(0, question)));
    std::vector<std::string_view> tokens;
    std::string_view query = address.substr(question + 1);
    for (size_t at = 0;;) {
        const size_t amp = query.find('&', at);
        tokens.push_back(query.substr(at, amp == std::string_view::npos ? std::string_view::npos : amp - at));
        if (amp == std::string_view::npos) {
            break;
        }
        at = amp + 1;
    }
    std::string cc, bcc, subject, body, other;
    for (auto token = tokens.rbegin(); token != tokens.rend(); ++token) {
        if (token->starts_with("cc=")) {
            Append(cc, token->substr(3), ',');
        } else if (token->starts_with("bcc=")) {
            Append(bcc, token->substr(4), ',');
        } else if (token->starts_with("subject=")) {
            subject = std::string(token->substr(8));
        } else if (token->starts_with("body=")) {
            body = std::string(token->substr(5));
        } else {
            Append(other, *token, '&');
        }
    }
    record->cc = HeapText(cc);
    record->bcc = HeapText(bcc);
    record->subject = HeapText(subject);
    record->body = HeapText(body);
    record->other = HeapText(other);
    return 1;
}

int plx_IShell_CBEvent(void* event, PLX_SHELL_CB_RECORD* record, void* parameter)
{
    if (event == nullptr || record == nullptr) {
        return 0;
    }
    if (record->callback != nullptr) {
        record->callback(event, record->userData, parameter);
    }
    return 1;
}

}  // extern "C"
