// The folders the engine shares with every application: what a client attaches is read from
// them, and what it asks to have copied is written into them, never elsewhere.
#include <string_view>

#include "mail_adapter_access.h"

namespace yx::ipc::mail {

namespace {

constexpr std::u16string_view kSharedRoots[] = {u"/Media/", u"/Storagecard/"};

}  // namespace

bool liesInSharedFolder(const YxString& path)
{
    if (path.isNull())
        return false;
    const std::u16string_view text(path.c_str(), path.length());
    for (std::u16string_view root : kSharedRoots) {
        if (text.substr(0, root.size()) != root)
            continue;
        std::u16string_view rest = text.substr(root.size());
        if (rest.empty())
            return false;
        while (!rest.empty()) {
            const size_t end = rest.find(u'/');
            const std::u16string_view part = rest.substr(0, end);
            if (part.empty() || part == u"." || part == u".." || part.find(u'\0') != part.npos)
                return false;
            rest = end == rest.npos ? std::u16string_view() : rest.substr(end + 1);
        }
        return text.back() != u'/';
    }
    return false;
}

}  // namespace yx::ipc::mail
