#pragma once

#include <memory>
#include <vector>

#include "kwd/base/byte_buffer.h"
#include "kwd/base/object.h"
#include "kwd/base/string.h"
#include "protocol/gostra_req.h"

// The datagrams between the store and the download agent, one message each, written and read
// field by field: bytes, little-endian int32s and UTF-16LE texts whose lengths (in code
// units) come before them. Everything read is checked against the bytes that arrived: a
// datagram too short for what it announces is refused whole, never read past its end.

enum BDCommMsgType : unsigned char {
    BDCOMM_MSGTYPE_REQ = 0,
    BDCOMM_MSGTYPE_RESP = 1,
    BDCOMM_MSGTYPE_NOTIFY = 2,
    BDCOMM_MSGTYPE_ACK = 3,
    BDCOMM_MSGTYPE_BD_AWAKE = 4,
    BDCOMM_MSGTYPE_UPGRADE = 6,
};

enum BDCommReqType : unsigned char {
    BDCOMM_REQTYPE_DOWNLOAD = 0,
    BDCOMM_REQTYPE_CANCEL_DOWNLOAD = 2,
    BDCOMM_REQTYPE_PAUSE_DOWNLOAD = 3,
    BDCOMM_REQTYPE_TRANSFER_GOSTRACONFIG = 4,
    BDCOMM_REQTYPE_START_QDV = 5,
    BDCOMM_REQTYPE_STOP_QDV = 6,
    BDCOMM_REQTYPE_GET_TEMP_FILE_LIST = 7,
    BDCOMM_REQTYPE_DEL_TEMP_FILE = 8,
    BDCOMM_REQTYPE_GET_IMAGE = 9,
    BDCOMM_REQTYPE_UPGRADE = 10,
    BDCOMM_REQTYPE_REGISTER_RECOMMEND_INFO = 11,
};

enum BDCommRespType : unsigned char {
    BDCOMM_RESPTYPE_DOWNLOAD = 0,
    BDCOMM_RESPTYPE_INSTALL = 1,
    BDCOMM_RESPTYPE_CANCEL = 2,
    BDCOMM_RESPTYPE_PAUSE = 3,
    BDCOMM_RESPTYPE_TRANSFER_GOSTRACONFIG = 4,
    BDCOMM_RESPTYPE_START_QDV = 5,
    BDCOMM_RESPTYPE_STOP_QDV = 6,
    BDCOMM_RESPTYPE_GET_TEMP_FILE_LIST = 7,
    BDCOMM_RESPTYPE_DEL_TEMP_FILE = 8,
};

// The store acknowledges a response with 11 + its type.
constexpr int kBDCommAckBase = 11;
// A start-QDV answer's job record, raw little-endian memory at fixed offsets.
constexpr int kBDCommJobRecordBytes = 3092;
// The most entries a start-QDV or temporary-file answer may announce: a larger count is a
// corrupt datagram, not a list to wait for.
constexpr int kBDCommMaxListCount = 256;
// The largest datagram the link carries (an IPv4 UDP payload).
constexpr int kBDCommMaxDatagramBytes = 65507;

// Reads a received datagram from its buffer's position, refusing to go past its limit: after
// the first short read every later one fails too and `Ok()` is false.
class BDCommReader {
public:
    explicit BDCommReader(Kwd::Base::ByteBuffer& buffer) : buffer_(buffer) {}
    unsigned char Byte();
    int Int32();
    // `units` code units; a negative count or one the datagram cannot hold fails.
    Kwd::Base::String Text(int units);
    bool Ok() const { return ok_; }
    int Remaining() const { return ok_ ? buffer_.GetRemaining() : 0; }
    Kwd::Base::ByteBuffer& Buffer() { return buffer_; }

private:
    bool Take(void* bytes, int length);

    Kwd::Base::ByteBuffer& buffer_;
    bool ok_ = true;
};

// Builds a datagram: the exact bytes, then one buffer holding them from 0 to its limit.
class BDCommWriter {
public:
    void Byte(unsigned char value) { bytes_.push_back(value); }
    void Int32(int value);
    void Units(const Kwd::Base::String& text);
    int Size() const { return static_cast<int>(bytes_.size()); }
    result WriteTo(Kwd::Base::ByteBuffer& buffer) const;

private:
    std::vector<unsigned char> bytes_;
};

