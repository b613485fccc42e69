// A bare QMainWindow that ends after its first paint: the yardstick for the program's start-up time.
#include <QApplication>
#include <QMainWindow>
#include <QTimer>

namespace {

class BareWindow : public QMainWindow {
protected:
    void paintEvent(QPaintEvent* pEvent) override {
        QMainWindow::paintEvent(pEvent);
        if (!m_bPainted) {
            m_bPainted = true;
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
    window.show();
    return QApplication::exec();
}
