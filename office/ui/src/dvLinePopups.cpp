#include "ui/dvLinePopups.h"

#include "ui/dvFormatControls.h"

int dvLineChooser::OnListItemSelected(const dvListItem& item)
{
    dvWidget* row = item.GetWidget();
    if (row == nullptr) {
        return 0;
    }
    long value = otherKeeps_ ? dvFormat::AnswerOf(*row, otherValue_) : otherValue_;
    for (int k = 0; k < count_; ++k) {
        if (row->IsID(choices_[k].item)) {
            value = choices_[k].value;
        }
    }
    // The item's list record stays its user data: the value goes into it.
    if (dvUserData* data = row->GetUserData()) {
        data->SetParam(value, 0);
    }
    ClosePositive(*row);
    return 1;
}
