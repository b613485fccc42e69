#include "CNerixCalibration360SCDlg.h"

#include <QCoreApplication>

CNerixCalibration360SCDlg::CNerixCalibration360SCDlg(QWidget* pParent) : CDialogEx(pParent) {
    setWindowTitle(
        QCoreApplication::translate("CNerixCalibration360SCDlg", "Calibration 360°/SC correction"));
    setProperty("id", int{IDD});
    resize(520, 420);
}

CNerixCalibration360SCDlg::~CNerixCalibration360SCDlg() = default;

void CNerixCalibration360SCDlg::OnUpdate(CView* /*pSender*/, winport::LPARAM /*lHint*/, CObject* /*pHint*/) {}
