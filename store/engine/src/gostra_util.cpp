#include "engine/gostra_util.h"

#include <mutex>

#include "engine/gostra_log.h"
#include "engine/gostra_user_event.h"
#include "kwd/app/app_manager.h"
#include "kwd/app/application.h"
#include "kwd/io/directory.h"
#include "kwd/security/identity_info.h"

namespace {

// The singleton is made on the UI thread; the worker reads it for its log lines.
std::atomic<CGostraUtil*> instance{nullptr};
std::atomic<CGostraEventHandler*> eventHandler{nullptr};

}  // namespace

const wchar_t* const STR_VODUVUR_APPID = L"70bzx26k3m";

bool CGostraUtil::IsApplicationRunning(const Kwd::Base::String& appId)
{
    Kwd::App::AppManager* manager = Kwd::App::AppManager::GetInstance();
    return manager != nullptr && manager->IsApplicationRunning(appId);
}

result CGostraUtil::StartVODuvur()
{
    Kwd::App::AppManager* manager = Kwd::App::AppManager::GetInstance();
    if (manager == nullptr) {
        return E_FAILURE;
    }
    const Kwd::Base::String agent(STR_VODUVUR_APPID);
    if (IsApplicationRunning(agent)) {
        GostraLog("[GOSTRAUTIL]Already VODuvur running......");
        return E_FAILURE;
    }
    result r = manager->LaunchApplication(agent);
    if (IsFailed(r)) {
        GostraLog("[GOSTRAUTIL]Fail to Start BD Agent!");
        GostraLog("[GOSTRAUTIL]Reason = %s", Kwd::GetErrorMessage(r));
        return r;
    }
    return E_SUCCESS;
}

CGostraUtil* CGostraUtil::GetInstance()
{
    if (CGostraUtil* util = instance.load()) {
        return util;
    }
    auto* util = new CGostraUtil();
    if (IsFailed(util->Construct())) {
        AppLog("[QDV][UTIL]Fail to create GostraUtil");
        delete util;
        return nullptr;
    }
    instance.store(util);
    return util;
}

CGostraUtil* CGostraUtil::GetExisting() { return instance.load(); }

void CGostraUtil::RemoveInstance() { delete instance.exchange(nullptr); }

result CGostraUtil::Construct()
{
    config_ = std::make_unique<CGostraConfiguration>();
    result r = config_->Construct();
    if (IsFailed(r)) {
        return r;
    }
    if (config_->debugMode >= 3) {
        logManager_ = std::make_unique<CGostraLogManager>();
        logManager_->StartLogManager();
    }
    return E_SUCCESS;
}

CGostraUtil::~CGostraUtil()
{
    config_.reset();
    if (logManager_) {
        logManager_->EndLogManager();
        logManager_.reset();
    }
}

result CGostraUtil::SendUserEvent(RequestId id, const Kwd::Base::Collection::IList* args)
{
    Kwd::App::Application* app = Kwd::App::Application::GetInstance();
    return app ? app->SendUserEvent(id, args) : Kwd::E_INVALID_STATE;
}

void CGostraUtil::SetEventHandler(CGostraEventHandler* handler) { eventHandler.store(handler); }

void CGostraUtil::SubscribeEventObserver(CGostraUserEventObserver* observer)
{
    if (CGostraEventHandler* handler = eventHandler.load()) {
        handler->Subscribe(observer);
    }
}

void CGostraUtil::UnSubscribeEventObserver(CGostraUserEventObserver* observer)
{
    if (CGostraEventHandler* handler = eventHandler.load()) {
        handler->UnSubscribe(observer);
    }
}

result CGostraUtil::EstabilishGostraEnvironment()
{
    if (!config_) {
        GostraLog("[GOSTRAUTIL]No configuration");
        return E_FAILURE;
    }
    Kwd::Io::Directory::Remove(config_->GetTempFolder(), true);
    if (config_->debugMode > 0) {
        Kwd::Io::Directory::Remove(config_->GetDocFolder(), true);
    }
    for (const Kwd::Base::String& folder :
         {config_->GetDocFolder(), config_->GetImgFolder(), config_->GetAppFolder(), config_->GetTempFolder()}) {
        result r = Kwd::Io::Directory::Create(folder, true);
        if (IsFailed(r) && r != Kwd::E_FILE_ALREADY_EXIST) {
            return E_FAILURE;
        }
    }
    return E_SUCCESS;
}

void CGostraUtil::DbgPrintMultiLineByteText(const char* text)
{
    if (!config_ || config_->debugMode <= 1 || text == nullptr) {
        return;
    }
    std::string line;
    for (const char* p = text; *p != '\0'; ++p) {
        if (*p == '\n') {
            GostraLog("%s", line.c_str());
            line.clear();
        } else {
            line += *p;
        }
    }
}

bool CGostraUtil::ReplaceDirectoryName(const Kwd::Base::String& path, const Kwd::Base::String& folder,
                                       Kwd::Base::String& replaced)
{
    int slash = -1;
    path.LastIndexOf(L'/', path.GetLength() - 1, slash);
    Kwd::Base::String name;
    path.SubString(slash + 1, name);
    replaced = folder + name;
    return true;
}

Kwd::Base::Collection::HashMap* CGostraUtil::GetParsedPushAppData(const Kwd::Base::String& text)
{
    if (text.GetLength() < 3) {
        return nullptr;
    }
    auto* map = new Kwd::Base::Collection::HashMap();
    map->Construct(16, 0.75f);
    Kwd::Base::String inner;
    text.SubString(1, text.GetLength() - 2, inner);
    std::u16string piece;
    const std::u16string& units = inner.GetUnits();
    for (std::size_t i = 0; i <= units.size(); ++i) {
        if (i < units.size() && units[i] != u'&') {
            piece += units[i];
            continue;
        }
        const std::size_t equals = piece.find(u'=');
        if (equals != std::u16string::npos) {
            auto* key = new Kwd::Base::String(piece.substr(0, equals));
            auto* value = new Kwd::Base::String(piece.substr(equals + 1));
            AppLog("[VODuvur] Push AppData Parsed Key: %ls, Value: %ls", key->GetPointer(), value->GetPointer());
            if (IsFailed(map->Add(*key, *value))) {
                delete key;
                delete value;
            }
        }
        piece.clear();
    }
    return map;
}

Kwd::Base::String CGostraUtil::GetDeviceId()
{
    constexpr int deviceIdProperty = 4;
    Kwd::Base::String id;
    if (IsFailed(Kwd::Security::Identity::IdentityInfo::GetValue(deviceIdProperty, id))) {
        GostraLog("[GOSTRA][AD] Fail to Get IdentityInfo");
        id.Clear();
    }
    return id;
}
