#include "voduvur_agent.h"

#include <cstdio>

#include "engine/gostra_http_field.h"
#include "kwd/io/directory.h"
#include "kwd/io/file_attributes.h"
#include "kwd/log.h"
#include "kwd/net/http/http_request.h"
#include "kwd/net/http/http_response.h"
#include "kwd/system/info.h"

using Kwd::Base::ByteBuffer;
using Kwd::Base::String;
using namespace Kwd::Net;
using namespace Kwd::Net::Http;
using namespace Kwd::Net::Sockets;

namespace {

const wchar_t* const kAgentDownloads = L"/Home/Downloads/";
// Transfers in a row that may add nothing before a download is given up.
constexpr int kFruitlessTransfers = 3;
// Ended orders remembered: far more than the store has in flight at once.
constexpr std::size_t kEndedOrdersKept = 64;

// A package name that stays inside the downloads folder.
bool IsPackageName(const String& name)
{
    return !name.IsEmpty() && !name.Contains(String(L"/")) && !name.StartsWith(String(L"."), 0);
}

long long StoredBytes(const String& path)
{
    Kwd::Io::FileAttributes attributes;
    return IsFailed(Kwd::Io::File::GetAttributes(path, attributes)) ? 0 : attributes.GetFileSize();
}

// "bytes FIRST-LAST/TOTAL" of a 206 answer: whether it starts at `first` and ends the package
// of `total` bytes.
bool RangeAnswers(const String& contentRange, long long first, long long total)
{
    std::string text = contentRange.ToUtf8();
    long long from = -1, to = -1, whole = -1;
    char end = 0;
    if (std::sscanf(text.c_str(), "bytes %lld-%lld/%lld%c", &from, &to, &whole, &end) != 3) {
        return false;
    }
    return from == first && to == total - 1 && whole == total;
}

int PercentOf(long long part, long long whole) { return whole > 0 ? static_cast<int>(part * 100 / whole) : 0; }

unsigned short AgentLinkPort(const wchar_t* key, unsigned short fallback)
{
    int port = 0;
    if (IsFailed(Kwd::System::SystemInfo::GetValue(String(key), port)) || port <= 0 || port > 65535) {
        return fallback;
    }
    return static_cast<unsigned short>(port);
}

NetEndPoint AgentLoopback(unsigned short port) { return NetEndPoint(Ip4Address(String(L"127.0.0.1")), port); }

void PutRecordText(std::vector<unsigned char>& record, int offset, int bytes, const String& text)
{
    int units = std::min(text.GetLength(), bytes / 2 - 1);
    for (int i = 0; i < units; ++i) {
        char16_t unit = text.GetUnits()[static_cast<std::size_t>(i)];
        record[static_cast<std::size_t>(offset + 2 * i)] = static_cast<unsigned char>(unit & 0xFF);
        record[static_cast<std::size_t>(offset + 2 * i + 1)] = static_cast<unsigned char>(unit >> 8);
    }
}

void PutRecordInt(std::vector<unsigned char>& record, int offset, int value)
{
    auto v = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i) {
        record[static_cast<std::size_t>(offset + i)] = static_cast<unsigned char>(v >> (8 * i));
    }
}

}  // namespace

bool VoduvurAgent::OnAppInitializing(Kwd::App::AppRegistry&)
{
    storePort_ = AgentLinkPort(L"GostraLinkPort", 8082);
    agentPort_ = AgentLinkPort(L"VODuvurLinkPort", 8081);
    socket_ = std::make_unique<Socket>();
    socket_->Construct(NET_SOCKET_AF_LOCAL, NET_SOCKET_TYPE_DATAGRAM, NET_SOCKET_PROTOCOL_UDP);
    socket_->AddSocketListener(*this);
    socket_->AsyncSelectByListener(NET_SOCKET_EVENT_READ);
    if (IsFailed(socket_->Bind(AgentLoopback(agentPort_)))) {
        AppLog("[VODuvur] Cannot bind port %d", agentPort_);
        return false;
    }
    packages_ = std::make_unique<Kwd::App::PackageManager>();
    packages_->Construct(*this);
    for (const VoduvurSavedJob& saved : journal_.Load()) {
        if (IsPackageName(saved.order.GetFilePath())) {
            StartDownload(saved.order, saved.status, saved.validator);
        }
    }
    SweepStrayPackages();
    BDCommWriter awake;
    awake.Byte(BDCOMM_MSGTYPE_BD_AWAKE);
    Send(awake);
    return true;
}

