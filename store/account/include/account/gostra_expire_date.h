#pragma once

#include "kwd/ui/controls/edit.h"
#include "kwd/ui/events.h"
#include "shell/gostra_detail_form_base.h"

// Form 1053: the card's expiry, month and year in two fields; the month is kept between 1
// and 12 as it is typed and when it loses the focus.
class GostraExpireDate : public GostraScrollableDetailFormBase,
                         public Kwd::Ui::ITextEventListener,
                         public Kwd::Ui::IFocusEventListener {
public:
    static constexpr int kSave = 4087;
    static constexpr GostraReturnValueId kSaved = 7063;

    GostraExpireDate();
    ~GostraExpireDate() override;
    result Load() override;
    result CreateFooterItem() override;
    void HandleButtonAction(int actionId) override;
    result CreateScrollPanelDetail() override;
    void OnTextValueChangeCanceled(const Kwd::Ui::Control&) override {}
    void OnTextValueChanged(const Kwd::Ui::Control& source) override;
    void OnFocusGained(const Kwd::Ui::Control&) override {}
    void OnFocusLost(const Kwd::Ui::Control& source) override;

    Kwd::Ui::Controls::EditField* MonthField() const { return month_; }
    Kwd::Ui::Controls::EditField* YearField() const { return year_; }

private:
    void Save();
    Kwd::Ui::Controls::EditField* AddDateField(int x, int y, int limit);

    Kwd::Ui::Controls::EditField* month_ = nullptr;
    Kwd::Ui::Controls::EditField* year_ = nullptr;
};
