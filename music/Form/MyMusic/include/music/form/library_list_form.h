#pragma once

#include <span>

#include "kwd/ui/controls/header_footer.h"
#include "kwd/ui/controls/list_view.h"
#include "music/form/base_form.h"
#include "music/form/form_listening.h"

// What the library screens over one flat list share: the screen, the request listening from
// initialising to terminating, the list made on the form, a row's refresh and the list events
// none of them takes. Each screen keeps its rows, its actions and its replies.
class LibraryListForm : public BaseForm,
                        public Kwd::Ui::IActionEventListener,
                        public Kwd::Ui::Controls::IListViewItemProvider,
                        public Kwd::Ui::Controls::IListViewItemEventListener {
public:
    ~LibraryListForm() override;

    bool Construct() override;
    Kwd::result OnTerminating() override;
    HistoryFormData* CreateFormData() const override { return new HistoryFormData(); }
    void OnHistoryBack(const HistoryFormData*) override {}

    bool DeleteItem(int index, Kwd::Ui::Controls::ListItemBase* item, int itemWidth) override;
    void OnListViewContextItemStateChanged(Kwd::Ui::Controls::ListView&, int, int,
                                           Kwd::Ui::Controls::ListContextItemStatus) override
    {}
    void OnListViewItemSwept(Kwd::Ui::Controls::ListView&, int, Kwd::Ui::Controls::SweepDirection) override {}

    Kwd::Ui::Controls::ListView* GetListView() const { return m_pListView; }

protected:
    // `requests` outlive the form (a table of the screen's file); `followsPlayer` listens to
    // the player's events too.
    LibraryListForm(const char* logTag, std::span<const RequestType> requests, bool followsPlayer);

    // The base initialisation, then the listening; the base's failure stops both.
    Kwd::result InitializeListening();
    // The list with dividers and no fast scroll on the form, this screen its provider and
    // listener; false, with no list, when it cannot be made.
    bool MakeListView(const Kwd::Graphics::Rectangle& bounds);
    // The list made anew: rows, and what they point at, go first.
    void RemoveListView();
    // What the rows point at, dropped once the list is gone.
    virtual void ForgetRows() {}
    void RefreshRow(int row);
    const char* LogTag() const { return m_logTag; }

    Kwd::Ui::Controls::ListView* m_pListView = nullptr;

private:
    const char* m_logTag;
    std::span<const RequestType> m_requests;
    FormListening m_listening;
};
