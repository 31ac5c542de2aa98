// Printing by pushing the file to the first paired device that takes object pushes; the
// outcome reaches the middleware as 4123 (1 sent, 0 failed).
#pragma once

#include <memory>

#include "kwd/net/bluetooth/bluetooth.h"
#include "xba/xbaObject.h"

class xbaPrint : public xbaObject,
                 public Kwd::Net::Bluetooth::IBluetoothManagerEventListener,
                 public Kwd::Net::Bluetooth::IBluetoothOppClientEventListener {
public:
    static xbaPrint* instance();
    ~xbaPrint() override;

    int Initialize() { return 1; }
    void Cancel() {}
    // The protocol path's file on its way; false when it failed at once (4123 0 posted).
    bool Print(const char* path);

    void OnBluetoothActivated(Kwd::result) override {}
    void OnBluetoothDeactivated(Kwd::result) override {}
    void OnOppPushResponded(Kwd::result r) override;
    void OnOppTransferInProgress(int) override {}
    void OnOppTransferDone(const Kwd::Base::String& filePath, int fileSize, bool isCompleted) override;

private:
    bool PushToFirstPrinter(const Kwd::Base::String& path);

    // The platform's objects of the push under way: a manager constructs once, and the
    // client must live until its answer arrives.
    std::unique_ptr<Kwd::Net::Bluetooth::BluetoothManager> manager_;
    std::unique_ptr<Kwd::Net::Bluetooth::BluetoothOppClient> client_;
};
