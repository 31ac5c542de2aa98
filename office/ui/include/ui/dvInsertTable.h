// The insert-table form: a grid of cells chosen by touch and two numeric fields, columns and
// rows from 1 to 16, that follow each other; "ok" creates a table of that size at the caret.
#pragma once

#include "ui/dvEditTextWidget.h"
#include "ui/dvFormatForm.h"
#include "ui/dvGridView.h"

class dvInsertTable final : public dvFormatForm, public dvIEditEventListener {
public:
    static constexpr const char* kLayout = "dvInsertTable";
    static constexpr int kMinimum = 1;
    static constexpr int kMaximum = 16;

    ~dvInsertTable() override;
    void Destroy() override;

    using dvFormatForm::Create;
    // A 2 x 2 selection with both fields at 2; 0 without the view, the grid or a field.
    int Create(dvViewGroup* parent);
    // The grid's items of columns 0..`column` in rows 0..`row` selected, each cut to the grid;
    // the fields set to the size when `setFields`.
    void SelectGrid(int column, int row, bool setFields);

    int OnWidgetClicked(const dvWidget& widget) override;
    int OnAfterTextChange(dvEditTextWidget* edit) override;
    int OnBeforeTextChange(dvEditTextWidget*) override { return 1; }
    int OnRangeOut(dvEditTextWidget* edit, E_DV_EDIT_RANGEOUT_TYPE type) override;

    // Touching or dragging over a grid item selects up to it and sets the fields.
    int SelectUpTo(const dvWidget& item);

private:
    // The grid items' touches, apart from the form's own as a group.
    struct GridTouch final : dvITouchEventListener {
        explicit GridTouch(dvInsertTable& form) : form(form) {}
        int OnWidgetTouchDown(const dvWidget& item, const dvTouchEventInfo&) override { return form.SelectUpTo(item); }
        int OnWidgetTouchMove(const dvWidget& item, const dvTouchEventInfo&) override { return form.SelectUpTo(item); }
        int OnWidgetTouchUp(const dvWidget&, const dvTouchEventInfo&) override { return 1; }
        int OnWidgetLongTouchDown(const dvWidget&, const dvTouchEventInfo&) override { return 1; }
        int OnWidgetDoubleTouch(const dvWidget&, const dvTouchEventInfo&) override { return 1; }
        dvInsertTable& form;
    };

    void Apply() override;
    bool FieldsFilled() const;
    void EnableOk(bool enable);
    // A field's number, below 1 counted as 1.
    static int SizeIn(const dvEditTextWidget* field);

    dvGridView* grid_ = nullptr;
    dvEditTextWidget* columns_ = nullptr;
    dvEditTextWidget* rows_ = nullptr;
    int gridRows_ = 1;
    int gridColumns_ = 1;
    GridTouch gridTouch_{*this};
};
