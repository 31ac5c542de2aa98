// The filter type of a path, by its extension, and the TV-out blocking rule.
#include <cstring>

#include "engine/engine_properties.h"
#include "rt/engine_context.h"
#include "rt/engine_hooks.h"

int gFennikTvOutMode = 0;

namespace {

// An extension with its full stop is at most this long.
constexpr size_t kExtensionMaximum = 7;

struct FilterRow {
    const char* extension;
    uint32_t type;
};

constexpr FilterRow kFilterTypes[] = {
    {".ppt", kFilterSlide},     {".pot", kFilterSlide},     {".pps", kFilterSlide},     {".sms", kFilterWord},
    {".htm", kFilterWord},      {".html", kFilterWord},     {".mht", kFilterWord},      {".mhtml", kFilterWord},
    {".doc", kFilterWord},      {".dot", kFilterWord},      {".hwp", kFilterWord},      {".xls", kFilterSheet},
    {".pdf", kFilterPdf},       {".docx", kFilterWord},     {".dotx", kFilterWord},     {".xlsx", kFilterSheetXml},
    {".pptx", kFilterSlideXml}, {".potx", kFilterSlideXml}, {".ppsx", kFilterSlideXml}, {".jpg", kFilterImage},
    {".jpeg", kFilterImage},    {".bmp", kFilterImage},     {".gif", kFilterImage},     {".png", kFilterImage},
    {".tif", kFilterImage},     {".tiff", kFilterImage},    {".wmf", kFilterImage},     {".emf", kFilterImage},
    {".wmz", kFilterImage},     {".emz", kFilterImage},     {".wbmp", kFilterImage},    {".pcx", kFilterImage},
    {".rtf", kFilterWord},      {".txt", kFilterWord},      {".asc", kFilterWord},      {".vcf", kFilterWord},
    {".vcd", kFilterWord},      {".vcs", kFilterWord},      {".vmg", kFilterWord},      {".vnt", kFilterWord},
};

// The extension from the last full stop, lower-cased (A to Z only); false when there is
// none or it is too long.
bool FilterFileExtension(const char* path, char (&extension)[kExtensionMaximum + 1])
{
    const char* dot = std::strrchr(path, '.');
    if (dot == nullptr || std::strlen(dot) > kExtensionMaximum) {
        return false;
    }
    size_t i = 0;
    for (; dot[i] != '\0'; ++i) {
        const char c = dot[i];
        extension[i] = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    extension[i] = '\0';
    return true;
}

}  // namespace

extern "C" {

uint32_t getFilterType(const char* path)
{
    if (path == nullptr) {
        if (IsViewerIdleMode() == 0) {
            return kFilterNone;
        }
        // The document type's low byte, sign-extended to 16 bits.
        const auto low = static_cast<int8_t>(Tqcontext.config.documentType);
        return static_cast<uint16_t>(static_cast<int16_t>(low));
    }
    char extension[kExtensionMaximum + 1];
    if (!FilterFileExtension(path, extension)) {
        return kFilterNone;
    }
    for (const FilterRow& row : kFilterTypes) {
        if (std::strcmp(extension, row.extension) == 0) {
            return row.type;
        }
    }
    return kFilterNone;
}

int BlockEvent_in_tvoutmode(int request)
{
    constexpr int kFirstBlockable = 29;
    constexpr unsigned kBlockedMask = 0x7E0F;  // 29 to 32 and 38 to 43
    if (gFennikTvOutMode != 1 || request < kFirstBlockable || request > kFirstBlockable + 14) {
        return 0;
    }
    return (kBlockedMask >> (request - kFirstBlockable)) & 1U;
}

}  // extern "C"
