#include "ui/dvInsertFunction.h"

#include <algorithm>
#include <iterator>
#include <new>

#include "ui/dvFormatControls.h"
#include "ui/dvOpenCreated.h"
#include "ui/dvWidget.h"
#include "ui_strings.h"

namespace {

// The functions grouped by category, each category's in its own order; a description's id is
// its name's followed by "_INFO".
constexpr const char* kGrouped[] = {
    // financial
    "FUNCTION_FINANCIAL_DB",
    "FUNCTION_FINANCIAL_DDB",
    "FUNCTION_FINANCIAL_FV",
    "FUNCTION_FINANCIAL_IPMT",
    "FUNCTION_FINANCIAL_IRR",
    "FUNCTION_FINANCIAL_MINVERSE",
    "FUNCTION_FINANCIAL_NPER",
    "FUNCTION_FINANCIAL_NPV",
    "FUNCTION_FINANCIAL_PMT",
    "FUNCTION_FINANCIAL_PPMT",
    "FUNCTION_FINANCIAL_PV",
    "FUNCTION_FINANCIAL_RATE",
    "FUNCTION_FINANCIAL_SLN",
    "FUNCTION_FINANCIAL_SYD",
    "FUNCTION_FINANCIAL_VDB",
    // math
    "FUNCTION_MATH_ABS",
    "FUNCTION_MATH_ACOS",
    "FUNCTION_MATH_ACOSH",
    "FUNCTION_MATH_ASIN",
    "FUNCTION_MATH_ASINH",
    "FUNCTION_MATH_ATAN",
    "FUNCTION_MATH_ATAN2",
    "FUNCTION_MATH_ATANH",
    "FUNCTION_MATH_CEILING",
    "FUNCTION_MATH_COS",
    "FUNCTION_MATH_COSH",
    "FUNCTION_MATH_COUNTIF",
    "FUNCTION_MATH_DEGREES",
    "FUNCTION_MATH_EVEN",
    "FUNCTION_MATH_EXP",
    "FUNCTION_MATH_FACT",
    "FUNCTION_MATH_INT",
    "FUNCTION_MATH_LN",
    "FUNCTION_MATH_LOG",
    "FUNCTION_MATH_LOG10",
    "FUNCTION_MATH_MDETERM",
    "FUNCTION_MATH_MMULT",
    "FUNCTION_MATH_MOD",
    "FUNCTION_MATH_ODD",
    "FUNCTION_MATH_PI",
    "FUNCTION_MATH_POWER",
    "FUNCTION_MATH_PRODUCT",
    "FUNCTION_MATH_RADIANS",
    "FUNCTION_MATH_RAND",
    "FUNCTION_MATH_RANDBETWEEN",
    "FUNCTION_MATH_ROMAN",
    "FUNCTION_MATH_ROUND",
    "FUNCTION_MATH_ROUNDDOWN",
    "FUNCTION_MATH_ROUNDUP",
    "FUNCTION_MATH_SIGN",
    "FUNCTION_MATH_SIN",
    "FUNCTION_MATH_SINH",
    "FUNCTION_MATH_SQRT",
    "FUNCTION_MATH_SUBTOTAL",
    "FUNCTION_MATH_SUM",
    "FUNCTION_MATH_SUMIF",
    "FUNCTION_MATH_SUMPRODUCT",
    "FUNCTION_MATH_SUMSQ",
    "FUNCTION_MATH_SUMX2MY2",
    "FUNCTION_MATH_SUMX2PY2",
    "FUNCTION_MATH_SUMXMY2",
    "FUNCTION_MATH_TAN",
    "FUNCTION_MATH_TANH",
    "FUNCTION_MATH_TRUNC",
    // datetime
    "FUNCTION_DATETIME_DATE",
    "FUNCTION_DATETIME_DAYS360",
    "FUNCTION_DATETIME_HOUR",
    "FUNCTION_DATETIME_MINUTE",
    "FUNCTION_DATETIME_MONTH",
    "FUNCTION_DATETIME_NOW",
    "FUNCTION_DATETIME_SECOND",
    "FUNCTION_DATETIME_TIME",
    "FUNCTION_DATETIME_TIMEVALUE",
    "FUNCTION_DATETIME_TODAY",
    "FUNCTION_DATETIME_WEEKDAY",
    "FUNCTION_DATETIME_YEAR",
    // statistical
    "FUNCTION_STATISTICAL_AVEDEV",
    "FUNCTION_STATISTICAL_AVERAGE",
    "FUNCTION_STATISTICAL_AVERAGEA",
    "FUNCTION_STATISTICAL_BETADIST",
    "FUNCTION_STATISTICAL_BETAINV",
    "FUNCTION_STATISTICAL_BINOMDIST",
    "FUNCTION_STATISTICAL_CHIDIST",
    "FUNCTION_STATISTICAL_CHITEST",
    "FUNCTION_STATISTICAL_CONFIDENCE",
    "FUNCTION_STATISTICAL_CORREL",
    "FUNCTION_STATISTICAL_COUNT",
    "FUNCTION_STATISTICAL_COUNTA",
    "FUNCTION_STATISTICAL_COVAR",
    "FUNCTION_STATISTICAL_CRITBINOM",
    "FUNCTION_STATISTICAL_DEVSQ",
    "FUNCTION_STATISTICAL_EXPONDIST",
    "FUNCTION_STATISTICAL_FDIST",
    "FUNCTION_STATISTICAL_FINV",
    "FUNCTION_STATISTICAL_FISHER",
    "FUNCTION_STATISTICAL_FISHERINV",
    "FUNCTION_STATISTICAL_FORECAST",
    "FUNCTION_STATISTICAL_FREQUENCY",
    "FUNCTION_STATISTICAL_FTEST",
    "FUNCTION_STATISTICAL_GAMMADIST",
    "FUNCTION_STATISTICAL_GAMMAINV",
    "FUNCTION_STATISTICAL_GAMMALN",
    "FUNCTION_STATISTICAL_GEOMEAN",
    "FUNCTION_STATISTICAL_GROWTH",
    "FUNCTION_STATISTICAL_HARMEAN",
    "FUNCTION_STATISTICAL_HYPGEOMDIST",
    "FUNCTION_STATISTICAL_INTERCEPT",
    "FUNCTION_STATISTICAL_KURT",
    "FUNCTION_STATISTICAL_LARGE",
    "FUNCTION_STATISTICAL_LINEST",
    "FUNCTION_STATISTICAL_LOGEST",
    "FUNCTION_STATISTICAL_LOGINV",
    "FUNCTION_STATISTICAL_LOGNORMDIST",
    "FUNCTION_STATISTICAL_MAX",
    "FUNCTION_STATISTICAL_MAXA",
    "FUNCTION_STATISTICAL_MEDIAN",
    "FUNCTION_STATISTICAL_MIN",
    "FUNCTION_STATISTICAL_MINA",
    "FUNCTION_STATISTICAL_MODE",
    "FUNCTION_STATISTICAL_NEGBINOMDIST",
    "FUNCTION_STATISTICAL_NORMDIST",
    "FUNCTION_STATISTICAL_NORMINV",
    "FUNCTION_STATISTICAL_NORMSDIST",
    "FUNCTION_STATISTICAL_NORMSINV",
    "FUNCTION_STATISTICAL_PEARSON",
    "FUNCTION_STATISTICAL_PERCENTILE",
    "FUNCTION_STATISTICAL_PERCENTRANK",
    "FUNCTION_STATISTICAL_PERMUT",
    "FUNCTION_STATISTICAL_POISSON",
    "FUNCTION_STATISTICAL_PROB",
    "FUNCTION_STATISTICAL_QUARTILE",
    "FUNCTION_STATISTICAL_RANK",
    "FUNCTION_STATISTICAL_RSQ",
    "FUNCTION_STATISTICAL_SKEW",
    "FUNCTION_STATISTICAL_SLOPE",
    "FUNCTION_STATISTICAL_SMALL",
    "FUNCTION_STATISTICAL_STANDARDIZE",
    "FUNCTION_STATISTICAL_STDEV",
    "FUNCTION_STATISTICAL_STDEVA",
    "FUNCTION_STATISTICAL_STDEVP",
    "FUNCTION_STATISTICAL_STDEVPA",
    "FUNCTION_STATISTICAL_STEYX",
    "FUNCTION_STATISTICAL_TDIST",
    "FUNCTION_STATISTICAL_TINV",
    "FUNCTION_STATISTICAL_TREND",
    "FUNCTION_STATISTICAL_TRIMMEAN",
    "FUNCTION_STATISTICAL_TTEST",
    "FUNCTION_STATISTICAL_VAR",
    "FUNCTION_STATISTICAL_VARA",
    "FUNCTION_STATISTICAL_VARP",
    "FUNCTION_STATISTICAL_VARPA",
    "FUNCTION_STATISTICAL_WEIBULL",
    "FUNCTION_STATISTICAL_ZTEST",
    // lookup
    "FUNCTION_LOOKUP_ADDRESS",
    "FUNCTION_LOOKUP_AREAS",
    "FUNCTION_LOOKUP_CHOOSE",
    "FUNCTION_LOOKUP_COLUMN",
    "FUNCTION_LOOKUP_COLUMNS",
    "FUNCTION_LOOKUP_HLOOKUP",
    "FUNCTION_LOOKUP_HYPERLINK",
    "FUNCTION_LOOKUP_INDEX_ARRAYTYPE",
    "FUNCTION_LOOKUP_INDDX_NONARRAYTYPE",
    "FUNCTION_LOOKUP_INDIRECT",
    "FUNCTION_LOOKUP_LOOKUP",
    "FUNCTION_LOOKUP_MATCH",
    "FUNCTION_LOOKUP_OFFSET",
    "FUNCTION_LOOKUP_ROW",
    "FUNCTION_LOOKUP_ROWS",
    "FUNCTION_LOOKUP_TRANSPOSE",
    "FUNCTION_LOOKUP_VLOOKUP",
    // database
    "FUNCTION_DATABASE_DAVERAGE",
    "FUNCTION_DATABASE_DCOUNTA",
    "FUNCTION_DATABASE_DCOUNT",
    "FUNCTION_DATABASE_DGET",
    "FUNCTION_DATABASE_DMAX",
    "FUNCTION_DATABASE_DMIN",
    "FUNCTION_DATABASE_DPRODUCT",
    "FUNCTION_DATABASE_DSTDEV",
    "FUNCTION_DATABASE_DSTDEVP",
    "FUNCTION_DATABASE_DSUM",
    "FUNCTION_DATABASE_DVAR",
    "FUNCTION_DATABASE_DVARP",
    // text
    "FUNCTION_TEXT_CHAR",
    "FUNCTION_TEXT_CLEAN",
    "FUNCTION_TEXT_CODE",
    "FUNCTION_TEXT_CONCATENATE",
    "FUNCTION_TEXT_DOLLAR",
    "FUNCTION_TEXT_EXACT",
    "FUNCTION_TEXT_FIND",
    "FUNCTION_TEXT_FIXED",
    "FUNCTION_TEXT_LEFT",
    "FUNCTION_TEXT_LEN",
    "FUNCTION_TEXT_LOWER",
    "FUNCTION_TEXT_MID",
    "FUNCTION_TEXT_PROPER",
    "FUNCTION_TEXT_REPLACE",
    "FUNCTION_TEXT_REPT",
    "FUNCTION_TEXT_RIGHT",
    "FUNCTION_TEXT_SEARCH",
    "FUNCTION_TEXT_T",
    "FUNCTION_TEXT_TEXT",
    "FUNCTION_TEXT_TRIM",
    "FUNCTION_TEXT_UPPER",
    "FUNCTION_TEXT_VALUE",
    // logical
    "FUNCTION_LOGICAL_AND",
    "FUNCTION_LOGICAL_FALSE",
    "FUNCTION_LOGICAL_IF",
    "FUNCTION_LOGICAL_NOT",
    "FUNCTION_LOGICAL_OR",
    "FUNCTION_LOGICAL_TRUE",
    // info
    "FUNCTION_INFO_CELL",
    "FUNCTION_INFO_COUNTBLANK",
    "FUNCTION_INFO_ERRORTYPE",
    "FUNCTION_INFO_INFO",
    "FUNCTION_INFO_ISBLANK",
    "FUNCTION_INFO_ISERR",
    "FUNCTION_INFO_ISERROR",
    "FUNCTION_INFO_ISLOGICAL",
    "FUNCTION_INFO_ISNA",
    "FUNCTION_INFO_ISNONTEXT",
    "FUNCTION_INFO_ISNUMBER",
    "FUNCTION_INFO_ISREF",
    "FUNCTION_INFO_ISTEXT",
    "FUNCTION_INFO_N",
    "FUNCTION_INFO_NA",
    "FUNCTION_INFO_TYPE",
};
static_assert(std::size(kGrouped) == dvSheetFunctions::kCount);
// Where each category's entries end in the grouped table.
constexpr int kCategoryEnds[dvSheetFunctions::kCategories] = {15, 64, 76, 153, 170, 182, 204, 210, 226};
constexpr const char* kCategoryIds[dvSheetFunctions::kCategories] = {
    "financial", "math", "data_time", "statistical", "lookup", "database", "text", "logical", "info"};

dvSheetFunctions::Entry EntryOf(const char* nameId) { return {nameId, std::string(nameId) + "_INFO"}; }

// The function's part of a name id: what follows "FUNCTION_" and the category's word.
std::string NamePart(const std::string& nameId)
{
    const size_t category = nameId.find('_');
    const size_t name = category != std::string::npos ? nameId.find('_', category + 1) : std::string::npos;
    return name != std::string::npos ? nameId.substr(name + 1) : nameId;
}

std::u16string Text(const std::string& id)
{
    const uint16_t* text = ui_strings::Get(id.c_str());
    return text != nullptr ? std::u16string(reinterpret_cast<const char16_t*>(text)) : std::u16string();
}

char16_t Folded(char16_t unit) { return unit >= u'a' && unit <= u'z' ? static_cast<char16_t>(unit - 32) : unit; }

// Whether `text` starts with `prefix`, letters compared without their case.
bool StartsWithFolded(const std::u16string& text, const std::u16string& prefix)
{
    return prefix.size() <= text.size() && std::equal(prefix.begin(), prefix.end(), text.begin(),
                                                      [](char16_t a, char16_t b) { return Folded(a) == Folded(b); });
}

}  // namespace

