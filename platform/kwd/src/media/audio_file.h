#pragma once

#include <string>

#include "kwd/base/string.h"

namespace Kwd::Internal {

// What the phone knows of an audio file after reading it: its tags, its length and its
// album art (the picture's encoded bytes).
struct AudioFacts {
    std::string title;
    std::string artist;
    std::string album;
    std::string genre;
    std::string comment;
    int year = 0;
    int trackNumber = 0;
    long durationMs = 0;
    int bitrateKbps = 0;
    int sampleRate = 0;
    int channels = 0;
    std::string albumArt;
};

// Reads the MP3 at a platform path (within its root). E_FILE_NOT_FOUND for no such file,
// E_ILLEGAL_ACCESS for a path that leaves its root, E_UNSUPPORTED_FORMAT for a file that is
// no MP3 with audio (an empty or damaged one included), E_MAX_EXCEEDED beyond 256 MiB.
result ReadAudioFile(const Base::String& path, AudioFacts& out);

}  // namespace Kwd::Internal
