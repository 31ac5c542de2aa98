#pragma once

#include <memory>

#include "kwd/base/collection/interfaces.h"
#include "kwd/base/string.h"

namespace Kwd::Net::Bluetooth {

// Service bits of a device's service list.
inline constexpr unsigned long BT_SVC_OPP_SERVICE = 0x1000;

class BluetoothDevice : public Base::Object {
public:
    BluetoothDevice() = default;
    BluetoothDevice(const Base::String& name, const Base::String& address, unsigned long services)
        : name_(name), address_(address), services_(services)
    {}
    Base::String GetName() const { return name_; }
    Base::String GetAddress() const { return address_; }
    unsigned long GetServiceList() const { return services_; }

private:
    Base::String name_;
    Base::String address_;
    unsigned long services_ = 0;
};

class IBluetoothManagerEventListener {
public:
    virtual ~IBluetoothManagerEventListener() = default;
    virtual void OnBluetoothActivated(result r) = 0;
    virtual void OnBluetoothDeactivated(result r) = 0;
};

// The device's Bluetooth as the host set it; it is never switched from here.
class BluetoothManager : public Base::Object {
public:
    // E_INVALID_STATE when constructed twice.
    result Construct(IBluetoothManagerEventListener& listener);
    bool IsActivated() const;
    // The paired devices, a list of BluetoothDevice the caller deletes with its items; null
    // with the last result E_INVALID_STATE before Construct or while deactivated.
    Base::Collection::IList* GetPairedDeviceListN() const;

private:
    IBluetoothManagerEventListener* listener_ = nullptr;
};

// Told on a later turn of the loop of the thread that constructed the client.
class IBluetoothOppClientEventListener {
public:
    virtual ~IBluetoothOppClientEventListener() = default;
    virtual void OnOppPushResponded(result r) = 0;
    virtual void OnOppTransferInProgress(int percent) = 0;
    virtual void OnOppTransferDone(const Base::String& filePath, int fileSize, bool isCompleted) = 0;
};

// Pushes files to a paired device by object push. Nothing leaves the machine: each push
// lands in the device's bluetooth log; the receiver answers as the host set.
class BluetoothOppClient : public Base::Object {
public:
    BluetoothOppClient();
    ~BluetoothOppClient() override;
    BluetoothOppClient(const BluetoothOppClient&) = delete;
    BluetoothOppClient& operator=(const BluetoothOppClient&) = delete;

    // E_INVALID_STATE when constructed before or on a thread without a loop.
    result Construct(IBluetoothOppClientEventListener& listener);
    // E_INVALID_STATE before Construct, while Bluetooth is off or another push runs;
    // E_INVALID_ARG for a device that is not paired or offers no object push; the file's
    // own failure (E_FILE_NOT_FOUND, E_ILLEGAL_ACCESS, ...) for a file that cannot be read.
    result PushFile(const BluetoothDevice& remoteDevice, const Base::String& filePath);

private:
    struct Link;
    std::shared_ptr<Link> link_;
};

}  // namespace Kwd::Net::Bluetooth
