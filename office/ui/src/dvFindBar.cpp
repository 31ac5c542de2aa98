#include "ui/dvFindBar.h"

#include <new>

#include "common/component_heap.h"
#include "result_words.h"
#include "ui/dvDocBase.h"
#include "ui/dvDocManager.h"
#include "ui/dvFileTypes.h"
#include "ui/dvFileUtils.h"
#include "ui/dvFindOption.h"
#include "ui/dvOpenCreated.h"
#include "ui/dvIME.h"
#include "ui/dvMainFrame.h"
#include "ui/dvWndManager.h"
#include "ui/evCompInterface.h"
#include "ui/mfMMIFramework.h"

dvFindBar::~dvFindBar() { dvFindBar::Destroy(); }

void dvFindBar::Destroy()
{
    // The options stand over the document screen, not over the bar: they go with it here, so
    // none is left telling a bar that is gone.
    dvWndManager* manager = dvWndManager::instance();
    if (dvViewGroup* option =
            manager != nullptr && optionSequence_ != 0 ? manager->FindBySequence(optionSequence_) : nullptr) {
        delete option;
    }
    optionSequence_ = 0;
    if (docForm_ != nullptr) {
        SearchEnd();
        docForm_->SetSearchStatus(kDocSearchNone);
        if (docForm_->GetFindBar() == this) {
            docForm_->SetFindBar(nullptr);
        }
        docForm_ = nullptr;
    }
    docInfo_ = nullptr;
    keyword_ = nullptr;
    sendingCount_ = 0;
    dvViewUnit::Destroy();
}

int dvFindBar::CreateBar(dvDocBase* docForm, const char* layoutId, const char* const* buttons, size_t count,
                         size_t sending)
{
    if (docForm == nullptr || dvViewUnit::Create(docForm->GetView(), layoutId, 0, 0) == 0) {
        return 0;
    }
    dvViewGroup* titleBar = FindViewGroupById("titlebar");
    if (dvWidget* back = titleBar != nullptr ? titleBar->FindWidgetById("back") : nullptr) {
        back->SetOnClickListener(this);
    }
    keyword_ = dynamic_cast<dvEditTextWidget*>(ContentWidget("keyword"));
    if (keyword_ != nullptr) {
        keywordMaxLength_ = keyword_->GetMaxLength();
        keyword_->SetOnEditEventListener(this);
    }
    sendingCount_ = 0;
    for (size_t k = 0; k < count; ++k) {
        dvWidget* button = ContentWidget(buttons[k]);
        if (button == nullptr) {
            continue;
        }
        button->SetOnClickListener(this);
        if (k < sending && sendingCount_ < kMostSending) {
            sending_[sendingCount_++] = button;
        }
    }
    docInfo_ = dvDocManager::instance() != nullptr ? dvDocManager::instance()->GetDocInfo() : nullptr;
    docForm_ = docForm;
    docForm_->SetSearchStatus(kSearchStatusBarOpen);
    // An empty keyword has nothing to send.
    OnAfterTextChange(keyword_);
    if (keyword_ != nullptr) {
        dvIME::PostFocusRequest(keyword_);
    }
    return 1;
}

evCompInterface* dvFindBar::GetEngine()
{
    auto* frame = dynamic_cast<dvMainFrame*>(mfMMIFramework::ActiveMainFrame());
    return frame != nullptr ? frame->GetEngineProxy() : nullptr;
}

dvWidget* dvFindBar::ContentWidget(const char* id) const
{
    dvViewGroup* content = FindViewGroupById("content");
    return content != nullptr ? content->FindWidgetById(id) : nullptr;
}

int dvFindBar::IsSheet(const dvDocInfo* info)
{
    const int type = info != nullptr ? info->fileType : -1;
    return type == kDvaFileXls || type == kDvaFileXlsx ? 1 : 0;
}

int dvFindBar::SheetFlags() const
{
    int flags = kSheetAlways;
    if (docInfo_ != nullptr && docInfo_->IsMatchCase() != 0) {
        flags |= kSheetMatchCase;
    }
    if (docInfo_ != nullptr && docInfo_->IsWholeWord() != 0) {
        flags |= kSheetWholeWord;
    }
    return flags;
}

size_t dvFindBar::KeywordArea() const { return IsSheet() != 0 ? evcomp::kReplacementArea : evcomp::kSearchTextArea; }

