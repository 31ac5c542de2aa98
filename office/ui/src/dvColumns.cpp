#include "ui/dvColumns.h"

int dvColumns::Create(dvViewGroup* parent)
{
    if (dvForm::Create(parent, kLayout) != 1 || GetView() == nullptr) {
        return 0;
    }
    ListenTo({});
    return 1;
}
