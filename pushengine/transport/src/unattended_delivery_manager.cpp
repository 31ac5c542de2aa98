#include "yx/transport/unattended_delivery_manager.h"

#include <algorithm>
#include <cstdio>

#include "yx/base/allocator.h"
#include "yx/base/datetime.h"
#include "yx/base/dynamic_buffer_stream.h"
#include "yx/base/file_results.h"
#include "yx/base/logger.h"
#include "yx/base/maps.h"
#include "yx/base/security_utils.h"
#include "yx/base/streams.h"
#include "yx/transport/packet_header.h"

namespace {

YxLogger* log() { return YxLogger::getLogger("transport.udm"); }
uint32_t now() { return static_cast<uint32_t>(YxDateTime::getTicks()); }

constexpr YxResult kReadFailed = 0xC0080004;
constexpr YxResult kFileNotFound = 0xC0080003;
constexpr YxResult kNoConnection = 0xC0030007;
constexpr YxResult kInstantiateFailed = 0xC0080001;
constexpr int32_t kEndpointProfile = 0, kEndpointCodecs = 1, kEndpointKey = 2, kEndpointPublicKey = 3;

// The NACK reasons after which the relay will never deliver the message.
bool isPermanent(uint8_t reason)
{
    switch (reason) {
        case 0:
        case 1:
        case 17:
        case 18:
        case 19:
        case 22:
        case 26:
        case 32:
        case 48:
        case 49:
        case 50: return true;
        default: return false;
    }
}

// Big-endian fields into a buffer, then one write: a record is written field by field.
class FieldWriter {
public:
    void u8(uint8_t v) { bytes_.push_back(v); }
    void u16(uint16_t v) { u8(static_cast<uint8_t>(v >> 8)), u8(static_cast<uint8_t>(v)); }
    void u32(uint32_t v) { u16(static_cast<uint16_t>(v >> 16)), u16(static_cast<uint16_t>(v)); }
    void raw(const unsigned char* p, uint32_t n) { bytes_.insert(bytes_.end(), p, p + n); }
    const std::vector<unsigned char>& bytes() const { return bytes_; }

private:
    std::vector<unsigned char> bytes_;
};

// Reads a file's fields; any short read sets failed for good.
class FieldReader {
public:
    explicit FieldReader(YxAbstractFile* file) : file_(file) {}
    bool failed() const { return failed_; }
    uint32_t position() const { return position_; }
    bool take(unsigned char* p, uint32_t n)
    {
        if (!failed_ && (n == 0 || file_->read(p, static_cast<int32_t>(n)) == static_cast<int32_t>(n)))
            position_ += n;
        else
            failed_ = true;
        return !failed_;
    }
    uint8_t u8()
    {
        unsigned char b = 0;
        take(&b, 1);
        return b;
    }
    uint16_t u16() { return static_cast<uint16_t>(u8() << 8 | u8()); }
    uint32_t u32() { return uint32_t{u16()} << 16 | u16(); }

private:
    YxAbstractFile* file_;
    uint32_t position_ = 0;
    bool failed_ = false;
};

// The file's bytes from the data offset on, in pieces, as the message object.
class YxInputStreamSerializer : public YxSerializable {
public:
    YxInputStreamSerializer(YxAbstractFile* file, uint32_t length) : file_(file), length_(length) {}
    YxResult serialize(YxOutputStream* out) const override
    {
        auto* piece = static_cast<unsigned char*>(yx_allocate(YxUnattendedDeliveryManager::kPieceSize));
        if (!piece)
            return yx::kOutOfMemory;
        YxResult r = yx::kOk;
        for (uint32_t left = length_; left > 0 && yx::succeeded(r);) {
            const uint32_t n = std::min(left, YxUnattendedDeliveryManager::kPieceSize);
            if (file_->read(piece, static_cast<int32_t>(n)) != static_cast<int32_t>(n))
                r = kReadFailed, readFailed_ = true;
            else
                r = out->write(piece, n);
            left -= n;
        }
        yx_free(piece);
        return r;
    }

