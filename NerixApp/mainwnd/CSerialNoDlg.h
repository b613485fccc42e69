#pragma once

#include "d2xx/WinTypes.h"

#include <QDialog>

class CEditReplace;
class QComboBox;
class QPushButton;

// "Change Serial Number": the production word (EEPROM word 4) split into the product type (bits
// 13-15) and the serial number (bits 0-12). The caller reads the word, runs the dialog and, on
// "Write", writes the composed word back; the dialog itself never talks to the IC.
class CSerialNoDlg : public QDialog {
    Q_OBJECT

public:
    explicit CSerialNoDlg(WORD wProductionWord, QWidget* pParent = nullptr);

    WORD m_wProductType = 0;
    WORD m_wSerialNo = 0;

    // (type << 13) | serial: the serial is held to its 13 bits, so the type bits stay the type's.
    WORD ProductionWord() const;
    CEditReplace* SerialEdit() const { return m_editSerialNo; }
    QComboBox* ProductTypeList() const { return m_cbProductType; }
    QPushButton* WriteButton() const { return m_pWrite; }

    // The width the caption needs to be read whole in a title bar.
    int TitleWidth() const;

private:
    void OnSelchangeProductType();
    void OnEnChangeSerialNo();

    CEditReplace* m_editSerialNo = nullptr;
    QComboBox* m_cbProductType = nullptr;
    QPushButton* m_pWrite = nullptr;
};
