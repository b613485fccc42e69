/*
 * Keeps the hints in arrival order, so a test can check how often and in what sequence a view of
 * fixed visibility was told of changes.
 */
#pragma once

// A dialog view that records the update hints the document sends it.
#include "IDialogView.h"

#include <algorithm>
#include <vector>

class HintRecorder : public IDialogView {
public:
    explicit HintRecorder(bool bVisible) : m_bVisible(bVisible) {}
    void OnUpdate(CView*, winport::LPARAM lHint, CObject*) override {
        // Narrowed to int so tests can compare with plain integer lists.
        hints.push_back(static_cast<int>(lHint));
    }
    void UpdateAndRefresh() override {}
    bool IsWindowVisible() const override { return m_bVisible; }
    void SetDocument(CDocumentEx*) override {}
    int Count(int iHint) const { return static_cast<int>(std::count(hints.begin(), hints.end(), iHint)); }

    std::vector<int> hints;

private:
    bool m_bVisible;
};
