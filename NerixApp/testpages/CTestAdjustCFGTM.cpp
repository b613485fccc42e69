#include "CTestAdjustCFGTM.h"

#include "CGroupLine.h"

#include <QCheckBox>

CTestAdjustCFGTM::CTestAdjustCFGTM(QWidget* pParent) : CRegWordPageDlg(CRegWordPageMap::TM, pParent) {
    AddExtraRow(new CGroupLine(this));
    m_pTestMode = new QCheckBox(tr("Testmode"), this);
    m_pTestMode->setObjectName(QStringLiteral("Testmode"));
    AddExtraRow(m_pTestMode);
    connect(m_pTestMode, &QCheckBox::clicked, this, &CTestAdjustCFGTM::OnTestMode);
}

void CTestAdjustCFGTM::OnTestMode() {
    Model().SetTestMode(m_pTestMode->isChecked());
    ShowFields();
}
