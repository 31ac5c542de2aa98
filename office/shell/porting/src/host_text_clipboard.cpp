// The host's text clipboard as a file of little-endian UTF-16 units in the clipboard
// directory. A new text is written beside the old one and renamed over it, so a reader never
// meets half a text, and a failed write leaves the old text standing.
#include "porting/host_text_clipboard.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "common/porting.h"

namespace {

constexpr const char* kTextFile = "text.clp";
constexpr const char* kPartFile = "text.clp.part";
// Past this a text is refused rather than held: a clipboard text is no bulk store.
constexpr int kLongestText = 64 * 1024 * 1024;

std::string PathOf(const char* name) { return std::string(BGetClipboardDirectory()) + "/" + name; }

bool WriteUnits(const std::string& path, const uint16_t* text, int characters)
{
    std::vector<uint8_t> bytes(static_cast<size_t>(characters) * 2);
    for (int i = 0; i < characters; ++i) {
        bytes[2 * static_cast<size_t>(i)] = static_cast<uint8_t>(text[i] & 0xFF);
        bytes[2 * static_cast<size_t>(i) + 1] = static_cast<uint8_t>(text[i] >> 8);
    }
    BFileObject* file = BFopen(path.c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    const bool written = bytes.empty() || BFwrite(bytes.data(), 1, static_cast<int>(bytes.size()), file) ==
                                              static_cast<int>(bytes.size());
    return BFclose(file) == 0 && written;
}

}  // namespace

extern "C" {

int BSetClipboardText(const uint16_t* text, int characters)
{
    if (characters < 0 || characters > kLongestText || (characters > 0 && text == nullptr)) {
        return 0;
    }
    BMakeDirectory(BGetClipboardDirectory());
    const std::string part = PathOf(kPartFile);
    if (!WriteUnits(part, text, characters)) {
        BRemove(part.c_str());
        return 0;
    }
    const std::string whole = PathOf(kTextFile);
    if (BRename(part.c_str(), whole.c_str()) != 0) {
        BRemove(part.c_str());
        return 0;
    }
    return 1;
}

int BGetClipboardText(uint16_t* buffer, int capacity)
{
    BFileObject* file = BFopen(PathOf(kTextFile).c_str(), "rb");
    if (file == nullptr) {
        return 0;
    }
    std::vector<uint8_t> bytes;
    uint8_t block[4096];
    int n = 0;
    while ((n = BFread(block, 1, sizeof block, file)) > 0 && bytes.size() <= 2u * kLongestText) {
        bytes.insert(bytes.end(), block, block + n);
    }
    BFclose(file);
    const int characters = static_cast<int>(std::min<size_t>(bytes.size() / 2, kLongestText));
    for (int i = 0; buffer != nullptr && i < characters && i < capacity; ++i) {
        buffer[i] =
            static_cast<uint16_t>(bytes[2 * static_cast<size_t>(i)] | bytes[2 * static_cast<size_t>(i) + 1] << 8);
    }
    return characters;
}

}  // extern "C"
