#pragma once

#include "CRegWordPageModel.h"
#include "IConfigPage.h"

#include <QWidget>

#include <vector>

class CBitCaption;
class CEditReplace;
class CStatusLED;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;

// The frame every register-word page of the production test page shares: per word a Register edit
// (and an EEPROM edit where the word has one), sixteen lamps and the field controls, all built from
// the page's table. The controls only show the model; every change goes through it.
class CRegWordPageDlg : public QWidget, public IConfigPage {
    Q_OBJECT

public:
    CRegWordPageDlg(CRegWordPageMap::EPage ePage, QWidget* pParent);
    ~CRegWordPageDlg() override;

    void UpdateFromDocument(CNerixDoc* pDoc) override;

    const CRegWordPageModel& Model() const { return m_model; }
    CEditReplace* RegisterEdit(int iWord) const {
        return m_words.at(static_cast<std::size_t>(iWord)).pRegister;
    }
    CEditReplace* EepromEdit(int iWord) const { return m_words.at(static_cast<std::size_t>(iWord)).pEeprom; }
    CStatusLED* Lamp(int iWord, int iBit) const;
    // The caption that stands over a bit.
    CBitCaption* BitCaption(int iWord, int iBit) const;
    // The "|" between bit iBit and the bit right of it; nullptr where the two share a caption.
    QLabel* CaptionSeparator(int iWord, int iBit) const;
    QWidget* FieldControl(const char* pszName) const;

protected:
    CRegWordPageModel& Model() { return m_model; }
    // Shows the Register edits, lamps and fields as the model decodes them. pSource, the control
    // whose change is being handled, keeps what it shows, so typing there goes on where it was.
    void ShowFields(const QWidget* pSource = nullptr);
    // A row of the last word's group under its field controls, from their left edge.
    QWidget* AddRowBelowFields(QWidget* pWidget);
    void changeEvent(QEvent* pEvent) override;

private:
    struct SCaption {
        CBitCaption* pLabel;
        int iHighBit;
        int iBits;
    };
    struct SSeparator {
        QLabel* pLabel;
        int iBit; // the bit at its left
    };
    struct SWordControls {
        CEditReplace* pRegister = nullptr;
        CEditReplace* pEeprom = nullptr;
        std::vector<CStatusLED*> lamps;
        QWidget* pFieldRow = nullptr;
        QGridLayout* pBitGrid = nullptr;
        std::vector<SCaption> captions;
        std::vector<SSeparator> separators;
    };

    void BuildWord(int iWord);
    QWidget* BuildBitRow(int iWord, QWidget* pParent);
    QWidget* BuildFieldRow(int iWord, QWidget* pParent);
    QWidget* BuildField(int iField);
    static void SizeLampColumns(const SWordControls& controls);
    void ShowBits(int iWord, WORD wValue);
    void OnRegisterChange(int iWord);
    void OnEepromChange(int iWord);
    void OnFieldChange(int iField);
    bool MarksEepromWritten() const;
    void ColourRegisterEdit();
    void ColourEepromEdit();

    CRegWordPageModel m_model;
    std::vector<SWordControls> m_words;
    std::vector<QWidget*> m_fields;
    bool m_bShowing = false;
};
