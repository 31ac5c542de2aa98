// The blocking-style streams the protocol code reads and writes over one asynchronous socket.
// Writes between two flushes form one packet; a packet is handed to the socket whole, one
// after the other, and one that waited past the timeout is dropped before any of it goes.
// A packet that cannot be queued whole (the buffer is full, memory ran out) is dropped whole.
#pragma once

#include "yx/base/async_socket.h"
#include "yx/base/dynamic_byte_buffer.h"
#include "yx/base/streams.h"

class YxAsyncSocketSynchronizer : public YxOutputStream, public YxInputStream, public YxAsyncSocketListener {
public:
    // Both buffers take the block size and block counts (maximum 0: unlimited); a packet
    // timeout of 0 keeps packets until they are sent.
    YxAsyncSocketSynchronizer(uint32_t blockSize, uint32_t minimumBlocks, uint32_t maximumBlocks,
                              uint32_t packetTimeout);
    ~YxAsyncSocketSynchronizer() override;
    YxAsyncSocketSynchronizer(const YxAsyncSocketSynchronizer&) = delete;
    YxAsyncSocketSynchronizer& operator=(const YxAsyncSocketSynchronizer&) = delete;

    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* block) noexcept;

    // Returns the socket attached before; null detaches.
    YxAsyncSocket* setSocket(YxAsyncSocket* socket);
    YxAsyncSocket* getSocket() const { return socket_; }

    using YxOutputStream::write;
    YxResult write(const unsigned char* bytes, uint32_t count) override;
    YxResult flush() override;

    using YxInputStream::read;
    YxResult read(unsigned char* buffer, uint32_t count, uint32_t* got) override;
    YxResult skip(uint32_t count, uint32_t* skipped) override;
    uint32_t getAvailableBytes() override { return receiveBuffer_.getUnreadBytes(); }
    bool supportsAccurateAvailableBytes() override { return true; }
    bool mark(int32_t readLimit) override;
    bool resetToMark() override;
    bool supportsMark() override { return true; }
    void releaseMark() override;

    // Packets flushed and not yet completely sent.
    uint32_t getQueuedPackets() const { return packetCount_; }

    void bindCompleted(YxAsyncSocket* socket, YxResult result) override;
    void connectCompleted(YxAsyncSocket* socket, YxResult result) override;
    void dataReceived(YxAsyncSocket* socket, YxResult result, const unsigned char* data, uint32_t length) override;
    void dataSent(YxAsyncSocket* socket, YxResult result) override;
    void closeIssued(YxAsyncSocket* socket, YxResult result) override;
    void closeCompleted(YxAsyncSocket* socket, YxResult result) override;
    void listenCompleted(YxAsyncSocket* socket, YxResult result) override;
    void acceptCompleted(YxAsyncSocket* socket, YxResult result, YxAsyncSocket* accepted) override;

private:
    struct Packet {
        uint32_t size;
        uint32_t flushedAt;  // tick count, wrapping
    };

    void resumeSending();
    void sendNext();
    void consumeFirstPacket();
    bool pushPacket(uint32_t size, uint32_t flushedAt);
    void popPacket();
    void clearPackets() { packetHead_ = packetCount_ = 0; }
    YxResult take(unsigned char* buffer, uint32_t count, uint32_t* got);
    bool fromAttached(YxAsyncSocket* socket) const { return socket != nullptr && socket == socket_; }

    YxDynamicByteBuffer receiveBuffer_;
    YxDynamicByteBuffer sendBuffer_;
    YxAsyncSocket* socket_ = nullptr;                    // not owned
    YxAsyncSocketListener* previousListener_ = nullptr;  // every event goes on to it
    bool marked_ = false;
    bool sending_ = false;
    bool resuming_ = false;
    bool resumeAgain_ = false;
    // The queued packets, oldest first: a ring on the engine heap (a flood of small packets
    // must not cost a shift of the whole queue per packet sent).
    Packet* packets_ = nullptr;
    uint32_t packetCapacity_ = 0;
    uint32_t packetHead_ = 0;
    uint32_t packetCount_ = 0;
    uint32_t pendingLength_ = 0;  // written since the last flush
    bool discarding_ = false;     // the rest of the packet being built is dropped
    uint32_t packetTimeout_;
};
