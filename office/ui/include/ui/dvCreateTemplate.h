// The template chooser: the documents of the "Template" folder with their thumbnails; the
// chosen one is copied to "Temp" and opened from there as a new document.
#pragma once

#include "common/tqVoidList.h"
#include "ui/dvFileInfo.h"
#include "ui/dvFileOperator.h"
#include "ui/dvForm.h"
#include "ui/dvListView.h"

class dvImageWidget;
class dvMsgBox;
class tqcCString;

class dvCreateTemplate final : public dvForm, public dvIListEventListener, public dvIFileOperatorEventListener {
public:
    static constexpr const char* kLayout = "dvCreateTemplate";
    static constexpr const char* kItemLayout = "dvCreateTemplate_ListItem";
    // Folders as the navigator names them, ending in "/".
    static constexpr const char* kTemplateFolder = "Template/";
    static constexpr const char* kCopyFolder = "Temp/";

    dvCreateTemplate() = default;
    ~dvCreateTemplate() override;

    // The navigator back out of "Template", the entries freed, then the form's own end.
    void Destroy() override;
    using dvForm::Create;
    // The form with the navigator in "Template" and its documents listed; 1, or 0 when the
    // form could not be made.
    int Create(dvViewGroup* parent);
    // The entries fetched again and listed when there is one.
    int ShowTeplateFiles();
    // A row per document (folders and the way up left out).
    int SetListTemplateItems();
    // The widget's three states drawn with the template's thumbnail from the pack.
    static void SetThumnailImage(dvImageWidget* widget, const char* name);
    // "thumbnail_<extension>_<name>" in lower case without spaces; 0, `out` empty, for a
    // name without a dot.
    static int ChageToDrawableId(const char* name, tqcCString& out);

    int OnListItemSelected(const dvListItem& item) override;
    int OnListItemLongTouchDown(const dvListItem&, const dvTouchEventInfo&) override { return 0; }
    int OnFileOperateFinished(int operation, int result, tqVoidList* list) override;

    dvMsgBox* GetProgressBox() const { return progress_; }

private:
    void FetchEntries();

    dvListView* list_ = nullptr;
    tqVoidList entries_;  // _tagDVA_FILEINFO, component heap
    _tagDVA_FILEINFO chosen_{};
    dvMsgBox* progress_ = nullptr;
    bool inTemplates_ = false;
    bool copying_ = false;
};
