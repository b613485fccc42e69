// The program's own file dialog, offscreen, driven by keys as a user drives it.
#include "winport/QtFileChooser.h"

#include "../controls/GuiTestMain.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <optional>

namespace {

// A typed name that begins a name of the folder opens the completion list, which then holds the
// keyboard; the first Enter saves under the typed name all the same.
TEST(QtFileChooser, FirstEnterSavesTheTypedNameWhileTheCompletionListIsOpen) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile existing(dir.filePath(QStringLiteral("coef1.cor")));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.close();

    bool bEnterGiven = false;
    bool bStillOpen = false;
    QTimer driver;
    QObject::connect(&driver, &QTimer::timeout, &driver, [&] {
        auto* pDialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (pDialog == nullptr) {
            return;
        }
        if (bEnterGiven) {
            // The dialog outlived the Enter: it took nothing.
            bStillOpen = true;
            pDialog->reject();
            return;
        }
        auto* pName = pDialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        auto* pModel = pDialog->findChild<QFileSystemModel*>();
        ASSERT_NE(pName, nullptr);
        ASSERT_NE(pModel, nullptr);
        ASSERT_NE(pName->completer(), nullptr);
        // The folder's names arrive from a worker of the dialog; the user types once they show.
        if (pModel->rowCount(pModel->index(dir.path())) == 0) {
            return;
        }
        if (QApplication::activeWindow() != pDialog) {
            pDialog->activateWindow();
            return;
        }
        if (pName->text().isEmpty()) {
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("coef"));
            return;
        }
        QAbstractItemView* pList = pName->completer()->popup();
        if (!pList->isVisible()) {
            return;
        }
        bEnterGiven = true;
        QTest::keyClick(pList->windowHandle(), Qt::Key_Return);
    });
    driver.start(20);
    // Should the list never open, the dialog is closed so that the test ends (and fails).
    QTimer::singleShot(30000, &driver, [] {
        if (auto* pDialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            pDialog->reject();
        }
    });
    winport::FileRequest request;
    request.directory = dir.path();
    request.filter = QStringLiteral("Correction values files (*.cor)|*.cor|");
    request.defaultSuffix = QStringLiteral("cor");
    const std::optional<QString> chosen = winport::QtFileChooser().saveFile(request);
    driver.stop();
    EXPECT_TRUE(bEnterGiven) << "the completion list never opened";
    EXPECT_FALSE(bStillOpen);
    EXPECT_EQ(chosen.value_or(QString()), QDir::toNativeSeparators(dir.filePath(QStringLiteral("coef.cor"))));
}

} // namespace
