#include "yx/service/watch_dog.h"

#include <algorithm>
#include <climits>
#include <string>

#include "kwd/io/directory.h"
#include "kwd/io/file.h"
#include "yx/service/client_engine.h"

namespace {

constexpr std::string_view kCountWord = "Count";
// A count file is a dozen bytes; anything past this is not one.
constexpr int kMaxFileBytes = 4096;
// Far past the count that reaches the 24-hour hold, and far from overflowing when one is added.
constexpr int kMaxCount = 1000000;
constexpr long long kFirstHoldMillis = 60000;
constexpr char16_t kFolder[] = u"/Home";

// The file's text, empty when it cannot be read.
std::string readText(const char16_t* path)
{
    Kwd::Io::File file;
    if (IsFailed(file.Construct(Kwd::Base::String(path), Kwd::Base::String(u"r"))))
        return {};
    std::string text(kMaxFileBytes, '\0');
    int length = 0;
    while (length < kMaxFileBytes) {
        const int read = file.Read(text.data() + length, kMaxFileBytes - length);
        if (read <= 0)
            break;
        length += read;
    }
    text.resize(static_cast<size_t>(length));
    return text;
}

// A file, not a folder that would stand in the count's place for good.
bool isFile(const Kwd::Base::String& path)
{
    Kwd::Io::FileAttributes attributes;
    return !IsFailed(Kwd::Io::File::GetAttributes(path, attributes)) && !attributes.IsDirectory();
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

}  // namespace

Kwd::result YxWatchDog::initialize()
{
    const Kwd::Base::String path(kPath), nextPath(kNextPath);
    // A cut between the old file's removal and the rename left the next one alone, and whole:
    // it becomes the file, rather than an empty one made in its place reading as no count.
    if (!Kwd::Io::File::IsFileExist(path) && isFile(nextPath))
        Kwd::Io::File::Move(nextPath, path);
    Kwd::Io::File file;
    const Kwd::result opened = Kwd::Io::File::IsFileExist(path) ? file.Construct(path, Kwd::Base::String(u"r+"))
                                                                : file.Construct(path, Kwd::Base::String(u"w+"), true);
    if (IsFailed(opened))
        return opened;
    return timer_.Construct(*this);
}

int YxWatchDog::getCount() const
{
    // Past the old file's removal and before the rename only the next one is there, whole.
    const bool settled = Kwd::Io::File::IsFileExist(Kwd::Base::String(kPath));
    return parseCount(readText(settled ? kPath : kNextPath));
}

Kwd::result YxWatchDog::setCount(int count)
{
    const std::string text = "Count " + std::to_string(count);
    const Kwd::Base::String path(kPath), nextPath(kNextPath);
    {
        Kwd::Io::File next;
        Kwd::result r = next.Construct(nextPath, Kwd::Base::String(u"w"));
        if (!IsFailed(r))
            r = next.Write(text.data(), static_cast<int>(text.size()));
        if (!IsFailed(r))
            r = next.Flush();
        if (IsFailed(r))
            return r;
    }
    if (Kwd::Io::File::IsFileExist(path)) {
        const Kwd::result removed = Kwd::Io::File::Remove(path);
        if (IsFailed(removed))
            return removed;
    }
    const Kwd::result moved = Kwd::Io::File::Move(nextPath, path);
    return IsFailed(moved) ? moved : Kwd::Io::Directory::Flush(Kwd::Base::String(kFolder));
}

Kwd::result YxWatchDog::setTimer(int milliseconds) { return timer_.Start(std::max(milliseconds, 1)); }

void YxWatchDog::OnTimerExpired(Kwd::Base::Runtime::Timer&)
{
    if (engine_.isStarted())
        setCount(0);
    else
        engine_.Start();
}

int YxWatchDog::parseCount(std::string_view text)
{
    const size_t word = text.find(kCountWord);
    if (word == std::string_view::npos)
        return 0;
    size_t at = word + kCountWord.size();
    while (at < text.size() && isSpace(text[at]))
        ++at;
    const bool negative = at < text.size() && text[at] == '-';
    if (negative)
        ++at;
    int count = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at)
        count = std::min(count * 10 + (text[at] - '0'), kMaxCount);
    return negative ? -count : count;
}

int YxWatchDog::holdMillis(int previousCount)
{
    if (previousCount < kStartsWithoutHold)
        return 0;
    // The exponent is capped before the shift: 2^11 minutes is already past the cap.
    const int exponent = std::min(previousCount - 2, 11);
    return static_cast<int>(std::min(kFirstHoldMillis << exponent, static_cast<long long>(kMaxHoldMillis)));
}
