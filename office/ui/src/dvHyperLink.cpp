#include "ui/dvHyperLink.h"

#include <initializer_list>
#include <vector>

#include "engine_proxy.h"
#include "ui/dvTextWidget.h"
#include "ui/dvUtil.h"
#include "ui/evCompInterface.h"
#include "ui_strings.h"

namespace {

// A field's text as the engine takes it, in UTF-8.
std::vector<char> Utf8Of(const dvEditTextWidget* edit)
{
    std::vector<uint16_t> units(static_cast<size_t>(edit->GetEditTextLen()) + 1);
    edit->GetEditText(units.data());
    std::vector<char> bytes(dvHyperLink::kLinkBytes);
    dvUtil::convertToMultiByte(units.data(), bytes.data(), static_cast<int>(bytes.size()), dvUtil::kUtf8CodePage);
    return bytes;
}

void ShowUtf8(dvEditTextWidget* edit, const char* text)
{
    std::vector<uint16_t> units(dvHyperLink::kLinkBytes);
    dvUtil::convertUTF8ToUnicode(text, units.data(), static_cast<int>(units.size()));
    edit->SetEditText(units.data());
}

}  // namespace

dvHyperLink::~dvHyperLink() { dvHyperLink::Destroy(); }

void dvHyperLink::Destroy()
{
    for (dvEditTextWidget* field : {text_, url_}) {
        if (field != nullptr) {
            field->SetOnEditEventListener(nullptr);
        }
    }
    text_ = url_ = nullptr;
    dvPopupWindow::Destroy();
}

int dvHyperLink::Create(dvViewGroup* parent)
{
    if (dvPopupWindow::Create(parent, kLayout, 1, 1) != 1 || GetView() == nullptr) {
        return 0;
    }
    dvViewGroup* title = GetView()->FindViewGroupById("popup_title_layout");
    text_ = dynamic_cast<dvEditTextWidget*>(GetView()->FindWidgetById("edittext_text"));
    url_ = dynamic_cast<dvEditTextWidget*>(GetView()->FindWidgetById("edittext_url"));
    if (title == nullptr || title->FindWidgetById("popup_title_text") == nullptr || text_ == nullptr ||
        url_ == nullptr) {
        return 0;
    }
    text_->SetOnEditEventListener(this);
    url_->SetOnEditEventListener(this);
    if (const uint16_t* protocol = ui_strings::Get("HTTP_PROTOCOL")) {
        url_->SetEditText(protocol);
    }
    UpdateOk();
    ReadLink();
    return 1;
}

void dvHyperLink::ReadLink()
{
    evCompInterface* engine = ui_engine::Proxy();
    if (engine == nullptr) {
        return;
    }
    int state = 0;
    uint8_t fromSelection = 0;
    std::vector<char> text(kLinkBytes, '\0');
    std::vector<char> url(kLinkBytes, '\0');
    engine->GetHyperLinkInfo_Editor(&state, text.data(), url.data(), &fromSelection);
    if (text[0] != '\0' && url[0] != '\0') {
        ShowUtf8(text_, text.data());
        ShowUtf8(url_, url.data());
        if (auto* title = dynamic_cast<dvTextWidget*>(
                GetView()->FindViewGroupById("popup_title_layout")->FindWidgetById("popup_title_text"))) {
            title->SetText(ui_strings::Get("EDIT_HYPERLINK"));
        }
        if (dvWidget* ok = GetView()->FindWidgetById("ok")) {
            ok->SetEnable(state != 0 ? 1 : 0);
        }
    }
}

void dvHyperLink::UpdateOk()
{
    if (dvWidget* ok = GetView() != nullptr ? GetView()->FindWidgetById("ok") : nullptr) {
        ok->SetEnable(text_->GetEditTextLen() > 0 && url_->GetEditTextLen() > 0 ? 1 : 0);
    }
}

int dvHyperLink::OnAfterTextChange(dvEditTextWidget*)
{
    UpdateOk();
    return 1;
}

int dvHyperLink::OnWidgetClicked(const dvWidget& widget)
{
    if (widget.IsID("ok")) {
        if (text_->GetEditTextLen() == 0 || url_->GetEditTextLen() == 0) {
            return 1;  // a disabled button's click is not an answer
        }
        if (evCompInterface* engine = ui_engine::Proxy()) {
            engine->HyperlinkEditor(Utf8Of(text_).data(), Utf8Of(url_).data());
        }
        Close();
        return 1;
    }
    if (widget.IsID("cancel")) {
        Close();
        return 1;
    }
    return dvPopupWindow::OnWidgetClicked(widget);
}
