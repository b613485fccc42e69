#include "CTestAdjustCFGTM.h"

#include "CGroupLine.h"

#include <QCheckBox>
#include <QVBoxLayout>

CTestAdjustCFGTM::CTestAdjustCFGTM(QWidget* pParent) : CRegWordPageDlg(CRegWordPageMap::TM, pParent) {
    // The switch sets HOVIKCODE (with CPOUT and PREMCLK), so it stands under that edit, a line
    // between the two as wide as the edit's column.
    auto* pColumn = new QWidget(this);
    auto* pLayout = new QVBoxLayout(pColumn);
    pLayout->setContentsMargins(0, 0, 0, 0);
    auto* pSeparator = new CGroupLine(pColumn);
    pSeparator->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    pSeparator->setMinimumSize(FieldControl("HOVIKCODE")->parentWidget()->sizeHint().width(),
                               pSeparator->fontMetrics().height());
    pLayout->addWidget(pSeparator);
    m_pTestMode = new QCheckBox(tr("Testmode"), pColumn);
    m_pTestMode->setObjectName(QStringLiteral("Testmode"));
    pLayout->addWidget(m_pTestMode);
    AddRowBelowFields(pColumn);
    connect(m_pTestMode, &QCheckBox::clicked, this, &CTestAdjustCFGTM::OnTestMode);
}

void CTestAdjustCFGTM::OnTestMode() {
    Model().SetTestMode(m_pTestMode->isChecked());
    ShowFields();
}
