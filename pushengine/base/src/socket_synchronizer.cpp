#include <cstring>

#include "yx/base/allocator.h"
#include "yx/base/datetime.h"
#include "yx/base/logger.h"
#include "yx/base/socket_synchronizer.h"

namespace {

constexpr YxResult kNoConnection = 0xC0030007;

YxLogger* syncLog() { return YxLogger::getLogger("asyncsock.sync"); }

uint32_t tickNow() { return static_cast<uint32_t>(YxDateTime::getTicks()); }

}  // namespace

void* YxAsyncSocketSynchronizer::operator new(std::size_t size) noexcept { return yx_allocate(size); }
void YxAsyncSocketSynchronizer::operator delete(void* block) noexcept { yx_free(block); }

YxAsyncSocketSynchronizer::YxAsyncSocketSynchronizer(uint32_t blockSize, uint32_t minimumBlocks, uint32_t maximumBlocks,
                                                     uint32_t packetTimeout)
    : receiveBuffer_(blockSize, minimumBlocks, maximumBlocks),
      sendBuffer_(blockSize, minimumBlocks, maximumBlocks),
      packetTimeout_(packetTimeout)
{}

YxAsyncSocketSynchronizer::~YxAsyncSocketSynchronizer() { yx_free(packets_); }

YxAsyncSocket* YxAsyncSocketSynchronizer::setSocket(YxAsyncSocket* socket)
{
    YxAsyncSocket* old = socket_;
    if (old)
        old->setAsyncSocketListener(previousListener_);
    socket_ = socket;
    marked_ = sending_ = false;
    receiveBuffer_.clear();
    sendBuffer_.clear();
    clearPackets();
    if (pendingLength_ > 0) {
        // The packet being built lost its start: the rest of it must not go out alone.
        discarding_ = true;
        pendingLength_ = 0;
    }
    if (socket) {
        previousListener_ = socket->setAsyncSocketListener(this);
        resumeSending();
    } else {
        previousListener_ = nullptr;
    }
    return old;
}

YxResult YxAsyncSocketSynchronizer::write(const unsigned char* bytes, uint32_t count)
{
    if (!socket_)
        return kNoConnection;
    if (discarding_)
        return yx::kOk;
    const YxResult result = sendBuffer_.writeData(bytes, count);
    if (yx::succeeded(result)) {
        pendingLength_ += count;
        return yx::kOk;
    }
    // A full buffer or no memory: the packet cannot go whole, so none of it goes, and its
    // later writes up to the flush would arrive as a truncated packet of their own.
    const YxResult revoked = sendBuffer_.revokeData(pendingLength_);
    if (yx::failed(revoked))
        return revoked;
    pendingLength_ = 0;
    discarding_ = true;
    return result;
}

YxResult YxAsyncSocketSynchronizer::flush()
{
    if (discarding_) {
        discarding_ = false;
        return yx::kOk;
    }
    if (pendingLength_ == 0)
        return yx::kOk;
    if (!pushPacket(pendingLength_, tickNow())) {
        // Unrecorded bytes in the queue would shift every later packet's boundary.
        sendBuffer_.revokeData(pendingLength_);
        pendingLength_ = 0;
        return yx::kOutOfMemory;
    }
    pendingLength_ = 0;
    resumeSending();
    return yx::kOk;
}

// A socket may report a send complete from within send; the loop here takes the next packet
// instead of recursing once per packet.
void YxAsyncSocketSynchronizer::resumeSending()
{
    if (resuming_) {
        resumeAgain_ = true;
        return;
    }
    resuming_ = true;
    do {
        resumeAgain_ = false;
        sendNext();
    } while (resumeAgain_);
    resuming_ = false;
}

void YxAsyncSocketSynchronizer::sendNext()
{
    if (sending_ || packetCount_ == 0 || !socket_)
        return;
    const uint32_t sent = sendBuffer_.getUnconsumedBytes() - sendBuffer_.getUnreadBytes();
    if (sent == 0 && packetTimeout_ != 0) {
        const uint32_t now = tickNow();
        while (packetCount_ > 0 && now - packets_[packetHead_].flushedAt > packetTimeout_)
            consumeFirstPacket();
        if (packetCount_ == 0)
            return;
    }
    const unsigned char* bytes = nullptr;
    const uint32_t count = sendBuffer_.readData(&bytes, packets_[packetHead_].size - sent);
    if (count == 0)
        return;
    sending_ = true;
    const YxResult result = socket_->send(bytes, count);
    // A socket may have reported the failure through dataSent already: one report only.
    if (yx::failed(result) && sending_)
        dataSent(socket_, result);
}

