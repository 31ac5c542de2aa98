#include "kwd/io/registry.h"

#include "atomic_file.h"
#include "host_files.h"
#include "ini_document.h"
#include "kwd/base/collection/array_list.h"
#include "kwd/base/numbers.h"
#include "value_text.h"

namespace Kwd::Io {

namespace {

Base::Collection::IList* NewStringList(const std::vector<std::string>& texts)
{
    auto* list = new Base::Collection::ArrayList();
    for (const std::string& text : texts) {
        list->Add(*new Base::String(text.c_str()));
    }
    SetLastResult(E_SUCCESS);
    return list;
}

template <typename T, typename Parse>
result Parsed(result found, const std::string& text, T& value, Parse parse)
{
    return IsFailed(found) ? found : parse(Base::String(text.c_str()), value);
}

}  // namespace

Registry::Registry() : document_(std::make_unique<IniDocument>()) {}
Registry::~Registry() = default;

result Registry::Construct(const Base::String& registryPath, bool createIfNotExist)
{
    Host::ResolvedPath resolved;
    result r = Host::Device::Resolve(registryPath, createIfNotExist, resolved);
    if (IsFailed(r)) {
        return r;
    }
    std::string text;
    r = ReadFileBeneath(resolved, text);
    if (!IsFailed(r)) {
        int badLine = 0;
        if (!document_->Parse(text, &badLine)) {
            return Kwd::E_INVALID_FORMAT;
        }
    } else if (r != Kwd::E_FILE_NOT_FOUND) {
        return r;
    } else if (!createIfNotExist) {
        return Kwd::E_FILE_NOT_FOUND;
    } else {
        r = ReplaceFileBeneath(resolved, std::string());
        if (IsFailed(r)) {
            return r;
        }
    }
    path_ = registryPath;
    readOnly_ = resolved.readOnly;
    return E_SUCCESS;
}

Base::Collection::IList* Registry::GetAllSectionNamesN() const { return NewStringList(document_->SectionNames()); }

Base::Collection::IList* Registry::GetAllEntryNamesN(const Base::String& section) const
{
    const IniDocument::Entries* entries = document_->Section(section.ToUtf8());
    if (entries == nullptr) {
        SetLastResult(Kwd::E_OBJ_NOT_FOUND);
        return nullptr;
    }
    std::vector<std::string> names;
    for (const auto& entry : *entries) {
        names.push_back(entry.first);
    }
    return NewStringList(names);
}

result Registry::AddSection(const Base::String& section)
{
    if (!IniDocument::FitsName(section.ToUtf8())) {
        return Kwd::E_INVALID_ARG;
    }
    return document_->AddSection(section.ToUtf8()) ? E_SUCCESS : Kwd::E_OBJ_ALREADY_EXIST;
}

result Registry::RemoveSection(const Base::String& section)
{
    return document_->RemoveSection(section.ToUtf8()) ? E_SUCCESS : Kwd::E_OBJ_NOT_FOUND;
}

result Registry::Put(const Base::String& section, const Base::String& entry, const std::string& text, bool adding)
{
    if (!IniDocument::FitsName(entry.ToUtf8()) || !IniDocument::FitsValue(text)) {
        return Kwd::E_INVALID_ARG;
    }
    if (!document_->HasSection(section.ToUtf8())) {
        return Kwd::E_OBJ_NOT_FOUND;
    }
    bool exists = document_->Value(section.ToUtf8(), entry.ToUtf8()).has_value();
    if (adding && exists) {
        return Kwd::E_OBJ_ALREADY_EXIST;
    }
    if (!adding && !exists) {
        return Kwd::E_KEY_NOT_FOUND;
    }
    document_->SetValue(section.ToUtf8(), entry.ToUtf8(), text);
    return E_SUCCESS;
}

result Registry::Text(const Base::String& section, const Base::String& entry, std::string& text) const
{
    if (!document_->HasSection(section.ToUtf8())) {
        return Kwd::E_OBJ_NOT_FOUND;
    }
    std::optional<std::string> value = document_->Value(section.ToUtf8(), entry.ToUtf8());
    if (!value) {
        return Kwd::E_KEY_NOT_FOUND;
    }
    text = *value;
    return E_SUCCESS;
}

result Registry::AddValue(const Base::String& s, const Base::String& e, int v)
{
    return Put(s, e, std::to_string(v), true);
}
result Registry::AddValue(const Base::String& s, const Base::String& e, long long v)
{
    return Put(s, e, std::to_string(v), true);
}
result Registry::AddValue(const Base::String& s, const Base::String& e, double v)
{
    return Put(s, e, ExactText(v), true);
}
result Registry::AddValue(const Base::String& s, const Base::String& e, const Base::String& v)
{
    return Put(s, e, v.ToUtf8(), true);
}
result Registry::SetValue(const Base::String& s, const Base::String& e, int v)
{
    return Put(s, e, std::to_string(v), false);
}
result Registry::SetValue(const Base::String& s, const Base::String& e, long long v)
{
    return Put(s, e, std::to_string(v), false);
}
result Registry::SetValue(const Base::String& s, const Base::String& e, double v)
{
    return Put(s, e, ExactText(v), false);
}
result Registry::SetValue(const Base::String& s, const Base::String& e, const Base::String& v)
{
    return Put(s, e, v.ToUtf8(), false);
}

result Registry::GetValue(const Base::String& s, const Base::String& e, int& value) const
{
    std::string text;
    return Parsed(Text(s, e, text), text, value, [](const auto& t, int& v) { return Base::Integer::Parse(t, v); });
}

result Registry::GetValue(const Base::String& s, const Base::String& e, long long& value) const
{
    std::string text;
    return Parsed(Text(s, e, text), text, value,
                  [](const auto& t, long long& v) { return Base::LongLong::Parse(t, v); });
}

result Registry::GetValue(const Base::String& s, const Base::String& e, double& value) const
{
    std::string text;
    return Parsed(Text(s, e, text), text, value, [](const auto& t, double& v) { return Base::Double::Parse(t, v); });
}

result Registry::GetValue(const Base::String& s, const Base::String& e, Base::String& value) const
{
    std::string text;
    result r = Text(s, e, text);
    if (!IsFailed(r)) {
        value = Base::String(text.c_str());
    }
    return r;
}

result Registry::RemoveValue(const Base::String& section, const Base::String& entry)
{
    if (!document_->HasSection(section.ToUtf8())) {
        return Kwd::E_OBJ_NOT_FOUND;
    }
    return document_->RemoveValue(section.ToUtf8(), entry.ToUtf8()) ? E_SUCCESS : Kwd::E_KEY_NOT_FOUND;
}

result Registry::Flush()
{
    if (path_.IsEmpty()) {
        return Kwd::E_INVALID_STATE;
    }
    if (readOnly_) {
        return Kwd::E_ILLEGAL_ACCESS;
    }
    std::string text = document_->Serialize();
    Host::ResolvedPath where;
    result r = Host::Device::Resolve(path_, true, where);
    // The new file is written beside the old one before it replaces it: both take room.
    if (!IsFailed(r)) {
        r = CheckQuota(where, static_cast<long long>(text.size()));
    }
    return IsFailed(r) ? r : ReplaceFileBeneath(where, text);
}

}  // namespace Kwd::Io
