// The engine clipboard's store, over the engine's own file calls so that it lives wherever they
// put files. The format file is what pairs a text with the data: it goes first when the store
// is rewritten and comes back last, so that a write that fails half-way leaves the store
// answering "no engine data" rather than the old data under the new text.
#include "porting/engine_clipboard.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "common/component_heap.h"
#include "common/porting.h"

namespace {

constexpr const char* kRoot = "./.clipboard";
constexpr const char* kCompareFile = "_Compare.clp";
constexpr const char* kHtmlRootFile = "_HtmRoot.clp";
constexpr const char* kDataFile = "_Data.clp";
constexpr const char* kFormatFile = "_Format.clp";
constexpr int kFormatFileSize = 8;

// A path under the root; false when it does not fit the 1,024-byte buffers of the design.
struct ClipboardPath {
    char text[1024];
    bool Join(const char* first, const char* second = nullptr)
    {
        const int n = second != nullptr ? std::snprintf(text, sizeof text, "%s/%s/%s", kRoot, first, second)
                                        : std::snprintf(text, sizeof text, "%s/%s", kRoot, first);
        return n > 0 && static_cast<size_t>(n) < sizeof text;
    }
};

bool Named(const char* name) { return name != nullptr && name[0] != '\0'; }

// One folder inside the store: a name that climbs out of it, or reaches through a folder
// into another, would make or delete the caller's choice of folder anywhere.
bool FolderName(const char* name)
{
    return Named(name) && std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0 &&
           std::strpbrk(name, "/\\") == nullptr;
}

// A folder of the store and, when one is named, a folder inside it.
bool FolderNames(const char* name, const char* sub) { return FolderName(name) && (!Named(sub) || FolderName(sub)); }

// The file's size by seeking to its end; the position is back at the start. -1 on failure.
int SizeOf(BFileObject* file)
{
    if (BFseek(file, 0, 2) != 0) {
        return -1;
    }
    const int size = BFtell(file);
    return BFseek(file, 0, 0) == 0 ? size : -1;
}

// The store's file `name` opened with `mode`; null when it cannot be.
BFileObject* OpenStoreFile(const char* name, const char* mode)
{
    ClipboardPath path;
    return path.Join(name) ? BFopen(path.text, mode) : nullptr;
}

// The whole of `bytes` written to a new `name`; false when any step fails.
bool WriteFile(const char* name, const void* bytes, int length)
{
    BFileObject* file = OpenStoreFile(name, "wb");
    if (file == nullptr) {
        return false;
    }
    const bool written = length <= 0 || BFwrite(bytes, 1, length, file) == length;
    return BFclose(file) == 0 && written;
}

void PutU32(uint8_t* out, uint32_t value)
{
    for (int i = 0; i < 4; ++i) {
        out[i] = static_cast<uint8_t>(value >> (8 * i));
    }
}

uint32_t GetU32(const uint8_t* in)
{
    return static_cast<uint32_t>(in[0]) | static_cast<uint32_t>(in[1]) << 8 | static_cast<uint32_t>(in[2]) << 16 |
           static_cast<uint32_t>(in[3]) << 24;
}

bool RemoveTree(const char* path) { return Named(path) && BDeleteDirectory(path) != 0; }

}  // namespace

class CClipboardManager {
public:
    explicit CClipboardManager(uint32_t callerId) : callerId_(callerId) {}
    ~CClipboardManager() { Release(); }
    CClipboardManager(const CClipboardManager&) = delete;
    CClipboardManager& operator=(const CClipboardManager&) = delete;

    void Open(uint32_t callerId);
    int SetData(uint32_t format, const uint16_t* text, int characters, const void* data, int size);
    int GetData(void* destination) const;
    uint32_t GetFormat(const uint16_t* text, int characters) const;
    uint32_t WriterId() const { return writerId_; }
    int SetHtmlRoot(const char* text, int length);
    int GetHtmlRoot(char* destination) const;

private:
    void Release();
    void Load();
    // A file's bytes in a new block of `capacity(size)` bytes; null when absent or unreadable.
    static uint8_t* LoadFile(const char* name, int& size, int (*capacity)(int));
    bool WriteStore() const;

    uint16_t* text_ = nullptr;
    int textLength_ = 0;  // characters
    char* htmlRoot_ = nullptr;
    int htmlRootLength_ = 0;  // bytes
    uint8_t* data_ = nullptr;
    int dataLength_ = 0;
    bool stored_ = false;
    uint32_t callerId_ = 0;
    uint32_t writerId_ = 0;
    uint32_t format_ = 0;
};

