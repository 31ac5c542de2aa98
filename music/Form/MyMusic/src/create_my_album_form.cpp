#include "music/form/create_my_album_form.h"

#include "music/form/form_manager.h"
#include "music/player/music_player.h"
#include "music/string/string_table.h"

using Kwd::Base::String;

String CreateMyAlbumForm::InitialName() const
{
    return MusicPlayer::ms_this != nullptr ? MusicPlayer::ms_this->GetNewMyAlbumName() : String();
}

String CreateMyAlbumForm::TakenText(const String& name) const
{
    return name + String(L" ") + StringTable::Text(L"STR_ALREADY");
}

bool CreateMyAlbumForm::ApplyName(const String& name) { return MusicPlayer::ms_this->CreateMyAlbum(name); }

void CreateMyAlbumForm::OnNamed()
{
    FormManager::ms_this->m_selectedMyAlbumIndex = MusicPlayer::ms_this->GetMyAlbumCount() - 1;
}
