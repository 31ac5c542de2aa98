#include "engine/gostra_bd_comm_param.h"

#include <cstring>

#include "engine/gostra_log.h"

using Kwd::Base::ByteBuffer;
using Kwd::Base::String;

namespace {

// Job record layout: offset and width in bytes of each text field.
struct RecordText {
    int offset;
    int bytes;
};
constexpr RecordText kRecordUri{4, 1020};
constexpr RecordText kRecordName{1024, 256};
constexpr RecordText kRecordProductId{1280, 64};
constexpr RecordText kRecordAppId{1344, 64};
constexpr RecordText kRecordOrderId{1408, 64};
constexpr RecordText kRecordIconUrl{1472, 1024};
constexpr RecordText kRecordIconPath{2496, 516};
constexpr int kRecordContentSize = 3012;
constexpr int kRecordPercentage = 3016;
constexpr int kRecordInstallSize = 3020;

int LittleInt32(const unsigned char* at)
{
    std::uint32_t v = static_cast<std::uint32_t>(at[0]) | static_cast<std::uint32_t>(at[1]) << 8 |
                      static_cast<std::uint32_t>(at[2]) << 16 | static_cast<std::uint32_t>(at[3]) << 24;
    return static_cast<int>(v);
}

// A 0-terminated UTF-16LE text that never extends beyond its field.
String RecordString(const unsigned char* record, RecordText field)
{
    std::u16string units;
    for (int i = 0; i + 1 < field.bytes; i += 2) {
        char16_t unit = static_cast<char16_t>(record[field.offset + i] | record[field.offset + i + 1] << 8);
        if (unit == 0) {
            break;
        }
        units.push_back(unit);
    }
    return String(std::move(units));
}

}  // namespace

bool BDCommReader::Take(void* bytes, int length)
{
    if (!ok_ || length < 0 || buffer_.GetRemaining() < length) {
        ok_ = false;
        return false;
    }
    buffer_.GetArray(static_cast<unsigned char*>(bytes), 0, length);
    return true;
}

unsigned char BDCommReader::Byte()
{
    unsigned char v = 0;
    return Take(&v, 1) ? v : 0;
}

int BDCommReader::Int32()
{
    unsigned char b[4] = {};
    return Take(b, 4) ? LittleInt32(b) : 0;
}

String BDCommReader::Text(int units)
{
    // A count beyond what is left is refused before anything is allocated for it.
    if (!ok_ || units < 0 || units > buffer_.GetRemaining() / 2) {
        ok_ = false;
        return String();
    }
    std::vector<unsigned char> bytes(static_cast<std::size_t>(units) * 2);
    if (units == 0 || !Take(bytes.data(), units * 2)) {
        return String();
    }
    std::u16string text;
    text.reserve(static_cast<std::size_t>(units));
    for (int i = 0; i < units; ++i) {
        text.push_back(static_cast<char16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8));
    }
    return String(std::move(text));
}

void BDCommWriter::Int32(int value)
{
    auto v = static_cast<std::uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8) {
        bytes_.push_back(static_cast<unsigned char>(v >> shift));
    }
}

void BDCommWriter::Units(const String& text)
{
    for (char16_t unit : text.GetUnits()) {
        bytes_.push_back(static_cast<unsigned char>(unit & 0xFF));
        bytes_.push_back(static_cast<unsigned char>(unit >> 8));
    }
}

result BDCommWriter::WriteTo(ByteBuffer& buffer) const
{
    result r = buffer.Construct(Size());
    if (IsFailed(r)) {
        return r;
    }
    r = buffer.SetArray(bytes_.data(), 0, Size());
    buffer.Flip();
    return r;
}

result BDCommReqParamBase::Serialize(ByteBuffer* buf)
{
    if (buf == nullptr) {
        return E_FAILURE;
    }
    BDCommWriter out;
    out.Byte(BDCOMM_MSGTYPE_REQ);
    out.Byte(static_cast<unsigned char>(reqType_ & 0xFF));
    WriteBody(out);
    return out.WriteTo(*buf);
}

void BDCommReqParamDownload::WriteBody(BDCommWriter& out) const
{
    const String* texts[] = {&appId_,   &orderId_,  &uri_,   &filePath_,  &productId_,
                             &iconUrl_, &iconPath_, &riUrl_, &appVersion_};
    for (const String* text : texts) {
        out.Int32(text->GetLength());
    }
    for (const String* text : texts) {
        out.Units(*text);
    }
    out.Int32(contentSize_);
    out.Int32(installSize_);
    out.Byte(loadType_);
    out.Byte(pkgType_);
}

