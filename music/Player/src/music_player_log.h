// The tag the music player's files log under, one for the whole player.
#pragma once

inline constexpr const char* kMusicPlayerTag = "MusicPlayer";
