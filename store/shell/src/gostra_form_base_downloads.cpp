// The form base's road to a download: the checks before it (tariff notice, installable
// counts, free storage, the size limit without Wi-Fi), the download-address requests and the
// application request that hands the download to the agent.
#include <algorithm>
#include <cmath>

#include "engine/gostra_log.h"
#include "engine/gostra_util.h"
#include "kwd/io/directory.h"
#include "kwd/io/file.h"
#include "kwd/system/info.h"
#include "kwd/ui/controls/popup.h"
#include "protocol/gostra_sizes.h"
#include "shell/gostra_form_base.h"
#include "shell/gostra_view_manager.h"
#include "shell/gostra_view_util.h"

using Kwd::Base::String;
using Kwd::Ui::Controls::MessageBox;

namespace {

constexpr long long kOneMiB = 1048576;
constexpr int kErrorTooManyApps = 0xFF0C;
constexpr int kErrorTooManyWidgets = 0xFF0D;
constexpr int kErrorNoRoom = 0xFF0E;
constexpr int kNoInstallLocationError = 65294;
const wchar_t* const kDownloadIconFolder = L"/Home/Share/Icons";

enum class ContentGroup { kApplication, kWidget, kOther };

ContentGroup GroupOf(EGostraXmlContentTypeAttr type)
{
    switch (type) {
        case EGOSTRA_CONTENT_APPLICATION:
        case EGOSTRA_CONTENT_JAVA:
        case EGOSTRA_CONTENT_AGENT:
        case EGOSTRA_CONTENT_THEME:
        case EGOSTRA_CONTENT_FLASH:
        case EGOSTRA_CONTENT_WEB_APP:
        case EGOSTRA_CONTENT_FONT_TTF:
        case EGOSTRA_CONTENT_TTS: return ContentGroup::kApplication;
        case EGOSTRA_CONTENT_WIDGET:
        case EGOSTRA_CONTENT_WAC: return ContentGroup::kWidget;
        default: return ContentGroup::kOther;
    }
}

int CountErrorOf(EGostraXmlContentTypeAttr type)
{
    switch (GroupOf(type)) {
        case ContentGroup::kApplication: return kErrorTooManyApps;
        case ContentGroup::kWidget: return kErrorTooManyWidgets;
        default: return 0;
    }
}

const wchar_t* PackageExtensionOf(EGostraXmlContentTypeAttr type)
{
    switch (GroupOf(type)) {
        case ContentGroup::kApplication: return L".oap";
        case ContentGroup::kWidget: return L".wgt";
        default: return L"";
    }
}

long long Percent5(long long bytes) { return 5 * (bytes / 100); }

// The icon copied where the agent can read it: its new path, or "" when there is none.
String ShareIcon(const String& iconPath)
{
    if (iconPath.IsEmpty() || !Kwd::Io::File::IsFileExist(iconPath)) {
        return String();
    }
    String name;
    if (IsFailed(GostraViewUtil::GetFileNameFromPath(iconPath, name)) || name.IsEmpty()) {
        return String();
    }
    String folder = String(kDownloadIconFolder) + String(L"/");
    if (!Kwd::Io::File::IsFileExist(folder)) {
        Kwd::Io::Directory::Create(folder, true);
    }
    String copy = folder + name;
    return IsFailed(Kwd::Io::File::Copy(iconPath, copy, false)) ? String() : copy;
}

}  // namespace

String GostraPackageNameOf(const String& guid, EGostraXmlContentTypeAttr contentType)
{
    String name = guid;
    GostraViewUtil::EscapeForFileName(name);
    name.Append(PackageExtensionOf(contentType));
    return name;
}

result GostraFormBase::CheckSizeAndSpace(long long contentSize, long long installSize,
                                         EGostraXmlContentTypeAttr contentType, bool skipCountCheck)
{
    CGostraConfiguration* config = CGostraUtil::ExistingConfig();
    GostraViewManager* manager = GostraViewManager::Existing();
    if (config == nullptr || manager == nullptr) {
        GostraLog("[GostraView] Failed: null");
        return E_FAILURE;
    }
    lastContentSize_ = contentSize;
    if (GostraViewUtil::IsTurkishStore() && !config->usingWifi) {
        MessageBox box;
        result r = box.Construct(GostraViewUtil::LocalizedString(L"IDS_VENDRA_BODY_INFORMATION"),
                                 GostraViewUtil::LocalizedString(L"IDS_VENDRA_POP_DEPENDING_ON_YOUR_TARIFF_MSG"),
                                 Kwd::Ui::Controls::MSGBOX_STYLE_OK, 0);
        if (IsFailed(r)) {
            return r;
        }
        int answer = 0;
        box.ShowAndWait(answer);
    }
    if (!skipCountCheck) {
        bool available = false;
        result r = CheckSpaceAvailable(contentType, available);
        if (IsFailed(r)) {
            return r;
        }
        if (!available) {
            manager->OpenErrorMessageBox(CountErrorOf(contentType), String());
            return E_FAILURE;
        }
    }
    bool cardPreferred = GostraViewUtil::IsUsingExternalMemory();
    eInstallLocation preferred = cardPreferred ? INSTALL_LOCATION_CARD : INSTALL_LOCATION_PHONE;
    eInstallLocation other = cardPreferred ? INSTALL_LOCATION_PHONE : INSTALL_LOCATION_CARD;
    bool room = false;
    result r = CheckSizeAvailable(preferred, contentSize, installSize, room);
    if (IsFailed(r)) {
        return r;
    }
    if (!room) {
        bool otherRoom = false;
        r = CheckSizeAvailable(other, contentSize, installSize, otherRoom);
        if (IsFailed(r)) {
            return r;
        }
        if (otherRoom) {
            GostraViewParam param;
            param.AddParam(VP_INSTALL_LOCATION_FLAG, cardPreferred);
            manager->OpenPopup(GOSTRA_POPUP_CHANGE_INSTALL_LOCATION, &param);
        } else {
            manager->OpenErrorMessageBox(kErrorNoRoom, String());
        }
        return E_FAILURE;
    }
    bool over = false;
    r = CheckSizeLimitation(contentSize, over);
    if (IsFailed(r) || !over) {
        return r;
    }
    return AskOverSizeLimit();
}

