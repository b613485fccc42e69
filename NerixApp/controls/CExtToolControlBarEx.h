#pragma once

#include <QToolBar>

// The main toolbar: when it is docked to another side of the frame (or floated), the frame lays
// itself out again at once rather than at its next layout pass.
class CExtToolControlBarEx : public QToolBar {
    Q_OBJECT

public:
    explicit CExtToolControlBarEx(QWidget* pParent = nullptr);
    explicit CExtToolControlBarEx(const QString& strTitle, QWidget* pParent = nullptr);
    ~CExtToolControlBarEx() override;

private:
    void OnPositionChanged();
};
