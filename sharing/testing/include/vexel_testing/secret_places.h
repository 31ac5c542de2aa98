#pragma once

#include <string>
#include <vector>

#include "kwd/host/log_sink.h"

// Where a secret can be found on a test's device: every file of the device folder but the
// protected storage (and the part files a cut leaves beside it, private as it is), and every
// log line the platform and the app wrote while a SecretPlaces lived.
class SecretPlaces {
public:
    explicit SecretPlaces(std::string deviceFolder);
    ~SecretPlaces();
    SecretPlaces(const SecretPlaces&) = delete;
    SecretPlaces& operator=(const SecretPlaces&) = delete;

    // The files and log lines holding `secret`; none when it lies in protected storage only.
    std::vector<std::string> Holding(const std::string& secret) const;
    const std::vector<std::string>& Logs() const { return logs_; }
    void ClearLogs() { logs_.clear(); }

private:
    std::string deviceFolder_;
    std::vector<std::string> logs_;
    Kwd::Host::LogSink formerSink_;
};
