// A throw-away certificate for 127.0.0.1, made by openssl, for tests that speak TLS to the
// local test server.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

struct TestCertificate {
    std::string folder;
    std::string certificate;
    std::string key;

    // Makes the pair; false when openssl could not.
    bool Make()
    {
        folder = testing::TempDir() + "kwd-tls-" + std::to_string(getpid());
        std::filesystem::create_directories(folder);
        certificate = folder + "/server.pem";
        key = folder + "/server.key";
        const std::string command =
            "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 "
            "-subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 -keyout " +
            key + " -out " + certificate + " 2>/dev/null";
        return std::system(command.c_str()) == 0;
    }

    void Remove() const
    {
        if (!folder.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(folder, ignored);
        }
    }

    // A test that stops early leaves nothing behind either.
    ~TestCertificate() { Remove(); }
};

inline std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A certificate's block locked by a pass phrase, as old key files are.
inline std::string Locked(const std::string& certificatePem)
{
    const std::string begin = "-----BEGIN CERTIFICATE-----\n";
    return begin + "Proc-Type: 4,ENCRYPTED\nDEK-Info: AES-128-CBC,00112233445566778899AABBCCDDEEFF\n\n" +
           certificatePem.substr(begin.size());
}
