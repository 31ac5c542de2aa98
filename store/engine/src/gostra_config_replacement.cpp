#include "engine/gostra_config_replacement.h"

#include "engine/gostra_log.h"
#include "engine/gostra_util.h"
#include "kwd/io/file.h"
#include "kwd/io/file_attributes.h"
#include "kwd/io/registry.h"

using Kwd::Base::String;

CGostraConfigReplacement::~CGostraConfigReplacement()
{
    if (engine_ != nullptr) {
        engine_->ReleaseInterfaceCb(this);
    }
}

result CGostraConfigReplacement::Construct(IGostraConfigReplacementObserver* observer, CGostraEngInterface* engine)
{
    if (observer == nullptr || engine == nullptr) {
        return E_FAILURE;
    }
    result r = engine->AppendInterfaceCb(this);
    if (IsFailed(r)) {
        return r;
    }
    observer_ = observer;
    engine_ = engine;
    return E_SUCCESS;
}

result CGostraConfigReplacement::StartReplacement(const String& configId)
{
    CGostraUtil* util = CGostraUtil::GetInstance();
    CGostraConfiguration* config = util ? util->Config() : nullptr;
    String wanted = configId;
    wanted.Trim();
    if (wanted.IsEmpty() || config == nullptr || engine_ == nullptr) {
        return E_FAILURE;
    }
    String own = config->GetGostraConfigId();
    own.Trim();
    if (own == wanted) {
        GostraLog("[GostraConfigReplacement]config ID matched, ignore it");
        return E_FAILURE;
    }
    configId_ = wanted;
    CGostraReqSpecGetQdvConfiguration request;
    request.SetConfigurationId(wanted);
    documentId_ = util->GenerateUniqueTransactionId();
    request.SetTransactionId(documentId_);
    return engine_->SendRequest(EGOSTRA_INTERFACE_SPEC, &request);
}

void CGostraConfigReplacement::RequestComplete(EGostraInterfaceType type, CGostraRespBase* response)
{
    if (response == nullptr || reported_) {
        return;
    }
    const int tId = response->GetTransactionId();
    if (tId != documentId_ && tId != fileId_) {
        return;
    }
    if (type == EGOSTRA_INTERFACE_ERROR) {
        Finish(false);
        return;
    }
    if (tId == documentId_ && type == EGOSTRA_INTERFACE_SPEC) {
        auto* spec = static_cast<CGostraRespSpecBase*>(response);
        const String url(spec->Value("qdvConfigurationUrl").c_str());
        CGostraUtil* util = CGostraUtil::GetInstance();
        if (spec->GetResultCode() != 0 || url.IsEmpty() || util == nullptr) {
            Finish(false);
            return;
        }
        CGostraReqImgBase fetch;
        fetch.SetImgUrl(url);
        fetch.SetMaxBytes(kMaxConfigBytes);
        fileId_ = util->GenerateUniqueTransactionId();
        fetch.SetTransactionId(fileId_);
        if (IsFailed(engine_->SendRequest(EGOSTRA_INTERFACE_IMG, &fetch))) {
            Finish(false);
        }
        return;
    }
    if (tId == fileId_ && type == EGOSTRA_INTERFACE_IMG) {
        const String path = static_cast<CGostraRespImgBase*>(response)->GetImgPath();
        Finish(!IsFailed(InstallConfiguration(path, configId_)));
    }
}

result CGostraConfigReplacement::InstallConfiguration(const String& downloaded, const String& expectedId)
{
    Kwd::Io::FileAttributes attributes;
    result r = Kwd::Io::File::GetAttributes(downloaded, attributes);
    if (IsFailed(r)) {
        return r;
    }
    if (attributes.GetFileSize() <= 0 || attributes.GetFileSize() > kMaxConfigBytes) {
        GostraLog("[GostraConfigReplacement]configuration of %lld bytes refused", attributes.GetFileSize());
        return Kwd::E_INVALID_FORMAT;
    }
    // Parsed before anything is replaced: a file that is no configuration changes nothing.
    {
        Kwd::Io::Registry check;
        String id;
        r = check.Construct(downloaded, false);
        if (!IsFailed(r)) {
            r = check.GetValue(String(L"Gostra"), String(L"GostraConfigId"), id);
        }
        if (IsFailed(r) || id != expectedId) {
            GostraLog("[GostraConfigReplacement]downloaded configuration refused");
            return IsFailed(r) ? r : Kwd::E_INVALID_FORMAT;
        }
    }
    return CGostraConfiguration::ReplaceFile(downloaded);
}

void CGostraConfigReplacement::Finish(bool replaced)
{
    reported_ = true;
    if (observer_ != nullptr) {
        observer_->NotifyReplacementResult(replaced);
    }
}
