#include <algorithm>
#include <cstring>
#include <memory>

#include "yx/base/allocator.h"
#include "yx/base/dynamic_buffer_stream.h"
#include "ipc_logs.h"
#include "yx/base/logger.h"
#include "yx/base/string_encoding.h"
#include "yx/base/xml.h"
#include "yx/ipc/packet_serializer.h"

namespace {

constexpr char kDeclaration[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
constexpr uint32_t kScanBytes = 4096;

}  // namespace

YxDeviceIPCXMLPacketSerializer::YxDeviceIPCXMLPacketSerializer(bool compact) : compact_(compact)
{
    keys_.reserve(Yx_KEY_NAME_COUNT);
    for (const YxKeyNameEntry& entry : Yx_KEY_NAME_MAP)
        keys_.emplace(entry.name, static_cast<long>(entry.key));
}

const char16_t* YxDeviceIPCXMLPacketSerializer::getKeyName(unsigned long key) { return YxGetKeyName(key); }

long YxDeviceIPCXMLPacketSerializer::getKeyValue(const char16_t* name)
{
    const auto found = keys_.find(name ? std::u16string(name) : std::u16string());
    return found == keys_.end() ? 0 : found->second;
}

YxXMLSerializer* YxDeviceIPCXMLPacketSerializer::createSerializer()
{
    auto* serializer = new (std::nothrow) YxXMLSerializer(compact_);
    if (serializer && !compact_)
        serializer->setKeyNameLookupInterface(this);
    return serializer;
}

bool YxDeviceIPCXMLPacketSerializer::haveSerializer()
{
    if (!serializer_)
        serializer_.reset(createSerializer());
    return serializer_ != nullptr;
}

YxResult YxDeviceIPCXMLPacketSerializer::encodeFrame(const YxDeviceIPCPacket& packet, YxDynamicBufferOutputStream& body)
{
    if (!haveSerializer())
        return yx::kOutOfMemory;
    const std::unique_ptr<YxXMLElement> tree(serializer_->yxobjectToXMLElement(packet));
    if (!tree)
        return yx::kOutOfMemory;
    YxUTF8StringEncoding utf8;
    const YxResult result = body.write(reinterpret_cast<const unsigned char*>(kDeclaration), sizeof kDeclaration - 1);
    return yx::succeeded(result) ? tree->writeDataToStream(&body, &utf8, 0, 0, false) : result;
}

YxResult YxDeviceIPCXMLPacketSerializer::sendFrame(const YxDynamicBufferOutputStream& body, YxOutputStream* out)
{
    const YxResult result = out->write(body.getBuffer(), body.getLength());
    return yx::succeeded(result) ? out->writeByte(static_cast<unsigned char>(0)) : result;
}

YxResult YxDeviceIPCXMLPacketSerializer::readPacketFromStream(YxInputStream* in, YxDeviceIPCPacket& packet)
{
    if (!haveSerializer())
        return yx::kOutOfMemory;
    if (consumed_ == 0)
        in->mark(0);
    unsigned char chunk[kScanBytes];
    while (in->getAvailableBytes() > 0) {
        uint32_t got = 0;
        const YxResult read = in->read(chunk, std::min<uint32_t>(in->getAvailableBytes(), sizeof chunk), &got);
        if (yx::failed(read))
            return read;
        const auto* zero = static_cast<const unsigned char*>(std::memchr(chunk, 0, got));
        if (!zero) {
            consumed_ += got;
            if (consumed_ > yx::ipc::kMaxPacketBytes) {
                consumed_ = 0;
                return refuse(yx::kBufferFull);
            }
            continue;
        }
        const uint32_t count = consumed_ + static_cast<uint32_t>(zero - chunk);
        consumed_ = 0;
        in->resetToMark();
        if (count == 0) {
            // A zero byte with nothing before it: dropped, and the scan goes on.
            in->skipAll(1);
            in->mark(0);
            continue;
        }
        if (YxLogger* log = yx::ipc::xmlLog())
            log->debug("total bytes read=%d", static_cast<int>(count));
        if (count > yx::ipc::kMaxPacketBytes)
            return refuse(yx::kBufferFull);
        yx::ipc::HeapBytes document(static_cast<unsigned char*>(yx_allocate(count)));
        if (!document)
            return refuse(yx::kOutOfMemory);
        YxResult result = in->readAll(document.get(), count);
        if (yx::succeeded(result))
            result = in->skipAll(1);
        in->mark(0);
        return yx::succeeded(result) ? parseDocument(document.get(), count, packet) : result;
    }
    return yx::kNothingToDo;
}

YxResult YxDeviceIPCXMLPacketSerializer::parseDocument(const unsigned char* bytes, uint32_t count,
                                                       YxDeviceIPCPacket& packet)
{
    YxLogger* log = yx::ipc::xmlLog();
    // The parser refuses every "<!" declaration: no DTD is read, no entity of the peer's
    // expanded. Its bound on nodes keeps what the document makes within a few times the
    // values a frame may hold (the conversion makes at most a value an element); the values
    // themselves are bounded as the writer bounds them.
    YxMemoryBufferInputStream in(bytes, count);
    YxUTF8StringEncoding utf8;
    YxXMLParser parser(&in, &utf8, false, false, false, yx::ipc::kMaxPacketNodes);
    YxXMLElement* root = parser.getRootElement();
    if (!root || *parser.getErrorDescription() != 0) {
        if (log)
            log->error("INVALID XML DATA!!!");
        return refuse(yx::ipc::kInvalidData);
    }
    bool tooMany = false;
    const YxObject object = serializer_->xmlElementToYxObjectWithin(root, yx::ipc::kMaxPacketValues, &tooMany);
    return tooMany ? refuse(yx::ipc::kInvalidData) : acceptPacket(object, packet);
}
