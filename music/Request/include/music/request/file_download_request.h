#pragma once

#include "music/request/base_request.h"

// Appends a body's chunk to a file (opened "a+" for each chunk, as the body arrives).
Kwd::result AppendToFile(const Kwd::Base::String& path, const Kwd::Base::ByteBuffer& chunk);

// The file of a bought track, fetched into its temporary file chunk by chunk: from the start,
// or from `iPage` bytes on with a range request. `strParam1` is the temporary file,
// `strParam2` the track id; the file's whole length goes into `iTotal`. Ends in completion
// only when the file holds exactly the announced length.
class FileDownloadRequest : public BaseRequest {
public:
    FileDownloadRequest(const RequestData& data, BaseRequestManager* manager);

    bool Request() override;
    bool RequestCompleted(Kwd::Base::ByteBuffer* body) override;

    long long ReceivedBytes() const { return received_; }
    long long TotalBytes() const { return total_; }

    void OnTransactionHeaderCompleted(Kwd::Net::Http::HttpSession&, Kwd::Net::Http::HttpTransaction& transaction, int,
                                      bool) override;
    void OnTransactionReadyToRead(Kwd::Net::Http::HttpSession&, Kwd::Net::Http::HttpTransaction& transaction,
                                  int) override;
    void OnTransactionCompleted(Kwd::Net::Http::HttpSession&, Kwd::Net::Http::HttpTransaction& transaction) override;

    // The error kind of a redirect's Location: 3 when its query says ERRORCODE=2002.
    static RequestError RedirectError(const std::string& location);

protected:
    Kwd::result AddHeaderFields(Kwd::Net::Http::HttpHeader& header) override;

private:
    bool AppendChunk(Kwd::Base::ByteBuffer& chunk);
    void FailWriting(Kwd::result r);
    void StartReply(int status, Kwd::Net::Http::HttpResponse& response);

    long long offset_ = 0;
    long long received_ = 0;
    long long total_ = 0;
    int status_ = 0;
    bool sent_ = false;
};