void VoduvurAgent::SweepStrayPackages()
{
    Kwd::Io::Directory folder;
    if (IsFailed(folder.Construct(String(kAgentDownloads)))) {
        return;
    }
    std::unique_ptr<Kwd::Io::DirEnumerator> entries(folder.ReadN());
    while (entries && !IsFailed(entries->MoveNext())) {
        const Kwd::Io::DirEntry* entry = entries->GetCurrentDirEntry();
        if (entry == nullptr || entry->IsDirectory()) {
            continue;
        }
        String path = String(kAgentDownloads) + entry->GetName();
        if (!HoldsFile(path)) {
            Kwd::Io::File::Remove(path);
        }
    }
}

bool VoduvurAgent::OnAppTerminating(Kwd::App::AppRegistry&, bool)
{
    jobs_.clear();
    packages_.reset();
    socket_.reset();
    return true;
}

void VoduvurAgent::Send(const BDCommWriter& datagram)
{
    ByteBuffer buffer;
    if (!IsFailed(datagram.WriteTo(buffer))) {
        socket_->SendTo(buffer, AgentLoopback(storePort_));
    }
}

void VoduvurAgent::Acknowledge(unsigned char requestType)
{
    BDCommWriter ack;
    ack.Byte(BDCOMM_MSGTYPE_ACK);
    ack.Byte(requestType);
    ack.Byte(0);
    Send(ack);
}

void VoduvurAgent::Progress(unsigned char reportType, const String& productId, int value)
{
    BDCommWriter note;
    note.Byte(BDCOMM_MSGTYPE_NOTIFY);
    note.Byte(reportType);
    note.Int32(productId.GetLength());
    note.Units(productId);
    note.Int32(value);
    Send(note);
}

void VoduvurAgent::Answer(unsigned char type, unsigned char resultByte, const String& productId, const String& second)
{
    BDCommWriter answer;
    answer.Byte(BDCOMM_MSGTYPE_RESP);
    answer.Byte(type);
    answer.Byte(resultByte);
    answer.Int32(productId.GetLength());
    answer.Int32(second.GetLength());
    answer.Units(productId);
    answer.Units(second);
    Send(answer);
}

void VoduvurAgent::OnSocketReadyToReceive(Socket&)
{
    retired_.clear();
    unsigned long waiting = 0;
    socket_->Ioctl(NET_SOCKET_FIONREAD, waiting);
    ByteBuffer buffer;
    buffer.Construct(
        static_cast<int>(std::min<unsigned long>(std::max<unsigned long>(waiting, 1), kBDCommMaxDatagramBytes)));
    NetEndPoint from;
    if (IsFailed(socket_->ReceiveFrom(buffer, from))) {
        return;
    }
    buffer.Flip();
    HandleRequest(buffer, from);
}

bool VoduvurAgent::FromTheStore(const NetEndPoint& from, unsigned char kind, unsigned char type)
{
    // Any local program may send to the agent's port; only the store holds its own port.
    if (!from.GetAddress().Equals(Ip4Address(String(L"127.0.0.1"))) || from.GetPort() != storePort_) {
        AppLog("[VODuvur] Datagram from port %d dropped", from.GetPort());
        return false;
    }
    if (kind == BDCOMM_MSGTYPE_REQ && type == BDCOMM_REQTYPE_START_QDV) {
        sessionOpen_ = true;
        return true;
    }
    if (!sessionOpen_) {
        AppLog("[VODuvur] Datagram %d/%d outside the store's session dropped", kind, type);
        return false;
    }
    return true;
}

void VoduvurAgent::HandleRequest(ByteBuffer& datagram, const NetEndPoint& from)
{
    BDCommReader in(datagram);
    unsigned char kind = in.Byte();
    unsigned char type = in.Byte();
    if (!in.Ok() || !FromTheStore(from, kind, type) || kind != BDCOMM_MSGTYPE_REQ) {
        return;  // the upgrade order (class 6) is not carried by this agent
    }
    if (type == BDCOMM_REQTYPE_DOWNLOAD) {
        HandleDownloadOrder(in);
    } else if (type == BDCOMM_REQTYPE_CANCEL_DOWNLOAD || type == BDCOMM_REQTYPE_PAUSE_DOWNLOAD) {
        HandleStop(type, in);
    } else if (type == BDCOMM_REQTYPE_START_QDV) {
        Acknowledge(type);
        ReportJobs();
    } else if (type == BDCOMM_REQTYPE_STOP_QDV) {
        sessionOpen_ = false;
        // The store has gone: with nothing left to carry, neither does the agent stay.
        if (!Carrying()) {
            Terminate();
        }
    } else {
        Acknowledge(type);
    }
}

