#include "word97/dviz_to_fennik.h"

#include <new>

#include "cfb/load_ole_file.h"

namespace {

FennikDocReader* MakeWord97Reader() { return new (std::nothrow) DOvizToFennik(); }

}  // namespace

DOvizToFennik::DOvizToFennik() = default;

// The builder and the reader go before the compound file whose streams they hold.
DOvizToFennik::~DOvizToFennik()
{
    builder.reset();
    reader.reset();
    context = Word97Context();
    if (storage != nullptr) {
        storage->close();
    }
}

int DOvizToFennik::convWordToFennik(FennikDoc& doc, const BString& path, int pageLimit)
{
    if (builder != nullptr) {
        return builder->convert(pageLimit);
    }
    storage = std::make_unique<LoadOleFile>();
    storage->Open(path);
    return convertOpened(doc, pageLimit);
}

int DOvizToFennik::convWordToFennik(FennikDoc& doc, const void* image, uint32_t length, int pageLimit)
{
    if (builder != nullptr) {
        return builder->convert(pageLimit);
    }
    storage = std::make_unique<LoadOleFile>();
    storage->SetImageLength(length);
    storage->Open(image);
    return convertOpened(doc, pageLimit);
}

int DOvizToFennik::convertOpened(FennikDoc& doc, int pageLimit)
{
    if (storage->GetError() != LoadOleFile::kOleNoError) {
        doc.resultCode = DOvizDoc::kNotWord97;
        return 0;
    }
    reader = std::make_unique<DOvizDoc>(context, *storage, doc);
    if (reader->readData() == 0) {
        return 0;
    }
    builder = std::make_unique<BFennikDoc>(context, *reader, doc);
    if (builder->convert(pageLimit) == 0) {
        doc.resultCode = doc.resultCode == 1 ? DOvizDoc::kOutOfMemory : doc.resultCode;
        return 0;
    }
    doc.docFlags |= FennikDoc::kWordOrigin;
    doc.stateFlags |= FennikDoc::kWordImported;
    return 1;
}

int DOvizToFennik::importFirst(FennikDoc& doc, const BString& name, int pageLimit)
{
    return convWordToFennik(doc, name, pageLimit);
}

int DOvizToFennik::importMore(FennikDoc& doc, int pageLimit)
{
    if (builder == nullptr) {
        return 0;
    }
    if (builder->convert(pageLimit) == 0) {
        doc.resultCode = doc.resultCode == 1 ? DOvizDoc::kOutOfMemory : doc.resultCode;
        return 0;
    }
    return 1;
}

void RegisterWord97Reader() { FennikDoc::registerReader(FennikDoc::kReadDoc, MakeWord97Reader); }
