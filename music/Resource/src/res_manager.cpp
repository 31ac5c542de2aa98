#include "music/resource/res_manager.h"

#include <tinyxml.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "kwd/content/content.h"
#include "kwd/graphics/canvas.h"
#include "kwd/io/file.h"
#include "kwd/io/file_attributes.h"
#include "kwd/system/info.h"
#include "music/util/log.h"
#include "music/util/util.h"

using Kwd::Base::String;
using Kwd::Graphics::Bitmap;

namespace {

constexpr const char* kResManagerTag = "ResManager";
constexpr const char* kDescription = "/Res/resource.xml";

constexpr std::array<const char*, 18> kGenrePictures = {"RES_CATEGORIES_IMAGE_GENRE_POP",
                                                        "RES_CATEGORIES_IMAGE_GENRE_ROCK",
                                                        "RES_CATEGORIES_IMAGE_GENRE_ALTERNATIVE_INDIE",
                                                        "RES_CATEGORIES_IMAGE_GENRE_ELECTRONICA",
                                                        "RES_CATEGORIES_IMAGE_GENRE_DANCE",
                                                        "RES_CATEGORIES_IMAGE_GENRE_JAZZ",
                                                        "RES_CATEGORIES_IMAGE_GENRE_RAP_HIPHOP",
                                                        "RES_CATEGORIES_IMAGE_GENRE_COMEDY",
                                                        "RES_CATEGORIES_IMAGE_GENRE_BLUES",
                                                        "RES_CATEGORIES_IMAGE_GENRE_RNB_SOUL",
                                                        "RES_CATEGORIES_IMAGE_GENRE_METALHARDROCK",
                                                        "RES_CATEGORIES_IMAGE_GENRE_WORLD",
                                                        "RES_CATEGORIES_IMAGE_GENRE_FOLK",
                                                        "RES_CATEGORIES_IMAGE_GENRE_REGGAE",
                                                        "RES_CATEGORIES_IMAGE_GENRE_SOUNDTRACK",
                                                        "RES_CATEGORIES_IMAGE_GENRE_COMPILATION",
                                                        "RES_CATEGORIES_IMAGE_GENRE_NEWAGE",
                                                        "RES_CATEGORIES_IMAGE_GENRE_CLASSICAL"};

std::uint32_t BytesOf(const Bitmap* bitmap)
{
    if (bitmap == nullptr) {
        return 0;
    }
    return static_cast<std::uint32_t>(bitmap->GetWidth()) * static_cast<std::uint32_t>(bitmap->GetHeight()) *
           static_cast<std::uint32_t>(bitmap->GetBitsPerPixel()) / 8;
}

String MemoryText(std::uint32_t bytes) { return Util::GetMemSizeString(bytes); }

}  // namespace

ResManager* ResManager::ms_this = nullptr;

bool ResManager::Create()
{
    if (ms_this != nullptr) {
        return false;
    }
    ms_this = new ResManager();
    return true;
}

void ResManager::Destroy()
{
    delete ms_this;
    ms_this = nullptr;
}

ResManager::~ResManager() = default;

String ResManager::GetGroupName(std::uint32_t group)
{
    return String(group == RES_GROUP_COMMON ? "Common" : group == RES_GROUP_PLAYER ? "Player" : "Unknown");
}

String ResManager::GetTypeName(std::uint32_t type)
{
    return String(type == RES_TYPE_IMAGE ? "Image" : type == RES_TYPE_SOUND ? "Sound" : "Unknown");
}

int ResManager::GetGroupIndex(std::uint32_t group) { return group <= 2 ? static_cast<int>(group) : -1; }

void ResManager::SetReadyToLoad(std::uint32_t groups)
{
    m_nGroupsToRemove &= ~groups;
    m_nGroupsToLoad |= groups;
}

void ResManager::SetReadyToRemove(std::uint32_t groups)
{
    m_nGroupsToLoad &= ~groups;
    m_nGroupsToRemove |= groups;
}

