/*
 * Builds a page of 16-bit words from a table and keeps its edits, lamps and field controls in step
 * with one model. A user's change runs from the control through a handler into the model, and
 * ShowFields then redraws the other controls from it, so no control updates another directly.
 * While the code itself fills controls, m_bShowing makes the handlers return at once. The EEPROM
 * edits stand apart: they are filled by UpdateFromDocument alone, and typing in one does not
 * redraw the rest.
 */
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

// The table holds plain strings, looked up under one fixed context so that the derived pages share
// their translations. Without a translation Qt returns the text itself.
QString ItemText(const char* pszText) {
    return QCoreApplication::translate("CRegWordPageDlg", pszText);
}

// A child widget normally lets its parent show through; the Window colour is painted only once
// autoFillBackground is on.
void SetWhiteBackground(QWidget* pWidget) {
    pWidget->setAutoFillBackground(true);
    QPalette pal = pWidget->palette();
    pal.setColor(QPalette::Window, Qt::white);
    pWidget->setPalette(pal);
}

QLabel* WhiteLabel(const QString& strText, QWidget* pParent) {
    auto* pLabel = new QLabel(strText, pParent);
    SetWhiteBackground(pLabel);
    pLabel->setAlignment(Qt::AlignCenter);
    return pLabel;
}

QGroupBox* GreenGroup(const QString& strTitle, QWidget* pParent) {
    auto* pGroup = new QGroupBox(strTitle, pParent);
    pGroup->setStyleSheet(QStringLiteral("QGroupBox::title { color: rgb(0, 128, 0); }"));
    return pGroup;
}

// The grid column of a bit's lamp in its word's bit row: bit 15 at the left, a narrow column
// between two bits.
int BitColumn(int iBit) {
    // Bit 15 gives column 0, bit 14 column 2 and bit 0 column 30. The odd columns 1 to 29 are the
    // narrow ones, so the column right of a bit is BitColumn(iBit) + 1.
    return 2 * (15 - iBit);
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
    // The layout must exist before the loop, because BuildWord adds its group through layout().
    auto* pLayout = new QVBoxLayout(this);
    // Sized once before building: BuildWord and its helpers hold references to elements, which
    // growing the vector later would invalidate.
    m_words.resize(m_model.Page().words.size());
    for (int i = 0; i < static_cast<int>(m_words.size()); ++i) {
        BuildWord(i);
    }
    pLayout->addStretch(1);
}

CRegWordPageDlg::~CRegWordPageDlg() = default;

// Lays the word out in a grid of four rows: the bit row over rows 0 and 1 and the fields over rows
// 2 and 3 in column 0, the EEPROM edit beside the first pair and the Register edit beside the
// second.
void CRegWordPageDlg::BuildWord(int iWord) {
    const auto& word = m_model.Page().words[static_cast<std::size_t>(iWord)];
    SWordControls& controls = m_words[static_cast<std::size_t>(iWord)];
    auto* pGroup = GreenGroup(ItemText(word.pszGroup), this);
    auto* pGrid = new QGridLayout(pGroup);
    pGrid->addWidget(BuildBitRow(iWord, pGroup), 0, 0, 2, 1);

    auto makeHexEdit = [&](const char* pszCaption, const char* pszAddress, int nAddress, int iRow) {
        auto* pCaption = WhiteLabel(ItemText(pszCaption), pGroup);
        // Only the number is put in upper case, with at least two digits: address 10 shows as 0A
        // after the unchanged prefix.
        pCaption->setToolTip(ItemText(pszAddress) +
                             QStringLiteral("%1").arg(nAddress, 2, 16, QLatin1Char('0')).toUpper());
        auto* pEdit = new CEditReplace(pGroup);
        pEdit->SetMode(1, false);
        pEdit->SetMinValue(0);
        pEdit->SetMaxValue(0xFFFF); // the whole word: bits no field owns are shown, never cut off
        pEdit->SetLimitText(4);
        pEdit->SetValue(0, false);
        pGrid->addWidget(pCaption, iRow, 1, 1, 2, Qt::AlignBottom); // over its edit, however tall the fields
        pGrid->addWidget(new QLabel(QStringLiteral("0x"), pGroup), iRow + 1, 1);
        pGrid->addWidget(pEdit, iRow + 1, 2);
        return pEdit;
    };
    // A negative nEep marks a word without an EEPROM cell. Its pEeprom stays null, so code that
    // uses the pointer has to test it or know the page.
    if (word.nEep >= 0) {
        controls.pEeprom = makeHexEdit("EEPROM:", "address EEP: 0x", word.nEep, 0);
        connect(controls.pEeprom, &CEditReplace::enChange, this, [this, iWord] { OnEepromChange(iWord); });
    }
    controls.pRegister = makeHexEdit("Register:", "address SPI: 0x", word.nSpi, 2);
    connect(controls.pRegister, &CEditReplace::enChange, this, [this, iWord] { OnRegisterChange(iWord); });

    pGrid->addWidget(BuildFieldRow(iWord, pGroup), 2, 0, 2, 1);
    pGrid->setColumnStretch(0, 1);
    static_cast<QVBoxLayout*>(layout())->addWidget(pGroup);
    // Comes after the bit row is built, since it measures the finished captions, bars and lamps.
    SizeLampColumns(controls);
}

