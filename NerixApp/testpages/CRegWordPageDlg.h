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
    QWidget* FieldControl(const char* pszName) const;

protected:
    CRegWordPageModel& Model() { return m_model; }
    // Shows every field and lamp as the model decodes them.
    void ShowFields();
    QWidget* AddExtraRow(QWidget* pWidget);
    void changeEvent(QEvent* pEvent) override;

private:
    struct SCaption {
        CBitCaption* pLabel;
        int iHighBit;
        int iBits;
    };
    struct SWordControls {
        CEditReplace* pRegister = nullptr;
        CEditReplace* pEeprom = nullptr;
        std::vector<CStatusLED*> lamps;
        QWidget* pFieldRow = nullptr;
        QGridLayout* pGrid = nullptr;
        std::vector<SCaption> captions;
    };

    void BuildWord(int iWord);
    QWidget* BuildField(int iField);
    static void SizeLampColumns(const SWordControls& controls);
    void ShowBits(int iWord, WORD wValue);
    void OnRegisterChange(int iWord);
    void OnEepromChange(int iWord);
    void OnFieldChange(int iField);
    void ColourEdits();

    CRegWordPageModel m_model;
    std::vector<SWordControls> m_words;
    std::vector<QWidget*> m_fields;
    bool m_bShowing = false;
};
