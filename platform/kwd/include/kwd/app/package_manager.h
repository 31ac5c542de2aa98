#pragma once

#include <memory>

#include "kwd/app/app_manager.h"
#include "kwd/base/collection/interfaces.h"
#include "kwd/base/string.h"

namespace Kwd::App {

// Kinds of packages; a query names one of them (or a kind of the device's own numbering).
using PackageType = int;
inline constexpr PackageType PACKAGE_TYPE_APP = 1;
inline constexpr PackageType PACKAGE_TYPE_WIDGET = 2;
inline constexpr PackageType PACKAGE_TYPE_JAVA = 4;
inline constexpr PackageType PACKAGE_TYPE_THEME = 16;
inline constexpr PackageType PACKAGE_TYPE_FLASH = 64;
inline constexpr PackageType PACKAGE_TYPE_WEBAPP = 128;
inline constexpr PackageType PACKAGE_TYPE_CONTENT = 256;

enum PackageErrorType { PACKAGE_ERROR_NONE = 0, PACKAGE_ERROR_INVALID_PACKAGE = 1 };

class IPackageEventListener {
public:
    virtual ~IPackageEventListener() = default;
    virtual void OnPackageInstallCompleted(const AppId& appId, PackageType type, PackageErrorType error) = 0;
    virtual void OnPackageInstalling(const AppId& appId, PackageType type, int progress) = 0;
};

// One installed package.
class PackageInfo : public Base::Object {
public:
    PackageInfo(const AppId& appId, const Base::String& version) : appId_(appId), version_(version) {}
    const AppId& GetAppId() const { return appId_; }
    const Base::String& GetVersion() const { return version_; }

private:
    AppId appId_;
    Base::String version_;
};

// The device's packages: those its profile lists ([packages]: "app id = TYPE:VERSION") and
// those installed since, which the device keeps. Installing takes a package file of the
// device's roots; its version is the "version" of its [package] section when it is INI text,
// else "1.0". Each installation lands in the device's package log.
class PackageManager : public Base::Object {
public:
    PackageManager();
    ~PackageManager() override;

    // The listener hears of installations on the loop of the constructing thread
    // (E_INVALID_STATE on a thread without one, or when constructed before).
    result Construct(IPackageEventListener& listener);
    // E_INVALID_ARG for an empty app id, E_FILE_NOT_FOUND for a package that is not there,
    // E_ILLEGAL_ACCESS for a path outside the roots. `pOutput` and the attribute are not
    // used; the installation is final whatever `final` says.
    result InstallApp(PackageType type, const AppId& appId, const Base::String& packagePath, Base::String* pOutput,
                      int attribute, bool final);
    // E_OBJ_NOT_FOUND when no package of the type has the app id.
    result GetPackageVersion(PackageType type, const AppId& appId, Base::String& version) const;
    // The packages of the type (PackageInfo, the caller's with the list); an empty list
    // when there is none.
    Base::Collection::IList* GetPackageListN(PackageType type) const;
    // Reads (mode 0) or writes (mode 1) whether the user is told of updates; E_INVALID_ARG
    // for another mode.
    result UpdateNotificationValue(int mode, int& value);

private:
    IPackageEventListener* listener_ = nullptr;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace Kwd::App