void VoduvurAgent::HandleDownloadOrder(BDCommReader& in)
{
    int lengths[9];
    for (int& length : lengths) {
        length = in.Int32();
    }
    String texts[9];
    for (int i = 0; i < 9; ++i) {
        texts[i] = in.Text(lengths[i]);
    }
    BDCommReqParamDownload order;
    order.SetAppId(texts[0]);
    order.SetOrderId(texts[1]);
    order.SetUri(texts[2]);
    order.SetFilePath(texts[3]);
    order.SetProductID(texts[4]);
    order.SetIconUrl(texts[5]);
    order.SetIconPath(texts[6]);
    order.SetRiURL(texts[7]);
    order.SetAppVersion(texts[8]);
    order.SetContentSize(in.Int32());
    order.SetInstallSize(in.Int32());
    order.SetLoadType(in.Byte());
    order.SetPkgType(in.Byte());
    if (!in.Ok() || !IsPackageName(order.GetFilePath())) {
        return;
    }
    Acknowledge(BDCOMM_REQTYPE_DOWNLOAD);
    if (!AnswerRepeatedOrder(order)) {
        StartDownload(order, 0, String());
    }
}

bool VoduvurAgent::AnswerRepeatedOrder(const BDCommReqParamDownload& order)
{
    for (const VoduvurEndedOrder& ended : ended_) {
        if (ended.productId == order.GetProductID() && ended.orderId == order.GetOrderId() &&
            ended.uri == order.GetUri()) {
            AppLog("[VODuvur] Order of %s already ended", order.GetProductID().ToUtf8().c_str());
            Answer(BDCOMM_RESPTYPE_INSTALL, ended.installResult, ended.productId, ended.appId);
            return true;
        }
    }
    auto held = jobs_.find(order.GetProductID().GetUnits());
    if (held == jobs_.end() || held->second->status == 4) {
        return false;  // new, or paused: ordered again, it goes on
    }
    const VoduvurJob& job = *held->second;
    AppLog("[VODuvur] Order of %s already held", order.GetProductID().ToUtf8().c_str());
    Progress(job.status == 6 ? 1 : 0, job.order.GetProductID(), job.percentage);
    return true;
}

void VoduvurAgent::RememberEnded(const VoduvurJob& job, unsigned char installResult)
{
    if (ended_.size() == kEndedOrdersKept) {
        ended_.erase(ended_.begin());
    }
    ended_.push_back(
        {job.order.GetProductID(), job.order.GetOrderId(), job.order.GetUri(), job.order.GetAppId(), installResult});
}

void VoduvurAgent::HandleStop(unsigned char type, BDCommReader& in)
{
    String product = in.Text(in.Int32());
    if (!in.Ok()) {
        return;
    }
    Acknowledge(type);
    long long received = 0;
    unsigned char outcome = 0;
    auto it = jobs_.find(product.GetUnits());
    if (it != jobs_.end()) {
        VoduvurJob& job = *it->second;
        received = job.received;
        if (type == BDCOMM_REQTYPE_PAUSE_DOWNLOAD) {
            outcome = Pause(job) ? 0 : 1;
            received = job.received;
        } else {
            RememberEnded(job, 1);
            EndJob(product);
        }
    } else if (type == BDCOMM_REQTYPE_PAUSE_DOWNLOAD) {
        outcome = 1;  // nothing of that product to pause
    }
    BDCommWriter answer;
    answer.Byte(BDCOMM_MSGTYPE_RESP);
    answer.Byte(type);
    answer.Byte(outcome);
    answer.Int32(product.GetLength());
    answer.Units(product);
    answer.Int32(static_cast<int>(received));
    Send(answer);
}