namespace {

CClipboardManager* g_pClipboardManager = nullptr;

}  // namespace

void CClipboardManager::Release()
{
    common_IHeapInl_Free(text_);
    common_IHeapInl_Free(htmlRoot_);
    common_IHeapInl_Free(data_);
    text_ = nullptr;
    htmlRoot_ = nullptr;
    data_ = nullptr;
    textLength_ = htmlRootLength_ = dataLength_ = 0;
    format_ = writerId_ = 0;
}

uint8_t* CClipboardManager::LoadFile(const char* name, int& size, int (*capacity)(int))
{
    size = 0;
    BFileObject* file = OpenStoreFile(name, "rb");
    if (file == nullptr) {
        return nullptr;
    }
    const int length = SizeOf(file);
    uint8_t* block = nullptr;
    if (length > 0 && length <= (0x7FFFFFFF - 2) / 3) {
        block = static_cast<uint8_t*>(common_IHeapInl_Alloc(capacity(length)));
        if (block != nullptr && BFread(block, 1, length, file) != length) {
            common_IHeapInl_Free(block);
            block = nullptr;
        }
    }
    BFclose(file);
    size = block != nullptr ? length : 0;
    return block;
}

void CClipboardManager::Load()
{
    int bytes = 0;
    auto* text = reinterpret_cast<uint16_t*>(LoadFile(kCompareFile, bytes, [](int n) { return (n / 2 + 1) * 2; }));
    if (text != nullptr && bytes / 2 > 0) {
        text_ = text;
        textLength_ = bytes / 2;
        text_[textLength_] = 0;
    } else {
        common_IHeapInl_Free(text);
    }
    htmlRoot_ = reinterpret_cast<char*>(LoadFile(kHtmlRootFile, htmlRootLength_, [](int n) { return n + 1; }));
    if (htmlRoot_ != nullptr) {
        htmlRoot_[htmlRootLength_] = '\0';
    }
    data_ = LoadFile(kDataFile, dataLength_, [](int n) { return n * 3; });
    int formatSize = 0;
    uint8_t* format = LoadFile(kFormatFile, formatSize, [](int n) { return n; });
    if (format != nullptr && formatSize == kFormatFileSize) {
        format_ = GetU32(format);
        writerId_ = GetU32(format + 4);
    }
    common_IHeapInl_Free(format);
}

void CClipboardManager::Open(uint32_t callerId)
{
    Release();
    BMakeDirectory(kRoot);
    Load();
    stored_ = false;
    callerId_ = callerId;
}

bool CClipboardManager::WriteStore() const
{
    ClipboardPath format;
    if (!format.Join(kFormatFile) || (BFileExist(format.text) != 0 && BRemove(format.text) != 0)) {
        return false;
    }
    uint8_t record[kFormatFileSize];
    PutU32(record, format_);
    PutU32(record + 4, callerId_);
    return BMakeDirectory(kRoot) != 0 && WriteFile(kCompareFile, text_, textLength_ * 2) &&
           WriteFile(kHtmlRootFile, nullptr, 0) && WriteFile(kDataFile, data_, dataLength_) &&
           WriteFile(kFormatFile, record, kFormatFileSize);
}

int CClipboardManager::SetData(uint32_t format, const uint16_t* text, int characters, const void* data, int size)
{
    if (size < 1 || data == nullptr || characters < 1 || text == nullptr ||
        (format != kClipboardUnicodeText && format != kClipboardEngineHtml && format != kClipboardEngineData) ||
        characters > 0x3FFFFFFE || size > 0x7FFFFFFC) {
        return 0;
    }
    auto* newText = static_cast<uint16_t*>(common_IHeapInl_Alloc((characters + 1) * 2));
    auto* newData = static_cast<uint8_t*>(common_IHeapInl_Alloc(size + 3));
    if (newText == nullptr || newData == nullptr) {
        common_IHeapInl_Free(newText);
        common_IHeapInl_Free(newData);
        return 0;
    }
    std::memcpy(newText, text, static_cast<size_t>(characters) * 2);
    newText[characters] = 0;
    std::memcpy(newData, data, static_cast<size_t>(size));
    common_IHeapInl_Free(text_);
    common_IHeapInl_Free(data_);
    common_IHeapInl_Free(htmlRoot_);
    text_ = newText;
    textLength_ = characters;
    data_ = newData;
    dataLength_ = size;
    htmlRoot_ = nullptr;
    htmlRootLength_ = 0;
    format_ = format;
    writerId_ = callerId_;
    stored_ = true;
    return WriteStore() ? 1 : 0;
}

