// Until the phone's address book is adapted, the engine sees a book without contacts.
#include <new>

#include "yx/core/account_services.h"

namespace {

class YxEmptyDeviceAddressBook : public YxDeviceAddressBook {
public:
    YxResult removeAllData(uint8_t) override { return yx::kOk; }
};

}  // namespace

YxDeviceAddressBook* YxDeviceAddressBook::createAddressBook(YxClientContext*)
{
    return new (std::nothrow) YxEmptyDeviceAddressBook;
}
