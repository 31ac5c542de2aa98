#pragma once

#include "music/form/my_album_name_form.h"

// A new user album (form 42) under the player's next free default name or the one entered; the
// new album becomes the chosen one of the form below (a catalogue form adds its picks to it).
class CreateMyAlbumForm : public MyAlbumNameForm {
public:
    CreateMyAlbumForm() : MyAlbumNameForm("CreateMyAlbumForm", L"STR_CREATE_PLAYLIST") {}

protected:
    Kwd::Base::String InitialName() const override;
    Kwd::Base::String TakenText(const Kwd::Base::String& name) const override;
    bool ApplyName(const Kwd::Base::String& name) override;
    void OnNamed() override;
};
