#pragma once

#include <QWidget>

#include <array>

class CEditReplace;
class QCheckBox;

// The Signal option page (dialog 264): amplitudes, offsets and phases of the ideal signal the
// position error is taken against, and the two switches of the signal step. It edits
// theApp.m_CalibSettings.
class CConfigPageKoeffSignalDlg : public QWidget {
    Q_OBJECT
public:
    enum { IDD = 264 };
    static constexpr std::size_t kEditCount = 13;

    explicit CConfigPageKoeffSignalDlg(QWidget* pParent = nullptr);
    ~CConfigPageKoeffSignalDlg() override;

    // AAP, AAN, ABP, ABN, OAP, OAN, OBP, OBN, PAP, PAN, PBP, PBN, AMPL.
    std::array<CEditReplace*, kEditCount> m_edits{};
    QCheckBox* m_checkNegativePhiDiff = nullptr;
    QCheckBox* m_checkPosErrMinusAverage = nullptr;

private:
    void OnInitDialog();
    void OnChangeEdit(std::size_t nIndex);
};