// The word's bit captions over its lamps, a "|" between two neighbouring captions. Bit columns
// alternate with narrow columns that hold the "|"s; a caption spans the narrow columns within its
// bits. The bit columns share one width, so a wide caption widens every column alike and each lamp
// stays under its bit (SizeLampColumns).
QWidget* CRegWordPageDlg::BuildBitRow(int iWord, QWidget* pParent) {
    SWordControls& controls = m_words[static_cast<std::size_t>(iWord)];
    auto* pRow = new QWidget(pParent);
    auto* pGrid = new QGridLayout(pRow);
    pGrid->setContentsMargins(0, 0, 0, 0);
    pGrid->setHorizontalSpacing(0);
    controls.pBitGrid = pGrid;
    const std::vector<CRegWordPageMap::SCaptionRun> runs =
        CRegWordPageMap::CaptionRuns(m_model.Page(), iWord);
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const CRegWordPageMap::SCaptionRun& run = runs[i];
        auto* pCaption = new CBitCaption(pRow);
        pCaption->setText(ItemText(std::string(run.text).c_str()));
        SetWhiteBackground(pCaption);
        pCaption->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
        // Ignored keeps a wide caption from stretching just the columns it spans; SizeLampColumns
        // works its width into all bit columns instead.
        pCaption->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        // A run of n bits covers n bit columns and the n - 1 narrow ones between them. With high
        // bit 7 and width 3 it starts at column 16 and spans 5, ending at column 20, which is bit
        // 5; its bar then goes in column 21.
        pGrid->addWidget(pCaption, 0, BitColumn(run.iHighBit), 1, 2 * run.iWidth - 1);
        controls.captions.push_back({pCaption, run.iHighBit, run.iWidth});
        const int iLowBit = run.iHighBit - run.iWidth + 1;
        // The last run has no neighbour at its right and gets no bar.
        if (i + 1 < runs.size()) {
            auto* pBar = WhiteLabel(QStringLiteral("|"), pRow);
            pBar->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
            pGrid->addWidget(pBar, 0, BitColumn(iLowBit) + 1);
            controls.separators.push_back({pBar, iLowBit});
        }
    }
    for (int i = 15; i >= 0; --i) {
        pGrid->setColumnStretch(BitColumn(i), 1);
        auto* pLamp = new CStatusLED(kLampImageSet, pRow);
        pLamp->SetState(kLampOff);
        pGrid->addWidget(pLamp, 1, BitColumn(i), Qt::AlignHCenter);
        controls.lamps.push_back(pLamp);
    }
    // The lamps were added from bit 15 down to bit 0; reversed, the index in the vector is the bit
    // number, which Lamp and ShowBits rely on.
    std::reverse(controls.lamps.begin(), controls.lamps.end());
    return pRow;
}

