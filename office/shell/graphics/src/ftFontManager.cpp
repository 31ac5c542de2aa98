#include "shell_graphics/ftFontManager.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <strings.h>

#include "common/component.h"
#include "framework/palCFile.h"
#include "shell_graphics/eveFreeTypePort.h"

namespace {

constexpr size_t kTtfEnding = 4;  // ".ttf"

bool IsTrueTypeName(const char* name)
{
    const size_t length = std::strlen(name);
    return length > 5 && strcasecmp(name + length - kTtfEnding, ".ttf") == 0;
}

bool Exists(efIFileManager& files, const char* folder, const char* file)
{
    char path[2 * ftFontManager::kMaxFontName + 2];
    const int length = std::snprintf(path, sizeof path, "%s/%s", folder, file);
    return length > 0 && static_cast<size_t>(length) < sizeof path && common::Succeeded(files.IsExist(path));
}

// Walks the plain files of `folder` ending in ".ttf", each with its size.
template <class Visit>
void ForEachTrueTypeFile(efIFileManager& files, const char* folder, Visit visit)
{
    PAL_FILE_INFO info{};
    for (tqResult r = files.GetFirstFile(folder, &info); common::Succeeded(r); r = files.GetNextFile(folder, &info)) {
        info.name[sizeof info.name - 1] = '\0';
        if ((info.attributes & 2) == 0 && IsTrueTypeName(info.name) &&
            std::strlen(info.name) < static_cast<size_t>(ftFontManager::kMaxFontName) && !visit(info)) {
            return;
        }
    }
}

void CopyName(char* to, const char* from) { std::snprintf(to, ftFontManager::kMaxFontName, "%s", from); }

}  // namespace

namespace ftCodeConverter {

ftCodeConvert SelectEncoding(FT_Encoding encoding)
{
    return encoding == FT_ENCODING_APPLE_ROMAN ? Get_Apple_Roman_Code : nullptr;
}

int32_t Get_Apple_Roman_Code(int32_t code) { return code >= 32 && code <= 126 ? code : 0; }

}  // namespace ftCodeConverter

uint32_t FontFaceChecksum(const char* name, EVE_FONT_STYLE_PRIVATE style)
{
    if (name == nullptr) {
        return style;
    }
    uint32_t h = 0x12345678u;
    for (const auto* c = reinterpret_cast<const unsigned char*>(name); *c != 0; ++c) {
        h ^= *c + (h >> 2) + (h << 5);
    }
    return style ^ (h << 3);
}

ftFontManager::~ftFontManager()
{
    while (faces_ != nullptr) {
        faces_->refCount = 1;
        UnrefFace(faces_);
    }
    delete[] families_;
}

int ftFontManager::GetSysFontNames(char (*names)[kMaxFontName])
{
    efIFileManager* files = palCFileManager::Instance();
    if (files == nullptr) {
        return 0;
    }
    names[0][0] = '\0';
    const bool korean = Exists(*files, kFontFolder, kKoreanFontFile);
    if (korean) {
        CopyName(names[0], kKoreanFontFile);
    }
    int count = 1;
    uint32_t largest = 0;
    ForEachTrueTypeFile(*files, kFontFolder, [&](const PAL_FILE_INFO& info) {
        if (std::strstr(info.name, "Arabic") != nullptr || std::strstr(info.name, "Hebrew") != nullptr) {
            CopyName(names[count++], info.name);
        } else if (!korean && (names[0][0] == '\0' || info.size > largest)) {
            CopyName(names[0], info.name);
            largest = info.size;
        }
        return count < kMaxSysFonts;
    });
    return names[0][0] != '\0' ? count : 0;
}

void ftFontManager::InitFamilyTable()
{
    ownFallback_ = cacheFiles_ = specialSymbolOff_ = 0;
    char names[kMaxSysFonts][kMaxFontName];
    const int count = GetSysFontNames(names);
    if (count == 0) {
        return;
    }
    families_ = new (std::nothrow) ftFamilyEntry[count + 1];
    if (families_ == nullptr) {
        return;
    }
    familyCount_ = count + 1;
    for (int i = 0; i < count; ++i) {
        SetFontInfo(i, names[i], nullptr);
    }
    WriteDefaultFontPath();
}

