#pragma once

#include <QFrame>

class CTextProgressCtrl;
class QLabel;

// The small box "EEPROM operation pending, please wait..." (dialog 198) that the EEPROM page
// shows centred over itself while a worker reads or writes the EEPROM, with the share of words
// done. Modeless: the page stays usable.
class CEEPROMProgressDlg : public QFrame {
    Q_OBJECT
public:
    enum { IDD = 198 };

    explicit CEEPROMProgressDlg(QWidget* pParent);

    // Shows the box centred on its parent, at 0 of nTotal words.
    void Start(int nTotal);
    void SetDone(int nDone);
    CTextProgressCtrl* Progress() const { return m_pProgress; }

private:
    QLabel* m_pText = nullptr;
    CTextProgressCtrl* m_pProgress = nullptr;
};
