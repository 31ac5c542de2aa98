#pragma once

#include <memory>

#include "engine/gostra_eng_interface.h"
#include "engine/gostra_push_manager.h"
#include "kwd/base/collection/templates.h"
#include "kwd/graphics/bitmap.h"
#include "shell/gostra_view_ids.h"
#include "shell/gostra_view_param.h"

// What every form and popup shares: its parameters, the document transactions it waits for,
// the images it wants, and the dispatch of each request result to its fill operations.
class GostraViewBase : public IGostraEngInterfaceCb,
                       public IGostraEngInterfaceProgressObserver,
                       public IGostraPushManagerObserver {
public:
    GostraViewBase();
    ~GostraViewBase() override;

    void RequestComplete(EGostraInterfaceType type, CGostraRespBase* response) override;
    virtual result Create() = 0;
    virtual result Load();
    virtual const GostraViewParam& ViewParam() const { return param_; }
    // The parameters a form above writes its answers into.
    GostraViewParam& EditableViewParam() { return param_; }
    virtual result SetViewParam(const GostraViewParam& param) { return param_.Clone(param); }
    void ReportAppDownloadProgress(EGostraProgressType, Kwd::Base::String&, int) override {}
    virtual bool ContainsExpectedTransactionId(int tId) const;
    virtual result Clean();
    virtual void Refresh();
    virtual void Redraw() = 0;
    virtual void PrintExpectedTransactionList() const;
    virtual GostraReturnValueId ReturnValue() const { return returnValue_; }
    virtual void CancelAllExpectedTransactions();
    // Tells the store server that this device takes web downloads, with the push
    // registration id; E_FAILURE without configuration or registration id.
    result SendRegisterWebOTAServiceRequest();
    result SendDeregisterWebOTAServiceRequest();
    // A view that asked the push manager for a registration hears its outcome once: success
    // registers with the store server, failure turns web downloads off.
    void OnPushServiceRegistered(RequestId reqId, const Kwd::Base::String& registrationId, result r,
                                 const Kwd::Base::String& errorCode, const Kwd::Base::String& errorMsg) override;
    void OnPushServiceUnregistered(RequestId, result, const Kwd::Base::String&, const Kwd::Base::String&) override {}
    virtual result SendInitialRequest() { return E_SUCCESS; }
    virtual result SendRequest(EGostraInterfaceType type, CGostraReqBase& request);
    virtual result FillForm(CGostraRespSpecBase* response);
    virtual result FillImage(CGostraRespImgBase* response);
    virtual result FillDownload(CGostraRespAppBase*) { return E_SUCCESS; }
    virtual result FillFormError(CGostraRespSpecBase* response);
    virtual result FillError(CGostraRespErrorBase*) { return E_SUCCESS; }
    virtual void RegisterImagePath(const Kwd::Base::String& path, int index);
    virtual result SendImageRequest();
    virtual int FindImageUrlIndex(const Kwd::Base::String& path) const;
    virtual void AddImageRequest(const Kwd::Base::String& url);
    virtual void SetImageRequestAt(const Kwd::Base::String& url, int index);
    virtual void InsertImageRequestAt(const Kwd::Base::String& url, int index);
    virtual void RemoveAllImageRequests();
    virtual void AddExpectedTransactionId(int tId) { expected_.Add(tId); }
    virtual void RemoveExpectedTransactionId(int tId) { expected_.Remove(tId); }
    virtual void ResetExpectedTransactionId() { expected_.RemoveAll(); }
    // A new bitmap from the image folder (fromFile true, the caller's) or the repository's
    // `fallback` (fromFile false, not to be deleted).
    virtual Kwd::Graphics::Bitmap* LoadBitmapByUrl(const Kwd::Base::String& url, GostraBitmapId fallback,
                                                   bool& fromFile);
    virtual result SetShowRetrieving(bool show) = 0;
    virtual result SetShowProcessing(bool show) = 0;
    virtual void CleanControls() = 0;

    void SetReturnValue(GostraReturnValueId value) { returnValue_ = value; }
    int ExpectedCount() const { return expected_.GetCount(); }
    Kwd::Base::String ImagePathAt(int index) const;

protected:
    GostraViewParam param_;
    Kwd::Base::String title_;
    std::unique_ptr<CGostraRespSpecBase> keptResponse_;
    bool errorShown_ = false;
    GostraReturnValueId returnValue_ = GOSTRA_RETURN_NONE;

private:
    void LeavePushManager();
    // A registration answer switches web downloads on, a deregistration off.
    void NoteWebDownloadRegistration(const CGostraRespSpecBase& response);
    // The login and account answers say whether this device takes web downloads by push.
    void FollowPushService(const CGostraRespSpecBase& response);

    Kwd::Base::Collection::ArrayListT<int> expected_;
    Kwd::Base::Collection::ArrayListT<Kwd::Base::String> imagePaths_;
    Kwd::Base::Collection::ArrayListT<Kwd::Base::String> imageUrls_;
};
