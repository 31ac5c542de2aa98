#pragma once

#include <memory>
#include <vector>

#include "music/form/all_tracks_renderers.h"
#include "music/form/pick_list_form.h"

// A store album's tracks with check marks and their summed price (form 53): the ticked tracks
// join the selected user album as streamed store tracks, within the player's 1000 tracks, and
// back to the user album's screen past the store screens that led here.
class AddTrackToMyAlbum : public PickListForm {
public:
    enum Action { ACTION_ADD = 101, ACTION_CANCEL = 102 };
    static constexpr int kLoadingPopup = 300;

    AddTrackToMyAlbum();

    Kwd::result OnInitializing() override;
    int GetItemCount() override;
    Kwd::Ui::Controls::ListItemBase* CreateItem(int index, int itemWidth) override;
    void OnActionPerformed(const Kwd::Ui::Control& source, int actionId) override;
    void OnRequestCompleted(RequestType type, RequestData* data) override;
    void OnRequestErrorOccurred(RequestType type, RequestError error, RequestData* data) override;

    int GetLastCheckedCount() const { return m_iCheckedCount; }

protected:
    Kwd::Base::String CountSuffix() const override;
    void ForgetRows() override { m_imageRenderers.clear(); }

private:
    void AddChecked();
    void OnTrackListArrived();

    std::vector<std::unique_ptr<MyAlbumTracksImageRenderer>> m_imageRenderers;
    int m_iCheckedCount = 0;
};