result GostraFormBase::AskOverSizeLimit()
{
    CGostraConfiguration* config = CGostraUtil::ExistingConfig();
    if (config == nullptr) {
        GostraLog("[GostraView] Failed: null");
        return E_FAILURE;
    }
    String text;
    result r =
        text.Format(255,
                    GostraViewUtil::LocalizedString(
                        L"IDS_VENDRA_POP_THIS_APPLICATION_IS_OVER_PD_MB_WI_FI_OR_PELMAR_DOWNLOAD_FASTER_TAP_YES_MSG")
                        .GetPointer(),
                    config->sizeLimitation);
    if (IsFailed(r)) {
        return r;
    }
    MessageBox box;
    r = box.Construct(GostraViewUtil::LocalizedString(L"IDS_VENDRA_BODY_INFORMATION"), text,
                      Kwd::Ui::Controls::MSGBOX_STYLE_YESNO, 0);
    if (IsFailed(r)) {
        return r;
    }
    int answer = 0;
    box.ShowAndWait(answer);
    return answer == Kwd::Ui::Controls::MSGBOX_RESULT_YES ? E_SUCCESS : E_FAILURE;
}

result GostraFormBase::CheckSpaceAvailable(EGostraXmlContentTypeAttr contentType, bool& available)
{
    int count = 0;
    result r = E_SUCCESS;
    switch (GroupOf(contentType)) {
        case ContentGroup::kApplication: r = GostraViewUtil::GetInstallableAppCount(count); break;
        case ContentGroup::kWidget: r = GostraViewUtil::GetInstallableWidgetCount(count); break;
        case ContentGroup::kOther: return E_SUCCESS;
    }
    if (IsFailed(r)) {
        return r;
    }
    if (count > 0) {
        available = true;
    }
    return E_SUCCESS;
}

result GostraFormBase::CheckSizeAvailable(eInstallLocation location, long long contentSize, long long installSize,
                                          bool& available)
{
    GostraLog("[GOSTRA] CheckSizeAvailable() contentSize = %lld, installSize=%lld", contentSize, installSize);
    GostraViewManager* manager = GostraViewManager::Existing();
    if (manager == nullptr) {
        GostraLog("[GostraView] Failed: null");
        return E_FAILURE;
    }
    long long total = 0, largest = 0;
    result r = manager->GetTotalAndMaxContentSize(total, largest);
    if (IsFailed(r)) {
        return r;
    }
    contentSize = std::max(contentSize, 0LL);
    largest = std::max(largest, contentSize);
    long long downloadNeed = largest + Percent5(largest);
    long long installNeed = 0;
    if (installSize > 0) {
        installNeed = total + kOneMiB + installSize + Percent5(installSize);
    } else {
        double c = static_cast<double>(contentSize);
        installNeed = total + std::min(GostraSizeToInt64(1048576.0 + 2.5 * c), GostraSizeToInt64(6.6 * c));
    }
    long long internalFree = 0, externalFree = 0;
    r = GostraViewUtil::GetAvailableInternalStorage(internalFree);
    if (IsFailed(r)) {
        return r;
    }
    GostraViewUtil::GetAvailableExternalStorage(externalFree);
    GostraLog("[GOSTRA] maxContentSize = %lld", largest);
    GostraLog("[GOSTRA] totalContentSize = %lld", total);
    GostraLog("[GOSTRA] downloadSize = %lld", downloadNeed);
    GostraLog("[GOSTRA] installSize = %lld", installNeed);
    GostraLog("[GOSTRA] availableInternalStorage=[%lld]", internalFree);
    GostraLog("[GOSTRA] availableExternalStorage=[%lld]", externalFree);
    long long need = installNeed + downloadNeed;
    long long free = location == INSTALL_LOCATION_CARD ? externalFree : internalFree;
    if (need < free) {
        available = true;
    }
    return E_SUCCESS;
}

