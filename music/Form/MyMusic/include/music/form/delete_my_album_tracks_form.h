#pragma once

#include "music/form/pick_list_form.h"

// The selected user album's tracks with check marks and a select-all row (form 49): the ticked
// tracks leave the album, the play lists are written, and back to the album.
class DeleteMyAlbumTracksForm : public AlbumTrackPickForm {
public:
    enum Action { ACTION_DELETE = 101, ACTION_CANCEL = 102 };

    DeleteMyAlbumTracksForm();

    Kwd::result OnInitializing() override;
    void OnActionPerformed(const Kwd::Ui::Control& source, int actionId) override;
    void OnRequestErrorOccurred(RequestType type, RequestError error, RequestData* data) override;

private:
    void DeleteChecked();
};
