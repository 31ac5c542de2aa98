#include "ppt/qbimporter.h"
#include "pptx/pptx_importer.h"

QbDocumentX::QbDocumentX()
{
    auto ppt = std::make_unique<PptImportManager>(BString(PptImportManager::kHelperOnlyPath), 0);
    manager_ = std::make_unique<PptxImportManager>(ppt.get());
    AdoptImporter(std::move(ppt));
    SetPptx();
    SetErrorCode(1);
}

QbDocumentX::~QbDocumentX() { manager_.reset(); }

void* QbDocumentX::GetPackage() { return &manager_->package; }

int QbDocumentX::Initialize(char* /*path*/) { return 0; }

int QbDocumentX::ReadPptxMain() { return 0; }

int QbDocumentX::ReadPptxMasters() { return 1; }

int QbDocumentX::ReadPptxSlide(int /*slide*/, int /*page*/, KDWFilterInterfaceType* /*out*/, char /*modeChange*/)
{
    return 0;
}

int QbDocumentX::ReadPptxOneMaster(const char* /*masterRelId*/, int /*page*/) { return 0; }