QWidget* CRegWordPageDlg::BuildFieldRow(int iWord, QWidget* pParent) {
    const auto& word = m_model.Page().words[static_cast<std::size_t>(iWord)];
    SWordControls& controls = m_words[static_cast<std::size_t>(iWord)];
    controls.pFieldRow = new QWidget(pParent);
    auto* pRow = new QHBoxLayout(controls.pFieldRow);
    pRow->setContentsMargins(0, 0, 0, 0);
    // The fields go straight into the row unless the word names a field group, in which case they
    // go into that group's inner layout.
    QBoxLayout* pFields = pRow;
    if (word.pszFieldGroup != nullptr) {
        auto* pInner = GreenGroup(ItemText(word.pszFieldGroup), controls.pFieldRow);
        pFields = new QHBoxLayout(pInner);
        pRow->addWidget(pInner);
    }
    for (int i = 0; i < static_cast<int>(m_fields.size()); ++i) {
        // The page's fields are in one list for all its words; this picks out those of the word
        // being built, in table order.
        if (m_model.Page().fields[static_cast<std::size_t>(i)].iWord == iWord) {
            pFields->addWidget(BuildField(i));
        }
    }
    pRow->addStretch(1);
    return controls.pFieldRow;
}

// Finds one width for all bit columns and one for all narrow columns, large enough for the widest
// bar, the widest lamp and each caption over its bits.
void CRegWordPageDlg::SizeLampColumns(const SWordControls& controls) {
    int nGap = 0;
    for (const SSeparator& separator : controls.separators) {
        nGap = std::max(nGap, separator.pLabel->sizeHint().width());
    }
    int nColumn = 0;
    for (const CStatusLED* pLamp : controls.lamps) {
        nColumn = std::max(nColumn, pLamp->sizeHint().width());
    }
    for (const SCaption& caption : controls.captions) {
        // The narrow columns inside a caption already give it room, so they are taken off before
        // the rest is shared among its bits, rounded up. A caption 100 wide over 3 bits with a gap
        // of 4 needs 92, so each column gets 31, and 3 * 31 + 8 = 101 holds it.
        const int nNeed = caption.pLabel->sizeHint().width() - (caption.iBits - 1) * nGap;
        nColumn = std::max(nColumn, (nNeed + caption.iBits - 1) / caption.iBits);
    }
    for (int i = 0; i < 16; ++i) {
        controls.pBitGrid->setColumnMinimumWidth(BitColumn(i), nColumn);
        // Bit 0 is the rightmost and has no narrow column after it. The others get the same gap
        // even where no bar stands, as the sum above assumes.
        if (i > 0) {
            controls.pBitGrid->setColumnMinimumWidth(BitColumn(i) + 1, nGap);
        }
    }
}

void CRegWordPageDlg::changeEvent(QEvent* pEvent) {
    QWidget::changeEvent(pEvent);
    // The column widths are fixed from size hints, which depend on font and style, so they are
    // measured again when either changes.
    if (pEvent->type() == QEvent::FontChange || pEvent->type() == QEvent::StyleChange) {
        for (const SWordControls& controls : m_words) {
            // An event can arrive while the constructor is still building; a word not yet built
            // has no grid.
            if (controls.pBitGrid != nullptr) {
                SizeLampColumns(controls);
            }
        }
    }
}

CBitCaption* CRegWordPageDlg::BitCaption(int iWord, int iBit) const {
    for (const SCaption& caption : m_words.at(static_cast<std::size_t>(iWord)).captions) {
        // A caption covers iHighBit down to iHighBit - iBits + 1: high bit 7 with 3 bits takes in
        // 7, 6 and 5, but not 4.
        if (iBit <= caption.iHighBit && iBit > caption.iHighBit - caption.iBits) {
            return caption.pLabel;
        }
    }
    return nullptr;
}

// Bars are stored under the lowest bit of the caption at their left, so the lowest bit of the last
// caption gives nullptr as well.
QLabel* CRegWordPageDlg::CaptionSeparator(int iWord, int iBit) const {
    for (const SSeparator& separator : m_words.at(static_cast<std::size_t>(iWord)).separators) {
        if (separator.iBit == iBit) {
            return separator.pLabel;
        }
    }
    return nullptr;
}

