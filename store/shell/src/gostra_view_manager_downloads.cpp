// The view manager's table of application downloads, the agent's progress and pending jobs,
// the space estimate, and the installation of a new download agent.
#include <cmath>
#include <limits>

#include "engine/gostra_log.h"
#include "engine/gostra_util.h"
#include "kwd/base/collection/array_list.h"
#include "kwd/io/file.h"
#include "protocol/gostra_sizes.h"
#include "shell/gostra_form_base.h"
#include "shell/gostra_popup_base.h"
#include "shell/gostra_view_manager.h"
#include "shell/gostra_view_util.h"

using Kwd::Base::String;

namespace {

const wchar_t* const kAgentOwnPackage = L"/Share/70bzx26k3m/Upgrade/VODuvur.oap";
const wchar_t* const kAgentFetchedPackage = L"/Home/Share/Upgrade/VODuvur.oap";
const wchar_t* const kSharedIconFolder = L"/Home/Share/Icons";
constexpr int kAgentPackageType = 1;
constexpr int kTrustedPackageAttribute = 128;
constexpr int kErrorAgentDownloadFailed = 0xFF02;
constexpr int kErrorAgentInstallFailed = 0xFF10;

bool IsPausedStatus(CGostraReqAppBase::ERequestStatus status) { return status == 4 || status == 9 || status == 11; }

long long FileBytes(const wchar_t* path)
{
    Kwd::Io::File file;
    if (IsFailed(file.Construct(String(path), String(L"r")))) {
        return -1;
    }
    file.Seek(Kwd::Io::FILESEEKPOSITION_END, 0);
    return file.Tell();
}

}  // namespace

void GostraViewManager::AddProductIdByTransactionId(int tId, const String& productId)
{
    Download entry;
    entry.productId = productId;
    downloads_[tId] = entry;
}

void GostraViewManager::RemoveProductIdByTransactionId(int tId) { downloads_.erase(tId); }

void GostraViewManager::RemoveAllProductIdByTransactionId() { downloads_.clear(); }

String GostraViewManager::ProductIdByTransactionId(int tId) const
{
    auto it = downloads_.find(tId);
    return it == downloads_.end() ? String() : it->second.productId;
}

int GostraViewManager::TransactionIdByProductId(const String& productId) const
{
    for (const auto& [tId, entry] : downloads_) {
        if (entry.productId == productId) {
            return tId;
        }
    }
    return -1;
}

bool GostraViewManager::ContainsProductIdByTransactionId(const String& productId) const
{
    return TransactionIdByProductId(productId) != -1;
}

const GostraViewManager::Download* GostraViewManager::DownloadOf(const String& productId) const
{
    int tId = TransactionIdByProductId(productId);
    return tId == -1 ? nullptr : &downloads_.at(tId);
}

int GostraViewManager::ScaledProgress(const String& productId) const
{
    const Download* entry = DownloadOf(productId);
    return entry ? entry->progress : 0;
}

CGostraReqAppBase::ERequestStatus GostraViewManager::RequestStatus(const String& productId) const
{
    const Download* entry = DownloadOf(productId);
    return entry ? entry->status : static_cast<CGostraReqAppBase::ERequestStatus>(-1);
}

void GostraViewManager::SetDownloadSizes(int tId, double contentSize, double installSize)
{
    auto it = downloads_.find(tId);
    if (it != downloads_.end()) {
        it->second.contentSize = contentSize;
        it->second.installSize = installSize;
    }
}

result GostraViewManager::GetTotalAndMaxContentSize(long long& total, long long& max) const
{
    total = 0;
    max = 0;
    for (const auto& [tId, entry] : downloads_) {
        // Sizes the server sent as nonsense count nothing; the rest saturate.
        double c = GostraIsValidSize(entry.contentSize) ? entry.contentSize : 0;
        double i = GostraIsValidSize(entry.installSize) ? entry.installSize : 0;
        long long need = 0;
        if (i > 0) {
            need = GostraSizeToInt64(i + std::trunc(i * 5 / 100) + 1048576.0);
        } else {
            // 20 MiB and twice the package: the figure the store's own rows give (10,000,000
            // bytes need 40,971,520), where one description says two and a half times.
            need = std::min(GostraSizeToInt64(c * 6.6), GostraSizeToInt64(20971520.0 + c * 2));
        }
        total =
            total > std::numeric_limits<long long>::max() - need ? std::numeric_limits<long long>::max() : total + need;
        max = std::max(max, GostraSizeToInt64(c));
    }
    return E_SUCCESS;
}

result GostraViewManager::RemoveShareIconFile(int tId)
{
    auto it = downloads_.find(tId);
    if (it == downloads_.end() || it->second.iconFile.IsEmpty() || it->second.iconFile == String(L"dummy")) {
        return E_SUCCESS;
    }
    String name;
    result r = GostraViewUtil::GetFileNameFromPath(it->second.iconFile, name);
    if (IsFailed(r) || name.IsEmpty()) {
        return r;
    }
    String path = String(kSharedIconFolder) + String(L"/") + name;
    r = Kwd::Io::File::Remove(path);
    if (IsFailed(r)) {
        GostraLog("[GOSTRA] Error remove icon [%s]", path.ToUtf8().c_str());
    }
    return r;
}