    // The file, not the message or the link, failed: the message is still whole in it.
    bool readFailed() const { return readFailed_; }

private:
    YxAbstractFile* file_;
    uint32_t length_;
    mutable bool readFailed_ = false;
};

YxString udmName(uint32_t n)
{
    char text[16];
    const int length = std::snprintf(text, sizeof text, "yx%x.udm", static_cast<unsigned>(n));
    return YxString(text, length, YxStringEncoding::UTF8);
}

bool isUdmName(const YxString& name)
{
    const uint32_t n = name.length();
    return n >= 4 && name.substring(n - 4, 4).find(u".udm") == 0;
}

}  // namespace

YxUnattendedDeliveryManager::YxUnattendedDeliveryManager(YxTransport* transport, const YxString& directoryPath)
    : transport_(transport), directory_(YxAbstractFile::instantiate(directoryPath))
{}

YxUnattendedDeliveryManager::YxUnattendedDeliveryManager(YxTransport* transport, const char16_t* directoryPath)
    : YxUnattendedDeliveryManager(transport, YxString(directoryPath))
{}

YxUnattendedDeliveryManager::~YxUnattendedDeliveryManager()
{
    for (YxDeliveryRecord* record : records_) {
        if (record->endpointInfo)
            record->endpointInfo->release();
        delete record;
    }
    if (directory_)
        directory_->release();
}

void YxUnattendedDeliveryManager::setStoreKey(YxSecurityUtils* securityUtils, const YxBlob& storeKey)
{
    securityUtils_ = securityUtils;
    storeKey_ = storeKey;
}

// ---- the endpoint key in the files ----

YxBlob YxUnattendedDeliveryManager::sealKey(const YxBlob& key)
{
    if (key.isNull() || !securityUtils_ || storeKey_.isNull() || storeKey_.getSize() == 0)
        return YxBlob();
    return securityUtils_->encryptAES(storeKey_, key);
}

YxBlob YxUnattendedDeliveryManager::openKey(const YxBlob& sealed)
{
    if (sealed.isNull())
        return YxBlob();
    const YxBlob plain =
        securityUtils_ && !storeKey_.isNull() ? securityUtils_->decryptAES(storeKey_, sealed) : YxBlob();
    if (!plain.isNull())
        return plain;
    // An older engine kept the key itself.
    const uint32_t n = sealed.getSize();
    return n == 16 || n == 24 || n == 32 ? sealed : YxBlob();
}

// ---- reading ----

YxResult YxUnattendedDeliveryManager::initialize()
{
    if (!records_.empty()) {
        if (YxLogger* logger = log())
            logger->error("initialize called twice");
        return yx::kInvalidState;
    }
    if (!directory_) {
        if (YxLogger* logger = log())
            logger->error("Failed to instantiate file object");
        return kInstantiateFailed;
    }
    for (YxAbstractFile* child = directory_->getFirstChildFile(); child;) {
        yx::FileReleaser holder{child};
        const YxString name = child->getFullFileName();
        if (!child->isDirectory() && isUdmName(child->getFileName())) {
            if (!child->open(0, YxAbstractFile::kRead)) {
                if (YxLogger* logger = log())
                    logger->warning("Failed to open file '%ls': %d (error ignored)", name.c_str(),
                                    static_cast<int>(child->getPlatformLastErrorCode()));
            } else if (YxDeliveryRecord* record = readRecord(child, name)) {
                records_.push_back(record);
            }
        }
        child = directory_->getNextChildFile();
    }
    return yx::kOk;
}

