// The bookmarks form: the document's bookmarks listed by name, each gone to by a tap or
// deleted after a question, and a field that adds a bookmark at the caret under a name,
// proposing the next number of the default name.
#pragma once

#include <string>
#include <vector>

#include "ui/dvForm.h"
#include "ui/dvListView.h"
#include "ui/dvRowDeleteQuestion.h"

class dvEditTextWidget;
class dvMsgBox;

class dvBookmark final : public dvForm, public dvIListEventListener, public dvIDismissEventListener {
public:
    static constexpr const char* kLayout = "dvBookmark";
    static constexpr const char* kItemLayout = "dvBookmark_ListItem";
    // The engine's name buffer, in bytes.
    static constexpr int kNameBytes = 1025;
    static constexpr unsigned long kToastMilliseconds = 3000;
    // The bookmark commands of the engine.
    enum : int { kAdd = 0, kGoTo = 1, kDelete = 2 };

    dvBookmark() = default;
    ~dvBookmark() override;

    // Closes the delete question, then the form's own end.
    void Destroy() override;
    using dvForm::Create;
    // The form with the bookmarks listed; 0 when it could not be made or the layout lacks the
    // name field.
    int Create(dvViewGroup* parent);
    // The bookmarks listed again from the engine, and the next default name proposed.
    void LoadBookmark();
    // The bookmark of the row gone to; the form closes.
    int OnListItemSelected(const dvListItem& item) override;
    int OnListItemLongTouchDown(const dvListItem&, const dvTouchEventInfo&) override { return 1; }
    // The form's buttons first; "bookmark_add" adds, "bookmark_delete" asks first.
    int OnWidgetClicked(const dvWidget& widget) override;
    // The delete question's yes deletes the bookmark of the row whose button asked.
    int OnPopupPositive(const dvWidget& button) override;
    int OnPopupNegative(const dvWidget& button) override;
    void OnViewGroupDismiss(const dvViewGroup& group) override;

    // The typed name added at the caret: false when the caret takes none (told), the name is
    // empty or listed already (told).
    bool AddBookmark();
    // The name field proposes the default name numbered one past the largest number taken.
    void UpdateDefaultName();

    const std::vector<std::string>& GetNames() const { return names_; }
    dvMsgBox* GetDeleteBox() const { return deleteQuestion_.GetBox(); }

private:
    // The engine's bookmark count; 0 without the proxy.
    int EngineCount() const;
    void AddRow(const std::string& name);
    // A name equal to a listed one but for letter case.
    bool Listed(const uint16_t* name) const;
    void RemoveRow(size_t position);

    dvListView* list_ = nullptr;
    dvEditTextWidget* edit_ = nullptr;
    // The listed names in the list's order.
    std::vector<std::string> names_;
    dvRowDeleteQuestion deleteQuestion_;
};