void BDCommReqParamCancelDownload::WriteBody(BDCommWriter& out) const
{
    out.Int32(productId_.GetLength());
    out.Units(productId_);
}

void BDCommReqParamImage::WriteBody(BDCommWriter& out) const
{
    out.Int32(uri_.GetLength());
    out.Int32(pid_.GetLength());
    out.Units(uri_);
    out.Units(pid_);
}

void BDCommReqParamManageTempFile::WriteBody(BDCommWriter& out) const
{
    if (GetReqType() == BDCOMM_REQTYPE_DEL_TEMP_FILE) {
        out.Int32(delFileName_.GetLength());
        out.Units(delFileName_);
    }
}

void BDCommReqParamQdvSession::SetQDVState(QdvState state)
{
    state_ = state;
    SetReqType(state == QDV_STATE_START ? BDCOMM_REQTYPE_START_QDV : BDCOMM_REQTYPE_STOP_QDV);
}

void BDCommReqParamQdvSession::WriteBody(BDCommWriter& out) const { out.Byte(state_); }

result BDCommReqParamUpgrade::Serialize(ByteBuffer* buf)
{
    if (buf == nullptr) {
        return E_FAILURE;
    }
    BDCommWriter out;
    out.Byte(BDCOMM_MSGTYPE_UPGRADE);
    out.Int32(vODuvurDownUri_.GetLength());
    out.Int32(qdvDownUri_.GetLength());
    out.Units(vODuvurDownUri_);
    out.Units(qdvDownUri_);
    out.Int32(vODuvurContentSize_);
    out.Int32(qdvContentSize_);
    return out.WriteTo(*buf);
}

void BDCommReqParamRegisterRecommendInfo::WriteBody(BDCommWriter& out) const
{
    out.Int32(gender_);
    out.Int32(ageGroup_);
    out.Int32(userId_.GetLength());
    out.Units(userId_);
}

result BDCommRespParamBase::Deserialize(ByteBuffer* buf)
{
    if (buf == nullptr) {
        return E_FAILURE;
    }
    BDCommReader in(*buf);
    switch (respType_) {
        case BDCOMM_RESPTYPE_DOWNLOAD:
        case BDCOMM_RESPTYPE_INSTALL: {
            result_ = in.Byte();
            int productUnits = in.Int32();
            int secondUnits = in.Int32();
            productId_ = in.Text(productUnits);
            String second = in.Text(secondUnits);
            (respType_ == BDCOMM_RESPTYPE_DOWNLOAD ? filePath_ : installedAppId_) = second;
            break;
        }
        case BDCOMM_RESPTYPE_CANCEL:
        case BDCOMM_RESPTYPE_PAUSE:
            result_ = in.Byte();
            productId_ = in.Text(in.Int32());
            downloadedSize_ = in.Int32();
            break;
        case BDCOMM_RESPTYPE_TRANSFER_GOSTRACONFIG:
            GostraLog("[GOSTRA BDCOMM] BDCOMM_RESPTYPE_TRANSFER_GOSTRACONFIG\n");
            break;
        case BDCOMM_RESPTYPE_STOP_QDV: GostraLog("[GOSTRA BDCOMM] BDCOMM_RESPTYPE_STOP_QDV\n"); break;
        case BDCOMM_RESPTYPE_GET_TEMP_FILE_LIST:
            tempFileListName_ = in.Text(in.Int32());
            tempFileListSize_ = in.Int32();
            break;
        case BDCOMM_RESPTYPE_DEL_TEMP_FILE:
            result_ = in.Byte();
            delFileName_ = in.Text(in.Int32());
            GostraLog("[CLIENT] result = %d\n", result_);
            break;
        default: break;
    }
    return in.Ok() ? E_SUCCESS : Kwd::E_INVALID_FORMAT;
}

result BDCommRespParamBase::Serialize(ByteBuffer* buf)
{
    if (buf == nullptr) {
        return E_FAILURE;
    }
    if (respType_ < kBDCommAckBase || respType_ > kBDCommAckBase + BDCOMM_RESPTYPE_DEL_TEMP_FILE) {
        return E_SUCCESS;
    }
    BDCommWriter out;
    out.Byte(BDCOMM_MSGTYPE_ACK);
    out.Byte(respType_);
    out.Byte(result_);
    return out.WriteTo(*buf);
}

