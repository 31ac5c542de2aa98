// The paragraph form: the caret's paragraph's alignment, indents (left, right, first line)
// and spacings (line, before, after) in numeric fields; "ok", enabled while no field is
// empty, sends them all.
#pragma once

#include <cstdint>

#include "engine/ev_comp_obj.h"
#include "ui/dvEditTextWidget.h"
#include "ui/dvFormatForm.h"

class dvParagraph final : public dvFormatForm, public dvIEditEventListener {
public:
    static constexpr const char* kLayout = "dvParagraph";
    static constexpr int kFields = 6;
    // The values of the engine's paragraph record the form shows and sends, in points.
    struct Values {
        int32_t alignment = 0;  // 0 left, 1 right, 2 centre, 3 justified
        int32_t left = 0;
        int32_t right = 0;
        int32_t hanging = 0;
        int32_t firstLine = 0;
        int32_t spacingKind = 0;  // sent back as read
        int32_t lineSpacing = 0;
        int32_t before = 0;
        int32_t after = 0;

        static Values FromRecord(const _tagEV_GUI_SET_PARAATT_INFO& record);
    };
    // A field: its id and range; the value it shows is `Values::*value`.
    struct Field {
        const char* id;
        int32_t Values::*value;
        int minimum;
        int maximum;
    };
    static const Field kFieldTable[kFields];

    ~dvParagraph() override;
    void Destroy() override;

    using dvFormatForm::Create;
    // The caret's paragraph shown; 0 without the view.
    int Create(dvViewGroup* parent);
    int OnWidgetClicked(const dvWidget& widget) override;
    int OnAfterTextChange(dvEditTextWidget* edit) override;
    int OnBeforeTextChange(dvEditTextWidget*) override { return 1; }
    int OnRangeOut(dvEditTextWidget* edit, E_DV_EDIT_RANGEOUT_TYPE type) override;

    const Values& GetValues() const { return values_; }

private:
    void Apply() override;
    // No field that the layout holds is empty.
    bool FieldsFilled() const;
    // The alignment of the first selected button (left, centre, right, justified), else the
    // one read.
    int32_t ChosenAlignment() const;

    Values values_;
    dvEditTextWidget* fields_[kFields] = {};
};
