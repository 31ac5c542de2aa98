#include "protocol/gostra_purchase_resp.h"

#include <cerrno>
#include <cstdlib>

namespace {

std::string Trimmed(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) {
        return std::string();
    }
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// A count or a time the server sends: a decimal from 0 to 1,000,000; anything else is 0, so
// a garbled answer never makes the phone wait or ask for long.
int Count(const std::string& text)
{
    const std::string trimmed = Trimmed(text);
    if (trimmed.empty() || trimmed.size() > 7) {
        return 0;
    }
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(trimmed.c_str(), &end, 10);
    return errno != 0 || *end != '\0' || value < 0 || value > 1000000 ? 0 : static_cast<int>(value);
}

}  // namespace

int CGostraRespSpecInitiatePSMSPurchaseNS::GetResponseTime() const { return Count(Value("responseTime")); }

int CGostraRespSpecInitiatePSMSPurchaseNS::GetRetryCount() const { return Count(Value("retryCount")); }

bool CGostraRespSpecInitiatePSMSPurchaseNS::GetSendSms() const
{
    const std::string flag = Trimmed(Value("sendSMS"));
    return flag == "1" || flag == "Y" || flag == "y";
}

bool CGostraRespSpecPurchase::GetSuccessYn() const
{
    const std::string flag = Trimmed(Value("successYn"));
    return flag == "Y" || flag == "y" || flag == "true" || flag == "1";
}

unsigned CGostraRespSpecInitiateOptBillingPurchase::GetRetryCount() const
{
    return static_cast<unsigned>(Count(Value("retryCount")));
}

double CGostraRespSpecMicroPurchase::GetContentsSize() const
{
    const std::string text = Value("contentsSize");
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    return end == text.c_str() || *end != '\0' ? 0.0 : value;
}