YxDeliveryRecord* YxUnattendedDeliveryManager::readRecord(YxAbstractFile* file, const YxString& name)
{
    FieldReader in(file);
    const uint32_t version = in.u32();
    if (in.failed()) {
        if (YxLogger* logger = log())
            logger->error("Failed to read file '%ls': 0x%x", name.c_str(), static_cast<unsigned>(kReadFailed));
        file->close();
        return nullptr;
    }
    if (version != 1 && version != 2) {
        if (YxLogger* logger = log())
            logger->warning("File '%ls' has invalid version (%d). The file may be corrupt, deleting it", name.c_str(),
                            static_cast<int>(version));
        file->close();
        file->deleteFile();
        return nullptr;
    }
    auto* record = new YxDeliveryRecord;
    if (!record) {
        file->close();
        return nullptr;
    }
    record->attempts = in.u32();
    record->instance = in.u8();
    unsigned char address[8] = {};
    in.take(address, sizeof address);
    record->peer = YxTransportAddress(address, 0);
    record->contentId = in.u16();
    record->commandId = in.u16();
    record->ordered = in.u8() != 0;
    record->noEncryption = in.u8() != 0;
    record->priority = in.u8();
    record->trigger = in.u8() != 0;
    record->urgentTrigger = version == 2 && in.u8() != 0;
    const uint8_t endpointFlag = in.u8();
    YxResult r = in.failed() ? kReadFailed : yx::kOk;
    if (endpointFlag == 1 && yx::succeeded(r)) {
        // The map is read from the file's bytes after the flag: the reader takes a stream.
        const int32_t size = file->getSize();
        const uint32_t at = in.position();
        std::vector<unsigned char> rest(size > static_cast<int32_t>(at) ? static_cast<size_t>(size) - at : 0);
        if (rest.empty() ||
            file->read(rest.data(), static_cast<int32_t>(rest.size())) != static_cast<int32_t>(rest.size()))
            r = kReadFailed;
        YxMemoryBufferInputStream mapIn(rest.data(), static_cast<uint32_t>(rest.size()));
        const YxObject value = yx::succeeded(r) ? YxObject::createFromStream(&mapIn, &r) : YxObject();
        if (yx::succeeded(r) && value.getType() == YX_TYPE_INT_ARRAY_MAP) {
            const YxIntArrayMap map(value);
            record->endpointInfo = new YxEndpointInfo(YxTransportProfile(map.getIntArrayMap(kEndpointProfile)),
                                                      map.getList(kEndpointCodecs), openKey(map.getBlob(kEndpointKey)),
                                                      map.getBlob(kEndpointPublicKey), YxBlob());
            if (!record->endpointInfo)
                r = yx::kOutOfMemory;
        } else if (yx::succeeded(r)) {
            r = yx::kDeserializeFailure;
        }
        if (yx::succeeded(r) &&
            file->seek(static_cast<int32_t>(at + mapIn.getPosition()), YxAbstractFile::kFromStart) < 0)
            r = kReadFailed;
        if (yx::succeeded(r)) {
            in = FieldReader(file);
            record->dataLength = in.u32();
            record->dataOffset = at + mapIn.getPosition() + 4;
        }
    } else if (yx::succeeded(r)) {
        record->dataLength = in.u32();
        record->dataOffset = in.position();
    }
    if (yx::succeeded(r) && in.failed())
        r = kReadFailed;
    // A message is sent only whole: a file that ends before its data does is refused.
    const int32_t size = file->getSize();
    if (yx::succeeded(r) && (size < 0 || uint64_t{record->dataOffset} + record->dataLength != uint64_t(size)))
        r = yx::kPersistenceCorrupted;
    file->close();
    if (yx::failed(r)) {
        if (YxLogger* logger = log())
            logger->error("Failed to read information from file '%ls': 0x%x", name.c_str(), static_cast<unsigned>(r));
        if (record->endpointInfo)
            record->endpointInfo->release();
        delete record;
        return nullptr;
    }
    record->fileName = name;
    record->lastAttempt = now();
    return record;
}

// ---- storing ----

