#include "controls/controls_classes.h"

#include "controls/palCAutoFillData.h"
#include "controls/palCButton.h"
#include "controls/palCCheckBox.h"
#include "controls/palCCombo.h"
#include "controls/palCEditBox.h"
#include "controls/palCListCtrl.h"
#include "controls/palCMsgBox.h"
#include "controls/palCRadioButton.h"
#include "controls/palCSpinCtrl.h"
#include "controls/palCStatic.h"
#include "framework/palCClassFactory.h"

namespace {

common_IUnknown* MakeButton() { return static_cast<efIButtonCtrl*>(new palCButton); }
common_IUnknown* MakeCheckBox() { return static_cast<efICheckBox*>(new palCCheckBox); }
common_IUnknown* MakeCombo() { return static_cast<efIComboCtrl*>(new palCCombo); }
common_IUnknown* MakeEdit() { return static_cast<efIEditBoxCtrl*>(new palCEditBox); }
common_IUnknown* MakeList() { return static_cast<efIListCtrl*>(new palCListCtrl); }
common_IUnknown* MakeRadioButton() { return static_cast<efIRadioButton*>(new palCRadioButton); }
common_IUnknown* MakeMsgBox() { return static_cast<efIMsgBox*>(new palCMsgBox); }
common_IUnknown* MakeSpin() { return static_cast<efISpinCtrl*>(new palCSpinCtrl); }
common_IUnknown* MakeStatic() { return static_cast<efIStaticCtrl*>(new palCStatic); }

common_IUnknown* AutoFillStore()
{
    palCAutoFillData* store = palCAutoFillData::Instance();
    return store != nullptr ? static_cast<efIAutoFillData*>(store) : nullptr;
}

common_IUnknown* MakeAutoFillItem() { return new palCAutoFillItem; }

}  // namespace

namespace controls {

void RegisterClasses()
{
    palCClassFactory::RegisterClass(palCButton::kClassId, MakeButton);
    palCClassFactory::RegisterClass(palCCheckBox::kClassId, MakeCheckBox);
    palCClassFactory::RegisterClass(palCCombo::kClassId, MakeCombo);
    palCClassFactory::RegisterClass(palCEditBox::kClassId, MakeEdit);
    palCClassFactory::RegisterClass(palCListCtrl::kClassId, MakeList);
    palCClassFactory::RegisterClass(palCRadioButton::kClassId, MakeRadioButton);
    palCClassFactory::RegisterClass(palCStatic::kClassId, MakeStatic);
    palCClassFactory::RegisterClass(palCSpinCtrl::kClassId, MakeSpin);
    palCClassFactory::RegisterClass(palCMsgBox::kClassId, MakeMsgBox);
    palCClassFactory::RegisterClass(palautofill::kStoreClassId, AutoFillStore);
    palCClassFactory::RegisterClass(palautofill::kItemClassId, MakeAutoFillItem);
}

}  // namespace controls
