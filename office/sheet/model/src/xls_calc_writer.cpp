// The maker of formula writers the file layer sets.
#include "sheetmodel/xls_calc_engine.h"

namespace {

xlsCalcEngine::WriterMaker& Maker()
{
    static xlsCalcEngine::WriterMaker maker = nullptr;
    return maker;
}

}  // namespace

void xlsCalcEngine::setWriterMaker(WriterMaker maker) { Maker() = maker; }

std::unique_ptr<xlsCalcWriter> xlsCalcEngine::getWriter(xlsBook* book, short version)
{
    return Maker() != nullptr ? Maker()(book, version) : nullptr;
}
