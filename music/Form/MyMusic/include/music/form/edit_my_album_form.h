#pragma once

#include "music/form/my_album_name_form.h"

// The selected user album renamed (form 43); its own name unchanged counts as taken.
class EditMyAlbumForm : public MyAlbumNameForm {
public:
    EditMyAlbumForm() : MyAlbumNameForm("EditMyAlbumForm", L"STR_MUSIC_EDIT_ALBUM") {}

protected:
    Kwd::Base::String InitialName() const override;
    Kwd::Base::String TakenText(const Kwd::Base::String& name) const override;
    bool ApplyName(const Kwd::Base::String& name) override;
};
