// A listener of the device's book that writes down what it hears.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "yx/core/account_services.h"

namespace yx::test {

// Writes down what it hears as "<name> <event> <id>".
struct BookHeard : YxDeviceAddressBookListener {
    BookHeard(std::vector<std::string>& l, std::string n) : log(l), name(std::move(n)) {}
    void onContactAdded(int64_t id, const YxContact&) override { say("added " + std::to_string(id)); }
    void onContactUpdated(int64_t id, const YxContact&) override { say("updated " + std::to_string(id)); }
    void onContactRemoved(int64_t id) override { say("removed " + std::to_string(id)); }
    void onAllContactsUpdated() override { say("allUpdated"); }
    void onAllContactsRemoved(uint8_t account, bool flag) override
    {
        say("allRemoved " + std::to_string(account) + " " + std::to_string(flag));
    }
    void say(const std::string& what) { log.push_back(name + " " + what); }
    std::vector<std::string>& log;
    std::string name;
};

}  // namespace yx::test
