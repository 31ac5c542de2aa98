#pragma once

#include <vector>

#include "kwd/base/string.h"
#include "music/player/music_player.h"

class BaseForm;

// Store tracks put into one user album: the limit of the user albums, the adds in order and the
// one write of the play lists that follows.
namespace MyAlbumFill {

// The limit message when `adding` more tracks would pass the user albums' 1000; true then.
bool TellWhenOverLimit(int adding);
// Each track appended to user album `album`; true with the confirmation to leave as the tooltip
// once the play lists are written (or, for one track the album holds already, that it was there,
// and nothing written). A failed write is told and false: the player keeps the change unsaved.
bool AddAndSave(int album, const std::vector<StreamingMp3AddInfo>& tracks, Kwd::Base::String& tooltip);

}  // namespace MyAlbumFill

// The tracks of a pick form's ticked albums gathered for one user album: each album's tracks
// asked under the loading popup, one album after the other (the pages of an album's walk share
// one list in the data manager, which the first page of another album would empty), and once the
// last has come the whole batch added, or nothing when it would pass the limit; then back.
class MyAlbumBatch {
public:
    explicit MyAlbumBatch(int popupId) : m_iPopupId(popupId) {}

    // Asks the tracks of every album for user album `album`, to join the tracks `held` already
    // (they come first); with nothing to add, straight back.
    void Start(BaseForm& form, int album, const std::vector<Kwd::Base::String>& albumIds,
               std::vector<StreamingMp3AddInfo> held = {});
    // An album's tracks have come (request type 11 with its data): they join the batch.
    void OnTracksArrived();
    // Any album failing ends the batch: the others dropped, nothing added, the network told.
    void OnTracksFailed();
    void Clear();

    int GetPendingCount() const { return m_iPendingCount; }
    int GetChosenMyAlbumIndex() const { return m_iChosenMyAlbumIndex; }
    const std::vector<StreamingMp3AddInfo>& GetTracks() const { return m_tracks; }

private:
    void AskNext();
    void Finish();
    // Back from the form the batch serves, unless that form was left while a box of the batch
    // waited.
    void GoBack() const;

    int m_iPopupId;
    const BaseForm* m_pForm = nullptr;
    int m_iChosenMyAlbumIndex = -1;
    int m_iPendingCount = 0;
    std::vector<StreamingMp3AddInfo> m_tracks;
    std::vector<Kwd::Base::String> m_albumIds;
};
