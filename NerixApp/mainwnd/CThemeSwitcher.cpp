/*
 * Offers the Qt styles and three palettes as menu items, applies the chosen pair to the whole
 * application and keeps both under two keys of a settings section. A click runs Switch, which
 * calls Apply and then stores what changed; Load reaches the same Apply with stored values. The
 * style in use is read back from QApplication, while the palette's name lives in one static string
 * shared by all instances. FillMenu has to run before UpdateChecks has items to tick.
 */
#include "CThemeSwitcher.h"

#include "CNerixApp.h"
#include "winport/SettingsStore.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QMenu>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>

namespace {

const QString kStyleValue = QStringLiteral("Style");
const QString kPaletteValue = QStringLiteral("Palette");
const QString kPaletteStandard = QStringLiteral("Standard");
const QString kPaletteLight = QStringLiteral("Light");
const QString kPaletteDark = QStringLiteral("Dark");
const char* const kPaletteProperty = "nerixPalette";

// The name is the only record of the palette chosen: QApplication holds colours, from which the
// name could not be read back. Apply writes through this reference.
QString& PaletteInUse() {
    static QString strPalette = kPaletteStandard;
    return strPalette;
}

QString StyleInUse() {
    return QApplication::style() != nullptr ? QApplication::style()->name() : QString();
}

// The one-colour constructor works out the remaining roles from the button colour, so just the
// roles that should differ are set by hand.
QPalette LightPalette() {
    QPalette palette(QColor(0xF0, 0xF0, 0xF0));
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Highlight, QColor(0x33, 0x73, 0xC4));
    return palette;
}

QPalette DarkPalette() {
    QPalette palette;
    const QColor window(0x35, 0x37, 0x3B);
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, QColor(0xE6, 0xE6, 0xE6));
    palette.setColor(QPalette::Base, QColor(0x25, 0x27, 0x2B));
    palette.setColor(QPalette::AlternateBase, window);
    palette.setColor(QPalette::Text, QColor(0xE6, 0xE6, 0xE6));
    palette.setColor(QPalette::Button, window);
    palette.setColor(QPalette::ButtonText, QColor(0xE6, 0xE6, 0xE6));
    palette.setColor(QPalette::ToolTipBase, window);
    palette.setColor(QPalette::ToolTipText, QColor(0xE6, 0xE6, 0xE6));
    palette.setColor(QPalette::Highlight, QColor(0x3D, 0x7E, 0xC8));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    // The bevel shades follow the window colour, whose brightness is 0x3B = 59: lighter(150)
    // raises it to about 88, darker(160) lowers it to about 37.
    palette.setColor(QPalette::Light, window.lighter(150));
    palette.setColor(QPalette::Midlight, window.lighter(125));
    palette.setColor(QPalette::Mid, window.darker(120));
    palette.setColor(QPalette::Dark, window.darker(160));
    palette.setColor(QPalette::Shadow, Qt::black);
    // Setting a role without a group fills all groups, the disabled one included, so the grey has
    // to come after the colours above or it would be overwritten.
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        palette.setColor(QPalette::Disabled, role, QColor(0x80, 0x80, 0x80));
    }
    return palette;
}

QString MenuText(const char* pszText) {
    return QCoreApplication::translate("Menu", pszText);
}

} // namespace

CThemeSwitcher::CThemeSwitcher(QObject* pParent) : QObject(pParent) {}

CThemeSwitcher::~CThemeSwitcher() = default;

// FillMenu pairs these names with its texts by index, so a new palette needs its place in both
// lists. Apply also uses the list to tell known names from unknown ones.
QStringList CThemeSwitcher::PaletteNames() {
    return {kPaletteStandard, kPaletteLight, kPaletteDark};
}

QString CThemeSwitcher::CurrentPalette() {
    return PaletteInUse();
}

void CThemeSwitcher::Apply(const QString& strStyle, const QString& strPalette) {
    // A style already in use is not set again, which would make Qt restyle every widget for
    // nothing.
    if (!strStyle.isEmpty() && QStyleFactory::keys().contains(strStyle, Qt::CaseInsensitive) &&
        (QApplication::style() == nullptr ||
         QApplication::style()->name().compare(strStyle, Qt::CaseInsensitive) != 0)) {
        QApplication::setStyle(strStyle);
    }
    // Unlike the style's name, this comparison minds the case: "dark" is unknown and gives
    // "Standard".
    const QString strName = PaletteNames().contains(strPalette) ? strPalette : kPaletteStandard;
    PaletteInUse() = strName;
    if (strName == kPaletteLight) {
        QApplication::setPalette(LightPalette());
    } else if (strName == kPaletteDark) {
        QApplication::setPalette(DarkPalette());
    } else if (QApplication::style() != nullptr) {
        // The standard colours belong to the style, so they are fetched after setStyle; earlier
        // they would be the former style's.
        QApplication::setPalette(QApplication::style()->standardPalette());
    }
}