std::vector<dvSheetFunctions::Entry> dvSheetFunctions::OfCategory(int category)
{
    std::vector<Entry> entries;
    if (category < 0 || category > kCategories) {
        return entries;
    }
    const int first = category <= 1 ? 0 : kCategoryEnds[category - 2];
    const int end = category == 0 ? kCount : kCategoryEnds[category - 1];
    for (int k = first; k < end; ++k) {
        entries.push_back(EntryOf(kGrouped[k]));
    }
    if (category == 0) {
        std::stable_sort(entries.begin(), entries.end(),
                         [](const Entry& a, const Entry& b) { return NamePart(a.nameId) < NamePart(b.nameId); });
    }
    return entries;
}

// ---- the category chooser --------------------------------------------------------------

int dvInsertFunction::CategoryOf(const dvWidget& item)
{
    for (int k = 0; k < dvSheetFunctions::kCategories; ++k) {
        if (item.IsID(kCategoryIds[k])) {
            return k + 1;
        }
    }
    return 0;
}

int dvInsertFunction::OnListItemSelected(const dvListItem& item)
{
    const dvWidget* row = item.GetWidget();
    if (row == nullptr) {
        return 0;
    }
    if (auto* list = dvOpenCreated(new (std::nothrow) dvInsertFunctionSub, GetOpener(), CategoryOf(*row))) {
        list->SetPopupEventListener(this);
    }
    return 1;
}

