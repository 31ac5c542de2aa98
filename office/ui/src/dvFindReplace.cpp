#include "ui/dvFindReplace.h"

#include <iterator>

#include "ui/dvDocBase.h"
#include "ui/evCompInterface.h"

namespace {

// Those that send come first.
constexpr const char* kFindReplaceButtons[] = {"next", "replace", "replaceall", "option"};
constexpr size_t kFindReplaceSending = 3;

}  // namespace

int dvFindReplace::Create(dvDocBase* docForm)
{
    if (CreateBar(docForm, kLayout, kFindReplaceButtons, std::size(kFindReplaceButtons), kFindReplaceSending) == 0) {
        return 0;
    }
    replaceWith_ = dynamic_cast<dvEditTextWidget*>(ContentWidget("replacewith"));
    if (replaceWith_ != nullptr) {
        replacementMaxLength_ = replaceWith_->GetMaxLength();
        replaceWith_->SetOnEditEventListener(this);
        OnAfterTextChange(replaceWith_);
    }
    return 1;
}

int dvFindReplace::OnAfterTextChange(dvEditTextWidget* edit)
{
    if (edit == nullptr || edit != replaceWith_) {
        return dvFindBar::OnAfterTextChange(edit);
    }
    // The replacement ends no search: only what is searched for does.
    replacementWhole_ = TakeWhileWhole(replaceWith_, replacementMaxLength_, evcomp::kReplacementArea);
    EnableSending();
    return 1;
}

bool dvFindReplace::MaySend(const dvWidget& button) const { return button.IsID("next") || replacementWhole_; }

int dvFindReplace::Search(unsigned char)
{
    if (IsSheet() != 0) {
        SetReplaceMode(0);
    }
    return dvFindBar::Search(0);
}

int dvFindReplace::Replace(unsigned char all)
{
    tqcCString keyword, replacement;
    evCompInterface* engine = GetEngine();
    if (docInfo_ == nullptr || engine == nullptr || !EngineText(keyword_, keyword, KeywordArea()) ||
        !EngineText(replaceWith_, replacement, evcomp::kReplacementArea)) {
        return 0;
    }
    if (IsSheet() != 0) {
        int flags = SheetFlags();
        const bool findsFirst = all == 0 && replaceMode_ == 0;
        if (all != 0) {
            flags |= kSheetReplaceAll;
        } else if (findsFirst) {
            // This step only finds; the engine's "found" brings the replacing one.
            SetReplaceMode(1);
        } else {
            flags |= kSheetReplaceFound;
        }
        const int sent = MarkSent(engine->SheetFindReplace(keyword, replacement, nullptr, nullptr, flags));
        if (sent == 0 && findsFirst) {
            SetReplaceMode(0);
        }
        return sent;
    }
    // The engine's search record takes match case before whole word.
    return MarkSent(engine->SetReplace(keyword, docInfo_->IsMatchCase(), docInfo_->IsWholeWord(), 0, replacement,
                                       all != 0 ? kTextReplaceAll : kTextReplaceOne));
}

void dvFindReplace::Replace()
{
    Replace(0);
    SetReplaceMode(0);
}

void dvFindReplace::SetFindResult(int found)
{
    findResult_ = found != 0 ? 1 : 0;
    if (findResult_ == 0) {
        SetReplaceMode(0);
    }
}

int dvFindReplace::OnWidgetClicked(const dvWidget& widget)
{
    if (dvViewUnit::OnWidgetClicked(widget) != 0) {
        return 1;
    }
    if (widget.IsID("option")) {
        OpenOption(1, 1);
    } else if (widget.IsID("next")) {
        Search(0);
    } else if (widget.IsID("replace") || widget.IsID("replaceall")) {
        Replace(widget.IsID("replaceall") ? 1 : 0);
    } else {
        return 0;
    }
    return 1;
}