void YxAsyncSocketSynchronizer::consumeFirstPacket()
{
    const uint32_t size = packets_[packetHead_].size;
    for (uint32_t done = 0; done < size;) {
        const unsigned char* bytes = nullptr;
        const uint32_t count = sendBuffer_.readData(&bytes, size - done);
        if (count == 0) {
            if (YxLogger* log = syncLog())
                log->error("consumeFirstPacket bytesToRead==%d but outputBuffer.readData==0", size - done);
            break;
        }
        done += count;
    }
    sendBuffer_.consumeReadData();
    popPacket();
}

bool YxAsyncSocketSynchronizer::pushPacket(uint32_t size, uint32_t flushedAt)
{
    if (packetCount_ == packetCapacity_) {
        const uint32_t capacity = packetCapacity_ == 0 ? 16 : packetCapacity_ * 2;
        Packet* grown = yx::allocateArray<Packet>(capacity);
        if (!grown || capacity < packetCapacity_)
            return yx_free(grown), false;
        for (uint32_t i = 0; i < packetCount_; ++i)
            grown[i] = packets_[(packetHead_ + i) % packetCapacity_];
        yx_free(packets_);
        packets_ = grown;
        packetCapacity_ = capacity;
        packetHead_ = 0;
    }
    packets_[(packetHead_ + packetCount_) % packetCapacity_] = Packet{size, flushedAt};
    ++packetCount_;
    return true;
}

void YxAsyncSocketSynchronizer::popPacket()
{
    packetHead_ = (packetHead_ + 1) % packetCapacity_;
    --packetCount_;
}

void YxAsyncSocketSynchronizer::dataSent(YxAsyncSocket* socket, YxResult result)
{
    if (!fromAttached(socket))
        return;
    sending_ = false;
    if (yx::succeeded(result)) {
        const uint32_t handedOver = sendBuffer_.getUnconsumedBytes() - sendBuffer_.getUnreadBytes();
        if (packetCount_ > 0 && handedOver >= packets_[packetHead_].size) {
            sendBuffer_.consumeReadData();
            popPacket();
        }
        resumeSending();
    }
    if (previousListener_)
        previousListener_->dataSent(socket, result);
}

void YxAsyncSocketSynchronizer::dataReceived(YxAsyncSocket* socket, YxResult result, const unsigned char* data,
                                             uint32_t length)
{
    if (!fromAttached(socket))
        return;
    if (yx::succeeded(result))
        result = receiveBuffer_.writeData(data, length);
    if (previousListener_)
        previousListener_->dataReceived(socket, result, data, length);
}

YxResult YxAsyncSocketSynchronizer::take(unsigned char* buffer, uint32_t count, uint32_t* got)
{
    const unsigned char* bytes = nullptr;
    const uint32_t n = receiveBuffer_.readData(&bytes, count);
    if (buffer && n > 0)
        std::memcpy(buffer, bytes, n);
    if (got)
        *got = n;
    if (!marked_)
        receiveBuffer_.consumeReadData();
    return n == 0 && count > 0 ? yx::kEndOfStream : yx::kOk;
}

YxResult YxAsyncSocketSynchronizer::read(unsigned char* buffer, uint32_t count, uint32_t* got)
{
    return take(buffer, count, got);
}

YxResult YxAsyncSocketSynchronizer::skip(uint32_t count, uint32_t* skipped) { return take(nullptr, count, skipped); }

bool YxAsyncSocketSynchronizer::mark(int32_t)
{
    receiveBuffer_.consumeReadData();
    marked_ = true;
    return true;
}

bool YxAsyncSocketSynchronizer::resetToMark()
{
    if (!marked_)
        return false;
    receiveBuffer_.resetReadData();
    marked_ = false;
    return true;
}

void YxAsyncSocketSynchronizer::releaseMark()
{
    marked_ = false;
    receiveBuffer_.consumeReadData();
}

#define YX_PASS_ON(call)                           \
    if (fromAttached(socket) && previousListener_) \
        previousListener_->call;

void YxAsyncSocketSynchronizer::bindCompleted(YxAsyncSocket* socket, YxResult result)
{
    YX_PASS_ON(bindCompleted(socket, result))
}
void YxAsyncSocketSynchronizer::connectCompleted(YxAsyncSocket* socket, YxResult result)
{
    YX_PASS_ON(connectCompleted(socket, result))
}
void YxAsyncSocketSynchronizer::closeIssued(YxAsyncSocket* socket, YxResult result)
{
    YX_PASS_ON(closeIssued(socket, result))
}
void YxAsyncSocketSynchronizer::closeCompleted(YxAsyncSocket* socket, YxResult result)
{
    YX_PASS_ON(closeCompleted(socket, result))
}
void YxAsyncSocketSynchronizer::listenCompleted(YxAsyncSocket* socket, YxResult result)
{
    YX_PASS_ON(listenCompleted(socket, result))
}
void YxAsyncSocketSynchronizer::acceptCompleted(YxAsyncSocket* socket, YxResult result, YxAsyncSocket* accepted)
{
    YX_PASS_ON(acceptCompleted(socket, result, accepted))
}
