#include "kwd/net/bluetooth/bluetooth.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "host/device_log.h"
#include "host/per_device.h"
#include "kwd/base/collection/array_list.h"
#include "kwd/host/bluetooth.h"
#include "kwd/io/file.h"
#include "runtime/answer_queue.h"

namespace Kwd::Net::Bluetooth {

namespace {

struct Radio {
    bool activated = false;
    std::vector<Host::BluetoothPeer> paired;
    result pushAnswer = E_SUCCESS;
};

Internal::PerDevice<Radio>& TheRadio()
{
    static Internal::PerDevice<Radio> radio;
    return radio;
}

Radio CurrentRadio()
{
    return TheRadio().With([](Radio& radio) { return radio; });
}

bool OffersObjectPush(const Radio& radio, const std::string& address)
{
    return std::any_of(radio.paired.begin(), radio.paired.end(), [&](const Host::BluetoothPeer& peer) {
        return peer.address == address && (peer.services & BT_SVC_OPP_SERVICE) != 0;
    });
}

}  // namespace

result BluetoothManager::Construct(IBluetoothManagerEventListener& listener)
{
    if (listener_ != nullptr) {
        return Kwd::E_INVALID_STATE;
    }
    listener_ = &listener;
    return E_SUCCESS;
}

bool BluetoothManager::IsActivated() const { return CurrentRadio().activated; }

Base::Collection::IList* BluetoothManager::GetPairedDeviceListN() const
{
    Radio radio = CurrentRadio();
    if (listener_ == nullptr || !radio.activated) {
        SetLastResult(Kwd::E_INVALID_STATE);
        return nullptr;
    }
    auto* devices = new Base::Collection::ArrayList();
    for (const Host::BluetoothPeer& peer : radio.paired) {
        devices->Add(new BluetoothDevice(peer.name.c_str(), peer.address.c_str(), peer.services));
    }
    SetLastResult(E_SUCCESS);
    return devices;
}

struct BluetoothOppClient::Link {
    std::shared_ptr<Internal::AnswerQueue> answers;
    IBluetoothOppClientEventListener* listener = nullptr;
    bool pushing = false;
};

BluetoothOppClient::BluetoothOppClient() = default;

BluetoothOppClient::~BluetoothOppClient() { Internal::CloseLink(link_); }

result BluetoothOppClient::Construct(IBluetoothOppClientEventListener& listener)
{
    return Internal::ConstructLink(link_, listener);
}

result BluetoothOppClient::PushFile(const BluetoothDevice& remoteDevice, const Base::String& filePath)
{
    Radio radio = CurrentRadio();
    if (!link_ || !radio.activated || link_->pushing) {
        return Kwd::E_INVALID_STATE;
    }
    std::string address = remoteDevice.GetAddress().ToUtf8();
    if (!OffersObjectPush(radio, address)) {
        return Kwd::E_INVALID_ARG;
    }
    Io::FileAttributes attributes;
    if (result r = Io::File::GetAttributes(filePath, attributes); IsFailed(r)) {
        return r;
    }
    if (attributes.IsDirectory()) {
        return Kwd::E_INVALID_ARG;
    }
    int size = static_cast<int>(std::min<long long>(attributes.GetFileSize(), INT32_MAX));
    Internal::AppendDeviceLog(
        "bluetooth", {"push", address, filePath.ToUtf8(), std::to_string(size), GetErrorMessage(radio.pushAnswer)});
    link_->pushing = true;
    link_->answers->Later([link = link_.get(), answer = radio.pushAnswer, filePath, size] {
        link->pushing = false;
        link->listener->OnOppPushResponded(answer);
        if (!IsFailed(answer)) {
            link->listener->OnOppTransferInProgress(100);
            link->listener->OnOppTransferDone(filePath, size, true);
        }
    });
    return E_SUCCESS;
}

}  // namespace Kwd::Net::Bluetooth

namespace Kwd::Host {

void SetBluetooth(bool activated, const std::vector<BluetoothPeer>& paired)
{
    Net::Bluetooth::TheRadio().With([&](Net::Bluetooth::Radio& radio) {
        radio.activated = activated;
        radio.paired = paired;
    });
}

void DeclineObjectPushes(result r)
{
    Net::Bluetooth::TheRadio().With([&](Net::Bluetooth::Radio& radio) { radio.pushAnswer = r; });
}

}  // namespace Kwd::Host
