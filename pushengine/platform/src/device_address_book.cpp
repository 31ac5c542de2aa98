// The phone's own address book: the adapter over the platform's default book.
#include <new>

#include "yx/platform/qxv_address_book.h"

YxDeviceAddressBook* YxDeviceAddressBook::createAddressBook(YxClientContext* context)
{
    return new (std::nothrow) YxQXVAddressBook(context, nullptr);
}
