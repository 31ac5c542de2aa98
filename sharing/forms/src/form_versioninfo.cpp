#include <vector>

#include "app/marlo/form_helper.h"
#include "app/marlo/util.h"
#include "forms/form_information.h"
#include "kwd/ui/controls/header_footer.h"
#include "kwd/ui/controls/label.h"

namespace Vexel {

using Kwd::E_SUCCESS;
using Kwd::result;
using Kwd::Base::String;
using Kwd::Graphics::Color;
using Kwd::Graphics::Rectangle;
using namespace Kwd::Ui::Controls;
namespace FormHelper = Marlo::FormHelper;
using Marlo::Util::GetStringRes;

namespace {

constexpr const wchar_t* kAppVersion = L"1.5.2";
constexpr const wchar_t* kAppBuild = L"191";
constexpr const wchar_t* kLastUpdateDate = L"2012.02.22";

// The text with its "%s" taken out (a resource text is never a format) and trimmed.
String WithoutPlaceholder(String text)
{
    text.Replace(L"%s", L"");
    text.Trim();
    return text;
}

std::vector<String> SplitLines(const String& text)
{
    std::vector<String> lines;
    int from = 0;
    int at = -1;
    while (!IsFailed(text.IndexOf(L'\n', from, at))) {
        String line;
        text.SubString(from, at - from, line);
        lines.push_back(line);
        from = at + 1;
    }
    String last;
    text.SubString(from, last);
    lines.push_back(last);
    return lines;
}

}  // namespace

VersionTexts MakeVersionTexts(const String& notice, const String& lastUpdated)
{
    VersionTexts texts;
    const std::vector<String> lines = SplitLines(notice);
    texts.version =
        WithoutPlaceholder(lines[0]) + String(L" ") + String(kAppVersion) + String(L".") + String(kAppBuild);
    for (std::size_t i = 1; i < lines.size() && i <= 3; ++i) {
        texts.copyright[i - 1] = lines[i];
    }
    texts.lastUpdate = WithoutPlaceholder(lastUpdated) + String(L" ") + String(kLastUpdateDate);
    return texts;
}

FormVersioninfo::FormVersioninfo() { Construct(FORM_STYLE_INDICATOR | FORM_STYLE_HEADER | FORM_STYLE_FOOTER); }

result FormVersioninfo::OnInitializing()
{
    texts_ = MakeVersionTexts(GetStringRes(L"IDS_VEXL_BODY_VERSION_AND_COPYRIGHT"),
                              GetStringRes(L"IDS_VEXL_POP_LAST_UPDATED_C_PS"));
    const result r = InitializeLayout();
    return IsFailed(r) ? r : OnResolutionChanged();
}

result FormVersioninfo::_Set_LinkedControls()
{
    auto* background = new Label();
    background->Construct(Rectangle(12, 12, 456, 250), L"");
    background->SetName(L"IDC_LBBG");
    AddControl(*background);
    const std::pair<const wchar_t*, const String*> lines[] = {
        {L"IDC_LBAPPVER", &texts_.version},          {L"IDC_LBCOPYRIGHT1", &texts_.copyright[0]},
        {L"IDC_LBCOPYRIGHT2", &texts_.copyright[1]}, {L"IDC_LBCOPYRIGHT3", &texts_.copyright[2]},
        {L"IDC_LBLASTUPDATE", &texts_.lastUpdate},
    };
    for (const auto& [name, text] : lines) {
        auto* label = new Label();
        label->Construct(Rectangle(24, 0, 432, 30), *text);
        label->SetName(name);
        AddControl(*label);
    }
    return E_SUCCESS;
}

result FormVersioninfo::OnResolutionChanged()
{
    if (auto* background = dynamic_cast<Label*>(GetControl(L"IDC_LBBG"))) {
        background->SetSize(456, 250);
    }
    const std::pair<const wchar_t*, int> rows[] = {{L"IDC_LBAPPVER", 32},
                                                   {L"IDC_LBCOPYRIGHT1", 92},
                                                   {L"IDC_LBCOPYRIGHT2", 122},
                                                   {L"IDC_LBCOPYRIGHT3", 152},
                                                   {L"IDC_LBLASTUPDATE", 212}};
    for (const auto& [name, y] : rows) {
        if (auto* label = dynamic_cast<Label*>(GetControl(name))) {
            label->SetBounds(Rectangle(24, y, 432, 30));
            label->SetTextConfig(30, LABEL_TEXT_STYLE_NORMAL);
            label->SetTextColor(Color(17, 17, 17, 60));
            label->SetBackgroundColor(Color(0, 0, 0, 0));
        }
    }
    return E_SUCCESS;
}

result FormVersioninfo::_InitalizeHeader()
{
    return FormHelper::SetPlainHeader(this, this, GetStringRes(L"IDS_VEXL_BODY_APP_INFORMATION_ABB"));
}

result FormVersioninfo::_InitalizeFooter()
{
    return FormHelper::SetFormFooter(this, this, FormHelper::FOOTER_KIND_BACK, FormHelper::FOOTER_TAB_NONE);
}

}  // namespace Vexel
