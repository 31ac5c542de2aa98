#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "kwd/base/string.h"

// The simulated phone an app runs on: a device folder on the host. Its profile "device.ini"
// (INI) holds the locale and zone, storage quotas, system values and settings; its folders
// hold the file roots:
//   /Home         apps/<app id>/Home   the running app's own files
//   /Res          apps/<app id>/Res    its resources, read-only
//   /Share/<id>/  apps/<id>/Home/Share  what app <id> shares (read-only for other apps)
//   /Media, /Storagecard, /User         media, memory card and user folders of the device
// Hosts open it before the app starts; apps reach it only through the platform's classes.
namespace Kwd::Host {

enum class Root { Home, Res, Share, Media, Storagecard, User };

struct ResolvedPath {
    std::string host;        // the host path, as text: for hosts, never to open an app's file by
    std::string rootFolder;  // the host folder of its root (what its quota covers)
    Root root;
    bool readOnly;
    // The folder the path may not leave, links followed included (the root's, or for
    // /Share/<id>/ the shared folder), and the names under it, "/"-separated.
    std::string boundary;
    std::string relative;
};

class Device {
public:
    // Reads the profile (a missing one means defaults) and makes the roots' folders.
    // E_INVALID_FORMAT for a profile that is not INI, E_INVALID_ARG for an unusable app id.
    static result Open(const std::string& folder, const std::string& appId);
    static void Close();
    static bool IsOpen();
    static std::string Folder();
    static std::string AppId();
    static std::optional<std::string> Profile(const std::string& section, const std::string& key);
    // The keys of a profile section, in file order.
    static std::vector<std::string> ProfileKeys(const std::string& section);

    // Maps a platform path. E_INVALID_ARG for a relative path or an unknown root,
    // E_ILLEGAL_ACCESS for one that climbs out of its root ("..") and, when `forWriting`,
    // for a read-only root. E_INVALID_STATE when no device is open. The text alone is
    // checked here: links on the way are the opener's to hold within `boundary`.
    static result Resolve(const Base::String& path, bool forWriting, ResolvedPath& out);

    // The quota of a root folder from the profile's [storage] section (by root name: Home,
    // Media, Storagecard, User; shared folders count against Home), or -1 for none; and the
    // bytes its files take now, walked afresh (what the free room reports).
    static long long Quota(Root root);
    static long long UsedBytes(const std::string& rootFolder);

    // What a write checks its quota against: the bytes of a root folder as last counted, and
    // the device's count of file changes then; bytes -1 when not known (`walk` counts them
    // then). The count stays right only if every change of a device file, by the platform or
    // beside it (a test writing the host folder), is followed by FilesChanged, or by
    // KeepUsedBytes for a change that grew a folder by `growth` bytes since `before` was read.
    struct UsedBytesReading {
        long long bytes = -1;
        std::uint64_t changes = 0;
    };
    static UsedBytesReading ReadUsedBytes(const std::string& rootFolder, bool walk);
    // The device's change count after this change (0 when changes are not counted).
    static std::uint64_t KeepUsedBytes(const std::string& rootFolder, const UsedBytesReading& before, long long growth);
    static void FilesChanged();
};

}  // namespace Kwd::Host