bool VoduvurAgent::Pause(VoduvurJob& job)
{
    if (job.status == 6) {
        return false;  // the package is whole and going in: too late to hold it
    }
    if (job.status == 4) {
        return true;
    }
    // Kept first: a pause lost with the agent would have its next start fetch again.
    if (IsFailed(journal_.Save({job.order, 4, job.validator}))) {
        AppLog("[VODuvur] Cannot keep the pause of %s", job.order.GetProductID().ToUtf8().c_str());
        return false;
    }
    if (job.session) {
        retired_.push_back(std::move(job.session));
    }
    if (job.file) {
        job.file->Flush();
        job.file.reset();
    }
    job.received = StoredBytes(job.path);
    job.fruitless = 0;
    job.status = 4;
    job.percentage = PercentOf(job.received, job.order.GetContentSize());
    return true;
}

bool VoduvurAgent::HoldsFile(const String& path) const
{
    for (const auto& [product, job] : jobs_) {
        if (job->path == path) {
            return true;
        }
    }
    return false;
}

bool VoduvurAgent::Carrying() const
{
    for (const auto& [product, job] : jobs_) {
        if (job->status != 4) {
            return true;
        }
    }
    return false;
}

void VoduvurAgent::ReportJobs()
{
    int total = static_cast<int>(jobs_.size());
    if (total == 0) {
        BDCommWriter none;
        none.Byte(BDCOMM_MSGTYPE_RESP);
        none.Byte(BDCOMM_RESPTYPE_START_QDV);
        none.Int32(0);
        none.Int32(0);
        Send(none);
        return;
    }
    int index = 0;
    for (const auto& [product, job] : jobs_) {
        BDCommWriter record;
        record.Byte(BDCOMM_MSGTYPE_RESP);
        record.Byte(BDCOMM_RESPTYPE_START_QDV);
        record.Int32(total);
        record.Int32(++index);
        std::vector<unsigned char> bytes(kBDCommJobRecordBytes);
        bytes[0] = static_cast<unsigned char>(job->status);
        PutRecordText(bytes, 4, 1020, job->order.GetUri());
        PutRecordText(bytes, 1024, 256, job->order.GetFilePath());
        PutRecordText(bytes, 1280, 64, job->order.GetProductID());
        PutRecordText(bytes, 1344, 64, job->order.GetAppId());
        PutRecordText(bytes, 1408, 64, job->order.GetOrderId());
        PutRecordText(bytes, 1472, 1024, job->order.GetIconUrl());
        PutRecordText(bytes, 2496, 516, job->order.GetIconPath());
        PutRecordInt(bytes, 3012, job->order.GetContentSize());
        PutRecordInt(bytes, 3016, job->percentage);
        PutRecordInt(bytes, 3020, job->order.GetInstallSize());
        for (unsigned char b : bytes) {
            record.Byte(b);
        }
        Send(record);
    }
}

void VoduvurAgent::StartDownload(const BDCommReqParamDownload& order, int status, const String& validator)
{
    auto known = jobs_.find(order.GetProductID().GetUnits());
    if (known != jobs_.end()) {
        if (known->second->status == 4 && status == 0) {
            Unpause(*known->second, order);  // ordered again: on from the bytes kept
        }
        return;  // otherwise already on its way
    }
    const String path = String(kAgentDownloads) + order.GetFilePath();
    if (HoldsFile(path)) {
        // Another product's bytes lie there: two jobs on one file would splice their packages.
        Answer(BDCOMM_RESPTYPE_DOWNLOAD, 1, order.GetProductID(), path);
        return;
    }
    auto job = std::make_unique<VoduvurJob>();
    job->order = order;
    job->path = path;
    job->status = status == 6 || status == 4 ? status : 1;
    job->validator = validator;
    VoduvurJob& kept = *job;
    jobs_[order.GetProductID().GetUnits()] = std::move(job);
    // A new order is kept before it runs: one the store was told of outlives the agent.
    if (status == 0 && IsFailed(journal_.Save({order, 1, String()}))) {
        AppLog("[VODuvur] Cannot keep the job of %s", order.GetProductID().ToUtf8().c_str());
        FailDownload(kept);
        return;
    }
    if (kept.status == 6 && StoredBytes(kept.path) == order.GetContentSize()) {
        Install(kept);  // the agent ended before the install was through
        return;
    }
    if (kept.status == 4) {
        kept.received = StoredBytes(kept.path);
        kept.percentage = PercentOf(kept.received, order.GetContentSize());
        return;  // paused: it waits on storage for its next order
    }
    kept.status = 1;
    if (!Fetch(kept)) {
        FailDownload(kept);
    }
}

