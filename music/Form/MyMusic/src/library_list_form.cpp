#include "music/form/library_list_form.h"

#include <memory>

#include "music/form/store_form_parts.h"
#include "music/util/log.h"

LibraryListForm::LibraryListForm(const char* logTag, std::span<const RequestType> requests, bool followsPlayer)
    : m_logTag(logTag), m_requests(requests), m_listening(this, followsPlayer ? this : nullptr)
{}

LibraryListForm::~LibraryListForm() = default;

bool LibraryListForm::Construct()
{
    if (!ConstructScreen()) {
        MUSIC_LOG(LOGTYPE_ERROR, m_logTag, "Construct() failed");
        return false;
    }
    MUSIC_LOG(LOGTYPE_INFO, m_logTag, ">>>>>> %s Construct!!", m_logTag);
    return true;
}

Kwd::result LibraryListForm::InitializeListening()
{
    const Kwd::result base = BaseForm::OnInitializing();
    if (IsFailed(base)) {
        return base;
    }
    m_listening.Start(m_requests);
    return Kwd::E_SUCCESS;
}

bool LibraryListForm::MakeListView(const Kwd::Graphics::Rectangle& bounds)
{
    auto list = std::make_unique<Kwd::Ui::Controls::ListView>();
    if (IsFailed(list->Construct(bounds, true, false))) {
        return false;
    }
    // Rows are made as soon as the provider is set, and they ask for the list.
    m_pListView = list.release();
    m_pListView->SetItemProvider(*this);
    m_pListView->AddListViewItemEventListener(*this);
    if (IsFailed(AddControl(*m_pListView))) {
        delete m_pListView;
        m_pListView = nullptr;
        return false;
    }
    return true;
}

void LibraryListForm::RemoveListView()
{
    // The rows point at what ForgetRows drops: the list goes first.
    if (m_pListView != nullptr) {
        RemoveControl(*m_pListView);
        m_pListView = nullptr;
    }
    ForgetRows();
}

Kwd::result LibraryListForm::OnTerminating()
{
    m_listening.Stop();
    RemoveListView();
    return BaseForm::OnTerminating();
}

bool LibraryListForm::DeleteItem(int, Kwd::Ui::Controls::ListItemBase* item, int)
{
    delete item;
    return true;
}

void LibraryListForm::RefreshRow(int row)
{
    if (m_pListView != nullptr && row >= 0 && row < m_pListView->GetItemCount()) {
        m_pListView->RefreshList(row, Kwd::Ui::Controls::LIST_REFRESH_TYPE_ITEM_MODIFY);
    }
}
