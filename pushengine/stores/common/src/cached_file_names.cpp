#include "yx/stores/cached_file_names.h"

#include <string>
#include <string_view>

namespace yx::stores {

namespace {

bool isAsciiLetterOrDigit(char16_t c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

// The text whole, or a null string when the heap refused part of it.
YxString textOf(const std::u16string& text)
{
    YxString made(text.c_str(), static_cast<int32_t>(text.size()));
    return made.length() == text.size() ? made : YxString(YxObject());
}

void appendText(std::u16string& to, const YxString& text) { to.append(text.c_str(), text.length()); }

void appendNumber(std::u16string& to, uint64_t number)
{
    for (char c : std::to_string(number))
        to.push_back(static_cast<char16_t>(c));
}

}  // namespace

YxString cachedFileExtension(const YxString& fileName)
{
    std::u16string extension;
    if (!fileName.isNull()) {
        const uint32_t dot = fileName.findLast(u'.');
        if (dot != yx::kNpos && dot != 0) {
            for (uint32_t i = dot + 1; i < fileName.length() && extension.size() < kMaxCachedExtensionLength; ++i)
                if (isAsciiLetterOrDigit(fileName.c_str()[i]))
                    extension.push_back(fileName.c_str()[i]);
        }
    }
    return textOf(extension);
}

YxString cachedAttachmentFileName(const YxString& folder, uint8_t account, uint16_t service, const YxString& idText,
                                  int32_t index, const YxString& extension)
{
    // A folder path is never empty: an empty one is a text the heap refused.
    if (folder.isNull() || folder.length() == 0 || idText.isNull() || extension.isNull() || index < 0)
        return YxString(YxObject());
    std::u16string name;
    appendText(name, folder);
    name.push_back(u'/');
    appendNumber(name, account);
    name.push_back(u'_');
    appendNumber(name, service);
    name.push_back(u'_');
    appendText(name, idText);
    name.push_back(u'_');
    appendNumber(name, static_cast<uint64_t>(index));
    name.push_back(u'.');
    appendText(name, extension);
    return textOf(name);
}

YxString cachedBodyFileName(const YxString& folder, uint32_t hash)
{
    if (folder.isNull() || folder.length() == 0)
        return YxString(YxObject());
    std::u16string name;
    appendText(name, folder);
    name.append(u"/body_");
    appendNumber(name, hash);
    return textOf(name);
}

bool isFileInFolder(const YxString& path, const YxString& folder)
{
    if (path.isNull() || folder.isNull() || folder.length() == 0 || path.length() <= folder.length() + 1)
        return false;
    const std::u16string_view whole(path.c_str(), path.length());
    if (whole.compare(0, folder.length(), std::u16string_view(folder.c_str(), folder.length())) != 0 ||
        whole[folder.length()] != u'/')
        return false;
    const std::u16string_view name = whole.substr(folder.length() + 1);
    return name != u"." && name != u".." && name.find_first_of(std::u16string_view(u"/\\\0", 3)) == name.npos;
}

bool isCachedFileOfAccount(const YxString& fileName, uint8_t account)
{
    if (fileName.isNull())
        return false;
    const uint32_t underscore = fileName.find(u'_', 1);
    if (underscore == yx::kNpos)
        return false;
    uint32_t number = 0;
    for (uint32_t i = 0; i < underscore; ++i) {
        const char16_t c = fileName.c_str()[i];
        if (c < u'0' || c > u'9' || number > 255)
            return false;
        number = number * 10 + (c - u'0');
    }
    return number == account;
}

}  // namespace yx::stores
