#include "audio_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include <taglib/attachedpictureframe.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <taglib/mpegheader.h>
#include <taglib/tbytevectorstream.h>

#include "io/beneath.h"
#include "io/host_files.h"

namespace Kwd::Internal {

namespace {

constexpr off_t kLargestAudioFile = 256L * 1024 * 1024;

result ReadWhole(const Base::String& path, TagLib::ByteVector& bytes)
{
    Host::ResolvedPath resolved;
    result r = Host::Device::Resolve(path, false, resolved);
    if (IsFailed(r)) {
        return r;
    }
    Io::Fd fd;
    r = Io::OpenBeneath(resolved, O_RDONLY | O_CLOEXEC, 0, fd);
    if (IsFailed(r)) {
        return r;
    }
    struct stat info {};
    if (::fstat(fd.Get(), &info) != 0) {
        return Io::ErrnoToResult(errno);
    }
    if (!S_ISREG(info.st_mode)) {
        return Kwd::E_UNSUPPORTED_FORMAT;
    }
    if (info.st_size > kLargestAudioFile) {
        return Kwd::E_MAX_EXCEEDED;
    }
    bytes.resize(static_cast<unsigned int>(info.st_size));
    std::size_t filled = 0;
    while (filled < bytes.size()) {
        ssize_t n = ::read(fd.Get(), bytes.data() + filled, bytes.size() - filled);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return n == 0 ? Kwd::E_UNSUPPORTED_FORMAT : Io::ErrnoToResult(errno);
        }
        filled += static_cast<std::size_t>(n);
    }
    return E_SUCCESS;
}

std::string Text(const TagLib::String& text) { return text.to8Bit(true); }

unsigned long BigEndian(const TagLib::ByteVector& bytes, unsigned int at, unsigned int count)
{
    unsigned long value = 0;
    for (unsigned int i = 0; i < count; ++i) {
        value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    }
    return value;
}

// The smallest MP3 frame (MPEG 2.5 at 8 kbit/s): no honest count says more frames than fit.
constexpr long kSmallestFrameBytes = 24;

// The encoder's count of frames and of the silence it added before and after the audio
// (its info frame, "Xing" or "Info", with a LAME extension), which a player leaves out.
struct InfoFrame {
    unsigned long frames = 0;
    long gapSamples = 0;
};

bool ReadInfoFrame(const TagLib::ByteVector& bytes, long audioStart, InfoFrame& out)
{
    constexpr unsigned int kSearch = 64;
    for (const char* mark : {"Xing", "Info"}) {
        int found = bytes.find(TagLib::ByteVector(mark, 4), static_cast<unsigned int>(audioStart));
        if (found < 0 || static_cast<unsigned int>(found) > static_cast<unsigned int>(audioStart) + kSearch) {
            continue;
        }
        unsigned int at = static_cast<unsigned int>(found);
        if (at + 12 > bytes.size() || (BigEndian(bytes, at + 4, 4) & 1) == 0) {
            return false;  // no frame count
        }
        unsigned long flags = BigEndian(bytes, at + 4, 4);
        out.frames = BigEndian(bytes, at + 8, 4);
        unsigned int next = at + 12 + ((flags & 2) ? 4 : 0) + ((flags & 4) ? 100 : 0) + ((flags & 8) ? 4 : 0);
        constexpr unsigned int kGapsOffset = 21;
        if (next + kGapsOffset + 3 <= bytes.size()) {
            TagLib::ByteVector encoder = bytes.mid(next, 4);
            if (encoder == "LAME" || encoder == "Lavc" || encoder == "Lavf") {
                unsigned long gaps = BigEndian(bytes, next + kGapsOffset, 3);
                out.gapSamples = static_cast<long>((gaps >> 12) + (gaps & 0xFFF));
            }
        }
        return true;
    }
    return false;
}

// The length a player hears, from the encoder's count when it is believable, else from the
// size of the audio at the first frame's bit rate. 0 for a file without a valid first frame.
long LengthMs(TagLib::MPEG::File& file, const TagLib::ByteVector& bytes)
{
    long start = file.firstFrameOffset();
    if (start < 0) {
        return 0;
    }
    TagLib::MPEG::Header first(&file, start, false);
    if (!first.isValid() || first.sampleRate() <= 0 || first.bitrate() <= 0) {
        return 0;
    }
    long end = static_cast<long>(bytes.size()) - (file.hasID3v1Tag() ? 128 : 0);
    long audioBytes = std::max(0L, end - start);
    InfoFrame info;
    if (ReadInfoFrame(bytes, start, info) && info.frames > 0 &&
        info.frames <= static_cast<unsigned long>(audioBytes / kSmallestFrameBytes)) {
        long long samples = static_cast<long long>(info.frames) * first.samplesPerFrame() - info.gapSamples;
        if (samples > 0) {
            return static_cast<long>((samples * 1000 + first.sampleRate() / 2) / first.sampleRate());
        }
    }
    return static_cast<long>(static_cast<long long>(audioBytes) * 8 / first.bitrate());
}

}  // namespace

result ReadAudioFile(const Base::String& path, AudioFacts& out)
{
    TagLib::ByteVector bytes;
    if (result r = ReadWhole(path, bytes); IsFailed(r)) {
        return r;
    }
    TagLib::ByteVectorStream stream(bytes);
    TagLib::MPEG::File file(&stream, TagLib::ID3v2::FrameFactory::instance(), true, TagLib::AudioProperties::Accurate);
    const TagLib::AudioProperties* audio = file.isValid() ? file.audioProperties() : nullptr;
    long length = audio != nullptr ? LengthMs(file, bytes) : 0;
    if (length <= 0) {
        return Kwd::E_UNSUPPORTED_FORMAT;
    }
    AudioFacts facts;
    facts.durationMs = length;
    facts.bitrateKbps = audio->bitrate();
    facts.sampleRate = audio->sampleRate();
    facts.channels = audio->channels();
    if (const TagLib::Tag* tag = file.tag()) {
        facts.title = Text(tag->title());
        facts.artist = Text(tag->artist());
        facts.album = Text(tag->album());
        facts.genre = Text(tag->genre());
        facts.comment = Text(tag->comment());
        facts.year = static_cast<int>(tag->year());
        facts.trackNumber = static_cast<int>(tag->track());
    }
    if (TagLib::ID3v2::Tag* id3 = file.ID3v2Tag()) {
        const TagLib::ID3v2::FrameList& pictures = id3->frameListMap()["APIC"];
        if (!pictures.isEmpty()) {
            if (auto* picture = dynamic_cast<TagLib::ID3v2::AttachedPictureFrame*>(pictures.front())) {
                facts.albumArt.assign(picture->picture().data(), picture->picture().size());
            }
        }
    }
    out = facts;
    return E_SUCCESS;
}

}  // namespace Kwd::Internal