bool ResManager::Load(std::uint32_t groups)
{
    String path(kDescription);
    Kwd::Io::File file;
    Kwd::Io::FileAttributes attributes;
    if (IsFailed(file.Construct(path, String("r"))) || IsFailed(Kwd::Io::File::GetAttributes(path, attributes))) {
        MUSIC_LOG(LOGTYPE_ERROR, kResManagerTag, "Resource data file does not exist !!");
        return false;
    }
    std::string text(static_cast<std::size_t>(std::max<long long>(attributes.GetFileSize(), 0)), '\0');
    int read = text.empty() ? 0 : file.Read(text.data(), static_cast<int>(text.size()));
    if (read <= 0) {
        return false;
    }
    text.resize(static_cast<std::size_t>(read));
    TiXmlDocument document;
    document.Parse(text.c_str(), nullptr, TIXML_ENCODING_UTF8);
    TiXmlElement* root = document.RootElement();
    if (root == nullptr || std::string(root->Value()) != "Resource") {
        return true;
    }
    for (std::uint32_t group : {1u, 2u, 4u}) {
        int slot = GetGroupIndex(group);
        // The common group comes with every load that finds it missing.
        if ((m_nLoadedGroups & group) != 0 || (group != RES_GROUP_COMMON && (groups & group) == 0) || slot < 0) {
            continue;
        }
        TiXmlElement* groupElement = root->FirstChildElement(GetGroupName(group).ToUtf8().c_str());
        if (groupElement == nullptr) {
            continue;
        }
        for (std::uint8_t type : {RES_TYPE_IMAGE, RES_TYPE_SOUND}) {
            TiXmlElement* typeElement = groupElement->FirstChildElement(GetTypeName(type).ToUtf8().c_str());
            for (TiXmlElement* entry = typeElement != nullptr ? typeElement->FirstChildElement() : nullptr;
                 entry != nullptr; entry = entry->NextSiblingElement()) {
                auto info = std::make_unique<ResInfo>();
                info->m_nGroup = static_cast<std::uint8_t>(group);
                info->m_nType = type;
                info->m_strPath = String(entry->GetText() != nullptr ? entry->GetText() : "");
                MUSIC_LOG(LOGTYPE_DETAIL, kResManagerTag,
                          "load resource ( ID - %ls : group - %d  type - %d  path - %ls )",
                          String(entry->Value()).GetPointer(), group, type, info->m_strPath.GetPointer());
                m_ResInfoMap[static_cast<std::size_t>(slot)].emplace(entry->Value(), std::move(info));
            }
        }
        m_nLoadedGroups |= group;
    }
    return true;
}

bool ResManager::Load()
{
    if (!Load(m_nGroupsToLoad)) {
        return false;
    }
    m_nGroupsToLoad = 0;
    return true;
}

void ResManager::EmptySlot(int slot)
{
    auto index = static_cast<std::size_t>(slot);
    m_ResInfoMap[index].clear();
    m_BitmapMap[index].clear();
    m_SoundMap[index].clear();
}

void ResManager::Remove(std::uint32_t groups)
{
    if (groups == RES_GROUP_ALL) {
        for (int slot = 0; slot < 3; ++slot) {
            EmptySlot(slot);
        }
        RemoveAll();
        m_nLoadedGroups &= ~RES_GROUP_ALL;
        return;
    }
    for (std::uint32_t group : {1u, 2u}) {
        if ((groups & group) != 0 && (m_nLoadedGroups & group) != 0) {
            MUSIC_LOG(LOGTYPE_DETAIL, kResManagerTag, "remove resource ( group - %d )", group);
            EmptySlot(GetGroupIndex(group));
            m_nLoadedGroups &= ~group;
        }
    }
}

void ResManager::Remove()
{
    Remove(m_nGroupsToRemove);
    m_nGroupsToRemove = 0;
}

ResInfo* ResManager::GetResourceInfo(const String& id) const
{
    for (const auto& slot : m_ResInfoMap) {
        auto found = slot.find(id.ToUtf8());
        if (found != slot.end()) {
            return found->second.get();
        }
    }
    return nullptr;
}

Kwd::Base::Object* ResManager::GetSound(const String& id) const
{
    for (const auto& slot : m_SoundMap) {
        auto found = slot.find(id.ToUtf8());
        if (found != slot.end()) {
            return found->second.get();
        }
    }
    return nullptr;
}

