#include "voduvur_journal.h"

#include <memory>

#include "kwd/base/collection/interfaces.h"
#include "kwd/io/registry.h"

using Kwd::Base::String;

namespace {

// Product ids are the server's text: the section name is their UTF-16 units in hex, which the
// file format always holds.
String JournalSection(const String& productId)
{
    static const wchar_t kHex[] = L"0123456789abcdef";
    std::wstring name = L"job-";
    for (char16_t unit : productId.GetUnits()) {
        for (int shift = 12; shift >= 0; shift -= 4) {
            name += kHex[(unit >> shift) & 0xF];
        }
    }
    return String(name.c_str());
}

struct JournalText {
    const wchar_t* entry;
    String (BDCommReqParamDownload::*get)() const;
    void (BDCommReqParamDownload::*set)(const String&);
};

const JournalText kJournalTexts[] = {
    {L"appId", &BDCommReqParamDownload::GetAppId, &BDCommReqParamDownload::SetAppId},
    {L"orderId", &BDCommReqParamDownload::GetOrderId, &BDCommReqParamDownload::SetOrderId},
    {L"uri", &BDCommReqParamDownload::GetUri, &BDCommReqParamDownload::SetUri},
    {L"filePath", &BDCommReqParamDownload::GetFilePath, &BDCommReqParamDownload::SetFilePath},
    {L"productId", &BDCommReqParamDownload::GetProductID, &BDCommReqParamDownload::SetProductID},
    {L"iconUrl", &BDCommReqParamDownload::GetIconUrl, &BDCommReqParamDownload::SetIconUrl},
    {L"iconPath", &BDCommReqParamDownload::GetIconPath, &BDCommReqParamDownload::SetIconPath},
    {L"riUrl", &BDCommReqParamDownload::GetRiURL, &BDCommReqParamDownload::SetRiURL},
    {L"appVersion", &BDCommReqParamDownload::GetAppVersion, &BDCommReqParamDownload::SetAppVersion},
};

}  // namespace

result VoduvurJournal::Save(const VoduvurSavedJob& job)
{
    Kwd::Io::Registry file;
    if (result r = file.Construct(path_, true); IsFailed(r)) {
        return r;
    }
    String section = JournalSection(job.order.GetProductID());
    file.RemoveSection(section);
    result r = file.AddSection(section);
    for (const JournalText& text : kJournalTexts) {
        r = IsFailed(r) ? r : file.AddValue(section, String(text.entry), (job.order.*text.get)());
    }
    r = IsFailed(r) ? r : file.AddValue(section, String(L"contentSize"), job.order.GetContentSize());
    r = IsFailed(r) ? r : file.AddValue(section, String(L"installSize"), job.order.GetInstallSize());
    r = IsFailed(r) ? r : file.AddValue(section, String(L"loadType"), static_cast<int>(job.order.GetLoadType()));
    r = IsFailed(r) ? r : file.AddValue(section, String(L"pkgType"), static_cast<int>(job.order.GetPkgType()));
    r = IsFailed(r) ? r : file.AddValue(section, String(L"status"), job.status);
    r = IsFailed(r) ? r : file.AddValue(section, String(L"validator"), job.validator);
    return IsFailed(r) ? r : file.Flush();
}

result VoduvurJournal::Remove(const String& productId)
{
    Kwd::Io::Registry file;
    if (result r = file.Construct(path_, true); IsFailed(r)) {
        return r;
    }
    file.RemoveSection(JournalSection(productId));
    return file.Flush();
}

std::vector<VoduvurSavedJob> VoduvurJournal::Load() const
{
    std::vector<VoduvurSavedJob> jobs;
    Kwd::Io::Registry file;
    if (IsFailed(file.Construct(path_, false))) {
        return jobs;
    }
    std::unique_ptr<Kwd::Base::Collection::IList> sections(file.GetAllSectionNamesN());
    for (int i = 0; sections && i < sections->GetCount(); ++i) {
        const String& section = *static_cast<const String*>(sections->GetAt(i));
        VoduvurSavedJob job;
        result r = E_SUCCESS;
        for (const JournalText& text : kJournalTexts) {
            String value;
            r = IsFailed(r) ? r : file.GetValue(section, String(text.entry), value);
            (job.order.*text.set)(value);
        }
        int contentSize = 0, installSize = 0, loadType = 0, pkgType = 0;
        r = IsFailed(r) ? r : file.GetValue(section, String(L"contentSize"), contentSize);
        r = IsFailed(r) ? r : file.GetValue(section, String(L"installSize"), installSize);
        r = IsFailed(r) ? r : file.GetValue(section, String(L"loadType"), loadType);
        r = IsFailed(r) ? r : file.GetValue(section, String(L"pkgType"), pkgType);
        r = IsFailed(r) ? r : file.GetValue(section, String(L"status"), job.status);
        r = IsFailed(r) ? r : file.GetValue(section, String(L"validator"), job.validator);
        if (IsFailed(r) || section != JournalSection(job.order.GetProductID())) {
            continue;
        }
        job.order.SetContentSize(contentSize);
        job.order.SetInstallSize(installSize);
        job.order.SetLoadType(static_cast<unsigned char>(loadType));
        job.order.SetPkgType(static_cast<unsigned char>(pkgType));
        jobs.push_back(job);
    }
    if (sections) {
        sections->RemoveAll(true);
    }
    return jobs;
}
