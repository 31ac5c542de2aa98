// vorn-dload as a command: its usage errors, and a whole download against a stand-in
// phone that accepts everything, with the tool's output piped as a script takes it.
#include "tools_common/run_command.h"
#include "vorn_dload/protocol.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cstdio>
#include <cstdlib>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using vorn::dload::Bytes;

using Outcome = vorn::tools::CommandOutcome;  // stdout and stderr together, through a pipe

Outcome dload(const std::string& args)
{
    std::string command = VORN_DLOAD_PATH;
    command.append(" ").append(args).append(" 2>&1");
    return vorn::tools::run_command(command);
}

// A phone in download mode on a local TCP port that answers its information request and
// acknowledges every other command of one tool.
class AgreeablePhone {
public:
    AgreeablePhone()
    {
        listen_fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof addr;
        EXPECT_EQ(bind(listen_fd_, reinterpret_cast<sockaddr*>(&addr), size), 0);
        EXPECT_EQ(listen(listen_fd_, 1), 0);
        EXPECT_EQ(getsockname(listen_fd_, reinterpret_cast<sockaddr*>(&addr), &size), 0);
        port_ = ntohs(addr.sin_port);
        server_ = std::thread([this] { serve(); });
    }

    ~AgreeablePhone()
    {
        stop();
        close(listen_fd_);
    }

    uint16_t port() const { return port_; }

    // The payloads of the commands the tool sent, once it has gone.
    const std::vector<Bytes>& requests()
    {
        stop();
        return requests_;
    }

private:
    static Bytes information_record()
    {
        Bytes record(1 + vorn::dload::kPhoneInfoSize, 0);
        record[0] = vorn::dload::kCmdInfo;
        const std::string model = "VORN37";
        std::copy(model.begin(), model.end(), record.begin() + 1 + 5);
        record[1 + 156] = 5;
        record[1 + 157] = 6;
        record[1 + 158] = 5;
        return record;
    }

    void serve()
    {
        const int fd = accept(listen_fd_, nullptr, nullptr);
        if (fd < 0)
            return;
        vorn::dload::FrameDecoder decoder;
        uint8_t buffer[65536];
        for (ssize_t n; (n = recv(fd, buffer, sizeof buffer, 0)) > 0;) {
            for (const vorn::dload::Frame& request : decoder.feed(buffer, size_t(n))) {
                requests_.push_back(request.payload);
                const bool info = !request.payload.empty() && request.payload[0] == vorn::dload::kCmdInfo;
                const Bytes answer = vorn::dload::encode_frame(
                    request.number, info ? information_record() : Bytes{vorn::dload::kCmdAck});
                if (send(fd, answer.data(), answer.size(), MSG_NOSIGNAL) != ssize_t(answer.size()))
                    break;
            }
        }
        close(fd);
    }

    void stop()
    {
        shutdown(listen_fd_, SHUT_RDWR);  // wakes an accept that no tool came to
        if (server_.joinable())
            server_.join();
    }

    int listen_fd_ = -1;
    uint16_t port_ = 0;
    std::thread server_;
    std::vector<Bytes> requests_;
};

