#pragma once

#include "music/form/track_list_form.h"

// The recently played list (form 40) in the player's order: store tracks with their price and
// basket button, files of the phone without; a row plays the list from its track, and the
// list is made again when the player moves a started track to the top.
class RecentlyPlayedTracksForm : public TrackListForm {
public:
    enum Action { ACTION_PLAYER = 100, ACTION_BASKET = 101 };

    RecentlyPlayedTracksForm();

    Kwd::result OnInitializing() override;
    Kwd::result OnDraw() override;
    int GetItemCount() override;
    void OnPlayerStateChanged(MusicPlayerType type, const MP3Info* info, MusicPlayerState state) override;

    void RefreshList();
    void RequestRecentlyPlayedTrackImage() { RequestMissingArt(); }
    void RequestRecentlyPlayedTrackPrice() { RequestMissingPrices(); }

protected:
    void PlayFrom(int row) override;
};
