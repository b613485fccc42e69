// A bare QMainWindow that ends after its first paint: the yardstick for the program's start-up time.
// With --text it shows one line in its status bar, which shows what the font system's start alone
// adds to any window that draws text.
#include <QApplication>
#include <QMainWindow>
#include <QStatusBar>
#include <QTimer>

#include <cstdio>

namespace {

class BareWindow : public QMainWindow {
protected:
    void paintEvent(QPaintEvent* pEvent) override {
        QMainWindow::paintEvent(pEvent);
        if (!m_bPainted) {
            m_bPainted = true;
            // Announced like the program announces its first paint, for the start-up benchmark.
            std::puts("painted");
            std::fflush(stdout);
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        }
    }

private:
    bool m_bPainted = false;
};

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    BareWindow window;
    window.resize(900, 600);
    if (QApplication::arguments().contains(QStringLiteral("--text"))) {
        window.statusBar()->showMessage(QStringLiteral("Ready"));
    }
    window.show();
    return QApplication::exec();
}
