#pragma once

#include <memory>

#include "kwd/runtime/timer.h"
#include "shell/gostra_detail_form_base.h"

// Form 1000: the store's picture while it checks the phone, finds the store server for the
// phone's country, checks the terms version and hands over to the first real form.
class GostraSplashForm : public GostraDetailFormBase, public Kwd::Base::Runtime::ITimerEventListener {
public:
    result Create() override;
    result Load() override;
    void OnPopupClosed(GostraPopupId popupId, GostraReturnValueId returnValue) override;
    void OnUpperFormClosed(GostraFormId formId, GostraReturnValueId returnValue) override;
    result CreateRetrievingLabel() override { return E_SUCCESS; }
    result FillForm(CGostraRespSpecBase* response) override;
    result FillFormError(CGostraRespSpecBase* response) override;
    result FillError(CGostraRespErrorBase* error) override;
    result CreateDetail() override;

    virtual result CheckConfig();
    result SendInitialRequest() override;
    virtual result SendTermInfoRequest();
    virtual result CheckTermInfoVersion(CGostraRespSpecBase* response);
    virtual result SendCountrySearchExRequest();
    virtual result CheckSafeToRunGostra();
    virtual result FillCountrySearchForm(CGostraRespSpecBase* response);
    virtual result ProceedToInitialForm();
    void OnTimerExpired(Kwd::Base::Runtime::Timer& timer) override;
    virtual result CheckLastValues();

private:
    result SwitchToFirstForm();
    // The store server is known: the web download helper may work.
    void MarkWebDownloadReady();
    result CaptionAt(Kwd::Graphics::Canvas& canvas, const Kwd::Graphics::Rectangle& box, const Kwd::Base::String& text);

    Kwd::Base::Runtime::Timer timer_;
    // The terms answer waits for the country's: its verdict leads away from this form, which
    // would cancel the country search and leave the run on the hub, caching no store.
    bool countryAwaited_ = false;
    std::unique_ptr<CGostraRespSpecBase> heldTerms_;
};
