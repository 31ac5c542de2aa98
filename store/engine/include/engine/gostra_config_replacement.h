#pragma once

#include "engine/gostra_eng_interface.h"

class IGostraConfigReplacementObserver {
public:
    virtual ~IGostraConfigReplacementObserver() = default;
    virtual void NotifyReplacementResult(bool replaced) = 0;
};

// Replaces the store's configuration file by the one the server names: asks for its URL,
// fetches it, checks it (bounded, a readable [Gostra] section with the new id) and puts it
// in place so that a cut at any write leaves the old file or the new one.
class CGostraConfigReplacement : public IGostraEngInterfaceCb {
public:
    static constexpr long long kMaxConfigBytes = 64 * 1024;

    CGostraConfigReplacement() = default;
    ~CGostraConfigReplacement() override;
    result Construct(IGostraConfigReplacementObserver* observer, CGostraEngInterface* engine);
    result StartReplacement(const Kwd::Base::String& configId);
    void RequestComplete(EGostraInterfaceType type, CGostraRespBase* response) override;
    void OnTransactionReadyToWrite() {}

    // Puts a checked configuration file in place of the working one (temporary file, then
    // rename); the caller's file stays.
    static result InstallConfiguration(const Kwd::Base::String& downloaded, const Kwd::Base::String& expectedId);

private:
    void Finish(bool replaced);

    IGostraConfigReplacementObserver* observer_ = nullptr;
    CGostraEngInterface* engine_ = nullptr;
    Kwd::Base::String configId_;
    int documentId_ = 0;
    int fileId_ = 0;
    bool reported_ = false;
};
