// Named sections of bytes assembled in one file from pieces that arrive in any order,
// overlapping or not, across restarts. A section's bytes live after each piece's header in
// the builder's own file, in an external file at their own offsets, or nowhere when the
// section only tracks which ranges are done. Every structure is written field by field,
// little-endian; a file read back is checked against its own size before anything in it is
// followed.
#pragma once

#include <cstdint>
#include <vector>

#include "yx/base/abstract_file.h"
#include "yx/base/blob.h"
#include "yx/base/datetime.h"
#include "yx/base/result.h"
#include "yx/base/streams.h"
#include "yx/base/string.h"

namespace yx::blob {

inline constexpr uint32_t kUnknownSize = 0xFFFFFFFFu;
inline constexpr uint32_t kFileHeaderSize = 56;
inline constexpr uint32_t kSectionHeaderSize = 28;
inline constexpr uint32_t kFragmentHeaderSize = 16;
inline constexpr uint32_t kVersion = 1;
// File header flags.
inline constexpr uint32_t kFileTracksOffsetsOnly = 0x1;
inline constexpr uint32_t kFileInfoFinal = 0x2;
inline constexpr uint32_t kFilePreallocated = 0x4;
// Section header flags.
inline constexpr uint32_t kSectionDeclared = 0x1;
inline constexpr uint32_t kSectionRemoved = 0x2;
inline constexpr uint32_t kSectionAccurateSize = 0x4;
inline constexpr uint32_t kSectionTracksOffsetsOnly = 0x8;
// Room a preallocated file keeps beyond its total bytes for its headers.
inline constexpr uint32_t kPreallocationSlack = 496;
// The copy buffer of appends from a stream.
inline constexpr uint32_t kStreamBufferSize = 2000;
inline constexpr YxResult kDiskFull = 0xC0080005;

}  // namespace yx::blob

class YxBlobBuilder {
public:
    struct FragmentHeader {
        uint32_t startPosition = 0;
        uint32_t locationOnFile = 0;
        uint32_t nextDataFragment = 0;
        uint32_t size = 0;
    };

    class InMemorySectionHeader {
    public:
        InMemorySectionHeader() = default;
        virtual ~InMemorySectionHeader();
        InMemorySectionHeader(const InMemorySectionHeader&) = delete;
        InMemorySectionHeader& operator=(const InMemorySectionHeader&) = delete;
        virtual void dump(YxString& text) const;
        // The sum of the fragment sizes; 0 for a removed section.
        virtual uint32_t getActualBytes() const;

        bool isRemoved() const { return (flags & yx::blob::kSectionRemoved) != 0; }
        bool isDeclared() const { return (flags & yx::blob::kSectionDeclared) != 0; }
        bool isComplete() const;
        bool holdsBytesInline() const { return !onlyTracksOffsets && !externalFile; }
        void insertOrdered(FragmentHeader* fragment);
        void dropFragment(FragmentHeader* fragment);

        uint32_t flags = 0;
        uint32_t totalBytes = 0;
        uint32_t declaredBytes = 0;
        uint32_t firstDataFragment = 0;
        uint32_t nextSectionHeader = 0;
        uint32_t sectionIdSize = 0;
        uint32_t fileNameSize = 0;
        uint32_t locationOnFile = 0;
        YxBlob sectionId;
        bool onlyTracksOffsets = false;
        YxString externalFileName;
        YxAbstractFile* externalFile = nullptr;  // owned, open while the section lives
        std::vector<FragmentHeader*> fileOrder;  // writing order
        std::vector<FragmentHeader*> ordered;    // by start; owns the fragments
    };

    explicit YxBlobBuilder(const YxString& path);
    virtual ~YxBlobBuilder();
    YxBlobBuilder(const YxBlobBuilder&) = delete;
    YxBlobBuilder& operator=(const YxBlobBuilder&) = delete;

