#pragma once

#include "music/form/basket_batch.h"
#include "music/form/pick_list_form.h"

// The selected user album's tracks with check marks and a select-all row (form 47): the ticked
// tracks go to the basket at once, one request each; the form leaves once every answer is in,
// telling how many could not be added.
class MyAlbumTracksToBasketForm : public AlbumTrackPickForm {
public:
    enum Action { ACTION_ADD = 101, ACTION_CANCEL = 102 };
    static constexpr int kLoadingPopup = 300;

    MyAlbumTracksToBasketForm();

    void OnActionPerformed(const Kwd::Ui::Control& source, int actionId) override;
    void OnRequestCompleted(RequestType type, RequestData* data) override;
    void OnRequestErrorOccurred(RequestType type, RequestError error, RequestData* data) override;

    int GetPendingCount() const { return m_batch.GetPendingCount(); }

protected:
    void OnArtMissing(int track) override { RequestArt(track); }

private:
    BasketBatch m_batch{kLoadingPopup, L"STR_TRACKS_NOT_ADDED_TO_BASKET"};
};
