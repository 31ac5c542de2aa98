// One headless LibreOffice for every conversion a test program makes: started on first use
// (office/engine/base/tests/libreoffice_listener.py, a UNO client), ended with the program,
// whichever way it ends.
#pragma once

#include <sys/types.h>

#include <mutex>
#include <string>
#include <vector>

namespace wordproc_testing {

// A converter process and the LibreOffice it drives, both started on the first Convert and
// ended with this object, or by the kernel once this process is gone.
class LibreOfficeListener {
public:
    // `program` is LibreOffice's binary; empty for the installed one. A document taking longer
    // than `convert_seconds` (0: the converter's own generous bound) fails, LibreOffice killed
    // and started again for the next.
    explicit LibreOfficeListener(std::string program = std::string(), int convert_seconds = 0);
    ~LibreOfficeListener();
    LibreOfficeListener(const LibreOfficeListener&) = delete;
    LibreOfficeListener& operator=(const LibreOfficeListener&) = delete;

    // Converts each document to a PDF in `folder` named by the document's base name, read
    // through the import filter `infilter` ("NAME:OPTIONS", as soffice's --infilter) when one
    // is named. One answer per document: empty when it was converted, else the cause. Throws
    // std::runtime_error naming the cause when LibreOffice cannot be started or reached (and
    // from then on), std::invalid_argument for a path or filter holding a tab or line break.
    std::vector<std::string> Convert(const std::vector<std::string>& documents, const std::string& folder,
                                     const std::string& infilter);

    // The converter's process id, -1 before the first Convert.
    pid_t converter() const { return pid_; }

private:
    void Start();
    void Send(const std::string& request);
    std::string ReadLine();

    std::string program_;
    int convert_seconds_;
    std::mutex lock_;
    pid_t pid_ = -1;
    int socket_ = -1;
    std::string buffered_;
    std::string error_;
};

// The program's one listener's Convert.
std::vector<std::string> ConvertWithListener(const std::vector<std::string>& documents, const std::string& folder,
                                             const std::string& infilter);

}  // namespace wordproc_testing
