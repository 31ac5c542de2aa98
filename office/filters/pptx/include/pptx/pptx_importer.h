// The PPTX side of the slide model: the import manager that owns the package and reads
// the presentation part, its table styles, masters, layouts, slides and notes; the persist
// entry of one master or slide; the slide document and slide kinds of PPTX; and the PPTX
// shape. A presentation is read one slide a request: the manager keeps what every slide
// needs (lists, themes, master placeholders, table and text styles) across requests.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ebase/bstring.h"
#include "ooxml/drawingml_color.h"
#include "ooxml/drawingml_table_style.h"
#include "ooxml/package_pictures.h"
#include "ooxml/theme.h"
#include "opc/fennik_package.h"
#include "ppt/qbdocument.h"
#include "ppt/qbshape.h"
#include "ppt/qbslide.h"
#include "ppt/editable_presentation.h"
// The PPTX shape (QbShapeX) and its style resolution.
#include "pptx/pptx_shape.h"

class BCOfficeXShape;
class BCOfficeXTextStyle;
class FennikSlideXImporter;
class PptImportManager;
class PptXTextStyle;
class QbSlideX;
struct KDWFilterInterfaceType;
struct tagIMG_INFO_X;

using BCOfficeXThemeX = FennikDrawingCompImporter::BCOfficeXThemeX;

// What the filter interface record's last word holds when the slide is converted for the
// slide editor rather than shown as a viewer page.
constexpr int32_t kPptxSlideEditorWord = ppt::kSlideEditorWord;

// The bytes of a layout's part path that the readers copy.
constexpr int kPptxLayoutPathSize = 256;

// The page lists of the manager, by the kind that addresses them.
enum PptxPageKind : uint8_t {
    kPptxMasterList = 0,
    kPptxSlideList = 1,
    kPptxThirdList = 3,  // never filled
    kPptxNotesList = 4,
};

// The mapping of the twelve colour names a master has when it says none.
void PptxSetDefaultColorMap(FennikOfficexColorMap& map);

// One master or slide of `presentation.xml`.
class PptxSlidePersistEntry {
public:
    PptxSlidePersistEntry();
    PptxSlidePersistEntry(const PptxSlidePersistEntry&) = delete;
    PptxSlidePersistEntry& operator=(const PptxSlidePersistEntry&) = delete;
    virtual ~PptxSlidePersistEntry();

    // The first placeholder of the list that the shape model calls of the same family as
    // (type, size, index); null when none is.
    BCOfficeXShape* GetPlaceHolderShape(int type, int size, int index) const;
    // The list replaced by the placeholders among `shapes`, which the entry then owns.
    void TakePlaceHolders(std::vector<std::unique_ptr<BCOfficeXShape>> shapes);

    // The list position with this bit stands for a missing or zero id.
    static constexpr uint32_t kPositionId = 0x80000000u;

    uint32_t id = 0;
    std::string relId;
    uint32_t masterId = 0;
    std::unique_ptr<BCOfficeXThemeX> theme;     // a master's
    std::unique_ptr<PptXTextStyle> textStyles;  // a master's `txStyles`
    uint8_t showDate = 1;
    uint8_t showFooter = 1;
    uint8_t showHeader = 1;
    uint8_t showSlideNumber = 1;
    FennikOfficexColorMap colorMap{};  // a slide's
    // A master's placeholders, or a slide's layout's.
    std::vector<std::unique_ptr<BCOfficeXShape>> placeholders;
    uint8_t isSlide = 0;
};

using PptxSlidePersistList = std::vector<std::unique_ptr<PptxSlidePersistEntry>>;

class PptxImportManager {
public:
    explicit PptxImportManager(PptImportManager* pptManager);
    PptxImportManager(const PptxImportManager&) = delete;
    PptxImportManager& operator=(const PptxImportManager&) = delete;
    virtual ~PptxImportManager();

    // 1 when the package opened; the package reader's error code; -5 for an encrypted
    // package (a compound file holding "EncryptedPackage"); 0 when the file is neither.
    int Initialize(const char* path);
    // The lists made and `presentation.xml` read: true when parsed without a failure.
    bool ReadPptxMain();
    int ReadPptxTableStyle();

    // The package's part readers, parsing into `callback`.
    int ReadPptxMaster(TqCallbackBase* callback, const char* masterRelId);
    // The slide's layout; its part path goes to `layoutPath` (256 bytes).
    int ReadPptxSlideLayout(TqCallbackBase* callback, const char* slideRelId, char* layoutPath);
    // The master's layouts (only that of `layoutRelId` when given).
    int ReadPptxMasterSlideLayout(TqCallbackBase* callback, const char* masterRelId, const char* layoutRelId);
    int ReadPptxSlide(TqCallbackBase* callback, const char* slideRelId);
    int ReadPptxNoteSlide(TqCallbackBase* callback, const char* slideRelId);
    int ReadPptxNoteMasterSlide(TqCallbackBase* callback);
    int ReadVMLPart(TqCallbackBase* callback, const char* partName);
    // The theme of the master with that relationship id into the master entry at `index`
    // (0-based); the package reader's result.
    int ReadPptxTheme(const char* masterRelId, int index);
    // The image of a part's relationship (the caller frees it with TqFree), or null.
    char* ReadBlip(const char* partName, const char* relId, tagIMG_INFO_X* info);
    int GetFontAttID(int32_t& runFont, int32_t& eastAsianFont, int32_t& ansiFont, struct PPTCharLevel& level,
                     const BString& runName, const BString& eastAsianName, const BString& ansiName);

