#include "painter/document_type.h"

#include <cstring>

#include "images/image_loader.h"
#include "painter/document_globals.h"
#include "rt/engine_context.h"

namespace {

struct ExtensionRow {
    const char* extension;
    uint16_t filterMode;
    int8_t extensionId;
};

// Tested in this order; the first match wins.
constexpr ExtensionRow kExtensionMap[] = {
    {".kdw", 0, 0},      {".ppt", 4, 1},      {".pot", 4, 1},    {".pps", 4, 1},      {".doc", 1, 2},
    {".dot", 1, 2},      {".hwp", 1, 3},      {".xls", 2, 5},    {".pdf", 8, 6},      {".htm", 1, 7},
    {".html", 1, 8},     {".mht", 1, 9},      {".mhtml", 1, 10}, {".sms", 1, 11},     {".txt", 32, 12},
    {".asc", 32, 12},    {".vcf", 32, 13},    {".vcd", 32, 14},  {".vcs", 32, 15},    {".vmg", 32, 16},
    {".vnt", 32, 17},    {".docx", 1, 18},    {".dotx", 1, 18},  {".xlsx", 4098, 20}, {".pptx", 4100, 19},
    {".potx", 4100, 19}, {".ppsx", 4100, 19}, {".jpg", 16, 21},  {".jpeg", 16, 22},   {".bmp", 16, 23},
    {".gif", 16, 24},    {".png", 16, 25},    {".tif", 16, 26},  {".tiff", 16, 27},   {".wmf", 16, 28},
    {".emf", 16, 29},    {".wbmp", 16, 30},   {".pcx", 16, 31},  {".rtf", 1, 39},     {".csv", 2, 40},
};

constexpr int32_t kLoadingScale = 80;
constexpr int32_t kTextViewKind = 2;

int Refuse(int code)
{
    g_FennikThreadAtom.errorCode = code;
    return 0;
}

bool IsBreakUnit(uint16_t u)
{
    return (u >= 0x20 && u <= 0x2F) || (u >= 0x3A && u <= 0x40) || (u >= 0x5B && u <= 0x60) ||
           (u >= 0x7B && u <= 0xBB) || (u >= 0x200C && u <= 0x266B) || u == 0x0A || u == 0x0D || u == 0x0D0A ||
           u == 0x0900 || u == 0x5B00;
}

}  // namespace

int GetFileExtension(const char* path, char out[kFileExtensionSize])
{
    const char* dot = std::strrchr(path, '.');
    if (dot == nullptr || std::strlen(dot) > kFileExtensionSize - 1) {
        return 0;
    }
    std::strcpy(out, dot);
    for (char* c = out; *c != '\0'; ++c) {
        if (*c >= 'A' && *c <= 'Z') {
            *c = static_cast<char>(*c - 'A' + 'a');
        }
    }
    return 1;
}

int checkDocumentFilename(const char* path)
{
    if (path == nullptr) {
        return Refuse(-4);
    }
    char extension[kFileExtensionSize];
    if (GetFileExtension(path, extension) == 0) {
        return Refuse(-3);
    }
    g_nScaleRatioInLoading = kLoadingScale;
    const ExtensionRow* found = nullptr;
    for (const ExtensionRow& row : kExtensionMap) {
        if (std::strcmp(row.extension, extension) == 0) {
            found = &row;
            break;
        }
    }
    if (found == nullptr) {
        g_FennikThreadAtom.loadResult = -3;
        return Refuse(-3);
    }
    // A path the file-name field cannot hold whole is refused: a cut path names another file.
    ViewerConfig& globals = Tqcontext.config;
    if (std::strlen(path) >= sizeof globals.documentFileName) {
        return Refuse(-4);
    }
    std::strcpy(globals.documentFileName, path);
    globals.filterMode = found->filterMode;
    globals.documentExtension = found->extensionId;
    if (found->filterMode == 16 || found->filterMode == 32) {
        g_FennikThreadAtom.viewKind = kTextViewKind;
    }
    return 1;
}

int IsFixedWidthView(const Painter*)
{
    const int id = getDocExt();
    return Tqcontext.viewer.fixedWidthHtml != 0 && id >= 7 && id <= 10 ? 1 : 0;
}

int IsBreakString(const uint16_t* text)
{
    if (text == nullptr) {
        return 1;
    }
    for (; *text != 0; ++text) {
        if (!IsBreakUnit(*text)) {
            return 0;
        }
    }
    return 1;
}