int dvInsertFunction::OnPopupPositive(const dvWidget& button)
{
    ClosePositive(button);
    return 1;
}

// ---- the function list -----------------------------------------------------------------

dvInsertFunctionSub::~dvInsertFunctionSub() { dvInsertFunctionSub::Destroy(); }

void dvInsertFunctionSub::Destroy()
{
    if (search_ != nullptr) {
        search_->SetOnEditEventListener(nullptr);
        search_ = nullptr;
    }
    dvChooserPopup::Destroy();
}

int dvInsertFunctionSub::Create(dvViewGroup* parent, int category)
{
    if (dvChooserPopup::Create(parent, kLayout) != 1) {
        return 0;
    }
    dvViewGroup* layer = GetView()->FindViewGroupById("popup_search_layer");
    search_ = layer != nullptr ? dynamic_cast<dvEditTextWidget*>(layer->FindWidgetById("popup_search")) : nullptr;
    if (search_ == nullptr) {
        return 0;
    }
    search_->SetOnEditEventListener(this);
    for (const dvSheetFunctions::Entry& entry : dvSheetFunctions::OfCategory(category)) {
        Function function{Text(entry.nameId), Text(entry.infoId)};
        // A function the pack has no texts for is not offered.
        if (!function.name.empty() && !function.info.empty()) {
            functions_.push_back(std::move(function));
        }
    }
    candidates_ = functions_;
    ShowCandidates();
    return 1;
}

