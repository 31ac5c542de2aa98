#include "answer_values.h"

#include <cmath>

#include "kwd/base/numbers.h"

using Kwd::Base::String;

namespace GostraAnswer {

bool FlagOf(const CGostraRespSpecBase& response, const char* name)
{
    const std::string text = response.Value(name);
    return text == "1" || text == "true" || text == "Y";
}

int IntOf(const CGostraRespSpecBase& response, const char* name)
{
    int value = 0;
    return IsFailed(Kwd::Base::Integer::Parse(String(response.Value(name).c_str()), value)) ? 0 : value;
}

int CountOf(const CGostraRespSpecBase& response, const char* name)
{
    const int value = IntOf(response, name);
    return value < 0 ? 0 : value;
}

double AmountOf(const CGostraRespSpecBase& response, const char* name)
{
    double value = 0;
    if (IsFailed(Kwd::Base::Double::Parse(String(response.Value(name).c_str()), value)) || !std::isfinite(value) ||
        value < 0) {
        return 0;
    }
    return value;
}

std::unique_ptr<CGostraRespSpecBase> CopyOf(const CGostraRespSpecBase& response)
{
    // Of the answer's own kind, so that its getters and its elements' keep working.
    std::unique_ptr<CGostraRespSpecBase> copy = GostraNewResponseFor(response.GetFunctionId());
    copy->SetFunctionId(response.GetFunctionId());
    copy->SetTransactionId(response.GetTransactionId());
    copy->SetResultCode(response.GetResultCode());
    copy->SetErrorCode(response.GetErrorCode());
    copy->SetEndNum(response.GetEndNum());
    for (const auto& [name, value] : response.Values()) {
        copy->AddValue(name, value);
    }
    if (const auto* list = response.GetList()) {
        copy->StartList();
        for (const auto& element : *list) {
            auto kept = copy->NewElement();
            kept->Take(element->Values());
            copy->AddElement(std::move(kept));
        }
    }
    return copy;
}

}  // namespace GostraAnswer