Bitmap* ResManager::GetBitmap(const String& id)
{
    std::string key = id.ToUtf8();
    for (const auto& slot : m_BitmapMap) {
        auto found = slot.find(key);
        if (found != slot.end()) {
            return found->second.get();
        }
    }
    ResInfo* info = GetResourceInfo(id);
    int slot = info != nullptr ? GetGroupIndex(info->m_nGroup) : -1;
    if (slot < 0) {
        return nullptr;
    }
    Bitmap* bitmap = CreateBitmap(info->m_strPath, 0);
    if (bitmap == nullptr) {
        MUSIC_LOG(LOGTYPE_DETAIL, kResManagerTag, "failed to load bitmap resource ( %ls, %ls )", id.GetPointer(),
                  info->m_strPath.GetPointer());
        return nullptr;
    }
    MUSIC_LOG(LOGTYPE_DETAIL, kResManagerTag, "load bitmap resource ( %ls, %ls )", id.GetPointer(),
              info->m_strPath.GetPointer());
    m_BitmapMap[static_cast<std::size_t>(slot)][key].reset(bitmap);
    return bitmap;
}

Bitmap* ResManager::GetGenreBitmap(GenreType genre)
{
    const char* id = genre < kGenrePictures.size() ? kGenrePictures[genre] : "RES_CATEGORIES_IMAGE_GENRE_UNKNOWN";
    return GetBitmap(String(id));
}

String ResManager::GenerateNetBitmapID(int imageType, const String& key)
{
    String id("NetImage_");
    id.Append(imageType);
    id.Append("_");
    id.Append(key);
    return id;
}

void ResManager::TakeOut(IdList& list, const std::string& id)
{
    list.erase(std::remove(list.begin(), list.end(), id), list.end());
}

void ResManager::PutIn(IdList& list, const std::string& id)
{
    if (std::find(list.begin(), list.end(), id) == list.end()) {
        list.push_back(id);
    }
}

bool ResManager::SetNetBitmap(const String& id, Bitmap* bitmap)
{
    if (CheckMaxNetImageMemory()) {
        RemoveNetBitmap(false);
    }
    std::string key = id.ToUtf8();
    auto held = m_NetImageMap.find(key);
    if (held != m_NetImageMap.end()) {
        // The first picture of an id stays.
        delete bitmap;
        NetImageInfo& info = *held->second;
        if (info.m_nState != NetImageInfo::STORED) {
            TakeOut(info.m_nState == NetImageInfo::UNUSED ? m_UnusedNetImageList : m_ReadNetImageList, key);
            info.m_nState = NetImageInfo::STORED;
            PutIn(m_SetNetImageList, key);
        }
        return true;
    }
    if (key.empty()) {
        return false;
    }
    auto info = std::make_unique<NetImageInfo>();
    info->m_nState = NetImageInfo::STORED;
    info->m_nSize = BytesOf(bitmap);
    info->m_pBitmap.reset(bitmap);
    m_nNetImageMemory += info->m_nSize;
    m_NetImageMap.emplace(key, std::move(info));
    PutIn(m_SetNetImageList, key);
    return true;
}

Bitmap* ResManager::GetNetBitmap(const String& id)
{
    if (id.IsEmpty()) {
        return nullptr;
    }
    std::string key = id.ToUtf8();
    auto held = m_NetImageMap.find(key);
    if (held == m_NetImageMap.end()) {
        return GetBitmap(id);
    }
    NetImageInfo& info = *held->second;
    if (info.m_nState != NetImageInfo::READ) {
        TakeOut(info.m_nState == NetImageInfo::UNUSED ? m_UnusedNetImageList : m_SetNetImageList, key);
        info.m_nState = NetImageInfo::READ;
        PutIn(m_ReadNetImageList, key);
    }
    return info.m_pBitmap.get();
}

void ResManager::UpdateNetBitmapRefStatus()
{
    for (IdList* list : {&m_ReadNetImageList, &m_SetNetImageList}) {
        for (const std::string& key : *list) {
            auto held = m_NetImageMap.find(key);
            if (held != m_NetImageMap.end()) {
                held->second->m_nState = NetImageInfo::UNUSED;
                PutIn(m_UnusedNetImageList, key);
            }
        }
        list->clear();
    }
}

