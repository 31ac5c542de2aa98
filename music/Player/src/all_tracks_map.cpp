#include "music/player/all_tracks_map.h"

using Kwd::Base::String;

namespace {

String LowerTitle(const String& title)
{
    String lower;
    title.ToLower(lower);
    return lower;
}

bool SameTrack(const IndexedMp3Info& entry, const String& trackId, const String& path)
{
    return (!trackId.IsEmpty() && entry.trackId == trackId) || (!path.IsEmpty() && entry.path == path);
}

}  // namespace

String AllTracksMap::KeyOf(const String& title)
{
    String first;
    title.SubString(0, 1, first);
    String key;
    first.ToUpper(key);
    return key;
}

String AllTracksMap::GetGroupName(int group) const
{
    return group >= 0 && group < GetGroupCount() ? keys_[static_cast<std::size_t>(group)] : String();
}

int AllTracksMap::GetCount() const
{
    int count = 0;
    for (const Group& group : groups_) {
        count += static_cast<int>(group.size());
    }
    return count;
}

int AllTracksMap::GetCount(int group) const
{
    return group >= 0 && group < GetGroupCount() ? static_cast<int>(groups_[static_cast<std::size_t>(group)].size())
                                                 : 0;
}

int AllTracksMap::GetIndex(int group, int index) const
{
    int flat = index;
    for (int g = 0; g < group && g < GetGroupCount(); ++g) {
        flat += GetCount(g);
    }
    return flat;
}

const IndexedMp3Info* AllTracksMap::GetAt(int group, int index) const
{
    if (index < 0 || index >= GetCount(group)) {
        return nullptr;
    }
    return groups_[static_cast<std::size_t>(group)][static_cast<std::size_t>(index)].get();
}

const IndexedMp3Info* AllTracksMap::GetAt(int flat) const
{
    if (flat < 0) {
        return nullptr;
    }
    for (const Group& group : groups_) {
        if (flat < static_cast<int>(group.size())) {
            return group[static_cast<std::size_t>(flat)].get();
        }
        flat -= static_cast<int>(group.size());
    }
    return nullptr;
}

bool AllTracksMap::ContainsKey(const String& key, int& position) const
{
    position = 0;
    while (position < GetGroupCount() && keys_[static_cast<std::size_t>(position)].CompareTo(key) < 0) {
        ++position;
    }
    return position < GetGroupCount() && keys_[static_cast<std::size_t>(position)] == key;
}

bool AllTracksMap::AddMp3Info(const String& title, const String& trackId, const String& path, int album, int index,
                              int& flat)
{
    flat = -1;
    if (title.IsEmpty()) {
        return false;
    }
    auto entry = std::make_unique<IndexedMp3Info>();
    entry->title = title;
    entry->lowerTitle = LowerTitle(title);
    entry->trackId = trackId;
    entry->path = path;
    entry->albumIndex = album;
    entry->trackIndex = index;
    const String key = KeyOf(title);
    int group = 0;
    if (!ContainsKey(key, group)) {
        Group fresh;
        fresh.push_back(std::move(entry));
        groups_.insert(groups_.begin() + group, std::move(fresh));
        keys_.insert(keys_.begin() + group, key);
        flat = GetIndex(group, 0);
        return true;
    }
    Group& members = groups_[static_cast<std::size_t>(group)];
    std::size_t at = 0;
    for (std::size_t i = 0; i < members.size(); ++i) {
        const IndexedMp3Info& other = *members[i];
        if (SameTrack(other, trackId, path)) {
            // The hidden copy keeps only what names it: its id, or its path for a file.
            const bool byId = !trackId.IsEmpty() && other.trackId == trackId;
            entry->trackId = byId ? trackId : String();
            entry->path = byId ? String() : path;
            hidden_.push_back(std::move(entry));
            return true;
        }
        if (other.lowerTitle.CompareTo(entry->lowerTitle) <= 0) {
            at = i + 1;
        }
    }
    members.insert(members.begin() + static_cast<std::ptrdiff_t>(at), std::move(entry));
    flat = GetIndex(group, static_cast<int>(at));
    return true;
}

