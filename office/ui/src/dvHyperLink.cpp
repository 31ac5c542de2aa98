#include "ui/dvHyperLink.h"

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

int dvHyperLink::Create(dvViewGroup* parent)
{
    if (CreateFields(parent, kLayout, "edittext_text", "edittext_url") != 1) {
        return 0;
    }
    dvViewGroup* title = GetView()->FindViewGroupById("popup_title_layout");
    if (title == nullptr || title->FindWidgetById("popup_title_text") == nullptr) {
        return 0;
    }
    if (const uint16_t* protocol = ui_strings::Get("HTTP_PROTOCOL")) {
        second_->SetEditText(protocol);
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
        ShowUtf8(first_, text.data());
        ShowUtf8(second_, url.data());
        if (auto* title = dynamic_cast<dvTextWidget*>(
                GetView()->FindViewGroupById("popup_title_layout")->FindWidgetById("popup_title_text"))) {
            title->SetText(ui_strings::Get("EDIT_HYPERLINK"));
        }
        if (dvWidget* ok = GetView()->FindWidgetById("ok")) {
            ok->SetEnable(state != 0 ? 1 : 0);
        }
    }
}

int dvHyperLink::OnWidgetClicked(const dvWidget& widget)
{
    if (widget.IsID("ok")) {
        if (!BothGiven()) {
            return 1;  // a disabled button's click is not an answer
        }
        if (evCompInterface* engine = ui_engine::Proxy()) {
            engine->HyperlinkEditor(Utf8Of(first_).data(), Utf8Of(second_).data());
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
