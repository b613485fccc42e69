#include "CRegWordPageDlg.h"

#include "CBitCaption.h"
#include "CEditReplace.h"
#include "CNerixApp.h"
#include "CStatusLED.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>
#include <string>

namespace {

constexpr int kLampOn = 7;
constexpr int kLampOff = 4;
constexpr int kLampImageSet = 2;

QString ItemText(const char* pszText) {
    return QCoreApplication::translate("CRegWordPageDlg", pszText);
}

QLabel* WhiteLabel(const QString& strText, QWidget* pParent) {
    auto* pLabel = new QLabel(strText, pParent);
    pLabel->setAutoFillBackground(true);
    QPalette pal = pLabel->palette();
    pal.setColor(QPalette::Window, Qt::white);
    pLabel->setPalette(pal);
    pLabel->setAlignment(Qt::AlignCenter);
    return pLabel;
}

void SetTextColour(QWidget* pWidget, const QColor& colour) {
    QPalette pal = pWidget->palette();
    pal.setColor(QPalette::Text, colour);
    pWidget->setPalette(pal);
}

} // namespace

CRegWordPageDlg::CRegWordPageDlg(CRegWordPageMap::EPage ePage, QWidget* pParent)
    : QWidget(pParent), m_model(ePage), m_fields(m_model.Page().fields.size(), nullptr) {
    setObjectName(QString::fromLatin1(m_model.Page().pszClass));
    auto* pLayout = new QVBoxLayout(this);
    m_words.resize(m_model.Page().words.size());
    for (int i = 0; i < static_cast<int>(m_words.size()); ++i) {
        BuildWord(i);
    }
    pLayout->addStretch(1);
}

CRegWordPageDlg::~CRegWordPageDlg() = default;

void CRegWordPageDlg::BuildWord(int iWord) {
    const auto& word = m_model.Page().words[static_cast<std::size_t>(iWord)];
    SWordControls& controls = m_words[static_cast<std::size_t>(iWord)];
    auto* pGroup = new QGroupBox(ItemText(word.pszGroup), this);
    pGroup->setStyleSheet(QStringLiteral("QGroupBox::title { color: rgb(0, 128, 0); }"));
    auto* pGrid = new QGridLayout(pGroup);

    // The word's bit captions over the lamps; the lamp columns share one width, so a wide caption
    // widens every column alike and each lamp stays under its bit (SizeLampColumns).
    controls.pGrid = pGrid;
    for (const CRegWordPageMap::SCaptionRun& run : CRegWordPageMap::CaptionRuns(m_model.Page(), iWord)) {
        auto* pCaption = new CBitCaption(pGroup);
        pCaption->setText(ItemText(std::string(run.text).c_str()));
        pCaption->setAutoFillBackground(true);
        QPalette pal = pCaption->palette();
        pal.setColor(QPalette::Window, Qt::white);
        pCaption->setPalette(pal);
        pCaption->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
        pCaption->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        pGrid->addWidget(pCaption, 0, 15 - run.iHighBit, 1, run.iWidth);
        controls.captions.push_back({pCaption, run.iHighBit, run.iWidth});
    }
    for (int i = 15; i >= 0; --i) {
        pGrid->setColumnStretch(15 - i, 1);
        auto* pLamp = new CStatusLED(kLampImageSet, pGroup);
        pLamp->SetState(kLampOff);
        pGrid->addWidget(pLamp, 1, 15 - i, Qt::AlignHCenter);
        controls.lamps.push_back(pLamp);
    }
    std::reverse(controls.lamps.begin(), controls.lamps.end());

    auto makeHexEdit = [&](const char* pszCaption, const char* pszAddress, int nAddress, int iRow) {
        auto* pCaption = WhiteLabel(ItemText(pszCaption), pGroup);
        pCaption->setToolTip(ItemText(pszAddress) +
                             QStringLiteral("%1").arg(nAddress, 2, 16, QLatin1Char('0')).toUpper());
        auto* pEdit = new CEditReplace(pGroup);
        pEdit->SetMode(1, false);
        pEdit->SetMinValue(0);
        pEdit->SetMaxValue(0xFFFF); // the whole word: bits no field owns are shown, never cut off
        pEdit->SetLimitText(4);
        pEdit->SetValue(0, false);
        pGrid->addWidget(pCaption, iRow, 17, 1, 2);
        pGrid->addWidget(new QLabel(QStringLiteral("0x"), pGroup), iRow + 1, 17);
        pGrid->addWidget(pEdit, iRow + 1, 18);
        return pEdit;
    };
    if (word.nEep >= 0) {
        controls.pEeprom = makeHexEdit("EEPROM:", "address EEP: 0x", word.nEep, 0);
        connect(controls.pEeprom, &CEditReplace::enChange, this, [this, iWord] { OnEepromChange(iWord); });
    }
    controls.pRegister = makeHexEdit("Register:", "address SPI: 0x", word.nSpi, 2);
    connect(controls.pRegister, &CEditReplace::enChange, this, [this, iWord] { OnRegisterChange(iWord); });

    controls.pFieldRow = new QWidget(pGroup);
    auto* pRow = new QHBoxLayout(controls.pFieldRow);
    pRow->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < static_cast<int>(m_fields.size()); ++i) {
        if (m_model.Page().fields[static_cast<std::size_t>(i)].iWord == iWord) {
            pRow->addWidget(BuildField(i));
        }
    }
    pRow->addStretch(1);
    pGrid->addWidget(controls.pFieldRow, 2, 0, 2, 16);
    static_cast<QVBoxLayout*>(layout())->addWidget(pGroup);
    SizeLampColumns(controls);
}