// Without a stored style the default is an empty name, which Apply takes as "keep the present
// style".
void CThemeSwitcher::Load(const QString& strSection) {
    const winport::SettingsStore& store = winport::SettingsStore::instance();
    Apply(store.getString(strSection, kStyleValue, {}),
          store.getString(strSection, kPaletteValue, kPaletteStandard));
}

void CThemeSwitcher::Save(const QString& strSection) {
    winport::SettingsStore& store = winport::SettingsStore::instance();
    if (QApplication::style() != nullptr) {
        store.setString(strSection, kStyleValue, QApplication::style()->name());
    }
    store.setString(strSection, kPaletteValue, PaletteInUse());
}

void CThemeSwitcher::FillMenu(QMenu* pMenu) {
    pMenu->clear();
    m_pStyles = new QActionGroup(pMenu);
    for (const QString& strStyle : QStyleFactory::keys()) {
        QAction* pAction = pMenu->addAction(strStyle);
        pAction->setCheckable(true);
        pAction->setData(strStyle);
        m_pStyles->addAction(pAction);
        // The style is fixed when the menu is filled, but the palette is read at the click, so a
        // palette changed in between is kept.
        connect(pAction, &QAction::triggered, this, [this, strStyle] { Switch(strStyle, PaletteInUse()); });
    }
    pMenu->addSeparator();
    m_pPalettes = new QActionGroup(pMenu);
    const QStringList texts = {MenuText(QT_TRANSLATE_NOOP("Menu", "Standard colours")),
                               MenuText(QT_TRANSLATE_NOOP("Menu", "Light colours")),
                               MenuText(QT_TRANSLATE_NOOP("Menu", "Dark colours"))};
    const QStringList names = PaletteNames();
    for (qsizetype i = 0; i < names.size(); ++i) {
        QAction* pAction = pMenu->addAction(texts.value(i));
        pAction->setCheckable(true);
        pAction->setProperty(kPaletteProperty, names[i]);
        m_pPalettes->addAction(pAction);
        const QString strName = names[i];
        connect(pAction, &QAction::triggered, this, [this, strName] { Switch(StyleInUse(), strName); });
    }
    UpdateChecks();
}

// Style names are compared without regard to case, as in Apply. setChecked does not emit
// triggered, so ticking an item here cannot start another Switch.
void CThemeSwitcher::UpdateChecks() {
    const QString strStyle = StyleInUse();
    if (m_pStyles != nullptr) {
        for (QAction* pAction : m_pStyles->actions()) {
            pAction->setChecked(pAction->data().toString().compare(strStyle, Qt::CaseInsensitive) == 0);
        }
    }
    if (m_pPalettes != nullptr) {
        for (QAction* pAction : m_pPalettes->actions()) {
            pAction->setChecked(pAction->property(kPaletteProperty).toString() == PaletteInUse());
        }
    }
}

// What the user picks is kept as this instance's choice at once: picked and picked back before
// the end, it is still the user's last choice, which the end's write-back of the look in use would
// not tell from a look never touched.
void CThemeSwitcher::Switch(const QString& strStyle, const QString& strPalette) {
    // Both comparisons must come before Apply; afterwards the look in use equals the request and
    // nothing would count as new. Going from Standard to Dark under the same style stores the
    // palette alone.
    const bool bNewStyle = StyleInUse().compare(strStyle, Qt::CaseInsensitive) != 0;
    const bool bNewPalette = PaletteInUse() != strPalette;
    emit beforeChanging();
    Apply(strStyle, strPalette);
    winport::SettingsStore& store = winport::SettingsStore::instance();
    const QString strSection = theApp.ThemeSection();
    if (bNewStyle) {
        // Stores the name read back after Apply rather than the one asked for, so a style that Qt
        // refused is not recorded.
        store.setString(strSection, kStyleValue, StyleInUse(), winport::SettingsStore::Origin::Choice);
    }
    if (bNewPalette) {
        store.setString(strSection, kPaletteValue, PaletteInUse(), winport::SettingsStore::Origin::Choice);
    }
    UpdateChecks();
    emit afterChanging();
}
