#pragma once

#include <QDockWidget>

// The docking bar that holds the dialog bar: an ordinary dock of the frame.
class CExtPanelControlBarEx : public QDockWidget {
    Q_OBJECT

public:
    explicit CExtPanelControlBarEx(QWidget* pParent = nullptr);
    explicit CExtPanelControlBarEx(const QString& strTitle, QWidget* pParent = nullptr);
    ~CExtPanelControlBarEx() override;
};