void ftFontManager::SetFontInfo(int32_t index, const char* file, const char* folder)
{
    if (index < 0 || index >= familyCount_) {
        return;
    }
    ftFamilyEntry& entry = families_[index];
    const size_t length = std::strlen(file);
    entry.familyName.assign(file, length >= kTtfEnding ? length - kTtfEnding : 0);
    entry.faces[0] = ftFaceSlot{0, file, folder != nullptr ? folder : kFontFolder};
    entry.faceCount = 1;
    entry.flags = ftFamilyEntry::kOwnsNames | (folder != nullptr ? ftFamilyEntry::kOwnsFolder : 0);
}

void ftFontManager::WriteDefaultFontPath()
{
    const ftFaceSlot& first = families_[defaultFamily_].faces[0];
    std::snprintf(defaultFontPath_, sizeof defaultFontPath_, "%s/%s", first.folder.c_str(), first.file.c_str());
}

const ftFamilyEntry* ftFontManager::Family(int32_t index) const
{
    return index >= 0 && index < familyCount_ && families_[index].faceCount > 0 ? &families_[index] : nullptr;
}

const char* ftFontManager::GetFontFaceName(int32_t index) const
{
    const ftFamilyEntry* family = Family(index);
    return family != nullptr ? family->familyName.c_str() : nullptr;
}

const char* ftFontManager::GetSysCurrentFontFaceName() const
{
    return sysCurrentFamily_ >= 0 ? GetFontFaceName(sysCurrentFamily_) : nullptr;
}

ftFaceRec* ftFontManager::FindFace(uint32_t key) const
{
    for (ftFaceRec* face = faces_; face != nullptr; face = face->next) {
        if (face->key == key) {
            return face;
        }
    }
    return nullptr;
}

void ftFontManager::InsertFace(ftFaceRec* face, FT_Size size, uint32_t key)
{
    face->size = size;
    face->key = key;
    face->next = faces_;
    faces_ = face;
    ++faceListLength_;
}

void ftFontManager::UnrefFace(ftFaceRec* face)
{
    if (face == nullptr || --face->refCount > 0) {
        return;
    }
    for (ftFaceRec** link = &faces_; *link != nullptr; link = &(*link)->next) {
        if (*link == face) {
            *link = face->next;
            --faceListLength_;
            break;
        }
    }
    FT_Done_Size(face->size);
    FT_Done_Face(face->face);
    delete face;
}

ftFaceRec* ftFontManager::OpenFace(const ftFamilyEntry& family, EVE_FONT_STYLE_PRIVATE style,
                                   EVE_FONT_STYLE_PRIVATE* actual)
{
    const ftFaceSlot* slot = &family.faces[0];
    EVE_FONT_STYLE_PRIVATE used = 0;
    for (int i = 0; i < family.faceCount; ++i) {
        if (family.faces[i].style == style) {
            slot = &family.faces[i];
            used = style;
            break;
        }
    }
    if (actual != nullptr) {
        *actual = used;
    }
    const uint32_t key = FontFaceChecksum(family.familyName.c_str(), used);
    if (ftFaceRec* loaded = FindFace(key)) {
        return loaded;
    }
    if (library_ == nullptr) {
        return nullptr;
    }
    auto* record = new (std::nothrow) ftFaceRec;
    if (record == nullptr) {
        return nullptr;
    }
    record->path = slot->folder + "/" + slot->file;
    FT_Open_Args args{};
    args.flags = FT_OPEN_STREAM;
    args.stream = &record->stream;
    FT_Size size = nullptr;
    if (eveFT_Stream_Open(&record->stream, record->path.c_str()) != 0) {
        delete record;
        return nullptr;
    }
    if (FT_Open_Face(library_, &args, 0, &record->face) != 0 || FT_New_Size(record->face, &size) != 0) {
        if (record->face != nullptr) {
            FT_Done_Face(record->face);
        } else if (record->stream.close != nullptr) {
            record->stream.close(&record->stream);
        }
        delete record;
        return nullptr;
    }
    InsertFace(record, size, key);
    return record;
}