QWidget* CRegWordPageDlg::BuildField(int iField) {
    const auto& field = m_model.Page().fields[static_cast<std::size_t>(iField)];
    // The parent is provisional: adding the box to the field row's layout moves it to the widget
    // that owns that layout.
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
        // Adding the first item selects it; -1 clears that, so the list shows no choice until a
        // document is loaded.
        pList->setCurrentIndex(-1);
        // activated is sent for a user's choice and not for setCurrentIndex, so filling the list
        // does not come back as a change. clicked on the check box below works the same way with
        // setChecked.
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
        // The upper limit follows from the field's own definition, so the edit and the table agree
        // on the range.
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
    // Stored at the field's table index, the same index the model's Code and SetField take.
    m_fields[static_cast<std::size_t>(iField)] = pControl;
    return pBox;
}

// Both lookups use at(), so a word outside the page or a bit outside 0 to 15 throws
// std::out_of_range.
CStatusLED* CRegWordPageDlg::Lamp(int iWord, int iBit) const {
    return m_words.at(static_cast<std::size_t>(iWord)).lamps.at(static_cast<std::size_t>(iBit));
}

// Compares with the table's untranslated name, exactly and with case, so the lookup does not
// depend on the language. The first match wins; an unknown name gives nullptr, which the caller
// must expect.
QWidget* CRegWordPageDlg::FieldControl(const char* pszName) const {
    for (std::size_t i = 0; i < m_fields.size(); ++i) {
        if (std::strcmp(m_model.Page().fields[i].pszName, pszName) == 0) {
            return m_fields[i];
        }
    }
    return nullptr;
}

QWidget* CRegWordPageDlg::AddRowBelowFields(QWidget* pWidget) {
    // The field row's parent is the word's group, whose layout is the grid made in BuildWord.
    // rowCount() is 4 after building, so the first added row goes to row 4 and the next to row 5.
    // The page needs at least one word.
    auto* pGrid = static_cast<QGridLayout*>(m_words.back().pFieldRow->parentWidget()->layout());
    pGrid->addWidget(pWidget, pGrid->rowCount(), 0, Qt::AlignLeft | Qt::AlignTop);
    return pWidget;
}

void CRegWordPageDlg::UpdateFromDocument(CNerixDoc* pDoc) {
    m_model.Load(pDoc);
    // The flag is a plain bool that ShowFields sets and clears itself, so this loop brackets its
    // own changes and ends before ShowFields is called.
    m_bShowing = true;
    for (int i = 0; i < static_cast<int>(m_words.size()); ++i) {
        if (CEditReplace* pEeprom = m_words[static_cast<std::size_t>(i)].pEeprom) {
            pEeprom->SetValue(m_model.Word(i), false);
        }
    }
    m_bShowing = false;
    ShowFields();
    ColourRegisterEdit();
    ColourEepromEdit();
}

void CRegWordPageDlg::ShowFields(const QWidget* pSource) {
    m_bShowing = true; // the controls echo the model; no echo is a change of the user's
    // All words are shown again, whichever of them changed.
    for (int i = 0; i < static_cast<int>(m_words.size()); ++i) {
        const WORD wValue = m_model.Word(i);
        CEditReplace* pRegister = m_words[static_cast<std::size_t>(i)].pRegister;
        if (pRegister != pSource) {
            pRegister->SetValue(wValue, false);
        }
        // The lamps follow the model even when the word's Register edit is the source and is left
        // alone.
        ShowBits(i, wValue);
    }
    for (std::size_t i = 0; i < m_fields.size(); ++i) {
        if (m_fields[i] == pSource) {
            continue;
        }
        const auto& field = m_model.Page().fields[i];
        const int nCode = m_model.Code(static_cast<int>(i));
        // Lasts for one pass of the loop and silences this control while it is set, in addition to
        // m_bShowing.
        const QSignalBlocker blocker(m_fields[i]);
        if (auto* pList = qobject_cast<QComboBox*>(m_fields[i])) {
            // A code without an entry in the list leaves the current selection as it is.
            if (const auto index = CRegWordPageMap::ListIndex(field, nCode)) {
                pList->setCurrentIndex(*index);
            }
        } else if (auto* pCheck = qobject_cast<QCheckBox*>(m_fields[i])) {
            pCheck->setChecked(nCode != 0);
        } else if (auto* pEdit = qobject_cast<CEditReplace*>(m_fields[i])) {
            pEdit->SetValue(static_cast<std::uint32_t>(nCode), false);
        }
    }
    m_bShowing = false;
}

