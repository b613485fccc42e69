/*
 * Forwards its constructor arguments to QDockWidget and adds no behaviour of its own.
 */
#include "CExtPanelControlBarEx.h"

CExtPanelControlBarEx::CExtPanelControlBarEx(QWidget* pParent) : QDockWidget(pParent) {}

CExtPanelControlBarEx::CExtPanelControlBarEx(const QString& strTitle, QWidget* pParent)
    : QDockWidget(strTitle, pParent) {}

CExtPanelControlBarEx::~CExtPanelControlBarEx() = default;
