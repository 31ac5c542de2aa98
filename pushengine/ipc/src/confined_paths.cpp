#include "confined_paths.h"

namespace yx::ipc {

namespace {

// Every component of `rest` (the path after its root's '/') a plain name.
bool plainComponents(std::u16string_view rest)
{
    if (rest.empty())
        return false;
    for (;;) {
        const size_t end = rest.find(u'/');
        const std::u16string_view part = rest.substr(0, end);
        if (part.empty() || part == u"." || part == u".." || part.find(u'\0') != part.npos)
            return false;
        if (end == rest.npos)
            return true;
        rest = rest.substr(end + 1);
    }
}

}  // namespace

bool liesWithin(const YxString& path, const std::u16string_view* roots, size_t count, bool rootItself)
{
    if (path.isNull())
        return false;
    const std::u16string_view text(path.c_str(), path.length());
    for (size_t i = 0; i < count; ++i) {
        const std::u16string_view root = roots[i];
        if (root.empty())
            continue;
        if (text.substr(0, root.size()) != root)
            continue;
        const std::u16string_view rest = text.substr(root.size());
        if (rest.empty())
            return rootItself;
        if (rest.front() == u'/' && plainComponents(rest.substr(1)))
            return true;
    }
    return false;
}

}  // namespace yx::ipc