bool AllTracksMap::FindAndDecreaseTrackIndex(const String& trackId, const String& path, int album, int index,
                                             int& group, int& position)
{
    group = position = -1;
    for (std::size_t g = 0; g < groups_.size(); ++g) {
        for (std::size_t i = 0; i < groups_[g].size(); ++i) {
            IndexedMp3Info& entry = *groups_[g][i];
            if (SameTrack(entry, trackId, path)) {
                group = static_cast<int>(g);
                position = static_cast<int>(i);
            }
        }
    }
    auto shift = [album, index](IndexedMp3Info& entry) {
        if (entry.albumIndex == album && entry.trackIndex > index) {
            --entry.trackIndex;
        }
    };
    // Positions move even when the track is not found: the album lost a track all the same.
    ForEachEntry(shift);
    return group >= 0;
}

int AllTracksMap::FindFirstSameMp3Info(const String& trackId, const String& path) const
{
    for (std::size_t i = 0; i < hidden_.size(); ++i) {
        if (SameTrack(*hidden_[i], trackId, path)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

bool AllTracksMap::DeleteFirstSameMp3Info(const String& trackId, const String& path)
{
    const int at = FindFirstSameMp3Info(trackId, path);
    if (at < 0) {
        return false;
    }
    hidden_.erase(hidden_.begin() + at);
    return true;
}

bool AllTracksMap::DeleteMp3Info(const String& title, const String& trackId, const String& path, int album, int index,
                                 int& flat)
{
    flat = -1;
    if (title.IsEmpty()) {
        return false;
    }
    int group = -1, position = -1;
    if (!FindAndDecreaseTrackIndex(trackId, path, album, index, group, position)) {
        return false;
    }
    IndexedMp3Info& visible = *groups_[static_cast<std::size_t>(group)][static_cast<std::size_t>(position)];
    // The copy deleted may be the visible entry or a hidden one: the visible entry must go on
    // naming a copy still in an album, so a hidden copy of that album and place goes first.
    for (std::size_t i = 0; i < hidden_.size(); ++i) {
        IndexedMp3Info& copy = *hidden_[i];
        if (SameTrack(copy, trackId, path) && copy.albumIndex == album && copy.trackIndex == index) {
            hidden_.erase(hidden_.begin() + static_cast<std::ptrdiff_t>(i));
            return true;
        }
    }
    const int copy = FindFirstSameMp3Info(trackId, path);
    if (copy >= 0) {
        visible.albumIndex = hidden_[static_cast<std::size_t>(copy)]->albumIndex;
        visible.trackIndex = hidden_[static_cast<std::size_t>(copy)]->trackIndex;
        DeleteFirstSameMp3Info(trackId, path);
        return true;
    }
    flat = GetIndex(group, position);
    return DeleteMp3Info(group, position);
}

bool AllTracksMap::DeleteMp3Info(int group, int index)
{
    if (group < 0 || group >= GetGroupCount() || index < 0 || index >= GetCount(group)) {
        return false;
    }
    Group& members = groups_[static_cast<std::size_t>(group)];
    members.erase(members.begin() + index);
    if (members.empty()) {
        groups_.erase(groups_.begin() + group);
        keys_.erase(keys_.begin() + group);
    }
    return true;
}

void AllTracksMap::IncreaseTrackIndex(int album, int from)
{
    auto move = [album, from](IndexedMp3Info& entry) {
        if (entry.albumIndex == album && entry.trackIndex >= from) {
            ++entry.trackIndex;
        }
    };
    ForEachEntry(move);
}

void AllTracksMap::DecreaseMyAlbumIndex(int album)
{
    auto lower = [album](IndexedMp3Info& entry) {
        if (entry.albumIndex > album) {
            --entry.albumIndex;
        }
    };
    ForEachEntry(lower);
}

void AllTracksMap::RemoveAll()
{
    keys_.clear();
    groups_.clear();
    hidden_.clear();
}