std::unique_ptr<CGostraReqAppBase> BDCommRespParamQdvSession::DecodeJobRecord(const unsigned char* record)
{
    auto job = std::make_unique<CGostraReqAppBase>();
    job->SetReqStatus(static_cast<CGostraReqAppBase::ERequestStatus>(record[0]));
    job->SetAppId(RecordString(record, kRecordAppId));
    job->SetAppName(RecordString(record, kRecordName));
    job->SetAppUri(RecordString(record, kRecordUri));
    job->SetContentSize(static_cast<double>(LittleInt32(record + kRecordContentSize)));
    job->SetInstallSize(LittleInt32(record + kRecordInstallSize));
    job->SetDownloadPercentage(LittleInt32(record + kRecordPercentage));
    job->SetIconPath(RecordString(record, kRecordIconPath));
    job->SetIconUrl(RecordString(record, kRecordIconUrl));
    job->SetOrderId(RecordString(record, kRecordOrderId));
    job->SetProductId(RecordString(record, kRecordProductId));
    return job;
}

result BDCommRespParamQdvSession::Deserialize(ByteBuffer* buf)
{
    if (buf == nullptr) {
        GostraLog("[BDComm][QDVSession][Deserialize] buffer is NULL");
        return E_FAILURE;
    }
    GostraLog("[BDComm]Qdv Session Deserialize");
    GostraLog("[BDComm]QDV Session find [%d/%d] elements.", currentListCount_, totalListCount_);
    if (totalListCount_ < 1) {
        GostraLog("[BDComm][QDVSession][Deserialize]NO pending jobs");
        return E_SUCCESS;
    }
    std::vector<unsigned char> record(kBDCommJobRecordBytes);
    GostraLog("[GOSTRA BDCOMM]Buffer size = %d, point = %d, limit = %d", kBDCommJobRecordBytes, 0,
              kBDCommJobRecordBytes);
    BDCommReader in(*buf);
    // The record is never read beyond the datagram: a short one is no job.
    if (in.Remaining() < kBDCommJobRecordBytes) {
        GostraLog("[BDComm][QDVSession]Fail to construct internal buffer - %s", "short job record");
        return Kwd::E_INVALID_FORMAT;
    }
    buf->GetArray(record.data(), 0, kBDCommJobRecordBytes);
    list_.push_back(DecodeJobRecord(record.data()));
    GostraLog("[BDComm] total [%d] element added", static_cast<int>(list_.size()));
    return E_SUCCESS;
}

result BDCommNotifyParamBase::Deserialize(ByteBuffer* buf)
{
    if (buf == nullptr) {
        return E_FAILURE;
    }
    BDCommReader in(*buf);
    reportType_ = in.Byte();
    productId_ = in.Text(in.Int32());
    downSize_ = in.Int32();
    return in.Ok() ? E_SUCCESS : Kwd::E_INVALID_FORMAT;
}

result BDCommAckParamBase::Deserialize(ByteBuffer* buf)
{
    if (buf == nullptr) {
        return E_FAILURE;
    }
    BDCommReader in(*buf);
    ackType_ = in.Byte();
    ackResult_ = in.Byte();
    return in.Ok() ? E_SUCCESS : Kwd::E_INVALID_FORMAT;
}

result BDCommAckParamBase::Serialize(ByteBuffer* buf)
{
    if (buf == nullptr) {
        return E_FAILURE;
    }
    BDCommWriter out;
    out.Byte(BDCOMM_MSGTYPE_ACK);
    out.Byte(ackType_);
    out.Byte(ackResult_);
    return out.WriteTo(*buf);
}

ByteBuffer* BDCommAwakeParamBase::SerializeN()
{
    auto* buffer = new ByteBuffer();
    BDCommWriter out;
    out.Byte(BDCOMM_MSGTYPE_BD_AWAKE);
    if (IsFailed(out.WriteTo(*buffer))) {
        delete buffer;
        return nullptr;
    }
    return buffer;
}

result BDCommAwakeParamBase::Deserialize(ByteBuffer*)
{
    GostraLog("[BDComm]BD Awake noti. reached!");
    return E_SUCCESS;
}