std::string scratch_file(const std::string& name, const std::string& bytes)
{
    const std::string path = ::testing::TempDir() + "dload-" + name + "-" + std::to_string(getpid()) + ".bin";
    std::FILE* f = std::fopen(path.c_str(), "wb");
    EXPECT_NE(f, nullptr);
    if (f) {
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    return path;
}

TEST(DloadCommand, HelpAndUsageErrors)
{
    const Outcome help = dload("--help");
    EXPECT_EQ(help.exit_code, 0);
    EXPECT_NE(help.out.find("Usage: vorn-dload [OPTION]... [--package DIR]... [ADDRESS=FILE]..."), std::string::npos)
        << help.out;
    const struct {
        const char* args;
        const char* message;
    } cases[] = {
        {"--reset sideways", "vorn-dload: --reset wants normal, download or none, not 'sideways'\n"},
        {"--port 65536", "vorn-dload: --port wants a TCP port from 1 to 65535, not '65536'\n"},
        {"--timeout 0", "vorn-dload: --timeout wants a positive number of seconds, not '0'\n"},
        {"0x600000=a.bin --wait", "vorn-dload: option --wait needs a value\n"},
        {"0x1G=a.bin", "vorn-dload: '0x1G' is no flash address\n"},
        {"0x100000000=a.bin", "vorn-dload: '0x100000000' is no flash address\n"},
        {"a.bin", "vorn-dload: 'a.bin' is no ADDRESS=FILE\n"},
        {"--port=7700", "vorn-dload: unknown option --port=7700\n"},
        {"--package d powerdown", "vorn-dload: --package writes in download mode, not with powerdown\n"},
    };
    for (const auto& c : cases) {
        const Outcome o = dload(c.args);
        EXPECT_EQ(o.exit_code, 2) << c.args;
        EXPECT_EQ(o.out, std::string(c.message) + "Try 'vorn-dload --help'.\n") << c.args;
    }
}

TEST(DloadCommand, AHostTreeThatCannotBePackedIsRefusedBeforeThePhoneIsAsked)
{
    struct Case {
        const char* what;
        std::string make;  // shell commands run in the fresh folder $D
        const char* message;
    };
    const Case cases[] = {
        {"a missing folder", "rmdir \"$D\"", "is not a folder"},
        {"a link looping back", "mkdir \"$D/x\" && ln -s .. \"$D/x/up\"", "is a symbolic link"},
        {"a link to a file", "echo a > \"$D/t\" && ln -s t \"$D/u\"", "is a symbolic link"},
        {"a named pipe", "mkfifo \"$D/p\"", "is neither a folder nor a regular file"},
        {"a name that is not UTF-8", "touch \"$D/$(printf '\\377')\"", "is not UTF-8"},
        {"a backslash in a name", "touch \"$D/a\\\\b\"", "a backslash separates folders on the phone"},
        {"a path over 257 characters",
         "mkdir \"$D/$(printf '%0200d' 0)\" && touch \"$D/$(printf '%0200d' 0)/$(printf '%060d' 0)\"",
         "the phone takes paths of at most 257 characters"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string dir = ::testing::TempDir() + "dload-tree-" + std::to_string(getpid());
        ASSERT_EQ(std::system(("rm -rf '" + dir + "' && mkdir '" + dir + "' && D='" + dir + "' && " + c.make).c_str()),
                  0);
        const Outcome o = dload("--port 1 --wait 1 --package " + dir);
        EXPECT_EQ(o.exit_code, 2);
        EXPECT_NE(o.out.find("vorn-dload: cannot pack '" + dir + "': "), std::string::npos) << o.out;
        EXPECT_NE(o.out.find(c.message), std::string::npos) << o.out;
        std::system(("rm -rf '" + dir + "'").c_str());
    }
}

TEST(DloadCommand, PipedOutputHoldsNoProgressBarFrames)
{
    const std::string image = scratch_file("piped", std::string(70000, 'v'));  // five writes of at most 16 KB
    AgreeablePhone phone;
    const Outcome o =
        dload("--port " + std::to_string(phone.port()) + " --wait 60 --timeout 60 --reset none 0x600000=" + image);
    std::remove(image.c_str());
    EXPECT_EQ(o.exit_code, 0) << o.out;
    EXPECT_NE(o.out.find("phone VORN37, lowest tool version 5.6.5\n"), std::string::npos) << o.out;
    EXPECT_EQ(o.out.find('\r'), std::string::npos) << o.out;
    EXPECT_EQ(o.out.find("[#"), std::string::npos) << o.out;
}

// A certificate record goes with the announcement of its image, whole; one for no image,
// or not a record's size, is refused before the phone is asked anything.
TEST(DloadCommand, ACertificateRecordTravelsWithItsImagesAnnouncement)
{
    std::string record(vorn::dload::kCertificateSize, '\0');
    for (size_t i = 0; i < record.size(); ++i)
        record[i] = char(i * 7 + 1);
    const std::string image = scratch_file("signed", std::string(5000, 's'));
    const std::string cert = scratch_file("cert", record), short_cert = scratch_file("short", record.substr(1));

    AgreeablePhone phone;
    const Outcome o = dload("--port " + std::to_string(phone.port()) +
                            " --wait 60 --reset none --certificate 0=" + cert + " 0x600000=" + image + " 0=" + image);
    EXPECT_EQ(o.exit_code, 0) << o.out;
    std::vector<Bytes> announcements;
    for (const Bytes& request : phone.requests())
        if (!request.empty() && request[0] == 0xEE)
            announcements.push_back(request);
    ASSERT_EQ(announcements.size(), 2u);
    EXPECT_EQ(Bytes(announcements[0].begin() + 9, announcements[0].end()), Bytes(vorn::dload::kCertificateSize, 0))
        << "the image without a certificate";
    EXPECT_EQ(Bytes(announcements[1].begin() + 9, announcements[1].end()), Bytes(record.begin(), record.end()));

    const struct {
        std::string args, message;
    } refused[] = {
        {"--certificate 0x600000=" + cert + " 0=" + image,
         "vorn-dload: --certificate for 0x00600000, where no image is written\nTry 'vorn-dload --help'.\n"},
        {"--certificate 0=" + short_cert + " 0=" + image,
         "vorn-dload: the certificate record '" + short_cert + "' is 511 bytes, not 512\n"},
    };
    for (const auto& r : refused) {
        const Outcome bad = dload(r.args);
        EXPECT_EQ(bad.exit_code, 2) << r.args;
        EXPECT_EQ(bad.out, r.message) << r.args;
    }
    for (const std::string& path : {image, cert, short_cert})
        std::remove(path.c_str());
}

}  // namespace