void CRegWordPageDlg::ShowBits(int iWord, WORD wValue) {
    const auto& lamps = m_words[static_cast<std::size_t>(iWord)].lamps;
    for (int i = 0; i < 16; ++i) {
        // Bit i of the value drives lamp i: 0x8001 lights lamps 15 and 0 and puts the other
        // fourteen out.
        lamps[static_cast<std::size_t>(i)]->SetState((wValue >> i) & 1u ? kLampOn : kLampOff);
    }
}

// The EEPROM edit keeps what it shows: it shows what was last read or typed into it.
void CRegWordPageDlg::OnRegisterChange(int iWord) {
    if (m_bShowing) {
        return;
    }
    CEditReplace* pRegister = m_words[static_cast<std::size_t>(iWord)].pRegister;
    // The model takes the value first and the other controls are then drawn from it. When
    // SetRegister returns false, nothing is redrawn. The edit's maximum of 0xFFFF fits the cast to
    // WORD.
    if (m_model.SetRegister(iWord, static_cast<WORD>(pRegister->GetValue()))) {
        ShowFields(pRegister);
    }
    ColourRegisterEdit();
}

// The word changes in the document alone; the page goes on showing the Register edit's value.
void CRegWordPageDlg::OnEepromChange(int iWord) {
    if (m_bShowing) {
        return;
    }
    m_model.SetEeprom(iWord, static_cast<WORD>(m_words[static_cast<std::size_t>(iWord)].pEeprom->GetValue()));
    ColourEepromEdit();
}

void CRegWordPageDlg::OnFieldChange(int iField) {
    if (m_bShowing) {
        return;
    }
    const auto& field = m_model.Page().fields[static_cast<std::size_t>(iField)];
    QWidget* pControl = m_fields[static_cast<std::size_t>(iField)];
    int nCode = 0;
    if (auto* pList = qobject_cast<QComboBox*>(pControl)) {
        // With nothing selected there is no code to pass on, so the model is left untouched.
        if (pList->currentIndex() < 0) {
            return;
        }
        // Turns the position in the list into the field's code, the reverse of ListIndex in
        // ShowFields; the two need not be equal.
        nCode = CRegWordPageMap::ListCode(field, pList->currentIndex());
    } else if (auto* pCheck = qobject_cast<QCheckBox*>(pControl)) {
        nCode = pCheck->isChecked() ? 1 : 0;
    } else if (auto* pEdit = qobject_cast<CEditReplace*>(pControl)) {
        nCode = static_cast<int>(pEdit->GetValue());
    }
    // The changed control is passed as the source, so the Register edits, the lamps and the other
    // fields follow while it keeps what the user entered.
    if (m_model.SetField(iField, nCode)) {
        ShowFields(pControl);
    }
}

// The ABG 3 page marks whether its EEPROM word has been written by the host page since start; its
// Register word never is.
bool CRegWordPageDlg::MarksEepromWritten() const {
    return m_model.Page().pszClass == CRegWordPageMap::Page(CRegWordPageMap::ABG3).pszClass;
}

void CRegWordPageDlg::ColourRegisterEdit() {
    if (MarksEepromWritten()) {
        // Word 0 is the one coloured, and pages that do not mark keep their normal text colour.
        SetTextColour(m_words[0].pRegister, QColor(255, 0, 0));
    }
}

void CRegWordPageDlg::ColourEepromEdit() {
    if (MarksEepromWritten()) {
        // The flag belongs to the application, not to this page, so the colour is current as of
        // the last load or edit. The marking page's word 0 must have an EEPROM edit, as the
        // pointer is used untested.
        SetTextColour(m_words[0].pEeprom, theApp.m_bTestEEPROMWritten ? QColor(0, 0, 0) : QColor(255, 0, 0));
    }
}
