// What the store requests' files share: the app's one data manager, a number as text, a cover
// address at another size, a release's common fields, a parsed track handed to the data
// manager, and a file's length.
#pragma once

#include <string>

#include "kwd/base/string.h"
#include "kwd/io/file.h"
#include "kwd/io/file_attributes.h"
#include "kwd/result.h"
#include "music/data/data_manager.h"
#include "music/request/xml_reader.h"

namespace request_parts {

inline DataManager& Data() { return *DataManager::ms_this; }

inline Kwd::Base::String Number(int value) { return Kwd::Base::String(std::to_string(value).c_str()); }

// The cover address `url` (its "_50." size) at `size`, such as "_350.".
inline Kwd::Base::String Covered(const Kwd::Base::String& url, const char* size)
{
    Kwd::Base::String out(url);
    out.Replace(Kwd::Base::String("_50."), Kwd::Base::String(size));
    return out;
}

// A new album record with what every release element carries: id, title, artist and covers.
inline Album* ReadReleaseHead(TiXmlElement* release)
{
    auto* album = new Album();
    album->strId = Xml::Attribute(release, "id");
    album->strTitle = Xml::Text(release, "title");
    TiXmlElement* artist = Xml::Child(release, "artist");
    album->strArtistId = Xml::Attribute(artist, "id");
    album->strArtistName = Xml::Text(artist, "name");
    Kwd::Base::String image = Xml::Text(release, "image");
    album->strImageSmall = Covered(image, "_100.");
    album->strImageMedium = album->strImageSmall;
    album->strImageBig = Covered(image, "_350.");
    return album;
}

// The data manager takes the track, or it is deleted.
inline void StoreTrack(Track* track)
{
    if (!Data().AddTrack(track)) {
        delete track;
    }
}

// -1 when the file cannot be read.
inline long long FileLength(const Kwd::Base::String& path)
{
    Kwd::Io::FileAttributes attributes;
    return IsFailed(Kwd::Io::File::GetAttributes(path, attributes)) ? -1 : attributes.GetFileSize();
}

}  // namespace request_parts
