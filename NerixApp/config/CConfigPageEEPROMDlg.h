#pragma once

#include "CCoefficientGroup.h"
#include "CEepromJob.h"
#include "CEepromPageRules.h"
#include "CEepromTransfer.h"
#include "CZyTable.h"
#include "EepromDefaultImage.h"
#include "IConfigPage.h"

#include <QWidget>

#include <array>
#include <ctime>
#include <memory>

namespace Ui {
class CConfigPageEEPROMDlg;
}
class CEditReplace;
class CEEPROMProgressDlg;
class CPPDumpCtrl;
class QComboBox;
class QPushButton;
class QTimer;
class QTreeWidget;

// The page "Sensor - EEPROM" (maker mode): the page's own copy of the document's 256-word EEPROM
// image in a hex dump where words are edited in place, whole-image reads and writes in a worker
// thread under a progress box, validity markers, "*.bin" export and whole or area import, the SC
// and 360 coefficient groups with their "*.cor" files and correction switches, and the Zy table.
//
// The worker fills its own buffer; the page takes it over only after a successful read, so a
// hand-over of the document in the meantime loses nothing. The short writers (markers, a group,
// the correction switch) run as a job on a worker too. Anything that would reach the IC or the
// image waits while a worker runs, and the page joins the worker before it goes.
class CConfigPageEEPROMDlg : public QWidget, public IConfigPage {
    Q_OBJECT
public:
    enum { IDD = 196 };
    // Control ids of dialog 196.
    enum : int {
        IDC_DUMP = 1847,
        IDC_READ = 1848,
        IDC_WRITE = 1849,
        IDC_VALIDATE = 1850,
        IDC_IMPORT = 1851,
        IDC_EXPORT = 1852,
        IDC_INVALIDATE = 1853,
        IDC_SC_IMPORT = 1855,
        IDC_SC_INVALIDATE = 1857,
        IDC_SC_VALIDATE = 1858,
        IDC_360_READ = 1859,
        IDC_SC_WRITE = 1860,
        IDC_SC_READ = 1861,
        IDC_360_INVALIDATE = 1862,
        IDC_360_VALIDATE = 1863,
        IDC_360_WRITE = 1864,
        IDC_360_IMPORT = 1865,
        IDC_SC_EXPORT = 1867,
        IDC_360_EXPORT = 1868,
        IDC_ACTIVATE_SC = 1869,
        IDC_ACTIVATE_360 = 1870,
        IDC_ZY_WRITE = 1872,
        IDC_ZY_LIST = 2136,
        IDC_ZY_DETERMINE = 2851,
        IDC_ZY_BASE = 2853,
    };
    // Menu commands: the nine import areas, and the coefficient reads and writes.
    enum : int {
        ID_IMPORT_FIRST = 1966,
        ID_SC_READ_EEPROM = 2155,
        ID_SC_READ_REGISTER = 2156,
        ID_SC_WRITE_EEPROM = 2157,
        ID_SC_WRITE_REGISTER = 2158,
        ID_360_READ_EEPROM = 2159,
        ID_360_READ_REGISTER = 2160,
        ID_360_WRITE_EEPROM = 2161,
        ID_360_WRITE_REGISTER = 2162,
    };

    explicit CConfigPageEEPROMDlg(QWidget* pParent = nullptr);
    ~CConfigPageEEPROMDlg() override;

    void UpdateFromDocument(CNerixDoc* pDoc) override;

    void OnReadEEPROM();
    void OnWriteEEPROM();
    void OnValidateEEPROM();
    void OnInvalidateEEPROM() { ValidateAll(0); }
    void OnDumpChange(int nUnit, std::uint32_t nValue);
    void OnImportArea(int nId);
    void OnExportImage();
    void OnCoefficientRead(int nId);
    void OnCoefficientWrite(int nId);
    void OnGroupValidate(int nGroup, bool bValid);
    void OnGroupImport(int nGroup);
    void OnGroupExport(int nGroup);
    void OnActivate(int nGroup);
    void OnFormatChange(int nGroup);
    void OnZyTableDetermine();
    void OnZyTableWrite();

