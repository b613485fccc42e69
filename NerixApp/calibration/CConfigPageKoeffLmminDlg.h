#pragma once

#include <QWidget>

#include <array>

class CEditReplace;
class QComboBox;

// The Lmmin option page (dialog 265): the control settings of the surface fit and the status the
// last fit returned. It edits theApp.m_CalibSettings.
class CConfigPageKoeffLmminDlg : public QWidget {
    Q_OBJECT
public:
    enum { IDD = 265 };
    // The edits in control-id order 2120 ... 2129.
    enum EEdit : std::size_t {
        EDIT_FTOL,
        EDIT_XTOL,
        EDIT_GTOL,
        EDIT_EPSILON,
        EDIT_STEPBOUND,
        EDIT_MAXCALL,
        EDIT_SCALE_DIAG,
        EDIT_PRINTFLAGS,
        EDIT_FNORM,
        EDIT_NFEV,
        EDIT_COUNT
    };

    explicit CConfigPageKoeffLmminDlg(QWidget* pParent = nullptr);
    ~CConfigPageKoeffLmminDlg() override;

    // The status of the last fit: info list, fnorm's integer part and nfev, with notification so the
    // settings hold what the page shows.
    void ShowFitStatus(double dFnorm, int iNfev, int iInfo);

    std::array<CEditReplace*, EDIT_COUNT> m_edits{};
    // ftol, xtol, gtol.
    std::array<QComboBox*, 3> m_lists{};
    QComboBox* m_listInfo = nullptr;

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    void MakeTypedTextInert(QComboBox* pList);
    void OnInitDialog();
    void OnChangeEdit(std::size_t nIndex);
    void OnSelchangeConstant(std::size_t nList);
    void OnSelchangeInfo();
};