bool dvFindBar::EngineText(const dvEditTextWidget* edit, tqcCString& text, size_t area)
{
    text.Empty();
    if (edit == nullptr || edit->GetEditTextLen() == 0) {
        return false;
    }
    auto* units = static_cast<uint16_t*>(
        common_IHeapInl_Alloc(sizeof(uint16_t) * (static_cast<size_t>(edit->GetEditTextLen()) + 1)));
    if (units == nullptr) {
        return false;
    }
    edit->GetEditText(units);
    dvFileUtils::WStringToString(text, units, kUtf8CodePage);
    common_IHeapInl_Free(units);
    return !text.IsEmpty() && static_cast<size_t>(text.GetLength()) < area;
}

int dvFindBar::MarkSent(tqResult sent)
{
    if (!ui_result::Succeeded(sent)) {
        return 0;
    }
    if (docInfo_ != nullptr) {
        docInfo_->SetFindStart(1);
    }
    if (docForm_ != nullptr) {
        docForm_->SetSearchStatus(kDocSearching);
    }
    return 1;
}

int dvFindBar::Search(unsigned char backward)
{
    tqcCString keyword;
    evCompInterface* engine = GetEngine();
    if (docInfo_ == nullptr || engine == nullptr || !EngineText(keyword_, keyword, KeywordArea())) {
        return 0;
    }
    if (IsSheet() != 0) {
        return MarkSent(engine->SheetFindReplace(keyword, nullptr, nullptr, nullptr,
                                                 SheetFlags() | (backward != 0 ? kSheetBackward : 0)));
    }
    // The engine's search record takes match case before whole word.
    return MarkSent(
        engine->SetReplace(keyword, docInfo_->IsMatchCase(), docInfo_->IsWholeWord(), backward, nullptr, kTextFind));
}

int dvFindBar::SearchEnd()
{
    if (docInfo_ == nullptr || docInfo_->IsFindStart() == 0) {
        return 0;
    }
    if (evCompInterface* engine = GetEngine()) {
        engine->SearchEnd();
    }
    docInfo_->SetFindStart(0);
    return 1;
}

int dvFindBar::OnAfterTextChange(dvEditTextWidget* edit)
{
    if (edit != keyword_) {
        return 0;
    }
    TakeWhileWhole(keyword_, keywordMaxLength_, KeywordArea());
    EnableSending();
    SearchEnd();
    return 1;
}

bool dvFindBar::TakeWhileWhole(dvEditTextWidget* edit, uint32_t maxLength, size_t area)
{
    if (edit == nullptr) {
        return true;
    }
    tqcCString text;
    const bool whole = edit->GetEditTextLen() == 0 || EngineText(edit, text, area);
    edit->TakeMoreWhileFitting(whole, maxLength);
    return whole;
}

void dvFindBar::EnableSending()
{
    // A keyword the request cannot carry whole is not sent.
    tqcCString keyword;
    const bool whole = EngineText(keyword_, keyword, KeywordArea());
    for (size_t k = 0; k < sendingCount_; ++k) {
        sending_[k]->SetEnable(whole && MaySend(*sending_[k]) ? 1 : 0);
    }
}

int dvFindBar::OnCommand(E_DV_COMMAND command, unsigned int param)
{
    if (dvViewGroup::OnCommand(command, param) != 0) {
        return 1;
    }
    switch (static_cast<unsigned>(command)) {
        case kCommandMatchCase:
        case kCommandWholeWord:
            if (docInfo_ != nullptr && static_cast<unsigned>(command) == kCommandMatchCase) {
                docInfo_->SetMatchCase(param != 0 ? 1 : 0);
            } else if (docInfo_ != nullptr) {
                docInfo_->SetWholeWord(param != 0 ? 1 : 0);
            }
            SearchEnd();
            return 1;
        case kCommandSwitchBar: {
            dvDocBase* docForm = docForm_;
            Close();
            if (docForm != nullptr) {
                docForm->PostMessage(kCommandMessage, kCommandSwitchBar, param);
            }
            return 1;
        }
        default: return 0;
    }
}

int dvFindBar::OpenOption(unsigned char replaceAllowed, unsigned char replaceOn)
{
    dvWidget* button = ContentWidget("option");
    if (button == nullptr || docInfo_ == nullptr) {
        return 0;
    }
    dvRect placed;
    button->GetRect(placed);
    auto* popup =
        dvOpenCreated(new (std::nothrow) dvFindOption(this), GetParentViewGroup(), placed.left + placed.Width() / 2,
                      docInfo_->IsMatchCase(), docInfo_->IsWholeWord(), replaceAllowed, replaceOn);
    if (popup == nullptr) {
        return 0;
    }
    optionSequence_ = popup->GetSequence();
    return 1;
}