int CClipboardManager::GetData(void* destination) const
{
    if (destination != nullptr && dataLength_ > 0) {
        std::memcpy(destination, data_, static_cast<size_t>(dataLength_));
    }
    return dataLength_;
}

uint32_t CClipboardManager::GetFormat(const uint16_t* text, int characters) const
{
    if (format_ == 0 || text == nullptr || characters != textLength_ || text_ == nullptr) {
        return 0;
    }
    return std::memcmp(text, text_, static_cast<size_t>(characters) * 2) == 0 ? format_ : 0;
}

int CClipboardManager::SetHtmlRoot(const char* text, int length)
{
    if (text == nullptr || length < 0 || length > 0x7FFFFFFE || format_ != kClipboardEngineHtml) {
        return 0;
    }
    auto* root = static_cast<char*>(common_IHeapInl_Alloc(length + 1));
    if (root == nullptr) {
        return 0;
    }
    std::memcpy(root, text, static_cast<size_t>(length));
    root[length] = '\0';
    common_IHeapInl_Free(htmlRoot_);
    htmlRoot_ = root;
    htmlRootLength_ = length;
    return WriteFile(kHtmlRootFile, htmlRoot_, htmlRootLength_) ? 1 : 0;
}

int CClipboardManager::GetHtmlRoot(char* destination) const
{
    if (format_ != kClipboardEngineHtml) {
        return 0;
    }
    if (destination != nullptr && htmlRootLength_ > 0) {
        std::memcpy(destination, htmlRoot_, static_cast<size_t>(htmlRootLength_));
    }
    return htmlRootLength_;
}

extern "C" {

int TqOpenClipboard(uint32_t callerId)
{
    if (g_pClipboardManager == nullptr) {
        g_pClipboardManager = new (std::nothrow) CClipboardManager(callerId);
        if (g_pClipboardManager == nullptr) {
            return 0;
        }
    }
    g_pClipboardManager->Open(callerId);
    return 1;
}

int TqCloseClipboard()
{
    delete g_pClipboardManager;
    g_pClipboardManager = nullptr;
    return 1;
}

int TqSetClipboardData(uint32_t format, const uint16_t* text, int characters, const void* data, int size)
{
    return g_pClipboardManager != nullptr ? g_pClipboardManager->SetData(format, text, characters, data, size) : 0;
}

int TqGetClipboardData(void* destination)
{
    return g_pClipboardManager != nullptr ? g_pClipboardManager->GetData(destination) : 0;
}

uint32_t TqGetClipboardFormat(const uint16_t* text, int characters)
{
    return g_pClipboardManager != nullptr ? g_pClipboardManager->GetFormat(text, characters) : 0;
}

uint32_t TqGetClipboardCallerID() { return g_pClipboardManager != nullptr ? g_pClipboardManager->WriterId() : 0; }

int TqSetClipboardHtmlRoot(const char* text, int length)
{
    return g_pClipboardManager != nullptr ? g_pClipboardManager->SetHtmlRoot(text, length) : 0;
}

int TqGetClipboardHtmlRoot(char* destination)
{
    return g_pClipboardManager != nullptr ? g_pClipboardManager->GetHtmlRoot(destination) : 0;
}

int TqDeleteClipboardData()
{
    TqCloseClipboard();
    return RemoveTree(kRoot) ? 1 : 0;
}

int TqClipboardMakeDirectory(const char* name) { return TqClipboardMakeSubDirectory(name, nullptr); }

int TqClipboardMakeSubDirectory(const char* name, const char* sub)
{
    ClipboardPath path;
    if (!FolderNames(name, sub) || !path.Join(name)) {
        return 0;
    }
    BMakeDirectory(kRoot);
    // A folder that could not be made is no success: what the caller puts in it would be lost.
    if (BMakeDirectory(path.text) == 0) {
        return 0;
    }
    if (!Named(sub)) {
        return 1;
    }
    return path.Join(name, sub) && BMakeDirectory(path.text) != 0 ? 1 : 0;
}

int TqClipboardRemoveDirectory(const char* name) { return TqClipboardRemoveSubDirectory(name, nullptr); }

int TqClipboardRemoveSubDirectory(const char* name, const char* sub)
{
    ClipboardPath path;
    if (!FolderNames(name, sub) || !(Named(sub) ? path.Join(name, sub) : path.Join(name))) {
        return 0;
    }
    RemoveTree(path.text);
    return 1;
}

const char* TqGetClipboardRootPath() { return kRoot; }

}  // extern "C"
