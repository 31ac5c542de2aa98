#include "shell/gostra_description_panel.h"

#include <memory>

#include "engine/gostra_log.h"
#include "shell/gostra_resource_repository.h"
#include "shell/gostra_view_ids.h"
#include "shell/gostra_view_util.h"

using Kwd::Base::String;
using Kwd::Graphics::Color;
using Kwd::Graphics::Dimension;
using Kwd::Graphics::Rectangle;
using namespace Kwd::Ui::Controls;

namespace {

constexpr GostraBitmapId kTopLeftCorner = 13036;
constexpr GostraBitmapId kBottomLeftCorner = 13037;
constexpr GostraBitmapId kTopRightCorner = 13038;
constexpr GostraBitmapId kBottomRightCorner = 13039;

result Logged(result r)
{
    if (IsFailed(r)) {
        GostraLog("[GostraView] Failed: %s", Kwd::GetErrorMessage(r));
    }
    return r;
}

}  // namespace

result GostraDescriptionPanel::Construct(const Rectangle& rect, const String& text, bool fitToText,
                                         bool transparentBackground)
{
    fitToText_ = fitToText;
    result r = Build(rect, transparentBackground ? Color(255, 255, 255, 0) : Color(0, 0, 0), ALIGNMENT_LEFT, true);
    if (IsFailed(r)) {
        return r;
    }
    r = RelocatePieces();
    if (IsFailed(r)) {
        return r;
    }
    return text.IsEmpty() ? E_SUCCESS : SetText(text);
}

result GostraDescriptionPanel::ConstructWithBackgroundTransparency(const Rectangle& rect, const String& text,
                                                                   bool fitToText)
{
    fitToText_ = fitToText;
    result r = Build(rect, Color(255, 255, 255, 0), ALIGNMENT_CENTER, false);
    if (IsFailed(r)) {
        return r;
    }
    return text.IsEmpty() ? E_SUCCESS : SetText(text);
}

result GostraDescriptionPanel::Build(Rectangle rect, const Color& background, HorizontalAlignment alignment,
                                     bool withCorners)
{
    if (rect.height > kTallest) {
        rect.height = kTallest;
    }
    result r = Panel::Construct(rect);
    if (IsFailed(r)) {
        return Logged(r);
    }
    SetBackgroundColor(background);
    if (withCorners) {
        r = AddCorners();
        if (IsFailed(r)) {
            return r;
        }
    }
    const Rectangle inner(10, 10, rect.width - 20, rect.height - 20);
    Container* holder = this;
    Rectangle labelRect = inner;
    if (!fitToText_) {
        auto scroll = std::make_unique<ScrollPanel>();
        r = scroll->Construct(inner);
        if (!IsFailed(r)) {
            r = AddControl(*scroll);
        }
        if (IsFailed(r)) {
            return Logged(r);
        }
        scroll_ = scroll.release();
        holder = scroll_;
        labelRect = Rectangle(0, 0, inner.width, inner.height);
    }
    auto label = std::make_unique<Label>();
    r = label->Construct(labelRect, String());
    if (!IsFailed(r)) {
        label->SetTextConfig(34, LABEL_TEXT_STYLE_NORMAL);
        label->SetTextHorizontalAlignment(alignment);
        label->SetTextVerticalAlignment(ALIGNMENT_TOP);
        r = holder->AddControl(*label);
    }
    if (IsFailed(r)) {
        return Logged(r);
    }
    text_ = label.release();
    return E_SUCCESS;
}

result GostraDescriptionPanel::AddCorners()
{
    GostraResourceRepository* repository = GostraResourceRepository::Instance();
    const std::pair<GostraBitmapId, Label**> corners[] = {
        {kTopLeftCorner, &topLeft_},
        {kBottomLeftCorner, &bottomLeft_},
        {kTopRightCorner, &topRight_},
        {kBottomRightCorner, &bottomRight_},
    };
    for (const auto& [id, member] : corners) {
        Kwd::Graphics::Bitmap* bitmap = repository != nullptr ? repository->BitmapById(id) : nullptr;
        if (bitmap == nullptr) {
            GostraLog("[GostraView] Failed: null");
            return E_FAILURE;
        }
        auto label = std::make_unique<Label>();
        result r = label->Construct(Rectangle(0, 0, bitmap->GetWidth(), bitmap->GetHeight()), String());
        if (!IsFailed(r)) {
            r = label->SetBackgroundBitmap(*bitmap);
        }
        if (!IsFailed(r)) {
            r = AddControl(*label);
        }
        if (IsFailed(r)) {
            return Logged(r);
        }
        *member = label.release();
    }
    return E_SUCCESS;
}

result GostraDescriptionPanel::SetText(const String& text)
{
    if (text_ == nullptr) {
        GostraLog("[GostraView] Failed: null");
        return E_FAILURE;
    }
    int measured = 0;
    GostraViewUtil::GetTextHeight(text_->GetWidth(), 34, text, measured);
    if (measured > kTallest) {
        measured = kTallest - 20;
    }
    result r = text_->SetText(text);
    if (!IsFailed(r)) {
        r = text_->SetSize(text_->GetWidth(), measured);
    }
    if (IsFailed(r)) {
        return Logged(r);
    }
    return fitToText_ ? SetSize(Dimension(GetWidth(), measured + 20)) : E_SUCCESS;
}

result GostraDescriptionPanel::SetSize(const Dimension& size)
{
    result r = Panel::SetSize(size.width, size.height);
    if (IsFailed(r)) {
        return Logged(r);
    }
    return RelocatePieces();
}

result GostraDescriptionPanel::RelocatePieces()
{
    if (topLeft_ == nullptr || bottomLeft_ == nullptr || topRight_ == nullptr || bottomRight_ == nullptr) {
        GostraLog("[GostraView] Failed: null");
        return E_FAILURE;
    }
    const int width = GetWidth();
    const int height = GetHeight();
    topLeft_->SetPosition(0, 0);
    bottomLeft_->SetPosition(0, height - bottomLeft_->GetHeight());
    topRight_->SetPosition(width - topRight_->GetWidth(), 0);
    bottomRight_->SetPosition(width - bottomRight_->GetWidth(), height - bottomRight_->GetHeight());
    return E_SUCCESS;
}

result GostraDescriptionPanel::SetVerticalAlignment(VerticalAlignment alignment)
{
    if (text_ != nullptr) {
        if (alignment == ALIGNMENT_TOP || alignment == ALIGNMENT_MIDDLE || alignment == ALIGNMENT_BOTTOM) {
            text_->SetTextVerticalAlignment(alignment);
        }
        text_->RequestRedraw(true);
    }
    return E_SUCCESS;
}