    // Look-ups over the list of a kind.
    PptxSlidePersistList* GetPageList(int kind) const;
    PptxSlidePersistEntry* GetSlidePersistEntry(int kind, uint32_t id) const;
    // The entry at `index` (0-based) of the kind's list; null past its end.
    PptxSlidePersistEntry* GetSlidePersistEntryAt(int kind, int index) const;
    const char* GetSlideRelationshipID(int kind, int index) const;
    int GetSlideIndex(int kind, const char* relId) const;
    int64_t GetSlideID(int kind, const char* relId) const;
    int64_t GetSlideID(int kind, int index) const;
    void SetSlideMasterID(int slideIndex, uint32_t masterId);
    BString FindSlideMasterRelID(const char* slideRelId);
    int64_t FindSlideMasterID(const char* slideRelId);

    // The PPTX writer's parts, through `xmlWriter`: the presentation part naming `masterIds`
    // (none: 0) and the editable document's slide pages, with a notes master when
    // `notes`; the presentation properties (0 when a namespace cannot be added); the table
    // styles; the view properties (0 when an element group cannot be made).
    int createPPTpresentationXML(const std::vector<uint32_t>* masterIds, bool notes);
    int createPPTpresPropsXML();
    int createPPTtableStylesXML();
    int createPPTviewPropsXML();
    // The manager writes no part of its own: 0.
    int createXmlData();
    // The "xmlns:o" namespace on a root the writer made.
    class CTqXmlAttNode* createRootAttribute(class CTqXmlElement* root);

    FennikPackage package;
    // The package's pictures and the loaders made for them.
    FennikPackagePictures pictures{&package};
    FennikOfficeXTableStyleList tableStyles;
    PptImportManager* pptManager;
    int32_t slideWidth = 0;
    int32_t slideHeight = 0;
    uint8_t modifyVerifier = 0;
    std::unique_ptr<PptxSlidePersistList> masterList;
    std::unique_ptr<PptxSlidePersistList> slideList;
    std::unique_ptr<PptxSlidePersistList> thirdList;  // never created
    std::unique_ptr<PptxSlidePersistList> notesList;
    int32_t slideCount = 0;
    std::unique_ptr<BCOfficeXTextStyle> defaultTextStyle;
    std::unique_ptr<FennikDrawingCompImporter> drawingComp;
    class CTqXmlWriter* xmlWriter = nullptr;
};

// One master, layout, slide or notes page of a PPTX package.
class QbSlideX : public QbSlide {
public:
    // What the slide is: a slide, a master, or a notes page.
    enum class Kind : uint8_t { kSlide, kMaster, kNotes };

    QbSlideX(PptxImportManager* manager, Kind kind, int32_t number, int32_t width, int32_t height);
    ~QbSlideX() override;
    // A QbShapeX; a type of 0 makes none and clears the current shape.
    int getNewShape(BVector<QbShape>& list, ShapeType type) override;

    // A master (or a slide with its layout, its part path into `layoutPath`): the result of
    // MakeSlideData, or 0 when the master or slide part was not found.
    int ImportSlideX(const char* relId, char* layoutPath);
    // The background and the shapes of what was read; 1.
    int MakeSlideData();

    // The entry the slide reads into: a master's, or the slide's (number - 1); null when
    // the list has none there.
    PptxSlidePersistEntry* Entry() const;
    // The master entry of a slide (by its master id) or of a master (itself).
    PptxSlidePersistEntry* MasterEntry() const;
    FennikSlideXImporter* Importer();
    // Whether the background came with the layout rather than the slide.
    bool BackgroundFromLayout() const { return backgroundFlags[0] != 0; }

    // The layout's own shapes onto its master page of the editable document (pptx_convert.cpp); 1.
    int setLayoutData(CPage* page);

    Kind kind;
    std::unique_ptr<FennikSlideXImporter> importer;
    PptxImportManager* manager;
    uint8_t show = 1;
    uint8_t showMasterPhAnim = 1;
    uint8_t showMasterSp = 1;
    uint8_t layoutShowMasterSp = 1;
    uint8_t readingLayout = 0;
    std::vector<int32_t> masterUserDrawn;
};

// The slide document of a PPTX presentation.
class QbDocumentX : public QbDocument {
public:
    QbDocumentX();
    ~QbDocumentX() override;

    void* GetPackage() override;
    int Initialize(char* path) override;
    int ReadPptxMain() override;
    int ReadPptxMasters() override;
    int ReadPptxSlide(int slide, int page, KDWFilterInterfaceType* out, char modeChange) override;
    int ReadPptxOneMaster(const char* masterRelId, int page);

    PptxImportManager* Manager() const { return manager_.get(); }
    void ClearNotesSlide() { SetNotesSlide(nullptr); }

    // Slides as pages of the editable document (pptx_convert.cpp): the slide's layout made a
    // master page of the document first (its id, made once a layout and master), then the
    // slide page `page`; 1 when the page was made.
    int ConvertPPTXtoZAD(QbSlideX* slide, char* layoutName, int page);
    int MakeLayoutMasterPage(QbSlideX* slide, char* layoutName);

private:
    std::unique_ptr<QbSlideX> NewSlide(QbSlideX::Kind kind, int32_t number) const;
    // The viewer page of the master at `index` of the master list, with its editable page
    // at `editorPage` when that is not negative; null when it cannot be read or composed.
    QbPagePtr MakeMasterPage(int index, int editorPage);
    // The slide's notes page; null when it has none or it cannot be read.
    std::unique_ptr<QbSlideX> ReadNotes(const char* relId, int n);
    // The placeholder kinds of every layout of every master, for the slide editor.
    void SummariseLayouts();
    // The blank page of a presentation without slides; 0 for one that has slides.
    int EmptyPresentationPage(int n, KDWFilterInterfaceType* out);

    std::unique_ptr<PptxImportManager> manager_;
    // The request converts for the slide editor.
    bool forEditor_ = false;
};
