#pragma once

#include <memory>
#include <vector>

#include "kwd/base/string.h"

// One track of the all-tracks view: where it lies among the user albums.
struct IndexedMp3Info : Kwd::Base::Object {
    Kwd::Base::String title, trackId, path;
    // The title lower-cased, by which its group is sorted: made once, as an insert compares
    // the new title with every other of the group.
    Kwd::Base::String lowerTitle;
    int albumIndex = -1, trackIndex = -1;
};

// Every track of the user albums once, in letter groups (the upper-cased first character of the
// title, by character code) sorted by lower-cased title; a second copy of a store track or a
// file is kept hidden so that the track stays listed while any copy is left. A flat position
// counts the entries of the groups before, then the place in the group.
class AllTracksMap : public Kwd::Base::Object {
public:
    int GetGroupCount() const { return static_cast<int>(keys_.size()); }
    Kwd::Base::String GetGroupName(int group) const;
    // Visible entries only.
    int GetCount() const;
    int GetCount(int group) const;
    int GetIndex(int group, int index) const;
    const IndexedMp3Info* GetAt(int group, int index) const;
    const IndexedMp3Info* GetAt(int flat) const;
    // False with where the key would go.
    bool ContainsKey(const Kwd::Base::String& key, int& position) const;
    // `flat` is the new visible entry's position, -1 when the track became a hidden copy.
    bool AddMp3Info(const Kwd::Base::String& title, const Kwd::Base::String& trackId, const Kwd::Base::String& path,
                    int album, int index, int& flat);
    // `flat` is the position of the visible entry that went away, -1 when none did.
    bool DeleteMp3Info(const Kwd::Base::String& title, const Kwd::Base::String& trackId, const Kwd::Base::String& path,
                       int album, int index, int& flat);
    bool DeleteMp3Info(int group, int index);
    // Entries of `album` at `from` or after move one place on, for a track put before them.
    void IncreaseTrackIndex(int album, int from);
    // Entries of albums above `album` move down one album.
    void DecreaseMyAlbumIndex(int album);
    void RemoveAll();

    // The visible entry for the track (the last one found), with every entry of the same album
    // placed after `index` moved up one place.
    bool FindAndDecreaseTrackIndex(const Kwd::Base::String& trackId, const Kwd::Base::String& path, int album,
                                   int index, int& group, int& position);
    int FindFirstSameMp3Info(const Kwd::Base::String& trackId, const Kwd::Base::String& path) const;
    bool DeleteFirstSameMp3Info(const Kwd::Base::String& trackId, const Kwd::Base::String& path);

private:
    using Group = std::vector<std::unique_ptr<IndexedMp3Info>>;
    static Kwd::Base::String KeyOf(const Kwd::Base::String& title);
    // Every entry, visible or hidden.
    template <typename Change>
    void ForEachEntry(const Change& change)
    {
        for (Group& members : groups_) {
            for (auto& entry : members) {
                change(*entry);
            }
        }
        for (auto& entry : hidden_) {
            change(*entry);
        }
    }
    std::vector<Kwd::Base::String> keys_;
    std::vector<Group> groups_;
    Group hidden_;
};