class BDCommReqParamBase : public Kwd::Base::Object {
public:
    void SetReqType(int type) { reqType_ = type; }
    int GetReqType() const { return reqType_; }
    // Writes the whole datagram into `buf` (constructed here), from 0 to its limit.
    virtual result Serialize(Kwd::Base::ByteBuffer* buf);
    virtual result Deserialize(Kwd::Base::ByteBuffer*) { return E_SUCCESS; }

protected:
    // The header, then what the request adds.
    virtual void WriteBody(BDCommWriter&) const {}

private:
    int reqType_ = 0;
};

class BDCommReqParamDownload : public BDCommReqParamBase {
public:
    BDCommReqParamDownload() { SetReqType(BDCOMM_REQTYPE_DOWNLOAD); }
    void SetAppId(const Kwd::Base::String& v) { appId_ = v; }
    void SetOrderId(const Kwd::Base::String& v) { orderId_ = v; }
    void SetUri(const Kwd::Base::String& v) { uri_ = v; }
    void SetFilePath(const Kwd::Base::String& v) { filePath_ = v; }
    void SetProductID(const Kwd::Base::String& v) { productId_ = v; }
    void SetIconUrl(const Kwd::Base::String& v) { iconUrl_ = v; }
    void SetIconPath(const Kwd::Base::String& v) { iconPath_ = v; }
    void SetRiURL(const Kwd::Base::String& v) { riUrl_ = v; }
    void SetAppVersion(const Kwd::Base::String& v) { appVersion_ = v; }
    void SetContentSize(int v) { contentSize_ = v; }
    void SetInstallSize(int v) { installSize_ = v; }
    void SetLoadType(unsigned char v) { loadType_ = v; }
    void SetPkgType(unsigned char v) { pkgType_ = v; }
    Kwd::Base::String GetAppId() const { return appId_; }
    Kwd::Base::String GetOrderId() const { return orderId_; }
    Kwd::Base::String GetUri() const { return uri_; }
    Kwd::Base::String GetFilePath() const { return filePath_; }
    Kwd::Base::String GetProductID() const { return productId_; }
    Kwd::Base::String GetIconUrl() const { return iconUrl_; }
    Kwd::Base::String GetIconPath() const { return iconPath_; }
    Kwd::Base::String GetRiURL() const { return riUrl_; }
    Kwd::Base::String GetAppVersion() const { return appVersion_; }
    int GetContentSize() const { return contentSize_; }
    int GetInstallSize() const { return installSize_; }
    unsigned char GetLoadType() const { return loadType_; }
    unsigned char GetPkgType() const { return pkgType_; }

protected:
    void WriteBody(BDCommWriter& out) const override;

private:
    Kwd::Base::String appId_, orderId_, uri_, filePath_, productId_, iconUrl_, iconPath_, riUrl_;
    int contentSize_ = 0, installSize_ = 0;
    unsigned char loadType_ = 0, pkgType_ = 0;
    Kwd::Base::String appVersion_;
};

// Cancel (2) and pause (3) of one product.
class BDCommReqParamCancelDownload : public BDCommReqParamBase {
public:
    explicit BDCommReqParamCancelDownload(int type = BDCOMM_REQTYPE_CANCEL_DOWNLOAD) { SetReqType(type); }
    void SetProductID(const Kwd::Base::String& v) { productId_ = v; }
    Kwd::Base::String GetProductID() const { return productId_; }

protected:
    void WriteBody(BDCommWriter& out) const override;

private:
    Kwd::Base::String productId_;
};

class BDCommReqParamImage : public BDCommReqParamBase {
public:
    BDCommReqParamImage(const Kwd::Base::String& uri, const Kwd::Base::String& pid) : uri_(uri), pid_(pid)
    {
        SetReqType(BDCOMM_REQTYPE_GET_IMAGE);
    }
    void SetUri(const Kwd::Base::String& v) { uri_ = v; }
    void SetPid(const Kwd::Base::String& v) { pid_ = v; }
    Kwd::Base::String GetUri() const { return uri_; }
    Kwd::Base::String GetPid() const { return pid_; }

protected:
    void WriteBody(BDCommWriter& out) const override;

private:
    Kwd::Base::String uri_, pid_;
};

