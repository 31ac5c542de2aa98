// 100,000 IPC packets written and read back in both framings by the engine's serializers, and
// the XML documents read by expat beside them, in one run, best of three rounds each.
// Goal: the engine's XML reading (document to packet) within twice expat's time per byte.
#include <expat.h>

#include <cstdio>
#include <string>

#include "best_seconds.h"
#include "yx/base/dynamic_buffer_stream.h"
#include "yx/base/streams.h"
#include "yx/core/client_context.h"
#include "yx/ipc/packet_serializer.h"

// The phone's program makes the engine's context; the IPC library's adapters name that maker,
// and a bench of packets alone makes none.
YxClientContext* YxClientContext::create(void*) { return nullptr; }

namespace {

constexpr int kPackets = 100000;
constexpr int kRounds = 3;
constexpr int kProfiledRounds = 10;

YxDeviceIPCPacket samplePacket(int i)
{
    YxDeviceIPCPacket packet;
    packet.put(yx::ipc::kKeyCommand, YxString(u"IM.Send"));
    packet.putInt(yx::ipc::kKeyType, 0);
    packet.putInt(yx::ipc::kKeyId, i);
    packet.putInt(yx::ipc::kKeyToken, 7);
    YxIntArrayMap message;
    message.putShort(0x107018, 3);
    message.put(0x10281B, YxString(u"someone@example.org"));
    message.put(0x10281C, YxString(u"A message of a few words, as a chat sends them <3 & more"));
    YxObjectList params;
    params.addShort(3);
    params.add(message);
    params.addLong(1700000000000LL + i);
    packet.setPacketData(params);
    return packet;
}

bool writeAll(YxDeviceIPCPacketSerializer& serializer, YxDynamicBufferOutputStream& out)
{
    out.initialize(1 << 20);
    for (int i = 0; i < kPackets; ++i)
        if (yx::failed(serializer.writePacketToStream(samplePacket(i), &out)))
            return false;
    return true;
}

bool readAll(YxDeviceIPCPacketSerializer& serializer, const std::string& bytes)
{
    YxMemoryBufferInputStream in(reinterpret_cast<const unsigned char*>(bytes.data()),
                                 static_cast<uint32_t>(bytes.size()));
    int read = 0;
    while (in.getAvailableBytes() > 0) {
        YxDeviceIPCPacket packet{YxObject()};
        if (serializer.readPacketFromStream(&in, packet) != yx::kOk)
            return false;
        ++read;
    }
    return read == kPackets;
}

void XMLCALL countElement(void* user, const XML_Char*, const XML_Char**) { ++*static_cast<long*>(user); }

bool expatReadAll(const std::string& bytes)
{
    XML_Parser parser = XML_ParserCreate("UTF-8");
    long elements = 0;
    int documents = 0;
    for (size_t at = 0; at < bytes.size();) {
        const size_t end = bytes.find('\0', at);
        XML_ParserReset(parser, "UTF-8");
        XML_SetUserData(parser, &elements);
        XML_SetStartElementHandler(parser, countElement);
        if (XML_Parse(parser, bytes.data() + at, static_cast<int>(end - at), 1) != XML_STATUS_OK)
            break;
        ++documents;
        at = end + 1;
    }
    XML_ParserFree(parser);
    return documents == kPackets && elements > 0;
}

std::string bytesOf(const YxDynamicBufferOutputStream& out)
{
    return std::string(reinterpret_cast<const char*>(out.getBuffer()), out.getLength());
}

}  // namespace

int main(int argc, char** argv)
{
    // --read-xml: only the engine's XML reading, several rounds, for a profiler.
    const bool readOnly = argc > 1 && std::string(argv[1]) == "--read-xml";
    std::printf("%8s %12s %14s %14s\n", "framing", "bytes", "write ns/B", "read ns/B");
    YxDeviceIPCBinaryPacketSerializer binary;
    YxDeviceIPCXMLPacketSerializer xml(false);
    YxDynamicBufferOutputStream out;
    double xmlRead = 0;
    std::string xmlBytes;
    for (YxDeviceIPCPacketSerializer* serializer :
         {static_cast<YxDeviceIPCPacketSerializer*>(&binary), static_cast<YxDeviceIPCPacketSerializer*>(&xml)}) {
        const double write = bestSeconds(kRounds, [&] { return writeAll(*serializer, out); });
        const std::string bytes = bytesOf(out);
        if (readOnly && serializer == &xml)  // for a profiler: the XML reading alone
            return bestSeconds(kProfiledRounds, [&] { return readAll(*serializer, bytes); }) < 0 ? 2 : 0;
        const double read = bestSeconds(kRounds, [&] { return readAll(*serializer, bytes); });
        if (write < 0 || read < 0) {
            std::fprintf(stderr, "yx_ipc_bench: a round trip failed\n");
            return 2;
        }
        const bool isXML = serializer == &xml;
        std::printf("%8s %12zu %14.2f %14.2f\n", isXML ? "xml" : "binary", bytes.size(), write * 1e9 / bytes.size(),
                    read * 1e9 / bytes.size());
        if (isXML) {
            xmlRead = read;
            xmlBytes = bytes;
        }
    }
    const double expat = bestSeconds(kRounds, [&] { return expatReadAll(xmlBytes); });
    if (expat < 0) {
        std::fprintf(stderr, "yx_ipc_bench: expat refused a document\n");
        return 2;
    }
    std::printf("%8s %12zu %14s %14.2f\n", "expat", xmlBytes.size(), "-", expat * 1e9 / xmlBytes.size());
    std::printf("engine XML reading / expat's: %.2f (goal: at most 2)\n", xmlRead / expat);
    return xmlRead <= 2 * expat ? 0 : 1;
}