void ftFontManager::ChooseCharMap(ftFaceRec* face) const
{
    FT_Face ft = face->face;
    for (int i = 0; i < ft->num_charmaps; ++i) {
        if (ft->charmaps[i]->encoding == FT_ENCODING_UNICODE) {
            face->unicode = 1;
            return;
        }
    }
    for (int i = 0; i < ft->num_charmaps; ++i) {
        ftCodeConvert converter = ftCodeConverter::SelectEncoding(ft->charmaps[i]->encoding);
        if (converter != nullptr && FT_Set_Charmap(ft, ft->charmaps[i]) == 0) {
            face->converter = converter;
            return;
        }
    }
    face->converter = nullptr;
}

ftFaceRec* ftFontManager::CreateFont(const char* name, EVE_FONT_STYLE_PRIVATE style, EVE_FONT_STYLE_PRIVATE* actual)
{
    if (name == nullptr || families_ == nullptr) {
        return nullptr;
    }
    const ftFamilyEntry* family = nullptr;
    for (int32_t i = 0; i < familyCount_ && family == nullptr; ++i) {
        if (families_[i].faceCount > 0 && strcasecmp(families_[i].familyName.c_str(), name) == 0) {
            family = &families_[i];
        }
    }
    if (family == nullptr) {
        family = Family(defaultFamily_);
    }
    ftFaceRec* face = family != nullptr ? OpenFace(*family, style, actual) : nullptr;
    if (face == nullptr) {
        return nullptr;
    }
    if (face->refCount == 0) {
        ChooseCharMap(face);
    }
    ++face->refCount;
    return face;
}

ftFaceRec* ftFontManager::GetFont(int32_t index, EVE_FONT_STYLE_PRIVATE style, EVE_FONT_STYLE_PRIVATE* actual)
{
    const ftFamilyEntry* family = Family(index);
    return family != nullptr ? OpenFace(*family, style, actual) : nullptr;
}

int ftFontManager::SetSysCurrentFont(const char* path)
{
    if (path == nullptr || families_ == nullptr || sysCurrentFamily_ != -1) {
        return 0;
    }
    const char* slash = std::strrchr(path, '/');
    const std::string folder = slash != nullptr ? std::string(path, slash) : kFontFolder;
    const char* file = slash != nullptr ? slash + 1 : path;
    efIFileManager* files = palCFileManager::Instance();
    if (files == nullptr || std::strcmp(file, families_[0].faces[0].file.c_str()) == 0 ||
        !Exists(*files, folder.c_str(), file)) {
        return 0;
    }
    const int32_t reserved = familyCount_ - 1;
    SetFontInfo(reserved, file, slash != nullptr ? folder.c_str() : nullptr);
    sysCurrentFamily_ = reserved;
    return 1;
}

int ftFontManager::GetFontPath(int32_t* count, char** paths) const
{
    if (count == nullptr || paths == nullptr) {
        return 0;
    }
    const int32_t examined = familyCount_ - 1 < *count ? familyCount_ - 1 : *count;
    int32_t written = 0;
    for (int32_t i = 0; i < examined; ++i) {
        if (families_[i].faceCount > 0) {
            const ftFaceSlot& slot = families_[i].faces[0];
            std::snprintf(paths[written++], kFontPathSize, "%s/%s", slot.folder.c_str(), slot.file.c_str());
        }
    }
    *count = written;
    return written > 0 ? 1 : 0;
}

void ftFontManager::CheckSysDefaultFont()
{
    efIFileManager* files = palCFileManager::Instance();
    if (files == nullptr || families_ == nullptr) {
        return;
    }
    const ftFaceSlot first = families_[0].faces[0];
    if (Exists(*files, first.folder.c_str(), first.file.c_str())) {
        return;
    }
    char largest[kMaxFontName] = {};
    uint32_t largestSize = 0;
    ForEachTrueTypeFile(*files, first.folder.c_str(), [&](const PAL_FILE_INFO& info) {
        if (largest[0] == '\0' || info.size > largestSize) {
            CopyName(largest, info.name);
            largestSize = info.size;
        }
        return true;
    });
    if (largest[0] != '\0') {
        SetFontInfo(0, largest, nullptr);
        WriteDefaultFontPath();
    }
}