    virtual YxResult initialize();
    virtual YxResult setInfo(long builderId, uint32_t totalBytes, bool preallocate);
    virtual YxResult setAdditionalCustomInfo(uint32_t info);
    virtual const char16_t* getDataFileName() const;
    virtual YxResult markDataFileForDeletion();
    virtual YxResult getAdditionalCustomInfo(uint32_t* info);
    virtual YxResult addSection(const YxBlob& id, uint32_t totalBytes, bool trackOffsetsOnly, const YxString& fileName);
    virtual YxResult setAccurateSectionSize(const YxBlob& id, uint32_t size);
    virtual YxResult markSectionAsRemoved(const YxBlob& id);
    virtual YxResult hasSectionBeenDeleted(const YxBlob& id, bool* deleted);
    virtual YxResult appendDataToSection(const YxBlob& id, uint32_t offset, uint32_t size, YxInputStream* data);
    virtual YxResult appendDataToSection(const YxBlob& id, uint32_t offset, const YxBlob& data);
    virtual YxResult getInfo(long* builderId, uint32_t* totalBytes, uint32_t* sumOfSectionTotals,
                             uint32_t* sumOfActualBytes, uint32_t* fragmentCount, YxDateTime* lastWritten);
    virtual YxResult isComplete(bool* complete);
    virtual YxResult getSectionCount(int* count);
    virtual YxResult getSectionIdentifier(int index, YxBlob* id);
    virtual YxResult getSectionInfo(const YxBlob& id, uint32_t* totalBytes, uint32_t* actualBytes,
                                    uint32_t* declaredBytes, uint32_t* fragmentCount, const char16_t** fileName);
    virtual YxResult isSectionComplete(const YxBlob& id, bool* complete);
    // A new stream over a complete section, which the caller owns.
    virtual YxResult getSectionData(const YxBlob& id, YxInputStream** stream);
    // Fragments indexed by start position.
    virtual YxResult getFragmentInfo(const YxBlob& id, int index, uint32_t* start, uint32_t* size);
    virtual YxResult dump(YxString& text);
    virtual YxResult getSection(const YxBlob& id, InMemorySectionHeader** section);
    YxAbstractFile* getSectionFile(const YxBlob& id);

    static YxResult isValidBlobBuilderFile(const YxString& path, bool* valid);
    static YxResult isValidBlobBuilderFile(YxAbstractFile* file, bool* valid);

protected:
    virtual YxResult readHeaders();
    virtual YxResult createDataFile();
    virtual YxResult writeFileHeader();
    virtual YxResult writeSectionHeader(InMemorySectionHeader* section);
    virtual YxResult writeFragment(InMemorySectionHeader* section, FragmentHeader* fragment, uint32_t sourceOffset,
                                   YxInputStream* stream, const YxBlob* data);
    virtual YxResult appendDataToSection(const YxBlob& id, uint32_t offset, uint32_t size, YxInputStream* stream,
                                         const YxBlob* data);

private:
    YxResult checkInitialized(const char* method) const;
    YxResult ensureDataFile();
    YxResult fileError(YxAbstractFile* file) const;
    YxResult readSection(uint32_t position, uint32_t fileSize, InMemorySectionHeader** read);
    YxResult readFragments(InMemorySectionHeader* section, uint32_t fileSize);
    YxResult recoverFileEnd();
    YxResult openExternalFile(InMemorySectionHeader* section, bool create);
    YxString resolveExternalName(const YxString& name) const;
    bool liesInOwnDirectory(const YxString& path) const;
    YxResult writeFragmentHeader(const FragmentHeader& fragment);
    YxResult getNextFragmentToWrite(InMemorySectionHeader* section, uint32_t offset, uint32_t size,
                                    uint32_t* pieceStart, uint32_t* pieceSize);
    YxResult writeAt(YxAbstractFile* file, uint32_t position, const unsigned char* bytes, uint32_t length);

    // The file header as read or as last written.
    uint32_t fileFlags_ = 0;
    uint32_t builderId_ = 0;
    uint32_t customInfo_ = 0;
    int64_t lastWritten_ = 0;
    uint32_t totalBytes_ = yx::blob::kUnknownSize;
    uint32_t headerFileEnd_ = 0;
    uint32_t firstSection_ = 0;
    uint32_t reserved_ = 0;

    bool initialized_ = false;
    bool dataFileExists_ = false;
    bool complete_ = false;
    bool initializationFailed_ = false;
    YxString path_;
    YxAbstractFile* file_ = nullptr;  // owned
    uint32_t fileEnd_ = 0;            // computed from what is in memory
    std::vector<InMemorySectionHeader*> sections_;
};

// Reads a section's bytes, fragment after fragment in start order, out of the builder's file.
class YxBlobBuilderInputStream : public YxInputStream {
public:
    YxBlobBuilderInputStream(const YxBlobBuilder::InMemorySectionHeader* section, YxAbstractFile* file);
    using YxInputStream::read;
    using YxInputStream::readBool;
    using YxInputStream::readByte;
    using YxInputStream::readInt;
    using YxInputStream::readLong;
    using YxInputStream::readShort;
    YxResult read(unsigned char* buffer, uint32_t count, uint32_t* got) override;
    YxResult skip(uint32_t count, uint32_t* skipped) override;
    uint32_t getAvailableBytes() override;
    bool supportsAccurateAvailableBytes() override { return true; }

private:
    YxResult move(unsigned char* buffer, uint32_t count, uint32_t* moved);

    const YxBlobBuilder::InMemorySectionHeader* section_;
    YxAbstractFile* file_;
    size_t index_ = 0;         // of the current fragment in start order
    uint32_t inFragment_ = 0;  // bytes of it already passed
    bool end_ = false;
};
