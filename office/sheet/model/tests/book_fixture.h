// What the model's tests share: a new book as a reader leaves it, and an engine that
// counts the requests it is sent.
#pragma once

#include <memory>

#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_calc_engine.h"

namespace book_testing {

inline std::unique_ptr<xlsBook> NewBook(int sheets = 1)
{
    auto book = std::make_unique<xlsBook>();
    book->init(true);
    book->setNumSheets(sheets);
    return book;
}

struct CountingEngine : xlsCalcEngine {
    int* requests;
    explicit CountingEngine(int* n) : requests(n) {}
    void invalidateRecalc(xlsBook*) override { ++*requests; }
    void invalidateOrder(xlsBook*) override { ++*requests; }
    void invalidateSupBooks() override { ++*requests; }
};

}  // namespace book_testing
