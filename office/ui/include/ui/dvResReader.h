// The reader of the UI resource pack "office.dat": the index at start, and layout, drawable,
// string and image bodies on demand. It keeps nothing: each call opens the pack, reads and
// closes it. Every count, length and offset is checked against the file, so a bad pack is
// refused rather than read past its end.
#pragma once

#include <cstdint>

#include "ui/dvObjectData.h"
#include "ui/dvRecordList.h"

class dvResStream;
class efIImage;

class dvResReader {
public:
    static constexpr int kUILanguages = 56;
    static constexpr uint16_t kVersion = 1;
    // How deep view groups may nest in a layout body, and child layouts in child layouts.
    static constexpr int kMaxNesting = 32;

    // The UI language (0 to 55) of a platform language number (1 to 56); 0 for any other.
    static int PLLangToUILang(int platformLanguage);
    // The UI language of the platform's current language.
    static int CurrentUILanguage();

    // Reads the three index tables (two layout records per entry, one per orientation). 0 when
    // the file does not open, the version is not 1, an entry runs past the end or names a
    // kind outside 1 to 7, or a record cannot be allocated.
    static int LoadIndex(const char* file, dvRecordList<dvViewGroupData>& portrait,
                         dvRecordList<dvViewGroupData>& landscape, dvRecordList<dvDrawableData>& drawables,
                         dvRecordList<dvStringData>& strings);
    // Reads every body the index names once, as the loads would, and throws it away: 1 when
    // each layout body of both orientations, drawable, image and text record lies whole
    // inside the file, and no chain of widgets' child layouts loops or runs deeper than
    // kMaxNesting.
    static int VerifyPack(const char* file, const dvRecordList<dvViewGroupData>& layouts,
                          const dvRecordList<dvDrawableData>& drawables, const dvRecordList<dvStringData>& strings);

    // The body of the current orientation, once; 1 when loaded.
    static int LoadLayoutData(const char* file, dvViewGroupData* group);
    static int LoadDrawableData(const char* file, dvDrawableData* drawable);
    // The text of the current UI language (language 0's when it has none), re-read when
    // the language changed since it was loaded.
    static int LoadStringData(const char* file, dvStringData* string);
    // A platform image decoded from the image record at `offset` (one reference, the
    // caller's); null for offset 0, a bad record or a picture that does not decode.
    static efIImage* LoadImageData(const char* file, uint32_t offset);

    static dvViewGroupData* CreateViewGroupData(uint16_t kind);
    static dvObjectData* CreateObjectData(uint16_t kind);

private:
    static bool ReadLayoutBody(dvResStream& in, dvViewGroupData& group, uint32_t offset);
    static bool ReadViewGroupBody(dvResStream& in, dvViewGroupData& group, int depth);
    static bool ReadWidgetBody(dvResStream& in, dvWidgetData& widget);
    static bool ReadChildren(dvResStream& in, dvViewGroupData& group, int depth);
    static bool ReadDrawableRecord(dvResStream& in, dvDrawableData& drawable);
    static bool CheckImageRecord(dvResStream& in, uint32_t offset, uint32_t* length);
    static bool ReadTextOffset(dvResStream& in, const dvStringData& string, int language, uint32_t* offset);
    static bool CheckText(dvResStream& in, uint32_t offset, uint16_t* length);
};
