#pragma once

#include "music/request/base_request.h"

// Appends a body's chunk to a file (opened "a+" for each chunk, as the body arrives).
Kwd::result AppendToFile(const Kwd::Base::String& path, const Kwd::Base::ByteBuffer& chunk);

// The file of a bought track, fetched into its temporary file chunk by chunk: from the start,
// or from `iPage` bytes on with a range request. `strParam1` is the temporary file,
// `strParam2` the track id; the file's whole length goes into `iTotal`. A range reply is
// taken only where it starts at the file's end and names the file's known length; one that
// stops short or starts elsewhere is asked again from the file's end, one that names another
// length starts the file again. Ends in completion only when the file holds exactly the
// announced length.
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
    // Whether a 206 reply's bytes go into the file; otherwise the request is sent again or
    // has failed.
    bool TakeRange(Kwd::Net::Http::HttpResponse& response);
    // Asks again for what the file lacks, unless replies stopped adding to it.
    void AskAgain();

    long long offset_ = 0;
    long long received_ = 0;
    long long total_ = 0;
    long long rangeEnd_ = 0;     // the file's length once this reply's bytes are in
    long long knownTotal_ = 0;   // the file's whole length as a reply or the download list named it
    long long lengthAsked_ = 0;  // the file's length when the current reply was asked for
    int fruitless_ = 0;          // replies in a row that added nothing to the file
    int status_ = 0;
    bool sent_ = false;
    bool headerTold_ = false;  // the listeners heard of the file's header (once a download)
};
