// The find-and-replace bar over a document: the keyword, the replacement, "next",
// "replace" and "replaceall", and the options. On a workbook a single replace takes two
// steps: the first only finds, and the engine's "found" makes the document screen call
// `Replace()`, which replaces that occurrence.
#pragma once

#include "ui/dvFindBar.h"

class dvFindReplace : public dvFindBar {
public:
    static constexpr const char* kLayout = "dvFindReplace";

    dvFindReplace() = default;

    // Built in `docForm`'s view from "dvFindReplace"; 1, or 0 when the layout could not be
    // built.
    int Create(dvDocBase* docForm);
    // Forward only; on a workbook a waiting replace step is dropped first.
    int Search(unsigned char backward) override;
    // The keyword replaced by the replacement, once or everywhere; nothing is sent unless
    // both are non-empty. 1 when sent.
    int Replace(unsigned char all);
    // The replace step the engine's "found" completes, then replace mode ends.
    void Replace() override;
    int IsReplaceMode() const override { return replaceMode_; }
    void SetReplaceMode(unsigned char mode) { replaceMode_ = mode != 0 ? 1 : 0; }
    // The last search's outcome; nothing found ends a waiting replace step.
    void SetFindResult(int found) override;
    int GetFindResult() const { return findResult_; }
    // The panel's "back" first; "option" opens the options (with the replace toggle on),
    // "next" searches, "replace" replaces one and "replaceall" all.
    int OnWidgetClicked(const dvWidget& widget) override;
    // The replacement, like the keyword, takes no more characters once the request would not
    // carry it whole, and "replace" and "replaceall" are off until it goes again.
    int OnAfterTextChange(dvEditTextWidget* edit) override;

private:
    bool MaySend(const dvWidget& button) const override;

    dvEditTextWidget* replaceWith_ = nullptr;
    uint32_t replacementMaxLength_ = 0;
    bool replacementWhole_ = true;
    uint8_t findResult_ = 0;
    uint8_t replaceMode_ = 0;
};
