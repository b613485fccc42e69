/*
 * Keeps the full path apart from the text on display: SetPath stores it, and ShowShortened derives
 * the visible text from it again at each resize, so shortening never loses characters. A flag held
 * from press to release of the left button suppresses the tooltip while text is being selected.
 */
#include "CFilenameEdit.h"

#include <QEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QToolTip>

namespace {

const QString kEllipsis = QStringLiteral("...");

} // namespace

CFilenameEdit::CFilenameEdit(QWidget* pParent) : QLineEdit(pParent) {
    setReadOnly(true);
}

CFilenameEdit::~CFilenameEdit() = default;

void CFilenameEdit::SetPath(const QString& strPath) {
    m_strPath = strPath;
    setToolTip(strPath);
    ShowShortened();
}

QString CFilenameEdit::CompactPath(const QString& strPath, const QFontMetrics& metrics, int nWidth) {
    if (metrics.horizontalAdvance(strPath) <= nWidth) {
        return strPath;
    }
    const auto nLastSeparator =
        std::max(strPath.lastIndexOf(QLatin1Char('/')), strPath.lastIndexOf(QLatin1Char('\\')));
    // A separator at index 0 leaves no head to shorten, so such a path goes straight to the
    // name-only fallback.
    if (nLastSeparator > 0) {
        const QString strHead = strPath.left(nLastSeparator);
        const QString strTail = strPath.mid(nLastSeparator);
        // Drops one more character from the head each round, so the first candidate that fits
        // keeps the longest beginning. For "C:/data/run/a.txt" the first try is
        // "C:/data/ru.../a.txt".
        for (auto nKeep = strHead.size() - 1; nKeep >= 0; --nKeep) {
            const QString strCandidate = strHead.left(nKeep) + kEllipsis + strTail;
            if (metrics.horizontalAdvance(strCandidate) <= nWidth) {
                return strCandidate;
            }
        }
    }
    const QString strName = nLastSeparator >= 0 ? strPath.mid(nLastSeparator + 1) : strPath;
    return metrics.elidedText(strName, Qt::ElideRight, std::max(nWidth, 0));
}

int CFilenameEdit::TextWidth() const {
    QStyleOptionFrame option;
    initStyleOption(&option);
    const QRect contents =
        style()->subElementRect(QStyle::SE_LineEditContents, &option, this).marginsRemoved(textMargins());
    constexpr int kInnerMargin = 2; // the line edit's own margin on either side of its text
    return contents.width() - 2 * kInnerMargin;
}

void CFilenameEdit::ShowShortened() {
    setText(CompactPath(m_strPath, fontMetrics(), TextWidth()));
    // setText leaves the cursor at the end, which could scroll the text to its tail; position 0
    // shows the beginning.
    setCursorPosition(0);
}

void CFilenameEdit::resizeEvent(QResizeEvent* pEvent) {
    QLineEdit::resizeEvent(pEvent);
    // Dialogs lay their edits out after they fill them: the path is shortened for the final width.
    ShowShortened();
}

bool CFilenameEdit::event(QEvent* pEvent) {
    if (pEvent->type() == QEvent::ToolTip && m_bMouseDown) {
        pEvent->ignore();
        return true;
    }
    return QLineEdit::event(pEvent);
}

void CFilenameEdit::mousePressEvent(QMouseEvent* pEvent) {
    if (pEvent->button() == Qt::LeftButton) {
        m_bMouseDown = true;
        QToolTip::hideText();
    }
    QLineEdit::mousePressEvent(pEvent);
}

void CFilenameEdit::mouseReleaseEvent(QMouseEvent* pEvent) {
    if (pEvent->button() == Qt::LeftButton) {
        m_bMouseDown = false;
    }
    QLineEdit::mouseReleaseEvent(pEvent);
}
