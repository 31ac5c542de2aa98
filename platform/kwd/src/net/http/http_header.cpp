#include "kwd/net/http/http_header.h"

#include "kwd/base/collection/array_list.h"

namespace Kwd::Net::Http {

namespace {

bool HasLineBreak(const std::u16string& text) { return text.find_first_of(u"\r\n") != std::u16string::npos; }

bool IsFieldName(const Base::String& name)
{
    return !name.IsEmpty() && name.GetUnits().find_first_of(u": \t\r\n") == std::u16string::npos;
}

// An enumerator that owns what it walks.
class OwnedStrings : public Base::Collection::IEnumerator {
public:
    explicit OwnedStrings(Base::Collection::ArrayList* list) : list_(list), walk_(list->GetEnumeratorN()) {}
    ~OwnedStrings() override
    {
        delete walk_;
        list_->RemoveAll(true);
        delete list_;
    }
    result MoveNext() override { return walk_->MoveNext(); }
    Base::Object* GetCurrent() const override { return walk_->GetCurrent(); }
    result Reset() override { return walk_->Reset(); }

private:
    Base::Collection::ArrayList* list_;
    Base::Collection::IEnumerator* walk_;
};

}  // namespace

HttpHeader::HttpHeader() = default;
HttpHeader::~HttpHeader() = default;
HttpHeader::HttpHeader(const HttpHeader& other) = default;
HttpHeader& HttpHeader::operator=(const HttpHeader& other) = default;

result HttpHeader::AddField(const Base::String& fieldName, const Base::String& fieldValue)
{
    if (!IsFieldName(fieldName) || HasLineBreak(fieldValue.GetUnits())) {
        return Kwd::E_INVALID_ARG;
    }
    fields_.emplace_back(fieldName, fieldValue);
    received_.clear();
    return E_SUCCESS;
}

result HttpHeader::RemoveField(const Base::String& fieldName)
{
    std::size_t before = fields_.size();
    std::erase_if(fields_, [&](const auto& field) { return field.first.Equals(fieldName, false); });
    if (fields_.size() == before) {
        return Kwd::E_OBJ_NOT_FOUND;
    }
    received_.clear();
    return E_SUCCESS;
}

void HttpHeader::RemoveAll()
{
    fields_.clear();
    received_.clear();
}

Base::Collection::IList* HttpHeader::GetFieldNamesN() const
{
    if (fields_.empty()) {
        SetLastResult(Kwd::E_OBJ_NOT_FOUND);
        return nullptr;
    }
    auto* names = new Base::Collection::ArrayList();
    for (const auto& field : fields_) {
        bool seen = false;
        for (int i = 0; i < names->GetCount() && !seen; ++i) {
            seen = static_cast<const Base::String*>(names->GetAt(i))->Equals(field.first, false);
        }
        if (!seen) {
            names->Add(*new Base::String(field.first));
        }
    }
    SetLastResult(E_SUCCESS);
    return names;
}

Base::Collection::IEnumerator* HttpHeader::GetFieldValuesN(const Base::String& fieldName) const
{
    auto* values = new Base::Collection::ArrayList();
    for (const auto& field : fields_) {
        if (field.first.Equals(fieldName, false)) {
            values->Add(*new Base::String(field.second));
        }
    }
    if (values->GetCount() == 0) {
        delete values;
        SetLastResult(Kwd::E_OBJ_NOT_FOUND);
        return nullptr;
    }
    SetLastResult(E_SUCCESS);
    return new OwnedStrings(values);
}

Base::String* HttpHeader::GetRawHeaderN() const
{
    if (!received_.empty()) {
        return new Base::String(received_.c_str());
    }
    std::string raw;
    for (const auto& field : fields_) {
        raw += field.first.ToUtf8() + ": " + field.second.ToUtf8() + "\r\n";
    }
    return new Base::String(raw.c_str());
}

void HttpHeader::SetReceived(const std::string& rawText)
{
    fields_.clear();
    std::size_t start = rawText.find('\n');  // past the status line
    while (start != std::string::npos && start + 1 < rawText.size()) {
        std::size_t end = rawText.find('\n', start + 1);
        std::string line = rawText.substr(start + 1, end == std::string::npos ? std::string::npos : end - start - 1);
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        std::size_t colon = line.find(':');
        if (colon != std::string::npos && colon > 0) {
            std::size_t value = line.find_first_not_of(" \t", colon + 1);
            fields_.emplace_back(Base::String(line.substr(0, colon).c_str()),
                                 Base::String(value == std::string::npos ? "" : line.substr(value).c_str()));
        }
        start = end;
    }
    received_ = rawText;
}

}  // namespace Kwd::Net::Http