YxResult YxUnattendedDeliveryManager::deliverData(uint8_t instance, const YxTransportAddress* peer, uint16_t contentId,
                                                  uint16_t commandId, YxSerializable* object, bool ordered,
                                                  bool noEncryption, uint8_t priority, bool trigger, bool urgentTrigger,
                                                  YxEndpointInfo* endpointInfo)
{
    if (!directory_ || !peer || !object)
        return kInstantiateFailed;
    if (!directory_->exists())
        directory_->createDir();
    uint32_t n = 0;
    if (securityUtils_) {
        const YxBlob random = securityUtils_->getRandomData(4);
        if (!random.isNull() && random.getSize() == 4)
            n = uint32_t{random.getData()[0]} << 24 | uint32_t{random.getData()[1]} << 16 |
                uint32_t{random.getData()[2]} << 8 | random.getData()[3];
    } else {
        unsigned char bytes[4] = {};
        if (YxSecurityUtils::getRandomBytes(bytes, sizeof bytes))
            n = uint32_t{bytes[0]} << 24 | uint32_t{bytes[1]} << 16 | uint32_t{bytes[2]} << 8 | bytes[3];
    }
    YxAbstractFile* file = nullptr;
    for (;; ++n) {
        file = directory_->getChild(udmName(n));
        if (!file)
            return yx::kOutOfMemory;
        if (!file->exists())
            break;
        file->release();
    }
    yx::FileReleaser holder{file};
    const YxString name = file->getFullFileName();
    if (!file->create(1, YxAbstractFile::kWrite)) {
        if (YxLogger* logger = log())
            logger->error("Failed to create data file '%ls': %d", name.c_str(),
                          static_cast<int>(file->getPlatformLastErrorCode()));
        return file->getLastErrorCode();
    }
    YxDynamicBufferOutputStream buffer;
    const YxResult serialized = object->serialize(&buffer);
    if (yx::failed(serialized)) {
        if (YxLogger* logger = log())
            logger->error("Failed to serialize the data into memory buffer: 0x%x", static_cast<unsigned>(serialized));
        file->close();
        file->deleteFile();
        return serialized;
    }
    auto* record = new YxDeliveryRecord;
    if (!record) {
        file->close();
        file->deleteFile();
        return yx::kOutOfMemory;
    }
    record->lastAttempt = now();
    record->instance = instance;
    record->peer = *peer;
    record->contentId = contentId;
    record->commandId = commandId;
    record->ordered = ordered;
    record->noEncryption = noEncryption;
    record->priority = priority;
    record->trigger = trigger;
    record->urgentTrigger = urgentTrigger;
    record->endpointInfo = endpointInfo ? endpointInfo->clone() : nullptr;
    record->fileName = name;
    record->dataLength = buffer.getLength();
    const YxResult written = writeRecord(file, record, buffer.getBuffer());
    file->close();
    if (yx::failed(written)) {
        if (YxLogger* logger = log())
            logger->error("Failed to write information to file '%ls': 0x%x", name.c_str(),
                          static_cast<unsigned>(written));
        file->deleteFile();
        dropRecord(record, false);
        return written;
    }
    records_.push_back(record);
    if (YxLogger* logger = log())
        logger->info("Data persisted into file '%ls'", name.c_str());
    return yx::kOk;
}

