// The font form's choosers: the faces the document uses, the sizes (six steps and a custom
// size between 6 and 72 typed in `dvOthers`) and the position. Each keeps the text of its
// choice (empty when nothing was chosen) and, for size and position, its number; the form
// reads them when the chooser goes.
#pragma once

#include <cstdint>

#include "ui/dvChooserPopup.h"
#include "ui/dvEditTextWidget.h"

class dvFontChooser : public dvChooserPopup {
public:
    static constexpr int kResultUnits = 1024;

    // The chosen text, empty for none.
    const uint16_t* GetResult() const { return result_; }
    bool HasResult() const { return result_[0] != 0; }
    int GetNumber() const { return number_; }
    // "N pt" of a size, in a result's room.
    static void SizeText(int size, uint16_t (&text)[kResultUnits + 1]);

protected:
    dvFontChooser() = default;
    void SetResult(const uint16_t* text, int number);
    // The result "N pt" for a size.
    void SetSizeResult(int size);

private:
    uint16_t result_[kResultUnits + 1] = {};
    int number_ = 0;
};

class dvFontFace final : public dvFontChooser {
public:
    static constexpr const char* kLayout = "dvFontFace";
    static constexpr const char* kItemLayout = "dvFontFace_ListItem";
    // The engine's buffer of one face name.
    static constexpr int kNameBytes = 255;

    // Gone while still a face chooser: the form reads its result as it goes.
    ~dvFontFace() override { Destroy(); }
    using dvChooserPopup::Create;
    int Create(dvViewGroup* parent);
    // One item per face the document uses, as the engine names them.
    void LoadFontFaceList();
    int OnListItemSelected(const dvListItem& item) override;
};

class dvFontSize final : public dvFontChooser, public dvIDismissEventListener {
public:
    static constexpr const char* kLayout = "dvFontSize";
    static constexpr const char* kItemLayout = "dvFontSize_ListItem";
    static constexpr int kSizes[] = {8, 10, 12, 14, 16, 20};
    static constexpr unsigned long kOthersItem = 6;

    ~dvFontSize() override { dvFontSize::Destroy(); }
    using dvChooserPopup::Create;
    int Create(dvViewGroup* parent);
    void LoadFontSizeList();
    int OnListItemSelected(const dvListItem& item) override;
    // The custom size's answer.
    int OnPopupPositive(const dvWidget& button) override;
    int OnPopupNegative(const dvWidget& button) override;
    // The custom size's popup gone.
    void OnViewGroupDismiss(const dvViewGroup& group) override;
    void Destroy() override;
    class dvOthers* GetOthers() const { return others_; }

private:
    class dvOthers* others_ = nullptr;
};

class dvOthers final : public dvPopupWindow, public dvIEditEventListener {
public:
    static constexpr const char* kLayout = "dvOthers";
    static constexpr int kMinimum = 6;
    static constexpr int kMaximum = 72;
    static constexpr int kNumericEdit = 8;
    static constexpr unsigned long kToastMs = 1000;

    ~dvOthers() override { Destroy(); }
    using dvPopupWindow::Create;
    // Over `parent`: the field "edit_font_size" for numbers 6 to 72, "positive" disabled; 0
    // without the popup or the field.
    int Create(dvViewGroup* parent);
    int OnAfterTextChange(dvEditTextWidget* edit) override;
    int OnBeforeTextChange(dvEditTextWidget*) override { return 1; }
    int OnRangeOut(dvEditTextWidget* edit, E_DV_EDIT_RANGEOUT_TYPE type) override;
    // The positive button carries the typed size as the first parameter of its user data.
    int OnWidgetClicked(const dvWidget& widget) override;
    void SetSize(int size);
    dvEditTextWidget* GetEdit() const { return edit_; }

private:
    dvEditTextWidget* edit_ = nullptr;
};

class dvFontPosition final : public dvFontChooser {
public:
    static constexpr const char* kLayout = "dvFontPosition";

    ~dvFontPosition() override { Destroy(); }
    using dvChooserPopup::Create;
    int Create(dvViewGroup* parent);
    // The items' marks and their texts in parentheses.
    void SetMenuListData();
    int OnListItemSelected(const dvListItem& item) override;
};