void ResManager::RemoveNetBitmap(bool force)
{
    if (force) {
        MUSIC_LOG(LOGTYPE_DETAIL, kResManagerTag, "Remove all net bitmap (force) : now net image memory - %ls",
                  MemoryText(m_nNetImageMemory).GetPointer());
        m_NetImageMap.clear();
        m_SetNetImageList.clear();
        m_ReadNetImageList.clear();
        m_UnusedNetImageList.clear();
        m_nNetImageMemory = 0;
    } else {
        MUSIC_LOG(LOGTYPE_DETAIL, kResManagerTag, "Remove all net bitmap not using : now net image memory - %ls",
                  MemoryText(m_nNetImageMemory).GetPointer());
        for (const std::string& key : m_UnusedNetImageList) {
            auto held = m_NetImageMap.find(key);
            if (held != m_NetImageMap.end()) {
                m_nNetImageMemory -= std::min(m_nNetImageMemory, held->second->m_nSize);
                m_NetImageMap.erase(held);
            }
        }
        m_UnusedNetImageList.clear();
    }
    MUSIC_LOG(LOGTYPE_DETAIL, kResManagerTag, "After removal : net image memory - %ls",
              MemoryText(m_nNetImageMemory).GetPointer());
}

String ResManager::SetLocalBitmap(int imageType, const String& path, Bitmap* bitmap)
{
    String id = GenerateNetBitmapID(imageType, path);
    if (!SetNetBitmap(id, bitmap)) {
        delete bitmap;
        return String();
    }
    return id;
}

String ResManager::LoadLocalBitmap(int imageType, const String& path)
{
    std::unique_ptr<Kwd::Content::AudioMetadata> meta(Kwd::Content::ContentManagerUtil::GetAudioMetaN(path));
    if (meta == nullptr || imageType < 10 || imageType > 12) {
        return String();
    }
    std::unique_ptr<Bitmap> art(meta->GetThumbnailN());
    if (art == nullptr) {
        return String();
    }
    // Not kept in proportion: the player draws squares.
    int side = imageType == 10 ? 96 : 480;
    if (IsFailed(art->Scale(Kwd::Graphics::Dimension(side, side)))) {
        return String();
    }
    return SetLocalBitmap(imageType, path, art.release());
}

void ResManager::ShowMemoryStatus(const String& label) const
{
    long long available = 0;
    long long allocated = 0;
    Kwd::System::RuntimeInfo::GetValue(String("AvailableMemory"), available);
    Kwd::System::RuntimeInfo::GetValue(String("AllocatedMemory"), allocated);
    MUSIC_LOG(LOGTYPE_DETAIL, kResManagerTag, "Memory Status [ %ls ]", label.GetPointer());
    MUSIC_LOG(LOGTYPE_DETAIL, kResManagerTag, "Available Memory = [ %d ]", static_cast<int>(available));
    MUSIC_LOG(LOGTYPE_DETAIL, kResManagerTag, "Allocated Memory = [ %d ]", static_cast<int>(allocated));
}

Kwd::result ResManager::CreateImage()
{
    auto image = std::make_unique<Kwd::Media::Image>();
    Kwd::result r = image->Construct();
    if (!IsFailed(r)) {
        m_pImage = std::move(image);
    }
    return r;
}

Bitmap* ResManager::CreateBitmap(const String& path, int orientation)
{
    if (m_pImage == nullptr && IsFailed(CreateImage())) {
        return nullptr;
    }
    std::string lower = path.ToUtf8();
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    bool png = lower.size() >= 3 && lower.compare(lower.size() - 3, 3, "png") == 0;
    Bitmap* decoded =
        m_pImage->DecodeN(path, png ? Kwd::Graphics::BitmapPixelFormat(2) : Kwd::Graphics::BitmapPixelFormat(1));
    Bitmap* upright = orientation > 1 ? CreateRotatedBitmap(decoded, orientation) : nullptr;
    if (upright != nullptr) {
        delete decoded;
        return upright;
    }
    return decoded;
}

Bitmap* ResManager::CreateBitmap(const Kwd::Base::ByteBuffer* data, Kwd::Media::ImageFormat format, int width,
                                 int height, int, bool fit, bool fill, const Kwd::Graphics::Color& background)
{
    if (data == nullptr || (m_pImage == nullptr && IsFailed(CreateImage()))) {
        return nullptr;
    }
    std::unique_ptr<Bitmap> decoded(m_pImage->DecodeN(*data, format, Kwd::Graphics::BITMAP_PIXEL_FORMAT_ARGB8888));
    if (decoded == nullptr || width == 0 || height == 0 ||
        (decoded->GetWidth() == width && decoded->GetHeight() == height)) {
        return decoded.release();
    }
    Bitmap* resized = CreateResizedBitmap(decoded.get(), width, height, fit, fill, background);
    return resized != nullptr ? resized : decoded.release();
}