// Listing (7) and deleting (8) the agent's temporary files.
class BDCommReqParamManageTempFile : public BDCommReqParamBase {
public:
    explicit BDCommReqParamManageTempFile(int type = BDCOMM_REQTYPE_GET_TEMP_FILE_LIST) { SetReqType(type); }
    void SetDelFileName(const Kwd::Base::String& v) { delFileName_ = v; }
    Kwd::Base::String GetDelFileName() const { return delFileName_; }

protected:
    void WriteBody(BDCommWriter& out) const override;

private:
    Kwd::Base::String delFileName_;
};

enum QdvState : unsigned char { QDV_STATE_STOP = 0, QDV_STATE_START = 1 };

class BDCommReqParamQdvSession : public BDCommReqParamBase {
public:
    explicit BDCommReqParamQdvSession(QdvState state = QDV_STATE_START) { SetQDVState(state); }
    void SetQDVState(QdvState state);
    QdvState GetQDVState() const { return state_; }

protected:
    void WriteBody(BDCommWriter& out) const override;

private:
    QdvState state_ = QDV_STATE_START;
};

class BDCommReqParamTransferGostraConfig : public BDCommReqParamBase {
public:
    BDCommReqParamTransferGostraConfig() { SetReqType(BDCOMM_REQTYPE_TRANSFER_GOSTRACONFIG); }
};

// Travels as class 6, without a type byte.
class BDCommReqParamUpgrade : public BDCommReqParamBase {
public:
    BDCommReqParamUpgrade() { SetReqType(BDCOMM_REQTYPE_UPGRADE); }
    void SetVODuvurDownUri(const Kwd::Base::String& v) { vODuvurDownUri_ = v; }
    void SetQdvDownUri(const Kwd::Base::String& v) { qdvDownUri_ = v; }
    void SetVODuvurContentSize(int v) { vODuvurContentSize_ = v; }
    void SetQdvContentSize(int v) { qdvContentSize_ = v; }
    Kwd::Base::String GetVODuvurDownUri() const { return vODuvurDownUri_; }
    Kwd::Base::String GetQdvDownUri() const { return qdvDownUri_; }
    int GetVODuvurContentSize() const { return vODuvurContentSize_; }
    int GetQdvContentSize() const { return qdvContentSize_; }
    result Serialize(Kwd::Base::ByteBuffer* buf) override;

private:
    Kwd::Base::String vODuvurDownUri_, qdvDownUri_;
    int vODuvurContentSize_ = 0, qdvContentSize_ = 0;
};

class BDCommReqParamRegisterRecommendInfo : public BDCommReqParamBase {
public:
    BDCommReqParamRegisterRecommendInfo() { SetReqType(BDCOMM_REQTYPE_REGISTER_RECOMMEND_INFO); }
    void SetGender(int v) { gender_ = v; }
    void SetAgeGroup(int v) { ageGroup_ = v; }
    void SetUserId(const Kwd::Base::String& v) { userId_ = v; }
    int GetGender() const { return gender_; }
    int GetAgeGroup() const { return ageGroup_; }
    Kwd::Base::String GetUserId() const { return userId_; }

protected:
    void WriteBody(BDCommWriter& out) const override;

private:
    int gender_ = 0, ageGroup_ = 0;
    Kwd::Base::String userId_;
};

// A response of the agent (types 0 to 8) or, with a type from 11 to 19, the store's
// acknowledgement of one.
class BDCommRespParamBase : public Kwd::Base::Object {
public:
    explicit BDCommRespParamBase(int type = 0) { SetRespType(type); }
    void SetRespType(int type) { respType_ = static_cast<unsigned char>(type); }
    unsigned char GetRespType() const { return respType_; }
    void SetProductID(const Kwd::Base::String& v) { productId_ = v; }
    void SetFilePath(const Kwd::Base::String& v) { filePath_ = v; }
    void SetInstalledAppID(const Kwd::Base::String& v) { installedAppId_ = v; }
    void SetTempFileListName(const Kwd::Base::String& v) { tempFileListName_ = v; }
    void SetDelFileName(const Kwd::Base::String& v) { delFileName_ = v; }
    void SetResult(unsigned char v) { result_ = v; }
    void SetDownloadedSize(int v) { downloadedSize_ = v; }
    void SetTempFileListSize(int v) { tempFileListSize_ = v; }
    Kwd::Base::String GetProductID() const { return productId_; }
    Kwd::Base::String GetFilePath() const { return filePath_; }
    Kwd::Base::String GetInstalledAppID() const { return installedAppId_; }
    Kwd::Base::String GetTempFileListName() const { return tempFileListName_; }
    Kwd::Base::String GetDelFileName() const { return delFileName_; }
    unsigned char GetResult() const { return result_; }
    int GetDownloadedSize() const { return downloadedSize_; }
    int GetTempFileListSize() const { return tempFileListSize_; }

