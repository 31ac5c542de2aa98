#pragma once

#include <memory>

#include "engine/gostra_eng_interface.h"
#include "protocol/gostra_protocol_types.h"
#include "kwd/ui/controls/custom_list.h"
#include "kwd/ui/controls/form.h"
#include "kwd/ui/controls/frame.h"
#include "kwd/ui/events.h"

// A developer's harness for the engine facade: a bare form with a facade of its own, whose
// "GetList" key asks for a page of the paid products and fills a list with their names and
// then their thumbnails. Nothing in the store makes it: a build that wants it constructs it
// and hands it to the frame.
class CGostraEngTestForm : public Kwd::Ui::Controls::Form,
                           public Kwd::Ui::IActionEventListener,
                           public IGostraEngInterfaceCb,
                           public Kwd::Ui::Controls::ICustomItemEventListener {
public:
    static constexpr int kGetListAction = 543;
    static constexpr int kListTransaction = 123456;
    static constexpr int kFirstImageRequest = 56789;

    CGostraEngTestForm();
    ~CGostraEngTestForm() override;

    result Construct(Kwd::Ui::Controls::Frame* frame);
    void OnActionPerformed(const Kwd::Ui::Control& source, int actionId) override;
    void RequestComplete(EGostraInterfaceType type, CGostraRespBase* response) override;
    void ReportAppDownloadProgress(int transaction, long long received, long long total);
    void OnItemStateChanged(const Kwd::Ui::Control&, int, int, Kwd::Ui::ItemStatus) override {}
    void OnItemStateChanged(const Kwd::Ui::Control&, int, int, int, Kwd::Ui::ItemStatus) override {}
    virtual result Initialize() { return E_SUCCESS; }
    virtual result InitializeForm() { return Show(); }
    virtual result RefreshForm() { return Show(); }

    result TestGetList();
    void TestGetApp() {}
    void TestGetError() {}

    Kwd::Ui::Controls::CustomList* List() const { return list_; }
    const CGostraRespSpecBase* LastListAnswer() const { return lastList_.get(); }

private:
    result TestGetImgFromList(CGostraRespSpecBase* response);
    result DrawThumbnail(CGostraRespImgBase* response);
    result SendImage(const Kwd::Base::String& url, int requestId);
    Kwd::Ui::Controls::CustomListItemFormat& ItemFormat();

    std::unique_ptr<CGostraEngInterface> engine_;
    Kwd::Ui::Controls::CustomList* list_ = nullptr;
    std::unique_ptr<Kwd::Ui::Controls::CustomListItemFormat> format_;
    std::unique_ptr<CGostraRespSpecBase> lastList_;
};