void CRegWordPageDlg::SizeLampColumns(const SWordControls& controls) {
    const int nSpacing = std::max(0, controls.pGrid->horizontalSpacing());
    int nColumn = 0;
    for (const CStatusLED* pLamp : controls.lamps) {
        nColumn = std::max(nColumn, pLamp->sizeHint().width());
    }
    for (const SCaption& caption : controls.captions) {
        const int nNeed = caption.pLabel->sizeHint().width() - (caption.iBits - 1) * nSpacing;
        nColumn = std::max(nColumn, (nNeed + caption.iBits - 1) / caption.iBits);
    }
    for (int i = 0; i < 16; ++i) {
        controls.pGrid->setColumnMinimumWidth(i, nColumn);
    }
}

void CRegWordPageDlg::changeEvent(QEvent* pEvent) {
    QWidget::changeEvent(pEvent);
    if (pEvent->type() == QEvent::FontChange || pEvent->type() == QEvent::StyleChange) {
        for (const SWordControls& controls : m_words) {
            if (controls.pGrid != nullptr) {
                SizeLampColumns(controls);
            }
        }
    }
}

CBitCaption* CRegWordPageDlg::BitCaption(int iWord, int iBit) const {
    for (const SCaption& caption : m_words.at(static_cast<std::size_t>(iWord)).captions) {
        if (iBit <= caption.iHighBit && iBit > caption.iHighBit - caption.iBits) {
            return caption.pLabel;
        }
    }
    return nullptr;
}

QWidget* CRegWordPageDlg::BuildField(int iField) {
    const auto& field = m_model.Page().fields[static_cast<std::size_t>(iField)];
    auto* pBox = new QWidget(this);
    auto* pColumn = new QVBoxLayout(pBox);
    pColumn->setContentsMargins(0, 0, 0, 0);
    const QString strName = ItemText(field.pszName);
    QWidget* pControl = nullptr;
    switch (field.eControl) {
    case CRegWordPageMap::EControl::List: {
        pColumn->addWidget(new QLabel(strName, pBox));
        auto* pList = new QComboBox(pBox);
        for (const char* pszItem : field.items) {
            pList->addItem(ItemText(pszItem));
        }
        pList->setCurrentIndex(-1);
        connect(pList, &QComboBox::activated, this, [this, iField] { OnFieldChange(iField); });
        pControl = pList;
        break;
    }
    case CRegWordPageMap::EControl::Check: {
        auto* pCheck = new QCheckBox(strName, pBox);
        connect(pCheck, &QCheckBox::clicked, this, [this, iField] { OnFieldChange(iField); });
        pControl = pCheck;
        break;
    }
    case CRegWordPageMap::EControl::Dec: {
        pColumn->addWidget(new QLabel(strName, pBox));
        auto* pEdit = new CEditReplace(pBox);
        pEdit->SetMode(4, true);
        pEdit->SetMinValue(0);
        pEdit->SetMaxValue(static_cast<std::uint32_t>(CRegWordPageMap::FieldMax(field)));
        pEdit->SetLimitText(field.iTextLimit);
        pEdit->SetValue(0, false);
        connect(pEdit, &CEditReplace::enChange, this, [this, iField] { OnFieldChange(iField); });
        pControl = pEdit;
        break;
    }
    }
    pControl->setObjectName(strName);
    pColumn->addWidget(pControl);
    m_fields[static_cast<std::size_t>(iField)] = pControl;
    return pBox;
}

CStatusLED* CRegWordPageDlg::Lamp(int iWord, int iBit) const {
    return m_words.at(static_cast<std::size_t>(iWord)).lamps.at(static_cast<std::size_t>(iBit));
}

