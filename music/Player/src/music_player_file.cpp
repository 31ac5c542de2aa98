// "/Home/playlist.xml": the recently played list and the user albums between runs. The file is
// written whole beside the old one and moved in; one found damaged is set aside for the user
// and never written over.
#include <memory>
#include <string>

#include "kwd/content/content.h"
#include "kwd/io/file.h"
#include "music/player/music_player.h"
#include "music/request/xml_reader.h"
#include "music/util/log.h"
#include "music/util/util.h"

using Kwd::Base::String;

namespace {

constexpr const char* kFileTag = "MusicPlayer";
constexpr const wchar_t* kPlaylistPath = L"/Home/playlist.xml";
constexpr const wchar_t* kPlaylistBeside = L"/Home/playlist.xml.new";
constexpr const wchar_t* kPlaylistAside = L"/Home/playlist.xml.damaged";
constexpr const wchar_t* kRecentName = L"Recent playing list";
constexpr long long kUnknownTypeLengthMs = 30000;
// About four times 1050 tracks of long texts; a bigger file is no play list this app wrote.
constexpr std::size_t kMostPlaylistBytes = 4u << 20;
constexpr int kMostDepth = 4;

// The parser folds the blanks of a text (runs become one, those at the ends and a text of
// blanks alone go): a plain value holding any is wrapped like the names, which it keeps whole.
void AppendPlain(std::string& text, int depth, const char* tag, const String& value)
{
    const std::string utf8 = value.ToUtf8();
    if (utf8.find_first_of(" \t\r\n") == std::string::npos) {
        Util::AppendTagData(text, depth, tag, utf8);
    } else {
        Util::AppendTagCdata(text, depth, tag, utf8);
    }
}

void AppendTrack(std::string& text, const MP3Info& track)
{
    char price[32];
    std::snprintf(price, sizeof price, "%.9g", static_cast<double>(track.price));
    Util::AppendOpenTag(text, 2, "Mp3Info");
    Util::AppendTagData(text, 3, "Type", std::to_string(track.kind));
    Util::AppendTagCdata(text, 3, "PathOrUrl", track.filePath.ToUtf8());
    Util::AppendTagCdata(text, 3, "Name", track.title.ToUtf8());
    Util::AppendTagCdata(text, 3, "Artist", track.artistName.ToUtf8());
    Util::AppendTagCdata(text, 3, "Album", track.albumTitle.ToUtf8());
    AppendPlain(text, 3, "TrackID", track.trackId);
    AppendPlain(text, 3, "AlbumID", track.albumId);
    AppendPlain(text, 3, "Image", track.imageUrl1);
    AppendPlain(text, 3, "MiddleImage", track.imageUrl2);
    AppendPlain(text, 3, "LargeImage", track.imageUrl3);
    AppendPlain(text, 3, "PriceUnit", track.currency);
    AppendPlain(text, 3, "FormattedPrice", track.formattedPrice);
    Util::AppendTagData(text, 3, "Price", price);
    Util::AppendCloseTag(text, 2, "Mp3Info");
}

void AppendList(std::string& text, const char* element, const Playlist& list)
{
    Util::AppendOpenTag(text, 1, element);
    Util::AppendTagCdata(text, 2, "Name", list.name.ToUtf8());
    for (const auto& track : list.tracks) {
        AppendTrack(text, *track);
    }
    Util::AppendCloseTag(text, 1, element);
}

// Every piece of text of the element: a value holding "]]>" was written as several sections.
String AllText(const TiXmlElement* element)
{
    std::string text;
    for (const TiXmlNode* node = element != nullptr ? element->FirstChild() : nullptr; node != nullptr;
         node = node->NextSibling()) {
        if (const TiXmlText* piece = node->ToText()) {
            text += piece->Value();
        }
    }
    return String(text.c_str());
}

String ChildText(TiXmlElement* parent, const char* name) { return AllText(Xml::Child(parent, name)); }

std::unique_ptr<MP3Info> ReadTrack(TiXmlElement* element, bool recent)
{
    auto track = std::make_unique<MP3Info>();
    track->kind = static_cast<std::uint8_t>(Xml::Int(Xml::Child(element, "Type")));
    track->filePath = ChildText(element, "PathOrUrl");
    track->title = ChildText(element, "Name");
    track->artistName = ChildText(element, "Artist");
    track->albumTitle = ChildText(element, "Album");
    if (track->kind == 1) {
        track->trackId = ChildText(element, "TrackID");
        track->albumId = ChildText(element, "AlbumID");
        track->imageUrl1 = ChildText(element, "Image");
        track->imageUrl2 = ChildText(element, "MiddleImage");
        track->imageUrl3 = ChildText(element, "LargeImage");
        track->currency = ChildText(element, "PriceUnit");
        track->formattedPrice = ChildText(element, "FormattedPrice");
        track->price = Xml::Float(Xml::Child(element, "Price"));
    }
    if (!recent) {
        return track;
    }
    if (track->kind == 2) {
        std::unique_ptr<Kwd::Content::AudioMetadata> tags(
            Kwd::Content::ContentManagerUtil::GetAudioMetaN(track->filePath));
        track->durationMs = tags ? tags->GetDuration() : 0;
    } else if (track->kind != 1) {
        track->imageKeys[0] = String(L"RES_COMMON_IMAGE_NO_IMAGE");
        track->durationMs = kUnknownTypeLengthMs;
    }
    return track;
}

// At most `room` tracks are taken: the lists' limits hold for a file from elsewhere too.
void ReadTracks(TiXmlElement* list, Playlist& into, bool recent, int& room)
{
    for (TiXmlElement* element = Xml::Child(list, "Mp3Info"); element != nullptr && room > 0;
         element = element->NextSiblingElement("Mp3Info"), --room) {
        into.tracks.push_back(ReadTrack(element, recent));
        MUSIC_LOG(LOGTYPE_INFO, kFileTag, "MP3 file added at %ls : %ls", into.name.GetPointer(),
                  into.tracks.back()->title.GetPointer());
    }
}

// The parser descends once per open element: a file nested deeper than the format ever is
// (Playlists, Playlist, Mp3Info, a field) is refused before it is parsed.
bool NestsAtMost(const std::string& text, int most)
{
    int depth = 0;
    for (std::size_t at = text.find('<'); at != std::string::npos; at = text.find('<', at + 1)) {
        if (text.compare(at, 9, "<![CDATA[") == 0) {
            at = text.find("]]>", at);
            if (at == std::string::npos) {
                return false;
            }
            continue;
        }
        // Each tag is scanned once: the next search starts at its end.
        const std::size_t end = text.find('>', at);
        if (end == std::string::npos) {
            return false;
        }
        const char next = text[at + 1];
        if (next == '/') {
            --depth;
        } else if (next != '!' && next != '?' && text[end - 1] != '/' && ++depth > most) {
            return false;
        }
        at = end;
    }
    return true;
}

// The file's bytes, or false when it cannot be read whole or is bigger than any play list.
bool ReadWhole(const String& path, std::string& bytes)
{
    Kwd::Io::FileAttributes attributes;
    if (IsFailed(Kwd::Io::File::GetAttributes(path, attributes)) ||
        attributes.GetFileSize() > static_cast<long long>(kMostPlaylistBytes)) {
        return false;
    }
    Kwd::Io::File file;
    if (IsFailed(file.Construct(path, String(L"r")))) {
        return false;
    }
    bytes.clear();
    char buffer[4096];
    while (bytes.size() <= kMostPlaylistBytes) {
        const int got = file.Read(buffer, static_cast<int>(sizeof buffer));
        if (got <= 0) {
            return got == 0 && Kwd::GetLastResult() == Kwd::E_END_OF_FILE;
        }
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    return false;
}

}  // namespace

const wchar_t* MusicPlayer::PlaylistSetAsidePath() { return kPlaylistAside; }

bool MusicPlayer::SavePlaylist()
{
    // A change that could not be written stays marked until a later save writes it with the rest.
    playlistUnsaved_ = !WritePlaylist();
    return !playlistUnsaved_;
}

bool MusicPlayer::WritePlaylist()
{
    MUSIC_LOG(LOGTYPE_INFO, kFileTag, "SavePlaylist");
    // A damaged file that could not be moved aside at start is the user's to recover.
    if (playlistStuck_ && !SetPlaylistAside()) {
        MUSIC_LOG(LOGTYPE_ERROR, kFileTag, "Can't create file!!!");
        return false;
    }
    recent_.name = String(kRecentName);
    // Built in UTF-8 as it is written: the lists are written at each change and at exit.
    std::string bytes;
    Util::AppendOpenTag(bytes, 0, "Playlists");
    AppendList(bytes, "RecentPlaylist", recent_);
    for (const auto& album : myAlbums_) {
        AppendList(bytes, "Playlist", *album);
    }
    Util::AppendCloseTag(bytes, 0, "Playlists");
    // The next start would set such a file aside: it is not written.
    if (bytes.size() > kMostPlaylistBytes) {
        MUSIC_LOG(LOGTYPE_ERROR, kFileTag, "Failed to write playlist.xml");
        return false;
    }
    const String path(kPlaylistPath), beside(kPlaylistBeside);
    // A cut between removing the old file and moving the new one in left the only copy beside:
    // it goes into place before the file beside is written again.
    if (!Kwd::Io::File::IsFileExist(path) && Kwd::Io::File::IsFileExist(beside) &&
        IsFailed(Kwd::Io::File::Move(beside, path))) {
        MUSIC_LOG(LOGTYPE_ERROR, kFileTag, "Can't create file!!!");
        return false;
    }
    bool written = false;
    {
        Kwd::Io::File file;
        if (IsFailed(file.Construct(beside, String(L"w"), true))) {
            MUSIC_LOG(LOGTYPE_ERROR, kFileTag, "Can't create file!!!");
        } else {
            written = !IsFailed(file.Write(bytes.data(), static_cast<int>(bytes.size()))) && !IsFailed(file.Flush());
        }
    }
    // The platform's move does not replace: the old file goes first.
    const bool saved = written && (!Kwd::Io::File::IsFileExist(path) || !IsFailed(Kwd::Io::File::Remove(path))) &&
                       !IsFailed(Kwd::Io::File::Move(beside, path));
    if (!saved) {
        if (Kwd::Io::File::IsFileExist(path)) {
            Kwd::Io::File::Remove(beside);
        }
        MUSIC_LOG(LOGTYPE_ERROR, kFileTag, "Failed to write playlist.xml");
        return false;
    }
    MUSIC_LOG(LOGTYPE_INFO, kFileTag, "SavePlaylist end");
    return true;
}

bool MusicPlayer::SetPlaylistAside()
{
    const String path(kPlaylistPath), aside(kPlaylistAside);
    // An older damaged copy was the user's to take: the newer one replaces it.
    if (Kwd::Io::File::IsFileExist(aside)) {
        Kwd::Io::File::Remove(aside);
    }
    playlistStuck_ = IsFailed(Kwd::Io::File::Move(path, aside));
    return !playlistStuck_;
}

bool MusicPlayer::LoadPlaylist()
{
    MUSIC_LOG(LOGTYPE_INFO, kFileTag, "LoadPlaylist entered");
    const String path(kPlaylistPath), beside(kPlaylistBeside);
    std::string bytes;
    bool read = ReadWhole(path, bytes);
    if (!read && !Kwd::Io::File::IsFileExist(path)) {
        if (!Kwd::Io::File::IsFileExist(beside)) {
            SavePlaylist();
            return true;
        }
        // A cut left the new file beside: it is whole, as it was flushed before the old one
        // went, and the only copy; it goes into place and is read like the file itself.
        Kwd::Io::File::Move(beside, path);
        read = ReadWhole(Kwd::Io::File::IsFileExist(path) ? path : beside, bytes);
    } else {
        Kwd::Io::File::Remove(beside);
    }
    TiXmlDocument document;
    TiXmlElement* root = nullptr;
    if (read && !bytes.empty() && NestsAtMost(bytes, kMostDepth)) {
        document.Parse(bytes.c_str());
        root = document.Error() ? nullptr : document.FirstChildElement("Playlists");
    }
    if (root == nullptr) {
        MUSIC_LOG(LOGTYPE_ERROR, kFileTag, "LoadPlaylist failed.");
        playlistSetAside_ = true;
        SetPlaylistAside();
        return false;
    }
    if (TiXmlElement* recent = Xml::Child(root, "RecentPlaylist")) {
        recent_.name = ChildText(recent, "Name");
        int room = kMaxRecentTracks;
        ReadTracks(recent, recent_, true, room);
    }
    int room = kMaxMyAlbumTracks;
    for (TiXmlElement* list = Xml::Child(root, "Playlist"); list != nullptr;
         list = list->NextSiblingElement("Playlist")) {
        auto album = std::make_unique<Playlist>();
        album->name = ChildText(list, "Name");
        ReadTracks(list, *album, false, room);
        myAlbums_.push_back(std::move(album));
    }
    if (!UpdateAllTracksMap()) {
        MUSIC_LOG(LOGTYPE_ERROR, kFileTag, "LoadPlaylist failed : UpdateAllTracksMap()");
        return false;
    }
    return true;
}
