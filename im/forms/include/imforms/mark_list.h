// A mark list headed by a select-all row, with the strip under it that counts the marks and
// a footer item (Delete, Unblock) enabled while anything is marked. The unblock and the
// quick-text delete screens are this list over their own rows.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "kwd/graphics/bitmap.h"
#include "kwd/ui/controls/custom_list.h"
#include "kwd/ui/controls/form.h"
#include "kwd/ui/controls/header_footer.h"
#include "kwd/ui/controls/label.h"

class UIBaseForm;

class MarkList {
public:
    using String = Kwd::Base::String;
    using Bitmap = Kwd::Graphics::Bitmap;
    using Color = Kwd::Graphics::Color;

    struct Look {
        int allSize;
        Color allNormal, allFocus;
        int rowSize;
        Color rowNormal, rowFocus;
    };

    MarkList() = default;
    ~MarkList();
    MarkList(const MarkList&) = delete;
    MarkList& operator=(const MarkList&) = delete;

    // The box pictures and the strip's background, the form's (loaded by `LoadPictures`).
    void SetPictures(Bitmap* unchecked, Bitmap* checked, Bitmap* stripBackground);
    // Loads the three pictures for `form` (the caller owns them) and takes them.
    void LoadPictures(UIBaseForm& form, Bitmap*& unchecked, Bitmap*& checked, Bitmap*& stripBackground);
    // Takes the controls off `form` and builds them again through `build` (which gets whether
    // the select-all row was marked), the rows' marks kept.
    void Rebuild(Kwd::Ui::Controls::Form& form, Kwd::Ui::Controls::ICustomItemEventListener& listener,
                 const std::function<void(bool allMarked)>& build);
    // Builds the list and the strip into `form`: the select-all row, then one row per text,
    // all unmarked (the select-all row marked when `allMarked`).
    void Build(Kwd::Ui::Controls::Form& form, Kwd::Ui::Controls::ICustomItemEventListener& listener, bool wide,
               const Look& look, const String& emptyText, const std::vector<String>& rows, bool allMarked);
    // The list turned row `index`'s mark over: the select-all row marks or clears every row,
    // a row's mark follows into its box and into the select-all row.
    void Toggled(int index);
    // The marks of the rows (not the select-all row) and of the select-all row, kept across
    // a rebuild.
    std::vector<bool> RowMarks() const;
    bool AllMarked() const;
    void RestoreMarks(const std::vector<bool>& marks);
    int MarkedCount() const;
    // The strip drawn anew, the footer item enabled by the count.
    void RefreshStrip();
    Bitmap* StripBitmap();
    void SetAll(bool marked);
    void SetAllBox(bool marked) { SetRowBox(0, marked); }
    void SetFooter(Kwd::Ui::Controls::Footer* footer) { footer_ = footer; }
    // Forgets the controls (the form removed them).
    void Forget();

    Kwd::Ui::Controls::CustomList* List() const { return list_; }
    String StripText() const { return stripText_; }

private:
    void SetRowBox(int row, bool checked);

    Kwd::Ui::Controls::CustomList* list_ = nullptr;
    Kwd::Ui::Controls::Label* strip_ = nullptr;
    Kwd::Ui::Controls::Footer* footer_ = nullptr;
    std::unique_ptr<Kwd::Ui::Controls::CustomListItemFormat> allFormat_;
    std::unique_ptr<Kwd::Ui::Controls::CustomListItemFormat> rowFormat_;
    std::vector<String> texts_;  // row 0 the select-all text
    Bitmap* unchecked_ = nullptr;
    Bitmap* checked_ = nullptr;
    Bitmap* stripBackground_ = nullptr;
    int width_ = 480;
    String stripText_;
};
