#include "layout.h"

#include <cerrno>
#include <cstdlib>
#include <limits>
#include <functional>
#include <map>

#include "app/resource_files.h"
#include "kwd/app/app_resource.h"
#include "kwd/ui/controls/button.h"
#include "kwd/ui/controls/edit.h"
#include "kwd/ui/controls/form.h"
#include "kwd/ui/controls/label.h"
#include "kwd/ui/controls/list_view.h"
#include "kwd/ui/controls/panel.h"

namespace Kwd::Ui::Internal {

namespace {

using Maker = std::function<Control*(const LayoutControl&)>;

template <typename T>
Control* Made(T* control, result r)
{
    if (IsFailed(r)) {
        delete control;
        return nullptr;
    }
    return control;
}

// The controls a layout may name.
const std::map<std::string, Maker>& Makers()
{
    static const std::map<std::string, Maker> makers = {
        {"Label",
         [](const LayoutControl& c) {
             auto* l = new Controls::Label();
             return Made(l, l->Construct(c.bounds, c.text));
         }},
        {"Button",
         [](const LayoutControl& c) {
             auto* b = new Controls::Button();
             return Made(b, b->Construct(c.bounds, c.text));
         }},
        {"EditField",
         [](const LayoutControl& c) {
             auto* e = new Controls::EditField();
             result r = e->Construct(c.bounds, Controls::EDIT_FIELD_STYLE_NORMAL, Controls::INPUT_STYLE_OVERLAY);
             if (!IsFailed(r)) {
                 r = e->SetText(c.text);
             }
             return Made(e, r);
         }},
        {"EditArea",
         [](const LayoutControl& c) {
             auto* e = new Controls::EditArea();
             result r = e->Construct(c.bounds, Controls::INPUT_STYLE_OVERLAY);
             if (!IsFailed(r)) {
                 r = e->SetText(c.text);
             }
             return Made(e, r);
         }},
        {"Panel",
         [](const LayoutControl& c) {
             auto* p = new Controls::Panel();
             return Made(p, p->Construct(c.bounds));
         }},
        {"ScrollPanel",
         [](const LayoutControl& c) {
             auto* p = new Controls::ScrollPanel();
             return Made(p, p->Construct(c.bounds));
         }},
        {"ListView",
         [](const LayoutControl& c) {
             auto* l = new Controls::ListView();
             return Made(l, l->Construct(c.bounds));
         }},
    };
    return makers;
}

// A text of the layout: an IDS_ id is looked up in the strings, anything else kept.
Base::String Localised(const std::string& text)
{
    Base::String value(text.c_str());
    if (text.rfind("IDS_", 0) == 0) {
        App::AppResource::GetInstance()->GetString(value, value);
    }
    return value;
}

bool Number(const std::map<std::string, std::string>& attributes, const char* name, long& out)
{
    auto it = attributes.find(name);
    if (it == attributes.end()) {
        out = 0;
        return true;
    }
    char* end = nullptr;
    errno = 0;
    out = std::strtol(it->second.c_str(), &end, 0);
    // Pixels and styles are int: a number past it is a broken layout, not one cut to fit.
    return end && *end == '\0' && !it->second.empty() && errno == 0 && out >= std::numeric_limits<int>::min() &&
           out <= std::numeric_limits<int>::max();
}

}  // namespace

result LoadFormLayout(const Base::String& resourceId, FormLayout& layout)
{
    std::string id = resourceId.ToUtf8();
    if (id.rfind("IDF_", 0) != 0 || id.find_first_of("/.") != std::string::npos) {
        return E_INVALID_ARG;
    }
    App::Resources::Element root;
    std::vector<App::Resources::Element> children;
    result r = App::Resources::ReadLayout("/Res/layouts/" + id + ".xml", root, children);
    if (IsFailed(r)) {
        return r;
    }
    long style = 0;
    if (root.name != "form" || !Number(root.attributes, "style", style)) {
        return E_INVALID_FORMAT;
    }
    layout.style = static_cast<unsigned long>(style);
    layout.title = Localised(root.attributes["title"]);
    for (const App::Resources::Element& e : children) {
        auto attributes = e.attributes;
        long x, y, w, h;
        if (e.name != "control" || !Makers().count(attributes["type"]) || !Number(attributes, "x", x) ||
            !Number(attributes, "y", y) || !Number(attributes, "width", w) || !Number(attributes, "height", h)) {
            return E_INVALID_FORMAT;
        }
        layout.controls.push_back(
            {Base::String(attributes["type"].c_str()), Base::String(attributes["id"].c_str()),
             Graphics::Rectangle(static_cast<int>(x), static_cast<int>(y), static_cast<int>(w), static_cast<int>(h)),
             Localised(attributes["text"])});
    }
    return E_SUCCESS;
}

result AddLayoutControls(Controls::Form& form, const FormLayout& layout)
{
    for (const LayoutControl& c : layout.controls) {
        Control* control = Makers().at(c.type.ToUtf8())(c);
        if (!control) {
            return E_INVALID_FORMAT;
        }
        control->SetName(c.id);
        result r = form.AddControl(*control);
        if (IsFailed(r)) {
            delete control;
            return r;
        }
    }
    return E_SUCCESS;
}

}  // namespace Kwd::Ui::Internal
