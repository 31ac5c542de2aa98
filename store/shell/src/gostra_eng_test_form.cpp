#include "shell/gostra_eng_test_form.h"

#include "kwd/media/image.h"
#include "kwd/ui/controls/header_footer.h"
#include "protocol/gostra_req.h"
#include "shell/gostra_view_failure.h"

using Kwd::Base::String;
using Kwd::Graphics::Rectangle;
using namespace Kwd::Ui::Controls;

namespace {

constexpr int kThumbnailElement = 0;
constexpr int kNameElement = 1;
constexpr int kThumbnailSide = 80;

const CGostraRespSpecProductElementBase* ProductAt(const CGostraRespSpecBase* answer, int index)
{
    const auto* list = answer != nullptr ? answer->GetList() : nullptr;
    if (list == nullptr || index < 0 || index >= static_cast<int>(list->size())) {
        return nullptr;
    }
    return dynamic_cast<const CGostraRespSpecProductElementBase*>((*list)[static_cast<std::size_t>(index)].get());
}

}  // namespace

CGostraEngTestForm::CGostraEngTestForm() : engine_(std::make_unique<CGostraEngInterface>()) {}

CGostraEngTestForm::~CGostraEngTestForm()
{
    if (engine_) {
        engine_->ReleaseInterfaceCb(this);
    }
}

result CGostraEngTestForm::Construct(Frame* frame)
{
    result r = engine_->Construct();
    if (!IsFailed(r)) {
        r = engine_->AppendInterfaceCb(this);
    }
    if (IsFailed(r)) {
        return r;
    }
    // The host's forms carry their title in the header and their soft key in the footer.
    r = Form::Construct(FORM_STYLE_INDICATOR | FORM_STYLE_HEADER | FORM_STYLE_FOOTER);
    if (IsFailed(r)) {
        return GostraViewFailed(r);
    }
    GetHeader()->SetTitleText(String(L"Gostra Eng Test v1.0"));
    FooterItem softkey;
    softkey.Construct(kGetListAction);
    softkey.SetText(String(L"GetList"));
    GetFooter()->AddItem(softkey);
    GetFooter()->AddActionEventListener(*this);
    if (frame != nullptr) {
        r = frame->AddControl(*this);
        if (IsFailed(r)) {
            return GostraViewFailed(r);
        }
    }
    const Rectangle client = GetClientAreaBounds();
    auto* list = new CustomList();
    r = list->Construct(Rectangle(0, 0, client.width, client.height), CUSTOM_LIST_STYLE_NORMAL);
    if (!IsFailed(r)) {
        list->SetTextOfEmptyList(String());
        r = AddControl(*list);
    }
    if (IsFailed(r)) {
        delete list;
        return GostraViewFailed(r);
    }
    list->AddCustomItemEventListener(*this);
    list_ = list;
    return E_SUCCESS;
}

CustomListItemFormat& CGostraEngTestForm::ItemFormat()
{
    if (!format_) {
        format_ = std::make_unique<CustomListItemFormat>();
        format_->Construct();
        format_->AddElement(kThumbnailElement, Rectangle(8, 6, kThumbnailSide, kThumbnailSide));
        format_->AddElement(kNameElement, Rectangle(96, 6, 460, 42));
    }
    return *format_;
}

void CGostraEngTestForm::OnActionPerformed(const Kwd::Ui::Control&, int actionId)
{
    if (actionId == kGetListAction) {
        TestGetList();
    }
}

result CGostraEngTestForm::TestGetList()
{
    CGostraReqSpecProductList request;
    request.SetFunctionId(EGOSTRA_FUNC_PAID_PRODUCT_LIST);
    request.SetTransactionId(kListTransaction);
    request.SetContentType(EGOSTRA_CONTENT_APPLICATION);
    request.SetStartNum(0);
    request.SetEndNum(10);
    request.SetImgSize(128, 128);
    return engine_->SendRequest(EGOSTRA_INTERFACE_SPEC, &request);
}

