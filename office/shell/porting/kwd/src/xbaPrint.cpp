#include "xba/xbaPrint.h"

#include "common/pl_results.h"
#include "common/plx.h"
#include "xba/xbaHostApplet.h"

namespace Bt = Kwd::Net::Bluetooth;
using Kwd::Base::String;

namespace {

constexpr int kPrintDone = 4123;
constexpr int kPrintPathBytes = 1024;

void PostPrinted(bool sent)
{
    if (xbaHostApplet* applet = xbaHostApplet::instance()) {
        applet->PostEvent(kPrintDone, sent ? 1 : 0, 0);
    }
}

}  // namespace

xbaPrint* xbaPrint::instance()
{
    xbaObject*& slot = xbaGlVarMgr_getContainer()->slots[kXbaPrint];
    if (slot == nullptr) {
        slot = new xbaPrint;
    }
    return static_cast<xbaPrint*>(slot);
}

xbaPrint::~xbaPrint() = default;

bool xbaPrint::Print(const char* path)
{
    char platformPath[kPrintPathBytes] = {};
    if (path == nullptr || plx_IResource_ConvertPath(path, kPrintPathBytes, platformPath) != pl::kOk) {
        PostPrinted(false);
        return false;
    }
    if (!PushToFirstPrinter(String(platformPath))) {
        PostPrinted(false);
        return false;
    }
    return true;
}

bool xbaPrint::PushToFirstPrinter(const String& path)
{
    // A platform manager is constructed once: each print asks a fresh one.
    manager_ = std::make_unique<Bt::BluetoothManager>();
    if (IsFailed(manager_->Construct(*this)) || !manager_->IsActivated()) {
        return false;
    }
    std::unique_ptr<Kwd::Base::Collection::IList> devices(manager_->GetPairedDeviceListN());
    if (devices == nullptr) {
        return false;
    }
    bool pushed = false;
    for (int i = 0; i < devices->GetCount(); ++i) {
        const auto* device = static_cast<const Bt::BluetoothDevice*>(devices->GetAt(i));
        if ((device->GetServiceList() & Bt::BT_SVC_OPP_SERVICE) == 0) {
            continue;
        }
        client_ = std::make_unique<Bt::BluetoothOppClient>();
        pushed = !IsFailed(client_->Construct(*this)) && !IsFailed(client_->PushFile(*device, path));
        break;
    }
    devices->RemoveAll(true);
    return pushed;
}

void xbaPrint::OnOppPushResponded(Kwd::result r)
{
    if (r != E_SUCCESS) {
        PostPrinted(false);
    }
}

void xbaPrint::OnOppTransferDone(const String&, int, bool isCompleted) { PostPrinted(isCompleted); }