void VoduvurAgent::Unpause(VoduvurJob& job, const BDCommReqParamDownload& order)
{
    // The new order's address holds (an old one may have expired); bytes kept of a package of
    // another size are not its beginning.
    const String path = String(kAgentDownloads) + order.GetFilePath();
    if (path != job.path && HoldsFile(path)) {
        Answer(BDCOMM_RESPTYPE_DOWNLOAD, 1, order.GetProductID(), path);  // it stays paused
        return;
    }
    if (order.GetContentSize() != job.order.GetContentSize() || path != job.path) {
        Kwd::Io::File::Remove(job.path);
        job.validator = String();
    }
    job.order = order;
    job.path = path;
    job.status = 1;
    if (IsFailed(journal_.Save({job.order, 1, job.validator}))) {
        AppLog("[VODuvur] Cannot keep the job of %s", job.order.GetProductID().ToUtf8().c_str());
    }
    if (!Fetch(job)) {
        FailDownload(job);
    }
}

bool VoduvurAgent::Fetch(VoduvurJob& job)
{
    if (job.session) {
        retired_.push_back(std::move(job.session));
    }
    job.file.reset();
    long long size = job.order.GetContentSize();
    job.received = StoredBytes(job.path);
    if (job.received > size) {
        Kwd::Io::File::Remove(job.path);
        job.received = 0;
    }
    job.attemptStart = job.received;
    if (size > 0 && job.received == size) {
        Install(job);
        return true;
    }
    job.session = std::make_unique<HttpSession>();
    HttpTransaction* transaction = nullptr;
    result r = job.session->Construct(NET_HTTP_SESSION_MODE_NORMAL, nullptr, job.order.GetUri(), nullptr);
    if (!IsFailed(r)) {
        transaction = job.session->OpenTransactionN();
        r = transaction ? transaction->AddHttpTransactionListener(*this) : E_FAILURE;
    }
    if (!IsFailed(r)) {
        HttpRequest* request = transaction->GetRequest();
        request->SetUri(job.order.GetUri());
        request->SetMethod(NET_HTTP_METHOD_GET);
        if (job.received > 0) {
            request->GetHeader()->AddField(String(L"Range"),
                                           String(("bytes=" + std::to_string(job.received) + "-").c_str()));
            // A package changed since comes whole (200) rather than spliced onto the old bytes.
            if (!job.validator.IsEmpty()) {
                request->GetHeader()->AddField(String(L"If-Range"), job.validator);
            }
        }
        r = transaction->Submit();
    }
    return !IsFailed(r);
}

void VoduvurAgent::Resume(VoduvurJob& job)
{
    if (job.file) {
        job.file->Flush();
        job.file.reset();
    }
    job.fruitless = StoredBytes(job.path) > job.attemptStart ? 0 : job.fruitless + 1;
    if (job.fruitless >= kFruitlessTransfers || !Fetch(job)) {
        FailDownload(job);
    }
}

VoduvurJob* VoduvurAgent::JobOf(const HttpSession& session)
{
    for (auto& [product, job] : jobs_) {
        if (job->session.get() == &session) {
            return job.get();
        }
    }
    return nullptr;
}

void VoduvurAgent::EndJob(const String& productId)
{
    auto it = jobs_.find(productId.GetUnits());
    if (it == jobs_.end()) {
        return;
    }
    VoduvurJob& job = *it->second;
    if (job.session) {
        retired_.push_back(std::move(job.session));
    }
    // The record goes first: power lost between the two leaves a stray file (swept at the next
    // start), never a job that would fetch and install again what has ended.
    journal_.Remove(productId);
    job.file.reset();
    Kwd::Io::File::Remove(job.path);
    jobs_.erase(it);
}

void VoduvurAgent::FailDownload(VoduvurJob& job)
{
    String product = job.order.GetProductID();
    String path = job.path;
    EndJob(product);
    Answer(BDCOMM_RESPTYPE_DOWNLOAD, 1, product, path);
}

