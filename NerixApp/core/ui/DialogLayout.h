#pragma once

#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>

#include <vector>

class QSizeGrip;
class QWidget;

// The layout services of the program's resizable dialogs: controls anchored to the dialog's edges
// by percentage and offset, a minimum size taken from the first size, a size grip in the corner of
// resizable dialogs, and the window placement kept in the settings.
//
// A dialog whose own layout places its controls keeps that layout's need as well: the minimum is
// the first size, raised to what the layout needs whenever its contents ask for more room (a longer
// text, another font), so the dialog grows instead of cutting a control.
class DialogLayout : public QObject {
    Q_OBJECT
public:
    struct Anchor {
        QPointer<QWidget> control;
        int percent[4]; // left, top, right, bottom
        int offset[4];
    };

    // Watches `dialog`, which must outlive this object (a member of the dialog does).
    explicit DialogLayout(QWidget* dialog);
    // Saves the placement when saving is enabled.
    ~DialogLayout() override;

    // Anchoring and the minimum size from the first size (off by default).
    void enableAnchoring(bool bOn) {
        m_bAnchoring = bOn;
        m_bMinimum = bOn;
    }
    // The minimum size from the first size alone, for a dialog that its own layout arranges.
    void enableMinimumSize(bool bOn) { m_bMinimum = bOn; }
    // Registers a control for anchoring; false when left and top are both -1 or the control is not
    // inside the dialog. Right and bottom both -1 take left and top (the control keeps its size).
    // A second registration replaces the first.
    bool addAnchor(QWidget* control, int iLeft, int iTop, int iRight, int iBottom);
    // Places every registered control for a client area of width x height (-1: the current size).
    void arrange(int iWidth = -1, int iHeight = -1);
    const std::vector<Anchor>& anchors() const { return m_anchors; }
    // The size recorded at the first resize (invalid before it).
    QSize firstSize() const { return m_firstSize; }
    // Takes the present size as the first size unless one is recorded: the designed size, before a
    // kept placement or the contents change it.
    void recordFirstSize();
    // The least size: the first size, raised to what the dialog's layout needs (invalid before the
    // first size).
    QSize minimumSize() const;
    // Puts the least size in force: a smaller dialog grows to it, and a dialog of fixed size stays
    // fixed, at the larger size.
    void applyMinimum();

    // A resizing border: the size grip shows only then.
    void setResizable(bool bResizable);
    bool isResizable() const { return m_bResizable; }
    QSizeGrip* sizeGrip() const { return m_pGrip; }

    // Restores the placement saved under section/entry at once (never showing the dialog when
    // bNeverShow is set, nor otherwise: showing is the owner's business) and saves it when this
    // object goes.
    void enableSaveRestore(const QString& strSection, const QString& strEntry, bool bNeverShow = true);
    void savePlacement();

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    void OnResize();
    void OnLayoutRequest();
    void PlaceGrip();

    QWidget* m_pDialog;
    QSizeGrip* m_pGrip = nullptr;
    std::vector<Anchor> m_anchors;
    QSize m_firstSize;
    bool m_bAnchoring = false;
    bool m_bMinimum = false;
    bool m_bResizable = false;
    QString m_strSection;
    QString m_strEntry;
};
