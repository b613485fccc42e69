#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class QActionGroup;
class QMenu;

// The frame's choice of look: a Qt style and a palette, listed in the "Display" menu and kept in
// the theme section ("%s_v%s") from one run to the next.
class CThemeSwitcher : public QObject {
    Q_OBJECT

public:
    explicit CThemeSwitcher(QObject* pParent = nullptr);
    ~CThemeSwitcher() override;

    // The palettes offered besides the style's own ("Standard").
    static QStringList PaletteNames();
    static QString CurrentPalette();
    // Applies a style (ignored when Qt has no such style) and a palette (unknown: "Standard").
    static void Apply(const QString& strStyle, const QString& strPalette);
    static void Load(const QString& strSection);
    static void Save(const QString& strSection);

    // Puts the styles and the palettes into pMenu as two groups of check items.
    void FillMenu(QMenu* pMenu);
    // Checks the items of the style and palette in use.
    void UpdateChecks();

signals:
    void beforeChanging();
    void afterChanging();

private:
    void Switch(const QString& strStyle, const QString& strPalette);

    QActionGroup* m_pStyles = nullptr;
    QActionGroup* m_pPalettes = nullptr;
};
