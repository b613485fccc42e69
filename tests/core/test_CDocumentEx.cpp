/*
 * Checks how a document passes hints and refreshes on to its dialogs and views, using fakes that
 * append what they receive to one shared journal. The tests compare that journal as a whole, so
 * both the receivers and their order count. The fixture registers a visible dialog, a hidden
 * dialog and a hidden view before each test. Registered dialogs must leave before they are
 * destroyed, because the document still calls them when it ends.
 */
#include "CNerixDoc.h"
#include "CSingleDocTemplateEx.h"
#include "NerixHints.h"
#include "winport/ScriptedPrompter.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Journal {
    std::vector<std::string> entries;
};

class FakeDialog : public IDialogView {
public:
    FakeDialog(std::string strName, Journal& journal, bool bVisible)
        : m_strName(std::move(strName)), m_journal(journal), m_bVisible(bVisible) {}
    void OnUpdate(CView* pSender, winport::LPARAM lHint, CObject* pHint) override {
        EXPECT_EQ(nullptr, pSender);
        EXPECT_EQ(nullptr, pHint);
        m_journal.entries.push_back(m_strName + ":" + std::to_string(lHint));
    }
    void UpdateAndRefresh() override { m_journal.entries.push_back(m_strName + ":refresh"); }
    bool IsWindowVisible() const override { return m_bVisible; }
    void SetDocument(CDocumentEx* pDocument) override { m_pDocument = pDocument; }
    CDocumentEx* m_pDocument = nullptr;

private:
    std::string m_strName;
    Journal& m_journal;
    bool m_bVisible;
};

class FakeView : public IDocumentView {
public:
    FakeView(Journal& journal, bool bVisible) : m_journal(journal), m_bVisible(bVisible) {}
    void OnUpdate(CView*, winport::LPARAM lHint, CObject*) override {
        m_journal.entries.push_back("view:" + std::to_string(lHint));
    }
    void OnInitialUpdate() override { m_journal.entries.push_back("view:initial"); }
    bool IsWindowVisible() const override { return m_bVisible; }

private:
    Journal& m_journal;
    bool m_bVisible;
};

class DialogViews : public ::testing::Test {
protected:
    Journal journal;
    CNerixDoc doc;
    FakeDialog shown{"shown", journal, true};
    FakeDialog hidden{"hidden", journal, false};
    FakeView view{journal, false};
    void SetUp() override {
        doc.AddDialog(&shown);
        doc.AddDialog(&hidden);
        doc.AddView(&view);
    }
    // The fakes are declared after doc and so are destroyed first; a dialog still listed by then
    // would be called through a dangling pointer when doc ends. RemoveDialog has to accept a
    // dialog that is no longer listed, since one test removes shown itself.
    void TearDown() override {
        doc.RemoveDialog(&shown);
        doc.RemoveDialog(&hidden);
    }
};

TEST_F(DialogViews, ListKeepsOrderAndSetsTheDocument) {
    EXPECT_EQ(&doc, shown.m_pDocument);
    CDocumentEx::DialogCursor pos = doc.GetFirstDialogPosition();
    EXPECT_EQ(&shown, doc.GetNextDialog(pos));
    EXPECT_EQ(&hidden, doc.GetNextDialog(pos));
    // The cursor turns false once the last dialog is handed out, and asking again yields null
    // instead of starting over at shown.
    EXPECT_FALSE(pos);
    EXPECT_EQ(nullptr, doc.GetNextDialog(pos));
}

TEST_F(DialogViews, HintsReachVisibleOnlyOrAllAsTheSenderAsks) {
    // The last argument picks the receivers: 0 reaches hidden ones too, 1 only visible ones. So
    // the first call gives shown:1 and hidden:1, the second just shown:0, the third view:2, and
    // the fourth nothing, as the view is hidden.
    doc.UpdateAllDialogs(nullptr, HINT_DEVICE_STATUS, nullptr, 0);
    doc.UpdateAllDialogs(nullptr, HINT_DOCUMENT_CHANGED, nullptr, 1);
    doc.UpdateAllViewsEx(nullptr, HINT_MODE_CHANGED, nullptr, 0);
    doc.UpdateAllViewsEx(nullptr, HINT_DOCUMENT_CHANGED, nullptr, 1);
    EXPECT_EQ((std::vector<std::string>{"shown:1", "hidden:1", "shown:0", "view:2"}), journal.entries);
}

// New values are for the eyes only: a hidden dialog or view never gets them.
TEST_F(DialogViews, NewValuesNeverReachHiddenDialogs) {
    doc.UpdateAllDialogs(nullptr, HINT_NEW_VALUES, nullptr, 0);
    doc.UpdateAllViewsEx(nullptr, HINT_NEW_VALUES, nullptr, 0);
    EXPECT_EQ((std::vector<std::string>{"shown:3"}), journal.entries);
}

TEST_F(DialogViews, RemovedDialogHearsNothingMore) {
    doc.RemoveDialog(&shown);
    doc.UpdateAllDialogs(nullptr, HINT_STREAM_RESET, nullptr, 0);
    EXPECT_EQ((std::vector<std::string>{"hidden:4"}), journal.entries);
    EXPECT_EQ(1, doc.GetDialogCount());
}

TEST_F(DialogViews, NewAndOpenedDocumentsRefreshEveryView) {
    QTemporaryDir dir;
    winport::ScriptedPrompter prompter;
    CSingleDocTemplateEx docTemplate([] { return std::make_unique<CNerixDoc>(); });
    CDocumentEx* pDoc = docTemplate.OpenDocumentFile({});
    ASSERT_NE(nullptr, pDoc);
    FakeDialog mine{"mine", journal, false};
    pDoc->AddDialog(&mine);
    pDoc->AddView(&view);
    const QString strPath = dir.filePath("a.Nerix");
    ASSERT_TRUE(pDoc->OnSaveDocument(strPath));
    // Drops whatever was recorded up to the save, so the three opens below account for all six
    // entries: two each, the view's initial update before the dialog's refresh, although both are
    // hidden.
    journal.entries.clear();
    EXPECT_EQ(pDoc, docTemplate.OpenDocumentFile(strPath));
    EXPECT_EQ(pDoc, docTemplate.OpenDocumentFile({}));
    // A failed load refreshes them too, from the defaults.
    EXPECT_EQ(nullptr, docTemplate.OpenDocumentFile(dir.filePath("missing.Nerix")));
    EXPECT_EQ((std::vector<std::string>{"view:initial", "mine:refresh", "view:initial", "mine:refresh",
                                        "view:initial", "mine:refresh"}),
              journal.entries);
    // mine is declared after docTemplate and is destroyed before it, so it has to leave the list
    // here.
    pDoc->RemoveDialog(&mine);
}

TEST(DocumentEnd, DialogsForgetTheDocumentThatGoes) {
    Journal journal;
    FakeDialog dialog{"d", journal, true};
    {
        CNerixDoc doc;
        doc.AddDialog(&dialog);
        ASSERT_EQ(&doc, dialog.m_pDocument);
    }
    EXPECT_EQ(nullptr, dialog.m_pDocument);
}

} // namespace
