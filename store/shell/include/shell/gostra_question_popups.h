#pragma once

#include "shell/gostra_popup_base.h"

// Popup 2018: whether to install in the other memory when the chosen one is full.
class GostraChangeInsallLocationPopup : public GostraPopupBase {
public:
    GostraChangeInsallLocationPopup();
    result CreateDetail() override;
    result CreateButton() override;
    void HandleButtonAction(int actionId) override;
    result Load() override { return E_SUCCESS; }
};

// Popup 2005: whether to share a text on a social network.
class GostraSNSSharePopup : public GostraPopupBase {
public:
    result CreateDetail() override;
    result CreateButton() override;
    void HandleButtonAction(int actionId) override;
    result Load() override { return E_SUCCESS; }

    // "Share <product> on <service>?": the localised question with the two names put in.
    static Kwd::Base::String QuestionOf(const Kwd::Base::String& productName, const Kwd::Base::String& serviceName);
};

// Popup 2024: the operator of a Korean phone-bill purchase.
class GostraCarrierSelectPopup : public GostraPopupBase {
public:
    GostraCarrierSelectPopup();
    ~GostraCarrierSelectPopup() override = default;
    result CreateButton() override;
    void HandleButtonAction(int actionId) override;
    result Load() override { return E_SUCCESS; }
};