    // The body of its type from the buffer's position (class and type already read);
    // E_INVALID_FORMAT for a datagram too short for it.
    virtual result Deserialize(Kwd::Base::ByteBuffer* buf);
    // An acknowledgement (types 11 to 19): 3, type, Result; nothing for other types.
    virtual result Serialize(Kwd::Base::ByteBuffer* buf);

private:
    unsigned char respType_ = 0;
    Kwd::Base::String productId_, filePath_, installedAppId_;
    unsigned char result_ = 0;
    int downloadedSize_ = 0;
    Kwd::Base::String tempFileListName_;
    int tempFileListSize_ = 0;
    Kwd::Base::String delFileName_;
};

// The agent's pending jobs as the start-QDV answers deliver them, owned by the list.
using BDCommJobList = std::vector<std::unique_ptr<CGostraReqAppBase>>;

class BDCommRespParamQdvSession : public BDCommRespParamBase {
public:
    explicit BDCommRespParamQdvSession(BDCommJobList& list)
        : BDCommRespParamBase(BDCOMM_RESPTYPE_START_QDV), list_(list)
    {}
    void SetTotalListCount(int v) { totalListCount_ = v; }
    void SetcurrentListCount(int v) { currentListCount_ = v; }
    int GetTotalListCount() const { return totalListCount_; }
    int GetcurrentListCount() const { return currentListCount_; }
    // One job record, appended to the list; a record shorter than its 3092 bytes is refused.
    result Deserialize(Kwd::Base::ByteBuffer* buf) override;
    result Serialize(Kwd::Base::ByteBuffer*) override { return E_SUCCESS; }

    // The job of one record (exactly kBDCommJobRecordBytes bytes).
    static std::unique_ptr<CGostraReqAppBase> DecodeJobRecord(const unsigned char* record);

private:
    BDCommJobList& list_;
    int totalListCount_ = 0, currentListCount_ = 0;
};

class BDCommNotifyParamBase : public Kwd::Base::Object {
public:
    result Deserialize(Kwd::Base::ByteBuffer* buf);
    result Serialize(Kwd::Base::ByteBuffer*) { return E_SUCCESS; }
    void SetReportType(unsigned char v) { reportType_ = v; }
    void SetDownSize(int v) { downSize_ = v; }
    void SetProductID(const Kwd::Base::String& v) { productId_ = v; }
    unsigned char GetReportType() const { return reportType_; }
    int GetDownSize() const { return downSize_; }
    Kwd::Base::String GetProductID() const { return productId_; }

private:
    int downSize_ = 0;
    Kwd::Base::String productId_;
    unsigned char reportType_ = 0;
};

class BDCommAckParamBase : public Kwd::Base::Object {
public:
    result Deserialize(Kwd::Base::ByteBuffer* buf);
    result Serialize(Kwd::Base::ByteBuffer* buf);
    void SetAckType(unsigned char v) { ackType_ = v; }
    void SetAckResult(unsigned char v) { ackResult_ = v; }
    unsigned char GetAckType() const { return ackType_; }
    unsigned char GetAckResult() const { return ackResult_; }

private:
    unsigned char ackType_ = 0, ackResult_ = 0;
};

class BDCommAwakeParamBase : public Kwd::Base::Object {
public:
    // A new 1-byte buffer holding 4, the caller's.
    static Kwd::Base::ByteBuffer* SerializeN();
    result Deserialize(Kwd::Base::ByteBuffer* buf);
};

// One entry of the agent's temporary-file list.
class BDRespGetTempFileList : public Kwd::Base::Object {
public:
    BDRespGetTempFileList(const Kwd::Base::String& name, long bytes) : size(bytes), name_(name) {}
    Kwd::Base::String GetFileName() const { return name_; }
    long size;

private:
    Kwd::Base::String name_;
};
