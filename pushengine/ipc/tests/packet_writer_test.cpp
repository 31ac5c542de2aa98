// The writers over a send buffer that fills: a packet that does not fit is refused whole, and
// the next one, once there is room, goes out as if nothing had happened.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "scripted_socket.h"
#include "yx/base/dynamic_buffer_stream.h"
#include "yx/base/error.h"
#include "yx/base/maps.h"
#include "yx/base/object_list.h"
#include "yx/base/socket_synchronizer.h"
#include "yx/base/timezone.h"
#include "yx/ipc/packet_bound.h"
#include "yx/ipc/packet_serializer.h"

namespace {

using yx::test::ScriptedSocket;

// Completes each send handed to the socket, and those that each completion starts.
struct SendCompleter {
    void operator()(ScriptedSocket& socket)
    {
        for (; completed < socket.sends.size(); ++completed)
            socket.listener()->dataSent(&socket, yx::kOk);
    }
    size_t completed = 0;
};

std::string joined(const std::vector<std::string>& sends, size_t from)
{
    std::string out;
    for (size_t i = from; i < sends.size(); ++i)
        out += sends[i];
    return out;
}

YxDeviceIPCPacket packetWith(const char16_t* command, uint32_t padding)
{
    YxDeviceIPCPacket packet;
    packet.put(yx::ipc::kKeyCommand, YxString(command));
    packet.putInt(yx::ipc::kKeyType, yx::ipc::kEvent);
    packet.put(yx::ipc::kKeyData, YxString(std::u16string(padding, u'x').c_str()));
    return packet;
}

TEST(PacketWriters, APacketAfterOneThatDidNotFitGoesOutWhole)
{
    struct Row {
        const char* framing;
        std::function<YxDeviceIPCPacketSerializer*()> make;
    };
    const Row rows[] = {
        {"binary", [] { return new YxDeviceIPCBinaryPacketSerializer; }},
        {"xml", [] { return new YxDeviceIPCXMLPacketSerializer(false); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.framing);
        ScriptedSocket socket;
        SendCompleter completeSends;
        // Four blocks of 256 bytes: room for the first packet, not for the second.
        YxAsyncSocketSynchronizer sync(256, 1, 4, 0);
        sync.setSocket(&socket);
        YxDeviceIPCPacketSerializer* writer = row.make();
        ASSERT_EQ(writer->writePacketToStream(packetWith(u"Event.First", 100), &sync), yx::kOk);
        EXPECT_TRUE(yx::failed(writer->writePacketToStream(packetWith(u"Event.TooBig", 2000), &sync)));
        completeSends(socket);
        const size_t before = socket.sends.size();
        ASSERT_EQ(writer->writePacketToStream(packetWith(u"Event.Next", 10), &sync), yx::kOk);
        completeSends(socket);
        const std::string after = joined(socket.sends, before);
        EXPECT_NE(after.find("Next"), std::string::npos) << "the packet reported sent never left";
        EXPECT_EQ(joined(socket.sends, 0).find("TooBig"), std::string::npos);
        sync.setSocket(nullptr);
        writer->release();
    }
}

// Whatever a writer lets out, its reader takes back whole; what it refuses as too large leaves
// nothing behind. Rows sit just within and just past the bounds, by values, bytes and nodes.
TEST(PacketWriters, WhatAWriterSendsItsReaderTakesBack)
{
    using Make = std::function<YxDeviceIPCPacketSerializer*()>;
    const std::pair<const char*, Make> framings[] = {
        {"binary", [] { return new YxDeviceIPCBinaryPacketSerializer; }},
        {"xml", [] { return new YxDeviceIPCXMLPacketSerializer(false); }},
    };
    const auto listOf = [](uint32_t count, const YxObject& value) {
        YxObjectList list;
        for (uint32_t i = 0; i < count; ++i)
            list.add(value);
        return YxObject(list);
    };
    const auto probe = [](const YxObject& data) {
        YxDeviceIPCPacket packet = packetWith(u"Event.Probe", 1);
        packet.put(yx::ipc::kKeyData, data);
        return packet;
    };
    // The nulls that bring the packet to exactly as many values as a reader takes.
    const uint32_t atBound = yx::ipc::kMaxPacketValues - uint32_t(yx::ipc::valuesOf(probe(listOf(0, YxObject()))));
    const struct {
        const char* what;
        YxObject data;
        bool fits;
    } rows[] = {
        {"values at the bound", listOf(atBound, YxObject()), true},
        {"one value past", listOf(atBound + 1, YxObject()), false},
        {"values past", listOf(yx::ipc::kMaxPacketValues, YxObject()), false},
        {"zones at the bound, the most nodes a value makes", listOf(atBound, YxTimeZone(0)), true},
        {"bytes past", YxString(std::u16string(yx::ipc::kMaxPacketBytes, u'x').c_str()), false},
        {"bytes within", YxString(std::u16string(yx::ipc::kMaxPacketBytes / 4, u'x').c_str()), true},
    };
    for (const auto& [framing, make] : framings) {
        for (const auto& row : rows) {
            SCOPED_TRACE(std::string(framing) + ": " + row.what);
            const YxDeviceIPCPacket packet = probe(row.data);
            YxDeviceIPCPacketSerializer* writer = make();
            YxDynamicBufferOutputStream out(256);
            const YxResult written = writer->writePacketToStream(packet, &out);
            const bool tooLarge = writer->refusedAsTooLarge();
            writer->release();
            if (!yx::succeeded(written)) {
                EXPECT_FALSE(row.fits);
                EXPECT_TRUE(tooLarge);
                EXPECT_EQ(out.getLength(), 0u) << "a refused packet left bytes";
                continue;
            }
            EXPECT_TRUE(row.fits) << "written, " << out.getLength() << " bytes";
            YxDeviceIPCPacketSerializer* reader = make();
            YxMemoryBufferInputStream in(out.getBuffer(), out.getLength());
            YxDeviceIPCPacket back;
            EXPECT_EQ(reader->readPacketFromStream(&in, back), yx::kOk) << "the peer refused what was sent";
            reader->release();
        }
    }
}

// A writer without the bound: it frames whatever it is handed, as a careless peer would.
template <typename Writer>
struct UnboundedWriter : Writer {
    using Writer::Writer;
    YxResult frame(const YxDeviceIPCPacket& packet, YxOutputStream* out)
    {
        YxDynamicBufferOutputStream body(256);
        const YxResult encoded = this->encodeFrame(packet, body);
        return yx::failed(encoded) ? encoded : this->sendFrame(body, out);
    }
};

using UnboundedBinary = UnboundedWriter<YxDeviceIPCBinaryPacketSerializer>;
using UnboundedXML = UnboundedWriter<YxDeviceIPCXMLPacketSerializer>;

template <typename Writer>
std::string unboundedFrame(Writer* writer, const YxDeviceIPCPacket& packet)
{
    YxDynamicBufferOutputStream out(256);
    EXPECT_EQ(writer->frame(packet, &out), yx::kOk);
    writer->release();
    return std::string(reinterpret_cast<const char*>(out.getBuffer()), out.getLength());
}

// Each reader takes exactly the values its writer lets out: a frame at the bound is read, one
// value past it is refused and ends the stream, in either framing.
TEST(PacketReaders, AReaderTakesValuesUpToTheWritersBoundAndNoMore)
{
    const auto nulls = [](uint32_t count) {
        YxObjectList list;
        for (uint32_t i = 0; i < count; ++i)
            list.add(YxObject());
        YxDeviceIPCPacket packet = packetWith(u"Event.Probe", 1);
        packet.put(yx::ipc::kKeyData, list);
        return packet;
    };
    const uint32_t atBound = yx::ipc::kMaxPacketValues - uint32_t(yx::ipc::valuesOf(nulls(0)));
    const struct {
        const char* framing;
        std::function<std::string(const YxDeviceIPCPacket&)> frame;
        std::function<YxDeviceIPCPacketSerializer*()> reader;
    } framings[] = {
        {"binary", [](const YxDeviceIPCPacket& packet) { return unboundedFrame(new UnboundedBinary, packet); },
         [] { return new YxDeviceIPCBinaryPacketSerializer; }},
        {"xml", [](const YxDeviceIPCPacket& packet) { return unboundedFrame(new UnboundedXML(false), packet); },
         [] { return new YxDeviceIPCXMLPacketSerializer(false); }},
    };
    for (const auto& framing : framings) {
        for (const uint32_t count : {atBound, atBound + 1}) {
            SCOPED_TRACE(std::string(framing.framing) + ", " + std::to_string(count) + " nulls");
            const YxDeviceIPCPacket packet = nulls(count);
            ASSERT_EQ(yx::ipc::valuesOf(packet), count + yx::ipc::kMaxPacketValues - atBound);
            const std::string bytes = framing.frame(packet);
            YxDeviceIPCPacketSerializer* reader = framing.reader();
            YxMemoryBufferInputStream in(reinterpret_cast<const unsigned char*>(bytes.data()),
                                         static_cast<uint32_t>(bytes.size()));
            YxDeviceIPCPacket back;
            const YxResult read = reader->readPacketFromStream(&in, back);
            if (count == atBound) {
                EXPECT_EQ(read, yx::kOk);
                EXPECT_EQ(yx::ipc::valuesOf(back), yx::ipc::kMaxPacketValues);
                EXPECT_FALSE(reader->refusedStream());
            } else {
                EXPECT_EQ(read, yx::ipc::kInvalidData);
                EXPECT_TRUE(reader->refusedStream());
            }
            reader->release();
        }
    }
}

// The bytes bound is exact in either framing: a frame whose body (what the binary header's
// length counts, the XML document before its zero byte) is the bound goes out and is read
// back; one byte more is refused by the writer, and by the reader when a careless peer sends it.
TEST(PacketReaders, AFrameOfExactlyTheByteBoundIsTakenOneByteMoreIsNot)
{
    const struct {
        const char* framing;
        uint32_t framingBytes;  // what the framing adds around the body
        std::function<std::string(const YxDeviceIPCPacket&)> frame;
        std::function<YxDeviceIPCPacketSerializer*()> make;
    } framings[] = {
        {"binary", YxDeviceIPCBinaryPacketSerializer::kHeaderLength,
         [](const YxDeviceIPCPacket& packet) { return unboundedFrame(new UnboundedBinary, packet); },
         [] { return new YxDeviceIPCBinaryPacketSerializer; }},
        {"xml", 1, [](const YxDeviceIPCPacket& packet) { return unboundedFrame(new UnboundedXML(false), packet); },
         [] { return new YxDeviceIPCXMLPacketSerializer(false); }},
    };
    for (const auto& framing : framings) {
        // The body grows by a byte a padding character: solved for the bound from two sizes.
        const auto body = [&](uint32_t padding) {
            return uint64_t(framing.frame(packetWith(u"Event.Bytes", padding)).size()) - framing.framingBytes;
        };
        const uint64_t base = body(1);
        ASSERT_EQ(body(2), base + 1) << framing.framing;
        const uint32_t atBound = uint32_t(yx::ipc::kMaxPacketBytes - base + 1);
        for (const uint32_t padding : {atBound, atBound + 1}) {
            const bool fits = padding == atBound;
            SCOPED_TRACE(std::string(framing.framing) + (fits ? ", at the bound" : ", a byte past"));
            const YxDeviceIPCPacket packet = packetWith(u"Event.Bytes", padding);
            YxDeviceIPCPacketSerializer* writer = framing.make();
            YxDynamicBufferOutputStream out(256);
            EXPECT_EQ(writer->writePacketToStream(packet, &out), fits ? yx::kOk : yx::kBufferFull);
            EXPECT_EQ(writer->refusedAsTooLarge(), !fits);
            writer->release();
            // What the writer sent, or past the bound what a careless peer would.
            const std::string sent = fits ? std::string(reinterpret_cast<const char*>(out.getBuffer()), out.getLength())
                                          : framing.frame(packet);
            if (!fits)
                EXPECT_EQ(out.getLength(), 0u) << "a refused packet left bytes";
            ASSERT_EQ(sent.size(), uint64_t(yx::ipc::kMaxPacketBytes) + framing.framingBytes + (fits ? 0 : 1));
            YxDeviceIPCPacketSerializer* reader = framing.make();
            YxMemoryBufferInputStream in(reinterpret_cast<const unsigned char*>(sent.data()),
                                         static_cast<uint32_t>(sent.size()));
            YxDeviceIPCPacket back;
            const YxResult read = reader->readPacketFromStream(&in, back);
            EXPECT_EQ(read, fits ? yx::kOk : yx::kBufferFull);
            EXPECT_EQ(reader->refusedStream(), !fits);
            if (fits)
                EXPECT_EQ(YxString(back.get(yx::ipc::kKeyData)).length(), padding);
            reader->release();
        }
    }
}

// Takes nothing: every write fails.
struct RefusingStream : YxOutputStream {
    YxResult write(const unsigned char*, uint32_t) override { return yx::kFailed; }
};

// refusedAsTooLarge() speaks of the last write only: after a packet too large, a write that
// fails for another reason, before or after the packet is measured, is not "too large".
TEST(PacketWriters, TooLargeIsTheLastWritesAnswerOnly)
{
    const struct {
        const char* framing;
        std::function<YxDeviceIPCPacketSerializer*()> make;
    } framings[] = {
        {"binary", [] { return new YxDeviceIPCBinaryPacketSerializer; }},
        {"xml", [] { return new YxDeviceIPCXMLPacketSerializer(false); }},
    };
    RefusingStream refusing;
    const struct {
        const char* what;
        YxOutputStream* out;
    } failures[] = {{"no stream", nullptr}, {"a stream that refuses the bytes", &refusing}};
    YxObjectList nulls;
    for (uint32_t i = 0; i < yx::ipc::kMaxPacketValues; ++i)
        nulls.add(YxObject());
    YxDeviceIPCPacket tooLarge = packetWith(u"Event.TooLarge", 1);
    tooLarge.put(yx::ipc::kKeyData, nulls);
    for (const auto& framing : framings) {
        for (const auto& failure : failures) {
            SCOPED_TRACE(std::string(framing.framing) + ", " + failure.what);
            YxDeviceIPCPacketSerializer* writer = framing.make();
            YxDynamicBufferOutputStream out(256);
            EXPECT_EQ(writer->writePacketToStream(tooLarge, &out), yx::kBufferFull);
            EXPECT_TRUE(writer->refusedAsTooLarge());
            EXPECT_TRUE(yx::failed(writer->writePacketToStream(packetWith(u"Event.Small", 10), failure.out)));
            EXPECT_FALSE(writer->refusedAsTooLarge()) << "the packet before answered for this one";
            EXPECT_EQ(writer->writePacketToStream(tooLarge, &out), yx::kBufferFull);
            EXPECT_EQ(writer->writePacketToStream(packetWith(u"Event.Small", 10), &out), yx::kOk);
            EXPECT_FALSE(writer->refusedAsTooLarge());
            writer->release();
        }
    }
}

// Each reader counts values as it makes them, apart from the writers' count (the XML reader
// while converting its elements): for maps of either key, and errors with and without nested
// ones or a description, a frame at the bound is read and one value past it refused.
TEST(PacketReaders, EachReaderCountsEveryContainerAsTheWritersDo)
{
    YxIntArrayMap intMap;
    intMap.putInt(1, 2);
    YxArrayMap arrayMap;
    arrayMap.put(YxString(u"k"), YxInteger(2));
    YxObjectList nested;
    nested.add(YxError(4, YxString(u"d")));
    nested.add(arrayMap);
    const YxObject elements[] = {intMap, arrayMap, YxError(1, YxString(u"d"), YxError(2, YxString(u"n"))), YxError(3),
                                 nested};
    const struct {
        const char* framing;
        std::function<std::string(const YxDeviceIPCPacket&)> frame;
        std::function<YxDeviceIPCPacketSerializer*()> reader;
    } framings[] = {
        {"binary", [](const YxDeviceIPCPacket& packet) { return unboundedFrame(new UnboundedBinary, packet); },
         [] { return new YxDeviceIPCBinaryPacketSerializer; }},
        {"xml", [](const YxDeviceIPCPacket& packet) { return unboundedFrame(new UnboundedXML(true), packet); },
         [] { return new YxDeviceIPCXMLPacketSerializer(true); }},
    };
    for (const auto& framing : framings) {
        for (const YxObject& element : elements) {
            const auto make = [&](uint32_t count, uint32_t nulls) {
                YxObjectList list;
                for (uint32_t i = 0; i < count; ++i)
                    list.add(element);
                for (uint32_t i = 0; i < nulls; ++i)
                    list.add(YxObject());
                YxDeviceIPCPacket packet = packetWith(u"Event.Probe", 1);
                packet.put(yx::ipc::kKeyData, list);
                return packet;
            };
            const uint64_t base = yx::ipc::valuesOf(make(0, 0));
            const uint64_t per = yx::ipc::valuesOf(make(1, 0)) - base;
            const uint32_t count = uint32_t((yx::ipc::kMaxPacketValues - base) / per);
            const uint32_t nulls = uint32_t(yx::ipc::kMaxPacketValues - base - count * per);
            for (uint32_t extra : {0u, 1u}) {
                const YxDeviceIPCPacket packet = make(count, nulls + extra);
                SCOPED_TRACE(std::string(framing.framing) + ", " + std::to_string(per) + " values an element, " +
                             std::to_string(yx::ipc::valuesOf(packet)) + " in all");
                const std::string bytes = framing.frame(packet);
                YxDeviceIPCPacketSerializer* reader = framing.reader();
                YxMemoryBufferInputStream in(reinterpret_cast<const unsigned char*>(bytes.data()),
                                             uint32_t(bytes.size()));
                YxDeviceIPCPacket back;
                EXPECT_EQ(reader->readPacketFromStream(&in, back), extra ? yx::ipc::kInvalidData : yx::kOk);
                if (!extra)
                    EXPECT_TRUE(back.equals(packet));
                reader->release();
            }
        }
    }
}

}  // namespace