Bitmap* ResManager::CreateResizedBitmap(const Bitmap* source, int width, int height, bool fit, bool fill,
                                        const Kwd::Graphics::Color& background)
{
    if (source == nullptr || width <= 0 || height <= 0) {
        return nullptr;
    }
    int sw = source->GetWidth();
    int sh = source->GetHeight();
    Kwd::Graphics::Rectangle box(0, 0, width, height);
    bool plain = (sw == sh && width == height) || !fit;
    if (!plain) {
        // The largest box of the source's proportions inside width x height, centred.
        auto across = static_cast<int>(static_cast<float>(sw) * (static_cast<float>(height) / static_cast<float>(sh)));
        auto down = static_cast<int>(static_cast<float>(sh) * (static_cast<float>(width) / static_cast<float>(sw)));
        bool wide = width > height ? across > width : down <= height;
        box = wide ? Kwd::Graphics::Rectangle(0, (height - down) / 2, width, down)
                   : Kwd::Graphics::Rectangle((width - across) / 2, 0, across, height);
    }
    Kwd::Graphics::Canvas canvas;
    Kwd::Graphics::Rectangle area = plain || fill ? Kwd::Graphics::Rectangle(0, 0, width, height)
                                                  : Kwd::Graphics::Rectangle(0, 0, box.width, box.height);
    if (IsFailed(canvas.Construct(area))) {
        return nullptr;
    }
    if (!plain && fill) {
        canvas.FillRectangle(background, area);
    } else {
        box = area;
    }
    canvas.DrawBitmap(box, *source);
    auto bitmap = std::make_unique<Bitmap>();
    if (IsFailed(bitmap->Construct(canvas, area))) {
        return nullptr;
    }
    return bitmap.release();
}

Bitmap* ResManager::CreateEmptyBitmap(int width, int height, int pixelFormat)
{
    if (pixelFormat < 1 || pixelFormat > 3) {
        MUSIC_LOG(LOGTYPE_ERROR, kResManagerTag, "Can not create bitmap, not supporting pixel format !!!");
        return nullptr;
    }
    auto bitmap = std::make_unique<Bitmap>();
    if (IsFailed(bitmap->Construct(Kwd::Graphics::Dimension(width, height),
                                   static_cast<Kwd::Graphics::BitmapPixelFormat>(pixelFormat)))) {
        return nullptr;
    }
    return bitmap.release();
}

Bitmap* ResManager::CreateRotatedBitmap(Bitmap* source, int orientation)
{
    MUSIC_LOG(LOGTYPE_DETAIL, kResManagerTag, "Rotate bitmap - type: %d", orientation);
    if (source == nullptr || orientation <= 1 || orientation > 8) {
        return nullptr;
    }
    Kwd::Graphics::BufferInfo from;
    if (IsFailed(source->Lock(from))) {
        MUSIC_LOG(LOGTYPE_ERROR, kResManagerTag, "Lock of source bitmap has failed !!");
        return nullptr;
    }
    const int w = from.width;
    const int h = from.height;
    const int bytes = from.bitsPerPixel / 8;
    // A packed copy: the pitch's spare bytes left out.
    std::vector<unsigned char> packed(static_cast<std::size_t>(w) * h * bytes);
    for (int r = 0; r < h; ++r) {
        std::memcpy(&packed[static_cast<std::size_t>(r) * w * bytes],
                    static_cast<const unsigned char*>(from.pPixels) + static_cast<std::ptrdiff_t>(r) * from.pitch,
                    static_cast<std::size_t>(w) * bytes);
    }
    source->Unlock();
    bool turned = orientation >= 5;
    std::unique_ptr<Bitmap> target(
        CreateEmptyBitmap(turned ? h : w, turned ? w : h, static_cast<int>(source->GetPixelColorFormat())));
    if (target == nullptr) {
        MUSIC_LOG(LOGTYPE_ERROR, kResManagerTag, "New bitmap creation failed !!");
        return nullptr;
    }
    Kwd::Graphics::BufferInfo to;
    if (IsFailed(target->Lock(to))) {
        MUSIC_LOG(LOGTYPE_ERROR, kResManagerTag, "Lock of new bitmap has failed !!");
        return nullptr;
    }
    if (to.pPixels == nullptr) {
        MUSIC_LOG(LOGTYPE_ERROR, kResManagerTag, "Data pointer of new bitmap is null !!");
        target->Unlock();
        return nullptr;
    }
    for (int r = 0; r < to.height; ++r) {
        for (int k = 0; k < to.width; ++k) {
            int sr = r;
            int sk = k;
            switch (orientation) {
                case 2: sk = w - 1 - k; break;
                case 3:
                    sr = h - 1 - r;
                    sk = w - 1 - k;
                    break;
                case 4: sr = h - 1 - r; break;
                case 5:
                    sr = k;
                    sk = r;
                    break;
                case 6:
                    sr = h - 1 - k;
                    sk = r;
                    break;
                case 7:
                    sr = h - 1 - k;
                    sk = w - 1 - r;
                    break;
                default:
                    sr = k;
                    sk = w - 1 - r;
                    break;
            }
            std::memcpy(static_cast<unsigned char*>(to.pPixels) + static_cast<std::ptrdiff_t>(r) * to.pitch + k * bytes,
                        &packed[(static_cast<std::size_t>(sr) * w + sk) * bytes], static_cast<std::size_t>(bytes));
        }
    }
    target->Unlock();
    return target.release();
}