result CGostraEngTestForm::SendImage(const String& url, int requestId)
{
    CGostraReqImgBase request(url, requestId);
    request.SetTransactionId(requestId);
    return engine_->SendRequest(EGOSTRA_INTERFACE_IMG, &request);
}

void CGostraEngTestForm::RequestComplete(EGostraInterfaceType type, CGostraRespBase* response)
{
    if (type == EGOSTRA_INTERFACE_SPEC) {
        TestGetImgFromList(static_cast<CGostraRespSpecBase*>(response));
    } else if (type == EGOSTRA_INTERFACE_IMG) {
        DrawThumbnail(static_cast<CGostraRespImgBase*>(response));
    }
}

void CGostraEngTestForm::ReportAppDownloadProgress(int, long long received, long long total)
{
    GostraLog("[GostraEngTest]Progress = %d", total > 0 ? static_cast<int>(received * 100 / total) : 0);
}

result CGostraEngTestForm::TestGetImgFromList(CGostraRespSpecBase* response)
{
    if (response == nullptr) {
        return GostraViewMissing();
    }
    const EGostraXmlFunctionId id = response->GetFunctionId();
    if (id == EGOSTRA_FUNC_PRODUCT_DETAIL) {
        return SendImage(String(response->Value("productImgUrl").c_str()), kFirstImageRequest);
    }
    if (id != EGOSTRA_FUNC_NEW_PRODUCT_LIST && id != EGOSTRA_FUNC_FREE_PRODUCT_LIST &&
        id != EGOSTRA_FUNC_PAID_PRODUCT_LIST) {
        return E_SUCCESS;
    }
    lastList_ = GostraNewResponseFor(id);
    lastList_->SetFunctionId(id);
    lastList_->StartList();
    if (const auto* list = response->GetList()) {
        for (const auto& element : *list) {
            auto kept = lastList_->NewElement();
            kept->Take(element->Values());
            lastList_->AddElement(std::move(kept));
        }
    }
    // The list keeps the rows of earlier answers: the harness shows what came, in order.
    const int count = lastList_->GetList() != nullptr ? static_cast<int>(lastList_->GetList()->size()) : 0;
    for (int i = 0; i < count; ++i) {
        auto* item = new CustomListItem();
        item->Construct(92);
        item->SetItemFormat(ItemFormat());
        item->SetElement(kNameElement, ProductAt(lastList_.get(), i)->GetProductName());
        if (IsFailed(list_->AddItem(*item))) {
            delete item;
        }
    }
    list_->RequestRedraw(true);
    for (int i = 0; i < count; ++i) {
        SendImage(ProductAt(lastList_.get(), i)->GetProductImgUrl(), kFirstImageRequest + i);
    }
    return E_SUCCESS;
}

result CGostraEngTestForm::DrawThumbnail(CGostraRespImgBase* response)
{
    const int index = response->GetTransactionId() - kFirstImageRequest;
    const CGostraRespSpecProductElementBase* product = ProductAt(lastList_.get(), index);
    const String path = response->GetImgPath();
    if (product == nullptr || index >= list_->GetItemCount() || !path.EndsWith(String(L"png"))) {
        return E_SUCCESS;
    }
    Kwd::Media::Image decoder;
    decoder.Construct();
    std::unique_ptr<Kwd::Graphics::Bitmap> thumbnail(
        decoder.DecodeN(path, Kwd::Graphics::BITMAP_PIXEL_FORMAT_ARGB8888, kThumbnailSide, kThumbnailSide));
    if (!thumbnail) {
        return GostraViewMissing();
    }
    auto* item = new CustomListItem();
    item->Construct(92);
    item->SetItemFormat(ItemFormat());
    item->SetElement(kNameElement, product->GetProductName());
    item->SetElement(kThumbnailElement, *thumbnail);
    result r = list_->SetItemAt(index, *item);
    if (IsFailed(r)) {
        delete item;
        return GostraViewFailed(r);
    }
    list_->RequestRedraw(true);
    return E_SUCCESS;
}