YxResult YxUnattendedDeliveryManager::writeRecord(YxAbstractFile* file, YxDeliveryRecord* record,
                                                  const unsigned char* data)
{
    FieldWriter out;
    out.u32(0);  // the version, set once everything else is on storage
    out.u32(record->attempts);
    out.u8(record->instance);
    unsigned char address[8];
    const uint32_t word1 = record->peer.getNOCIdInstanceId(), word2 = record->peer.getHostId();
    for (int i = 0; i < 4; ++i) {
        address[i] = static_cast<unsigned char>(word1 >> (24 - 8 * i));
        address[4 + i] = static_cast<unsigned char>(word2 >> (24 - 8 * i));
    }
    out.raw(address, sizeof address);
    out.u16(record->contentId);
    out.u16(record->commandId);
    out.u8(record->ordered);
    out.u8(record->noEncryption);
    out.u8(record->priority);
    out.u8(record->trigger);
    out.u8(record->urgentTrigger);
    const YxBlob sealed = record->endpointInfo ? sealKey(record->endpointInfo->getKey()) : YxBlob();
    // Without a key to keep it under, the endpoint is left to the transport's lookup.
    if (!sealed.isNull()) {
        out.u8(1);
        YxIntArrayMap map;
        if (map.isNull())
            return yx::kOutOfMemory;
        map.put(kEndpointProfile, record->endpointInfo->getProfile());
        map.put(kEndpointCodecs, record->endpointInfo->getCodecChain());
        map.put(kEndpointKey, sealed);
        map.put(kEndpointPublicKey, record->endpointInfo->getPublicKey());
        YxDynamicBufferOutputStream mapOut;
        const YxResult r = map.serializeAll(&mapOut);
        if (yx::failed(r))
            return r;
        out.raw(mapOut.getBuffer(), mapOut.getLength());
    } else {
        out.u8(0);
        if (record->endpointInfo) {
            record->endpointInfo->release();
            record->endpointInfo = nullptr;
        }
    }
    out.u32(record->dataLength);
    record->dataOffset = static_cast<uint32_t>(out.bytes().size());
    out.raw(data, record->dataLength);
    const auto& bytes = out.bytes();
    if (file->write(bytes.data(), static_cast<int32_t>(bytes.size())) != static_cast<int32_t>(bytes.size()))
        return file->getLastErrorCode() ? file->getLastErrorCode() : yx::kFailed;
    // The message reaches storage before the version that makes the file count.
    if (yx::failed(file->flush()))
        return yx::kFailed;
    const unsigned char version[4] = {0, 0, 0, kVersion};
    if (file->seek(0, YxAbstractFile::kFromStart) != 0 || file->write(version, 4) != 4 || yx::failed(file->flush()))
        return file->getLastErrorCode() ? file->getLastErrorCode() : yx::kFailed;
    return yx::kOk;
}

// ---- sending ----

void YxUnattendedDeliveryManager::sendPendingData()
{
    // A send may report at once and drop records: walk a copy.
    const std::vector<YxDeliveryRecord*> due = records_;
    for (YxDeliveryRecord* record : due) {
        if (!isRecord(record) || record->inFlight || now() - record->lastAttempt < record->delay)
            continue;
        sendRecord(record);
    }
}

YxResult YxUnattendedDeliveryManager::sendRecord(YxDeliveryRecord* record)
{
    YxAbstractFile* file = YxAbstractFile::instantiate(record->fileName);
    if (!file) {
        if (YxLogger* logger = log())
            logger->error("Failed to instantiate file while attempting to send data");
        return yx::kOutOfMemory;
    }
    yx::FileReleaser holder{file};
    if (!file->open(0, YxAbstractFile::kRead | YxAbstractFile::kWrite)) {
        const YxResult error = file->getLastErrorCode();
        if (YxLogger* logger = log())
            logger->error("Failed to open file '%ls' while attempting to send data: %d", record->fileName.c_str(),
                          static_cast<int>(file->getPlatformLastErrorCode()));
        if (error == kFileNotFound)
            dropRecord(record, false);
        return error;
    }
    if (file->seek(static_cast<int32_t>(record->dataOffset), YxAbstractFile::kFromStart) < 0) {
        file->close();
        return kReadFailed;
    }
    YxInputStreamSerializer message(file, record->dataLength);
    record->inFlight = true;
    const YxResult r = transport_->sendData(
        record->instance, &record->peer, record->contentId, record->commandId, &message, this, record, record->ordered,
        record->noEncryption, record->priority, record->trigger, record->urgentTrigger, record->endpointInfo);
    if (yx::succeeded(r) && isRecord(record)) {
        ++record->attempts;
        const unsigned char attempts[4] = {
            static_cast<unsigned char>(record->attempts >> 24), static_cast<unsigned char>(record->attempts >> 16),
            static_cast<unsigned char>(record->attempts >> 8), static_cast<unsigned char>(record->attempts)};
        if (file->seek(4, YxAbstractFile::kFromStart) != 4 || file->write(attempts, 4) != 4)
            if (YxLogger* logger = log())
                logger->warning("Failed to update the attempts of file '%ls'", record->fileName.c_str());
    }
    file->close();
    if (yx::failed(r) && isRecord(record)) {
        record->inFlight = false;
        if (r == yx::kOutOfMemory || r == kNoConnection || message.readFailed()) {
            record->lastAttempt = now();
            setDeliveryDelay(record);
        } else {
            if (YxLogger* logger = log())
                logger->error("Sending data stored in file '%ls' failed with permanent error 0x%x",
                              record->fileName.c_str(), static_cast<unsigned>(r));
            dropRecord(record, true);
        }
    }
    return r;
}