Bitmap* ResManager::Crop(const Bitmap& source, const Kwd::Graphics::Rectangle& area)
{
    Kwd::Graphics::Canvas canvas;
    Kwd::Graphics::Rectangle whole(0, 0, area.width, area.height);
    if (IsFailed(canvas.Construct(whole)) || IsFailed(canvas.DrawBitmap(whole, source, area))) {
        return nullptr;
    }
    auto bitmap = std::make_unique<Bitmap>();
    return IsFailed(bitmap->Construct(canvas, whole)) ? nullptr : bitmap.release();
}

Bitmap* ResManager::CreateSquareClippedBitmap(const String& path, int size, int orientation)
{
    std::unique_ptr<Bitmap> picture(CreateBitmap(path, orientation));
    if (picture == nullptr) {
        return nullptr;
    }
    int w = picture->GetWidth();
    int h = picture->GetHeight();
    if (w != h) {
        int side = std::min(w, h);
        Kwd::Graphics::Rectangle centre = h > w ? Kwd::Graphics::Rectangle(0, (h - w) / 2, side, side)
                                                : Kwd::Graphics::Rectangle((w - h) / 2, 0, side, side);
        picture.reset(Crop(*picture, centre));
        if (picture == nullptr) {
            return nullptr;
        }
    }
    if (size != 0) {
        picture->Scale(Kwd::Graphics::Dimension(size, size));
    }
    return picture.release();
}

Bitmap* ResManager::CreateAspectRatioClippedBitmap(const String& path, int width, int height, int orientation)
{
    std::unique_ptr<Bitmap> picture(CreateBitmap(path, orientation));
    if (picture == nullptr || width <= 0 || height <= 0) {
        return nullptr;
    }
    double w = picture->GetWidth();
    double h = picture->GetHeight();
    double ratio = static_cast<double>(width) / height;
    // Across the whole height when the picture is wider than the ratio, else down the width.
    auto cropW = static_cast<int>(h * ratio);
    auto cropH = static_cast<int>(h);
    if (!(h < w) || cropW > w) {
        cropW = static_cast<int>(w);
        cropH = static_cast<int>(w / ratio);
        if (cropH > h && !(h < w)) {
            cropW = static_cast<int>(h * ratio);
            cropH = static_cast<int>(h);
        }
    }
    Kwd::Graphics::Rectangle centre((static_cast<int>(w) - cropW) / 2, (static_cast<int>(h) - cropH) / 2, cropW, cropH);
    std::unique_ptr<Bitmap> cropped(Crop(*picture, centre));
    if (cropped == nullptr) {
        return nullptr;
    }
    cropped->Scale(Kwd::Graphics::Dimension(width, height));
    return cropped.release();
}

bool ResManager::SaveBitmap(const Bitmap* bitmap, Kwd::Media::ImageFormat format, const String& path, bool flag)
{
    if (bitmap == nullptr || (m_pImage == nullptr && IsFailed(CreateImage()))) {
        return false;
    }
    Kwd::result r = m_pImage->EncodeToFile(*bitmap, format, path, flag);
    if (IsFailed(r)) {
        MUSIC_LOG(LOGTYPE_ERROR, kResManagerTag, "Failed to save image file. ( File : %ls, Error : %s)",
                  path.GetPointer(), GetErrorMessage(r));
        return false;
    }
    return true;
}