result GostraFormBase::CheckSizeLimitation(long long contentSize, bool& over)
{
    CGostraConfiguration* config = CGostraUtil::ExistingConfig();
    if (config == nullptr) {
        GostraLog("[GostraView] Failed: null");
        return E_FAILURE;
    }
    over = false;
    if (config->usingWifi) {
        return E_SUCCESS;
    }
    long long megabytes = contentSize / kOneMiB;
    over = config->sizeLimitation != 0 && config->sizeLimitation < megabytes;
    return E_SUCCESS;
}

bool GostraFormBase::AnswerInstallLocation(GostraReturnValueId returnValue)
{
    GostraViewManager* manager = GostraViewManager::Existing();
    if (manager == nullptr) {
        GostraLog("[GostraView] Failed: null");
        return false;
    }
    if (returnValue == GOSTRA_RETURN_INSTALL_ELSEWHERE_NO) {
        manager->OpenErrorMessageBox(kNoInstallLocationError, String());
        return false;
    }
    if (returnValue != GOSTRA_RETURN_INSTALL_ELSEWHERE_YES) {
        return false;
    }
    result r = Kwd::System::SettingInfo::SetAppInstallLocation(GostraViewUtil::IsUsingExternalMemory() ? 0 : 1);
    if (IsFailed(r)) {
        GostraLog("[GostraView] Failed: %s", Kwd::GetErrorMessage(r));
        return false;
    }
    return true;
}

result GostraFormBase::PostProcessCheckSizeAndSpace()
{
    bool over = false;
    result r = CheckSizeLimitation(lastContentSize_, over);
    if (IsFailed(r) || !over) {
        return r;
    }
    return AskOverSizeLimit();
}

result GostraFormBase::SendDownloadUriRequest(const String& productId, const String& orderId, bool showProcessing)
{
    CGostraConfiguration* config = CGostraUtil::ExistingConfig();
    if (config == nullptr) {
        GostraLog("[GostraView] Failed: null");
        return E_FAILURE;
    }
    CGostraReqSpecDownloadUri request;
    request.SetOrderId(orderId);
    request.SetOrderItemSeq(String(L"1"));
    request.SetProductId(productId);
    request.SetImei(config->GetImei());
    if (showProcessing) {
        SetShowProcessing(true);
    }
    return SendRequest(EGOSTRA_INTERFACE_SPEC, request);
}

result GostraFormBase::SendDownloadUriExRequest(const String& productId, bool update, bool showProcessing)
{
    CGostraConfiguration* config = CGostraUtil::ExistingConfig();
    if (config == nullptr) {
        GostraLog("[GostraView] Failed: null");
        return E_FAILURE;
    }
    CGostraReqSpecDownloadUriEx request;
    request.SetProductId(productId);
    request.SetImei(config->GetImei());
    request.SetDownloadType(String(update ? L"update" : L"new"));
    if (showProcessing) {
        SetShowProcessing(true);
    }
    return SendRequest(EGOSTRA_INTERFACE_SPEC, request);
}

result GostraFormBase::SendDownloadRequest(const String& downloadUri, double contentSize, double installSize,
                                           const String& productId, const String&, const String& guid,
                                           const String& orderId, const String& iconUrl, const String& iconPath,
                                           int loadType, EGostraXmlContentTypeAttr contentType, const String& version)
{
    GostraViewManager* manager = GostraViewManager::Existing();
    CGostraUtil* util = CGostraUtil::GetExisting();
    if (manager == nullptr || util == nullptr || util->Config() == nullptr) {
        GostraLog("[GostraView] Failed: null");
        return E_FAILURE;
    }
    // A size the server cannot mean (NaN, infinite, negative, none) downloads nothing.
    if (downloadUri.IsEmpty() || !GostraIsValidSize(contentSize) || !(contentSize > 0) ||
        !GostraIsValidSize(installSize)) {
        return E_FAILURE;
    }
    if (manager->ContainsProductIdByTransactionId(productId)) {
        return E_SUCCESS;  // one product is never downloaded twice at a time
    }
    const String packageName = GostraPackageNameOf(guid, contentType);
    CGostraReqAppBase request;
    request.SetAppUri(downloadUri);
    request.SetProductId(productId);
    request.SetAppName(packageName);
    request.SetContentSize(contentSize);
    request.SetAppId(guid);
    request.SetOrderId(orderId);
    request.SetIconUrl(iconUrl);
    request.SetIconPath(ShareIcon(iconPath));
    request.SetLoadType(loadType);
    request.SetContentType(contentType);
    request.SetInstallSize(GostraSizeToInt32(installSize));
    request.SetAppVersion(version);
    result r = SendRequest(EGOSTRA_INTERFACE_APP, request);
    if (IsFailed(r)) {
        GostraLog("[GostraView] Failed: %s", Kwd::GetErrorMessage(r));
        return r;
    }
    Refresh();
    return E_SUCCESS;
}
