#include "ui/dvFormatForm.h"

#include "ui/dvColorSelectorDialog.h"
#include "ui/dvEditor.h"

int dvFormatForm::OnWidgetClicked(const dvWidget& widget)
{
    if (dvForm::OnWidgetClicked(widget) != 0) {
        return 1;
    }
    if (widget.IsID("ok")) {
        Apply();
        Close();
        return 1;
    }
    if (widget.IsID("cancel")) {
        Close();
        return 1;
    }
    return 0;
}

dvViewGroup* dvFormatForm::ContentGroup() const
{
    return GetView() != nullptr ? GetView()->FindViewGroupById("content") : nullptr;
}

dvWidget* dvFormatForm::Content(const char* id) const
{
    dvViewGroup* content = ContentGroup();
    return content != nullptr ? content->FindWidgetById(id) : nullptr;
}

void dvFormatForm::ListenTo(std::initializer_list<const char*> ids)
{
    if (dvViewGroup* buttons = GetView() != nullptr ? GetView()->FindViewGroupById("ok_cancel_view") : nullptr) {
        for (const char* id : {"ok", "cancel"}) {
            if (dvWidget* button = buttons->FindWidgetById(id)) {
                button->SetOnClickListener(this);
            }
        }
    }
    for (const char* id : ids) {
        if (dvWidget* control = Content(id)) {
            control->SetOnClickListener(this);
        }
    }
}

bool dvFormatForm::OpenColourSelector(unsigned char mode, long colour, const char* titleId)
{
    return dvColorSelectorDialog::open(this, mode, colour, titleId) != nullptr;
}

bool dvFormatForm::OverSheetEditor() const
{
    const auto* editor = dynamic_cast<const dvEditor*>(GetParentWindow());
    return editor != nullptr && editor->GetEditorMode() == dvEditor::kModeSheet;
}
