#include "music/form/edit_my_album_form.h"

#include "music/form/all_tracks_form.h"
#include "music/player/music_player.h"
#include "music/string/string_table.h"

using Kwd::Base::String;

String EditMyAlbumForm::InitialName() const
{
    const Playlist* album = LibraryForm::SelectedAlbum();
    return album != nullptr ? album->name : String();
}

String EditMyAlbumForm::TakenText(const String&) const { return StringTable::Text(L"STR_SAME"); }

bool EditMyAlbumForm::ApplyName(const String& name)
{
    return MusicPlayer::ms_this->RenameMyAlbum(MusicPlayer::ms_this->m_selectedMyAlbumIndex, name);
}
