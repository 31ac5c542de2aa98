#include "app/marlo/form_helper.h"
#include "forms/form_information.h"
#include "kwd/ui/controls/edit.h"
#include "kwd/ui/controls/header_footer.h"

namespace Vexel {

using Kwd::E_SUCCESS;
using Kwd::result;
using namespace Kwd::Ui::Controls;
namespace FormHelper = Marlo::FormHelper;

FormDebug::FormDebug() { Construct(FORM_STYLE_INDICATOR | FORM_STYLE_HEADER | FORM_STYLE_FOOTER); }

result FormDebug::OnInitializing()
{
    const result r = InitializeLayout();
    if (IsFailed(r)) {
        return r;
    }
    auto* area = dynamic_cast<EditArea*>(GetControl(L"IDC_EDITAREA"));
    if (!area) {
        return Kwd::E_FAILURE;
    }
    text_ = L"log";
    area->SetText(text_);
    area->RequestRedraw();
    return E_SUCCESS;
}

result FormDebug::_Set_LinkedControls()
{
    auto* area = new EditArea();
    const Kwd::Graphics::Rectangle client = GetClientAreaBounds();
    const result r = area->Construct(Kwd::Graphics::Rectangle(0, 0, client.width, client.height));
    if (IsFailed(r)) {
        delete area;
        return r;
    }
    area->SetName(L"IDC_EDITAREA");
    return AddControl(*area);
}

result FormDebug::_InitalizeHeader() { return FormHelper::SetPlainHeader(this, this, L"Debug : Log View"); }

result FormDebug::_InitalizeFooter()
{
    return FormHelper::SetFormFooter(this, this, FormHelper::FOOTER_KIND_BACK, FormHelper::FOOTER_TAB_NONE);
}

}  // namespace Vexel