    // For the tests' eyes.
    QPushButton* Button(int nId) const;
    CPPDumpCtrl* Dump() const { return m_pDump; }
    QTreeWidget* CoefficientList(int nGroup) const {
        return m_groups.at(static_cast<std::size_t>(nGroup)).pList;
    }
    QComboBox* FormatCombo(int nGroup) const { return m_groups.at(static_cast<std::size_t>(nGroup)).pFormat; }
    QTreeWidget* ZyList() const { return m_pZyList; }
    CEditReplace* ZyBaseEdit() const { return m_pZyBase; }
    CEEPROMProgressDlg* ProgressBox() const { return m_pProgressDlg; }
    const EepromImage& Image() const { return m_wImage; }
    const CCoefficientGroup::Values& Values(int nGroup) const {
        return m_groups.at(static_cast<std::size_t>(nGroup)).values;
    }
    const CZyTable::Table& ZyTable() const { return m_wZyTable; }
    bool IsBusy() const override { return m_eRunning != ERunning::None || m_writer.IsRunning(); }
    // Waits for a running worker and handles its result now.
    void FinishWorker();

private:
    enum class ERunning { None, Read, Write, ZyWrite };

    // A coefficient group's controls of the form, and its values.
    struct SGroupUi {
        QTreeWidget* pList = nullptr;
        QComboBox* pFormat = nullptr;
        QPushButton* pActivate = nullptr;
        CCoefficientGroup::Values values{};
        // The words of the group's last read, from the EEPROM or the registers: a register read
        // that cannot reach the IC shows them again.
        std::array<WORD, CCoefficientGroup::kValues> readWords{};
    };

    void OnInitDialog();
    void SetUpImageGroup();
    void SetUpZyGroup();
    void SetUpCoefficientGroup(int nGroup);
    void EnableControls();
    void CommitImage();
    void ShowImage();
    void SetRunning(ERunning eRunning, int nWords);
    // The dump takes no edits while a worker may change the image.
    void LockDump(bool bLocked);
    // Runs work(session) in the writer job, in a session whose CFGTM base is a copy of the
    // document's, then end(result) here once the document took that copy's CFGTM.
    template <class Work, class End>
    void StartWrite(Work work, End end);
    void StartJob(ERunning eRunning, CEepromTransfer::SJob job);
    void OnJobFinished(CEepromTransfer::SResult result);
    void OnEEPROMReadFinished(const CEepromTransfer::SResult& result);
    void OnEEPROMWriteFinished(const CEepromTransfer::SResult& result);
    void OnZyWriteFinished(const CEepromTransfer::SResult& result);
    void RestoreDocumentCfgtm();
    struct SWritten;
    void ValidateAll(WORD wValue);
    void TakeValidation(WORD wValue, std::time_t tStart, const SWritten& written);
    void TakeActivation(int nGroup, const CCoefficientGroup::SToggle& toggle, DWORD dwStatus);
    void FillCoefficientList(int nGroup);
    void LogCorrectionFormula(int nGroup);
    void ShowZyTable();
    void ShowMessage(unsigned nText, unsigned nIcon);
    void ShowMessageText(const QString& strText, const QString& strCaption, unsigned nIcon);
    QString ActivationText(int nGroup, bool bActivate) const;
    CEepromPageRules::SState RuleState() const;

    std::unique_ptr<Ui::CConfigPageEEPROMDlg> m_ui;
    CNerixDoc* m_pDoc = nullptr;
    CEEPROMProgressDlg* m_pProgressDlg = nullptr;
    EepromImage m_wImage{};
    int m_nImageLength = 0;
    std::array<SGroupUi, 2> m_groups{};
    CPPDumpCtrl* m_pDump = nullptr;
    CZyTable::Table m_wZyTable{};
    bool m_bZyComputed = false;
    QTreeWidget* m_pZyList = nullptr;
    CEditReplace* m_pZyBase = nullptr;
    QTimer* m_pProgressTimer = nullptr;

    CEepromTransfer m_transfer;
    ERunning m_eRunning = ERunning::None;
    CEepromTransfer::SJob m_job;
    std::time_t m_tJobStart = 0;
    CEepromJob m_writer{this};
};
