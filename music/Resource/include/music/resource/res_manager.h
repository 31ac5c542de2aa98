#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "kwd/graphics/bitmap.h"
#include "kwd/media/image.h"
#include "music/request/request_manager.h"

// Resource groups, as bits: the common pictures and the player's.
enum ResGroup : std::uint32_t { RES_GROUP_COMMON = 1, RES_GROUP_PLAYER = 2, RES_GROUP_ALL = 3, RES_GROUP_UNKNOWN = 4 };
enum ResType : std::uint8_t { RES_TYPE_IMAGE = 1, RES_TYPE_SOUND = 2 };

// One entry of "/Res/resource.xml".
struct ResInfo : Kwd::Base::Object {
    std::uint8_t m_nGroup = 0;
    std::uint8_t m_nType = 0;
    Kwd::Base::String m_strPath;
};

// A downloaded (or album-art) picture of the network cache; owns its bitmap.
struct NetImageInfo : Kwd::Base::Object {
    enum State : std::uint8_t { UNUSED = 0, STORED = 1, READ = 2 };
    std::uint8_t m_nState = UNUSED;
    std::uint32_t m_nSize = 0;
    std::unique_ptr<Kwd::Graphics::Bitmap> m_pBitmap;
};

// Every picture the music app draws: the shipped ones by resource group, decoded on first
// use and kept until their group goes; and the network pictures within a memory budget,
// dropped when no form used them since the last form switch.
class ResManager {
public:
    static constexpr std::uint32_t kDefaultNetImageMemory = 4194304;
    static ResManager* ms_this;
    static bool Create();
    static void Destroy();
    virtual ~ResManager();

    void SetReadyToLoad(std::uint32_t groups);
    void SetReadyToRemove(std::uint32_t groups);
    bool Load(std::uint32_t groups);
    bool Load();
    void Remove(std::uint32_t groups);
    void Remove();
    bool IsLoaded(std::uint32_t groups) const { return (m_nLoadedGroups & groups) == groups; }

    ResInfo* GetResourceInfo(const Kwd::Base::String& id) const;
    // Owned by the manager: drawn, never deleted, by the caller.
    Kwd::Graphics::Bitmap* GetBitmap(const Kwd::Base::String& id);
    Kwd::Base::Object* GetSound(const Kwd::Base::String& id) const;
    Kwd::Graphics::Bitmap* GetGenreBitmap(GenreType genre);

    static Kwd::Base::String GenerateNetBitmapID(int imageType, const Kwd::Base::String& key);
    // True when the cache took the bitmap (or already held the id, deleting this one);
    // false leaves the bitmap with the caller.
    bool SetNetBitmap(const Kwd::Base::String& id, Kwd::Graphics::Bitmap* bitmap);
    Kwd::Graphics::Bitmap* GetNetBitmap(const Kwd::Base::String& id);
    bool CheckMaxNetImageMemory() const { return m_nNetImageMemory > m_nMaxNetImageMemory; }
    void UpdateNetBitmapRefStatus();
    void RemoveNetBitmap(bool force);
    void RemoveAll() { RemoveNetBitmap(true); }
    Kwd::Base::String SetLocalBitmap(int imageType, const Kwd::Base::String& path, Kwd::Graphics::Bitmap* bitmap);
    Kwd::Base::String LoadLocalBitmap(int imageType, const Kwd::Base::String& path);
    void ShowMemoryStatus(const Kwd::Base::String& label) const;
    void SetMaxNetImageMemory(std::uint32_t bytes) { m_nMaxNetImageMemory = bytes; }
    std::uint32_t GetNetImageMemory() const { return m_nNetImageMemory; }

    static Kwd::Base::String GetGroupName(std::uint32_t group);
    static Kwd::Base::String GetTypeName(std::uint32_t type);
    static int GetGroupIndex(std::uint32_t group);

    Kwd::result CreateImage();
    // A picture file decoded: pixel format 2 for ".png", 1 otherwise.
    Kwd::Graphics::Bitmap* CreateBitmap(const Kwd::Base::String& path, int orientation);
    // Picture bytes decoded and, when a size is given, fitted to it.
    Kwd::Graphics::Bitmap* CreateBitmap(const Kwd::Base::ByteBuffer* data, Kwd::Media::ImageFormat format, int width,
                                        int height, int orientation, bool fit, bool fill,
                                        const Kwd::Graphics::Color& background);
    // The picture turned upright by its EXIF orientation (2 to 8); null for any other.
    Kwd::Graphics::Bitmap* CreateRotatedBitmap(Kwd::Graphics::Bitmap* source, int orientation);
    Kwd::Graphics::Bitmap* CreateEmptyBitmap(int width, int height, int pixelFormat);
    // The centre square of a picture file, scaled to size x size unless size is 0.
    Kwd::Graphics::Bitmap* CreateSquareClippedBitmap(const Kwd::Base::String& path, int size, int orientation);
    // The centre of a picture file in the width:height ratio, scaled to width x height.
    Kwd::Graphics::Bitmap* CreateAspectRatioClippedBitmap(const Kwd::Base::String& path, int width, int height,
                                                          int orientation);
    bool SaveBitmap(const Kwd::Graphics::Bitmap* bitmap, Kwd::Media::ImageFormat format, const Kwd::Base::String& path,
                    bool flag);
    Kwd::Graphics::Bitmap* CreateResizedBitmap(const Kwd::Graphics::Bitmap* source, int width, int height, bool fit,
                                               bool fill, const Kwd::Graphics::Color& background);

private:
    ResManager() = default;
    using IdList = std::vector<std::string>;
    static void TakeOut(IdList& list, const std::string& id);
    static void PutIn(IdList& list, const std::string& id);
    void EmptySlot(int slot);
    // A new bitmap of one rectangle of `source`.
    static Kwd::Graphics::Bitmap* Crop(const Kwd::Graphics::Bitmap& source, const Kwd::Graphics::Rectangle& area);

    std::array<std::map<std::string, std::unique_ptr<ResInfo>>, 3> m_ResInfoMap;
    std::array<std::map<std::string, std::unique_ptr<Kwd::Graphics::Bitmap>>, 3> m_BitmapMap;
    std::array<std::map<std::string, std::unique_ptr<Kwd::Base::Object>>, 3> m_SoundMap;
    std::map<std::string, std::unique_ptr<NetImageInfo>> m_NetImageMap;
    IdList m_SetNetImageList, m_ReadNetImageList, m_UnusedNetImageList;
    std::uint32_t m_nMaxNetImageMemory = kDefaultNetImageMemory;
    std::uint32_t m_nNetImageMemory = 0;
    std::uint32_t m_nLoadedGroups = 0;
    std::uint32_t m_nGroupsToRemove = 0;
    std::uint32_t m_nGroupsToLoad = 0;
    std::unique_ptr<Kwd::Media::Image> m_pImage;
};
