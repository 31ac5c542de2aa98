#include <string>

#include "app/marlo/form_helper.h"
#include "app/marlo/util.h"
#include "content/web2mobile_content_manager.h"
#include "forms/form_information.h"
#include "forms/form_main.h"
#include "forms/web2mobile.h"
#include "kwd/system/info.h"
#include "kwd/ui/controls/header_footer.h"
#include "kwd/ui/controls/label.h"

namespace Vexel {

using Kwd::E_SUCCESS;
using Kwd::result;
using Kwd::Base::String;
using Kwd::Graphics::Color;
using Kwd::Graphics::Rectangle;
using namespace Kwd::Ui::Controls;
namespace FormHelper = Marlo::FormHelper;
using Marlo::Util::GetStringRes;

namespace {

constexpr long long kMebibyte = 1048576;

// A folder that is not there holds nothing to delete.
bool Emptied(const wchar_t* folder)
{
    const result r = Marlo::Util::DeleteAllFiles(folder);
    return !IsFailed(r) || r == Kwd::E_FILE_NOT_FOUND;
}

}  // namespace

String FormatMebibytes(long long bytes) { return String((std::to_string(bytes / kMebibyte) + " MB").c_str()); }

FormMemorystatus::FormMemorystatus(Web2MobileContentManager* contents) : contents_(contents)
{
    Construct(FORM_STYLE_INDICATOR | FORM_STYLE_HEADER | FORM_STYLE_FOOTER);
}

result FormMemorystatus::OnInitializing()
{
    ReadMemoryValues();
    const result r = InitializeLayout();
    if (!IsFailed(r)) {
        ShowMemoryValues();
    }
    return r;
}

void FormMemorystatus::ReadMemoryValues()
{
    long long freeStorage = 0;
    Kwd::System::RuntimeInfo::GetValue(L"AvailableInternalStorage", freeStorage);
    int allocated = 0;
    Kwd::System::RuntimeInfo::GetValue(L"AllocatedMemory", allocated);
    lastAllocated_ = allocated;
    allocatedText_ = FormatMebibytes(allocated);
    freeStorageText_ = FormatMebibytes(freeStorage);
}

result FormMemorystatus::_Set_LinkedControls()
{
    struct Row {
        const wchar_t* name;
        int y;
        Color colour;
        bool shown;
    };
    const Color title(20, 50, 119, 255);
    const Color value(17, 17, 17, 60);
    const Row rows[] = {{L"IDC_LBVEXER", 32, title, true},
                        {L"IDC_LBMEMORY1", 62, value, true},
                        {L"IDC_LBFREEMEMORY", 122, title, false},
                        {L"IDC_LBMEMORY2", 152, value, false}};
    auto* background = new Label();
    background->Construct(Rectangle(12, 12, 456, 190), L"");
    background->SetName(L"IDC_LBBG");
    AddControl(*background);
    for (const Row& row : rows) {
        auto* label = new Label();
        label->Construct(Rectangle(24, row.y, 432, 30), L"");
        label->SetName(row.name);
        label->SetTextConfig(30, LABEL_TEXT_STYLE_NORMAL);
        label->SetTextColor(row.colour);
        label->SetBackgroundColor(Color(0, 0, 0, 0));
        label->SetShowState(row.shown);
        AddControl(*label);
    }
    if (auto* name = dynamic_cast<Label*>(GetControl(L"IDC_LBVEXER"))) {
        name->SetText(GetStringRes(L"IDS_VEXL_OPT1_VEXEL"));
    }
    return E_SUCCESS;
}

void FormMemorystatus::ShowMemoryValues()
{
    if (auto* allocated = dynamic_cast<Label*>(GetControl(L"IDC_LBMEMORY1"))) {
        allocated->SetText(allocatedText_);
    }
    if (auto* freeStorage = dynamic_cast<Label*>(GetControl(L"IDC_LBMEMORY2"))) {
        freeStorage->SetText(freeStorageText_);
    }
    RequestRedraw();
}

result FormMemorystatus::_InitalizeHeader()
{
    return FormHelper::SetPlainHeader(this, this, GetStringRes(L"IDS_VEXL_BODY_MEMORY_STATUS_ABB"));
}

result FormMemorystatus::_InitalizeFooter()
{
    return FormHelper::SetFormFooter(this, this, FormHelper::FOOTER_KIND_BACK_DELETE_ALL, FormHelper::FOOTER_TAB_NONE);
}

void FormMemorystatus::OnActionPerformed(const Kwd::Ui::Control&, int actionId)
{
    if (actionId == kActionDeleteAll) {
        DeleteAll();
    }
}

void FormMemorystatus::DeleteAll()
{
    FormMain* main = Web2Mobile::GetFormMain();
    if (!main || main->MsgBoxDirectStr(L"", GetStringRes(L"IDS_VEXL_BODY_DELETE_ALL_CONTENT_IN_VEXEL_Q"),
                                       MSGBOX_STYLE_OKCANCEL, 0) != MSGBOX_RESULT_OK) {
        return;
    }
    // The files go only once no row points at them any more; a failed step is said, never
    // reported as done.
    const bool deleted =
        contents_ && !IsFailed(contents_->DeleteAllContentsFromDB()) && Emptied(L"/Home/C") && Emptied(L"/Home/cache");
    main->MsgBoxDirectStr(L"",
                          GetStringRes(deleted ? L"IDS_VEXL_POP_CONTENT_DELETED" : L"IDS_VEXL_POP_FAILED_TO_DELETE"),
                          MSGBOX_STYLE_NONE, 2000);
    ReadMemoryValues();
    ShowMemoryValues();
}

}  // namespace Vexel
