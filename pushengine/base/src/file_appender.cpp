#include "yx/base/file_appenders.h"
#include "yx/base/hash.h"
#include "appender_params.h"

namespace {

constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";

using yx::appender::named;

}  // namespace

YxFileAppender::~YxFileAppender() { closeFile(); }

void YxFileAppender::closeFile()
{
    if (file_) {
        printFooter();
        file_->release();  // writes out what the file still buffers
    }
    file_ = nullptr;
    fileOpen_ = false;
    headerPrinted_ = false;
}

bool YxFileAppender::processConfigurationParameter(YxConfigurationProvider* param)
{
    if (YxBasicAppender::processConfigurationParameter(param))
        return true;
    const char16_t* value = param->getAttribute(u"value");
    if (!value)
        return false;
    if (named(param, u"Append"))
        setAppend(param->getBooleanAttribute(u"value"));
    else if (named(param, u"MaxFileSize"))
        setMaxFileSize(param->getIntegerAttribute(u"value"));
    else if (named(param, u"File"))
        setFile(value);
    else
        return false;
    return true;
}

bool YxFileAppender::setFile(const char16_t* path)
{
    if (path_ == path)
        return true;
    closeFile();
    path_ = path;
    return true;
}

void YxFileAppender::setMaxFileSize(int32_t bytes)
{
    maxFileSize_ = bytes;
    if (isMaxFileSizeExceeded())
        maxFileSizeExceeded();
}

bool YxFileAppender::isMaxFileSizeExceeded()
{
    if (maxFileSize_ <= 0 || !fileOpen_)
        return false;
    if (sizeAtOpen_ == -1) {
        const int32_t size = file_->getSize();
        if (size <= 0)
            return false;
        sizeAtOpen_ = size;
        writtenSinceOpen_ = 0;
    }
    return int64_t{sizeAtOpen_} + writtenSinceOpen_ > maxFileSize_;
}

void YxFileAppender::maxFileSizeExceeded()
{
    if (file_) {
        file_->close();
        file_->deleteFile();
        file_->release();
    }
    file_ = nullptr;
    fileOpen_ = false;
    headerPrinted_ = false;
    resetCounters();
}

bool YxFileAppender::openFile(bool append)
{
    if (!file_)
        file_ = createFileObject();
    if (!file_)
        return false;
    if (YxAbstractFile* folder = file_->getParentFolder()) {
        if (!folder->exists())
            folder->createDir();
        folder->release();
    }
    constexpr uint32_t kReadWrite = YxAbstractFile::kRead | YxAbstractFile::kWrite;
    int32_t end = 0;
    fileOpen_ = append ? file_->open(1, kReadWrite) && (end = file_->seek(0, YxAbstractFile::kFromEnd)) >= 0
                       : file_->create(1, kReadWrite);
    empty_ = end == 0;
    if (!fileOpen_) {
        file_->release();
        file_ = nullptr;
    }
    return fileOpen_;
}

void YxFileAppender::printLine(const char* line)
{
    if (isMaxFileSizeExceeded())
        maxFileSizeExceeded();
    if (!fileOpen_) {
        resetCounters();
        if (!openFile(append_)) {
            headerPrinted_ = false;  // the file that opens later begins with its header
            return;
        }
    }
    // A line is written whole or not at all: a block that could not be built is dropped.
    block_.clear();
    if ((empty_ && !block_.append(kByteOrderMark, 3)) || !block_.append(line, yx::kNpos) ||
        !block_.append(getLineSeparator(), yx::kNpos))
        return;
    if (file_->write(block_.data(), static_cast<int32_t>(block_.length())) < 0)
        return;
    empty_ = false;
    if (sizeAtOpen_ != -1)
        writtenSinceOpen_ += static_cast<int32_t>(block_.length());
}
