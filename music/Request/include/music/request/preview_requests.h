#pragma once

#include "music/request/file_download_request.h"
#include "music/request/music_request.h"

// Where a track's sample clip is (type 24): `strParam1` the track id; the reply's "url" goes
// into `strParam2`.
class PreviewRequest : public MusicRequest {
public:
    PreviewRequest(const RequestData& data, BaseRequestManager* manager) : MusicRequest(data, manager, REQUEST_PREVIEW)
    {}
    bool Request() override;
    bool RequestCompleted(Kwd::Base::ByteBuffer* body) override;
};

// A sample clip saved into `strParam2` from `strUrl` (type 25), on the phone (`bOption`) or
// the card, once the storage has room; complete only with every announced byte.
class PreviewDownloadRequest : public BaseRequest {
public:
    static constexpr long long kUnannouncedNeed = 2097152;

    PreviewDownloadRequest(const RequestData& data, BaseRequestManager* manager);
    bool Request() override;
    bool RequestHeaderCompleted() override;
    bool RequestProgress(Kwd::Base::ByteBuffer* chunk) override;
    bool RequestCompleted(Kwd::Base::ByteBuffer* chunk) override;

    void OnTransactionReadyToRead(Kwd::Net::Http::HttpSession&, Kwd::Net::Http::HttpTransaction& transaction,
                                  int) override;
    void OnTransactionCompleted(Kwd::Net::Http::HttpSession&, Kwd::Net::Http::HttpTransaction& transaction) override;

private:
    // Room for `bytes` on the chosen storage; false with kind 7 or 8.
    bool HasRoom(long long bytes);
    bool Save(Kwd::Base::ByteBuffer* chunk);

    long long received_ = 0;
    bool failed_ = false;
};
