// A word-processor document with its page exporter and one viewer page to export onto, for
// tests that export frames one at a time and read what lands on the page.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "model/kdw_composer.h"
#include "model/kdw_page.h"
#include "wordproc/kdw_export.h"
#include "wordproc_fixture.h"

namespace wordproc_testing {

class ExportPageDoc : public WordDoc {
protected:
    void SetUp() override
    {
        WordDoc::SetUp();
        exporter = std::make_unique<CKDWExport>();
        composer = std::make_unique<KDWComposer>();
        page = composer->AddPage();
        ASSERT_NE(page, nullptr);
    }
    void TearDown() override
    {
        ClearPage();
        composer.reset();
        exporter.reset();
        WordDoc::TearDown();
    }
    // The page's objects deleted, the page kept.
    void ClearPage()
    {
        if (page == nullptr) {
            return;
        }
        for (uint32_t i = 0; i < page->dataObjects.count(); ++i) {
            KDWDelete(page->dataObjects[i]);
        }
        page->dataObjects.resize(0);
    }

    std::unique_ptr<CKDWExport> exporter;
    std::unique_ptr<KDWComposer> composer;
    KDWPage* page = nullptr;
};

}  // namespace wordproc_testing