void YxUnattendedDeliveryManager::setDeliveryDelay(YxDeliveryRecord* record)
{
    if (record->attempts <= 4) {
        record->delay = kRetryStepMillis;
        return;
    }
    const uint64_t delay = uint64_t{record->attempts / 5} * kRetryStepMillis;
    record->delay = static_cast<uint32_t>(std::min<uint64_t>(delay, UINT32_MAX));
}

void YxUnattendedDeliveryManager::dataReceivedNotification(const YxTransportAddress* peer)
{
    for (YxDeliveryRecord* record : records_)
        if (!record->inFlight && peer && record->peer.equals(peer))
            record->delay = 0;
}

bool YxUnattendedDeliveryManager::containsDelivery(uint8_t instance, const YxTransportAddress* peer, uint16_t contentId,
                                                   uint16_t commandId)
{
    for (const YxDeliveryRecord* record : records_)
        if (record->instance == instance && record->contentId == contentId && record->commandId == commandId && peer &&
            record->peer.equals(peer))
            return true;
    return false;
}

// ---- outcomes ----

bool YxUnattendedDeliveryManager::isRecord(void* token) const
{
    return std::find(records_.begin(), records_.end(), static_cast<YxDeliveryRecord*>(token)) != records_.end();
}

void YxUnattendedDeliveryManager::dropRecord(YxDeliveryRecord* record, bool deleteFile)
{
    if (deleteFile)
        if (YxAbstractFile* file = YxAbstractFile::instantiate(record->fileName)) {
            file->deleteFile();
            file->release();
        }
    records_.erase(std::remove(records_.begin(), records_.end(), record), records_.end());
    if (record->endpointInfo)
        record->endpointInfo->release();
    delete record;
}

void YxUnattendedDeliveryManager::sendSucceeded(const YxTransportAddress*, void* token)
{
    if (!isRecord(token)) {
        if (YxLogger* logger = log())
            logger->warning("sendSucceeded called with token that didn't match any of our pending deliveries");
        return;
    }
    auto* record = static_cast<YxDeliveryRecord*>(token);
    if (YxLogger* logger = log())
        logger->info("Delivery of data stored in file '%ls' was successful", record->fileName.c_str());
    dropRecord(record, true);
}

void YxUnattendedDeliveryManager::sendFailed(const YxTransportAddress*, void* token, uint8_t reason)
{
    if (!isRecord(token)) {
        if (YxLogger* logger = log())
            logger->warning("sendFailed called with token that didn't match any of our pending deliveries");
        return;
    }
    auto* record = static_cast<YxDeliveryRecord*>(token);
    if (isPermanent(reason)) {
        if (YxLogger* logger = log())
            logger->warning(
                "Delivery of data stored in file '%ls' failed with nack code indicating permanent problem: "
                "0x%x",
                record->fileName.c_str(), unsigned{reason});
        dropRecord(record, true);
        return;
    }
    record->inFlight = false;
    record->lastAttempt = now();
    setDeliveryDelay(record);
}

void YxUnattendedDeliveryManager::sendTimedOut(const YxTransportAddress*, void* token)
{
    if (!isRecord(token)) {
        if (YxLogger* logger = log())
            logger->warning("sendTimedOut called with token that didn't match any of our pending deliveries");
        return;
    }
    auto* record = static_cast<YxDeliveryRecord*>(token);
    record->inFlight = false;
    record->lastAttempt = now();
    record->delay = 0;
}
