#include "engine/gostra_http_field.h"

#include <memory>

bool GostraLastFieldValue(const Kwd::Net::Http::HttpHeader& header, const Kwd::Base::String& name,
                          Kwd::Base::String& value)
{
    std::unique_ptr<Kwd::Base::Collection::IEnumerator> values(header.GetFieldValuesN(name));
    bool found = false;
    while (values && values->MoveNext() == E_SUCCESS) {
        value = *static_cast<const Kwd::Base::String*>(values->GetCurrent());
        found = true;
    }
    return found;
}