QWidget* CRegWordPageDlg::FieldControl(const char* pszName) const {
    for (std::size_t i = 0; i < m_fields.size(); ++i) {
        if (std::strcmp(m_model.Page().fields[i].pszName, pszName) == 0) {
            return m_fields[i];
        }
    }
    return nullptr;
}

QWidget* CRegWordPageDlg::AddExtraRow(QWidget* pWidget) {
    m_words.back().pFieldRow->layout()->addWidget(pWidget);
    return pWidget;
}

void CRegWordPageDlg::UpdateFromDocument(CNerixDoc* pDoc) {
    m_model.Load(pDoc);
    ShowFields();
}

void CRegWordPageDlg::ShowFields() {
    m_bShowing = true; // the controls echo the model; no echo is a change of the user's
    for (int i = 0; i < static_cast<int>(m_words.size()); ++i) {
        const WORD wValue = m_model.Word(i);
        m_words[static_cast<std::size_t>(i)].pRegister->SetValue(wValue, false);
        if (CEditReplace* pEeprom = m_words[static_cast<std::size_t>(i)].pEeprom) {
            pEeprom->SetValue(wValue, false);
        }
        ShowBits(i, wValue);
    }
    for (std::size_t i = 0; i < m_fields.size(); ++i) {
        const auto& field = m_model.Page().fields[i];
        const int nCode = m_model.Code(static_cast<int>(i));
        const QSignalBlocker blocker(m_fields[i]);
        if (auto* pList = qobject_cast<QComboBox*>(m_fields[i])) {
            if (const auto index = CRegWordPageMap::ListIndex(field, nCode)) {
                pList->setCurrentIndex(*index);
            }
        } else if (auto* pCheck = qobject_cast<QCheckBox*>(m_fields[i])) {
            pCheck->setChecked(nCode != 0);
        } else if (auto* pEdit = qobject_cast<CEditReplace*>(m_fields[i])) {
            pEdit->SetValue(static_cast<std::uint32_t>(nCode), false);
        }
    }
    ColourEdits();
    m_bShowing = false;
}

void CRegWordPageDlg::ShowBits(int iWord, WORD wValue) {
    const auto& lamps = m_words[static_cast<std::size_t>(iWord)].lamps;
    for (int i = 0; i < 16; ++i) {
        lamps[static_cast<std::size_t>(i)]->SetState((wValue >> i) & 1u ? kLampOn : kLampOff);
    }
}

void CRegWordPageDlg::OnRegisterChange(int iWord) {
    if (m_bShowing) {
        return;
    }
    const auto wValue = static_cast<WORD>(m_words[static_cast<std::size_t>(iWord)].pRegister->GetValue());
    if (m_model.SetRegister(iWord, wValue)) {
        ShowFields();
    }
}

void CRegWordPageDlg::OnEepromChange(int iWord) {
    if (m_bShowing) {
        return;
    }
    m_model.SetEeprom(iWord, static_cast<WORD>(m_words[static_cast<std::size_t>(iWord)].pEeprom->GetValue()));
    ColourEdits();
}

void CRegWordPageDlg::OnFieldChange(int iField) {
    if (m_bShowing) {
        return;
    }
    const auto& field = m_model.Page().fields[static_cast<std::size_t>(iField)];
    QWidget* pControl = m_fields[static_cast<std::size_t>(iField)];
    int nCode = 0;
    if (auto* pList = qobject_cast<QComboBox*>(pControl)) {
        if (pList->currentIndex() < 0) {
            return;
        }
        nCode = CRegWordPageMap::ListCode(field, pList->currentIndex());
    } else if (auto* pCheck = qobject_cast<QCheckBox*>(pControl)) {
        nCode = pCheck->isChecked() ? 1 : 0;
    } else if (auto* pEdit = qobject_cast<CEditReplace*>(pControl)) {
        nCode = static_cast<int>(pEdit->GetValue());
    }
    if (m_model.SetField(iField, nCode)) {
        ShowFields();
    }
}

// The ABG 3 page marks whether its EEPROM word has been written by the host page since start.
void CRegWordPageDlg::ColourEdits() {
    if (m_model.Page().pszClass != CRegWordPageMap::Page(CRegWordPageMap::ABG3).pszClass) {
        return;
    }
    SetTextColour(m_words[0].pRegister, QColor(255, 0, 0));
    SetTextColour(m_words[0].pEeprom, theApp.m_bTestEEPROMWritten ? QColor(0, 0, 0) : QColor(255, 0, 0));
}