void GostraViewManager::ReportPendingJobs(Kwd::Base::Collection::ArrayList* jobs)
{
    if (jobs == nullptr) {
        return;
    }
    std::map<int, Download> earlier;
    earlier.swap(downloads_);
    for (int i = 0; i < jobs->GetCount(); ++i) {
        auto* job = static_cast<CGostraReqAppBase*>(jobs->GetAt(i));
        if (job == nullptr) {
            continue;
        }
        int tId = job->GetTransactionId();
        AddProductIdByTransactionId(tId, job->GetProductId());
        Download& entry = downloads_[tId];
        entry.status = job->GetReqStatus();
        entry.contentSize = job->GetContentSize();
        entry.installSize = static_cast<double>(job->GetInstallSize());
        entry.iconFile = job->GetIconPath();
        if (IsPausedStatus(entry.status)) {
            entry.progress = job->GetDownloadPercentage() / 2;
        } else {
            for (const auto& [oldId, old] : earlier) {
                if (old.productId == entry.productId) {
                    entry.progress = old.progress;
                    break;
                }
            }
        }
    }
    RefreshCurrentView();
}

void GostraViewManager::ExpectAgentPackage(long long bytes) { agentPackageBytes_ = bytes; }

bool GostraViewManager::AgentPackageReady(const wchar_t* path) const
{
    // Any program of the device can send the event: only the package this run asked for,
    // whole, is installed.
    if (agentPackageBytes_ < 0) {
        GostraLog("[GostraView] Agent package event without an upgrade of this run: ignored");
        return false;
    }
    long long bytes = FileBytes(path);
    if (bytes != agentPackageBytes_) {
        GostraLog("[GostraView] Agent package of %lld bytes, %lld announced: not installed", bytes, agentPackageBytes_);
        return false;
    }
    return true;
}

void GostraViewManager::ReportAppDownloadProgress(EGostraProgressType type, String& productId, int value)
{
    if (type == EGOSTRA_PROGRESS_DOWNLOAD || type == EGOSTRA_PROGRESS_INSTALL) {
        int tId = TransactionIdByProductId(productId);
        if (tId != -1) {
            downloads_[tId].progress = value;
            downloads_[tId].status = type == EGOSTRA_PROGRESS_DOWNLOAD ? 1 : 6;
        }
    } else if (type == EGOSTRA_PROGRESS_UPGRADE) {
        if (value == 256) {
            agentPackageBytes_ = -1;
            OpenErrorMessageBox(kErrorAgentDownloadFailed, String());
        } else if (value == 257) {
            if (AgentPackageReady(kAgentFetchedPackage)) {
                EmergencyInstallVODuvur();
            }
        } else if (value == 255) {
            if (AgentPackageReady(kAgentOwnPackage)) {
                InstallVODuvur();
            }
            NotifyProgressViews(type, productId, value);
            return;
        }
    }
    if (value >= 0 && value <= 100) {
        NotifyProgressViews(type, productId, value);
    }
}

void GostraViewManager::NotifyProgressViews(EGostraProgressType type, String& productId, int value)
{
    if (popup_ != nullptr) {
        popup_->ReportAppDownloadProgress(type, productId, value);
    }
    if (GostraFormBase* form = CurrentForm()) {
        form->ReportAppDownloadProgress(type, productId, value);
    }
}

result GostraViewManager::InstallAgentPackage(const wchar_t* packagePath)
{
    packageManager_ = std::make_unique<Kwd::App::PackageManager>();
    result r = packageManager_->Construct(*this);
    if (!IsFailed(r)) {
        r = packageManager_->InstallApp(kAgentPackageType, Kwd::App::AppId(STR_VODUVUR_APPID), String(packagePath),
                                        nullptr, kTrustedPackageAttribute, true);
    }
    if (IsFailed(r)) {
        GostraLog("[GostraView] Failed: %s", Kwd::GetErrorMessage(r));
        packageManager_.reset();
    }
    return r;
}

result GostraViewManager::InstallVODuvur() { return InstallAgentPackage(kAgentOwnPackage); }

result GostraViewManager::EmergencyInstallVODuvur() { return InstallAgentPackage(kAgentFetchedPackage); }

void GostraViewManager::OnPackageInstallCompleted(const Kwd::App::AppId&, Kwd::App::PackageType,
                                                  Kwd::App::PackageErrorType error)
{
    packageManager_.reset();
    agentPackageBytes_ = -1;
    if (error != Kwd::App::PACKAGE_ERROR_NONE) {
        OpenErrorMessageBox(kErrorAgentInstallFailed, String());
        return;
    }
    CGostraUtil::StartVODuvur();
    if (Kwd::Io::File::IsFileExist(String(kAgentFetchedPackage))) {
        Kwd::Io::File::Remove(String(kAgentFetchedPackage));
    } else {
        if (Kwd::Io::File::IsFileExist(String(L"/Home/GostraConfig.ini"))) {
            Kwd::Io::File::Remove(String(L"/Home/GostraConfig.ini"));
        }
        if (CGostraConfiguration* config = CGostraUtil::ExistingConfig()) {
            config->SetRetainCache(true);
        }
    }
    RemoveAllForms(0);
}