void VoduvurAgent::OnTransactionHeaderCompleted(HttpSession& session, HttpTransaction& transaction, int, bool)
{
    VoduvurJob* job = JobOf(session);
    if (job == nullptr) {
        return;
    }
    HttpResponse* response = transaction.GetResponse();
    int status = response->GetStatusCode();
    String contentRange;
    bool resumed = status == 206 && job->attemptStart > 0;
    // A range other than the one asked for would splice foreign bytes into the package.
    if (resumed && (!GostraLastFieldValue(*response->GetHeader(), String(L"Content-Range"), contentRange) ||
                    !RangeAnswers(contentRange, job->attemptStart, job->order.GetContentSize()))) {
        AppLog("[VODuvur] Range refused: %s", contentRange.ToUtf8().c_str());
        FailDownload(*job);
        return;
    }
    if (!resumed && (status < 200 || status > 299 || status == 206)) {
        FailDownload(*job);
        return;
    }
    if (!resumed) {
        job->received = 0;  // the whole package again, from its first byte
    }
    Kwd::Io::Directory::Create(String(kAgentDownloads), true);
    job->file = std::make_unique<Kwd::Io::File>();
    // A new version's file is emptied, and that on the disk, before its ETag is kept: a cut
    // between the two must not leave the old version's bytes under the new one's ETag.
    if (IsFailed(job->file->Construct(job->path, String(resumed ? L"a" : L"w+"))) ||
        (!resumed && IsFailed(job->file->Flush()))) {
        FailDownload(*job);
        return;
    }
    String validator;
    GostraLastFieldValue(*response->GetHeader(), String(L"ETag"), validator);
    if (validator != job->validator) {
        job->validator = validator;
        journal_.Save({job->order, 1, validator});
    }
}

void VoduvurAgent::OnTransactionReadyToRead(HttpSession& session, HttpTransaction& transaction, int)
{
    VoduvurJob* job = JobOf(session);
    std::unique_ptr<ByteBuffer> body(transaction.GetResponse()->ReadBodyN());
    if (job == nullptr || !job->file || !body) {
        return;
    }
    int length = body->GetLimit();
    long long size = job->order.GetContentSize();
    if (job->received + length > size || IsFailed(job->file->Write(*body))) {
        FailDownload(*job);  // more than announced is not the package
        return;
    }
    job->received += length;
    job->percentage = PercentOf(job->received, size);
    Progress(0, job->order.GetProductID(), job->percentage);
}

void VoduvurAgent::OnTransactionCompleted(HttpSession& session, HttpTransaction&)
{
    VoduvurJob* job = JobOf(session);
    if (job == nullptr) {
        return;
    }
    if (!job->file || IsFailed(job->file->Flush())) {
        FailDownload(*job);
        return;
    }
    if (job->received != job->order.GetContentSize()) {
        Resume(*job);  // the body ended short: the connection was cut
        return;
    }
    job->file.reset();
    Answer(BDCOMM_RESPTYPE_DOWNLOAD, 0, job->order.GetProductID(), job->path);
    Install(*job);
}

void VoduvurAgent::Install(VoduvurJob& job)
{
    job.status = 6;
    journal_.Save({job.order, 6, job.validator});
    result r = packages_->InstallApp(Kwd::App::PACKAGE_TYPE_APP, Kwd::App::AppId(job.order.GetAppId()), job.path,
                                     nullptr, 0, true);
    if (IsFailed(r)) {
        String product = job.order.GetProductID();
        String appId = job.order.GetAppId();
        RememberEnded(job, 1);
        EndJob(product);
        Answer(BDCOMM_RESPTYPE_INSTALL, 1, product, appId);
    }
}

void VoduvurAgent::OnTransactionAborted(HttpSession& session, HttpTransaction&, result)
{
    if (VoduvurJob* job = JobOf(session)) {
        Resume(*job);
    }
}

void VoduvurAgent::OnPackageInstallCompleted(const Kwd::App::AppId& appId, Kwd::App::PackageType,
                                             Kwd::App::PackageErrorType error)
{
    for (auto& [product, job] : jobs_) {
        if (job->status == 6 && job->order.GetAppId() == appId) {
            String productId = job->order.GetProductID();
            unsigned char outcome = error == Kwd::App::PACKAGE_ERROR_NONE ? 0 : 1;
            RememberEnded(*job, outcome);
            EndJob(productId);
            Progress(1, productId, 100);
            Answer(BDCOMM_RESPTYPE_INSTALL, outcome, productId, appId);
            return;
        }
    }
}