void dvInsertFunctionSub::ShowCandidates()
{
    dvListView* list = GetList();
    list->RemoveAllItem();
    for (const Function& function : candidates_) {
        auto* item = new (std::nothrow) dvListItem;
        if (item == nullptr) {
            break;
        }
        item->SetParam(reinterpret_cast<long>(&answer_), 0);
        if (dvWidget* row = list->AddItem(item, kItemLayout)) {
            dvFormat::ShowText(row->FindWidgetById("function_name"),
                               reinterpret_cast<const uint16_t*>(function.name.c_str()));
            dvFormat::ShowText(row->FindWidgetById("function_info"),
                               reinterpret_cast<const uint16_t*>(function.info.c_str()));
        }
    }
    list->RequestLayout(0);
}

int dvInsertFunctionSub::OnAfterTextChange(dvEditTextWidget* edit)
{
    if (edit != search_) {
        return 1;
    }
    std::vector<uint16_t> units(static_cast<size_t>(search_->GetEditTextLen()) + 1, 0);
    search_->GetEditText(units.data());
    const std::u16string typed(reinterpret_cast<const char16_t*>(units.data()));
    // A text that only grew narrows what is shown; any other starts from the whole list.
    if (typed.empty() || typed.size() < typed_.size() || typed.compare(0, typed_.size(), typed_) != 0) {
        candidates_ = functions_;
    }
    std::erase_if(candidates_, [&](const Function& function) { return !StartsWithFolded(function.name, typed); });
    typed_ = typed;
    ShowCandidates();
    return 1;
}

int dvInsertFunctionSub::OnListItemSelected(const dvListItem& item)
{
    dvWidget* row = item.GetWidget();
    const unsigned long index = item.GetIndex();
    if (row == nullptr || index >= candidates_.size()) {
        return 0;
    }
    const std::u16string text = u"=" + candidates_[index].name + u"()";
    const size_t units = std::min(text.size(), dvFunctionAnswer::kMostUnits);
    std::fill(std::begin(answer_.text), std::end(answer_.text), 0);
    std::copy_n(text.begin(), units, answer_.text);
    // The caret between the parentheses.
    answer_.start = answer_.end = static_cast<int32_t>(std::min(candidates_[index].name.size() + 2, units));
    ClosePositive(*row);
    return 1;
}

std::vector<std::u16string> dvInsertFunctionSub::ShownNames() const
{
    std::vector<std::u16string> names;
    for (const Function& function : candidates_) {
        names.push_back(function.name);
    }
    return names;
}
