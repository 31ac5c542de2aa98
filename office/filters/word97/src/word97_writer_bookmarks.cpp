// The bookmarks of a save: each end matched to its start by the bookmark's id, names cut to
// the format's 40 units and kept apart, and no more than a start's 16-bit index names.
#include <algorithm>
#include <string>

#include "word97/word97_work.h"
#include "word97/word97_writer.h"

namespace {

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }

}  // namespace

std::u16string MsBookmarks::cutName(const std::u16string& name)
{
    if (name.size() <= kLongestName) {
        return name;
    }
    const size_t keep = IsHighSurrogate(name[kLongestName - 1]) ? kLongestName - 1 : kLongestName;
    return name.substr(0, keep);
}

std::u16string MsBookmarks::uniqueName(const std::u16string& name)
{
    std::u16string cut = cutName(name);
    ++w97::Work().bookmarkSteps;
    if (names.insert(cut).second) {
        return cut;
    }
    // Met before: the name's tail gives way to "_" and the first number not taken, counted
    // on from the last one this name took so that many alike cost no more than one each.
    uint32_t& number = nextNumber[cut];
    for (;;) {
        ++w97::Work().bookmarkSteps;
        std::u16string tail = u"_";
        for (char c : std::to_string(++number)) {
            tail += static_cast<char16_t>(c);
        }
        std::u16string head = cut.substr(0, std::min(cut.size(), kLongestName - tail.size()));
        if (!head.empty() && IsHighSurrogate(head.back())) {
            head.pop_back();
        }
        const std::u16string candidate = head + tail;
        if (names.insert(candidate).second) {
            return candidate;
        }
    }
}

void MsBookmarks::start(int id, const std::u16string& name, uint32_t cp)
{
    if (marks.size() >= kMostBookmarks) {
        return;
    }
    open[id] = marks.size();
    marks.push_back({uniqueName(name), cp, 0, false});
}

void MsBookmarks::end(int id, uint32_t cp)
{
    if (!open.empty()) {
        w97::Work().bookmarkSteps += static_cast<long>(open.bucket_size(open.bucket(id)));
    }
    const auto found = open.find(id);
    if (found == open.end()) {
        return;
    }
    MsBookmark& mark = marks[found->second];
    mark.end = std::max(cp, mark.start);
    mark.ended = true;
    open.erase(found);
}

void MsBookmarks::endOpen(uint32_t cp)
{
    for (const auto& [id, index] : open) {
        marks[index].end = std::max(cp, marks[index].start);
        marks[index].ended = true;
    }
    open.clear();
}
