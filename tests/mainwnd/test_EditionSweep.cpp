// Every window and page in both editions and every mode: the German edition shows no English word
// (other than names, abbreviations and the few English literals the German edition keeps), no text
// is wider or taller than its control, no bit caption is drawn over another or cut, and an edit
// shows its whole value in its text colour while another control has the focus. The checks measure
// with the control's own font, so they hold whatever fonts the machine has.
#include "MainWndFixture.h"

#include "CAboutDlg.h"
#include "CBitCaption.h"
#include "CConfigPageExpertDlg.h"
#include "CDebugWinDlg.h"
#include "CDeviceSelectDlg.h"
#include "CEEPROMProgressDlg.h"
#include "CEditReplaceBase.h"
#include "CExportDlg.h"
#include "CNerixCalibration360SCDlg.h"
#include "COnlineMessungDlg.h"
#include "COutputWin.h"
#include "CSerialNoDlg.h"
#include "CZyMeasurement2Dlg.h"
#include "ConfigWindow.h"
#include "Zy2MeasSet.h"

#include "winport/ScriptedPrompter.h"
#include "winport/TranslationSet.h"

#include "../controls/GuiTestMain.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLibraryInfo>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <set>

namespace {

// Words that read the same in German: names, units and register mnemonics, the fit's parameter
// names, German words that are English ones too.
const QSet<QString> kSameInBothLanguages = [] {
    // Adjacent literals join into one string before the split, so a line other than the last must
    // end with a blank. Without it the last word of one line and the first of the next would fuse,
    // and neither would be found. The lookup is case-sensitive.
    const QStringList words =
        QStringLiteral("Nerix Hovik Calvo Drumsel Portlet Lmmin Windows Fusion OK Clk "
                       "ms ns Vss Bit Div hex dez csv dat Res Ini Mix "
                       "ftol xtol gtol fnorm nfev Epsilon "
                       "aus halb Sensor Register Parameter Software Streaming Adapter Export "
                       "Debug Extras Info Status Trigger Standard Signal Position Phase Graph "
                       "Vektor Minimum Maximum Multi Slave Modus Start Controller Broadcast "
                       "Tabellenverarbeitung")
            .split(QLatin1Char(' '));
    return QSet<QString>(words.begin(), words.end());
}();

// Maker and Adjust both come from ToggleHovikMode; Adjust differs by theApp.m_bAdjustMode, which
// is set before the frame is made. The values also serve as keys of the map that holds the English
// views.
enum class EMode { Normal, Maker, Adjust };

// The name becomes the first part of the text keys, so it must not depend on the language.
const char* ModeName(EMode mode) {
    return mode == EMode::Normal ? "normal" : mode == EMode::Maker ? "maker" : "adjust";
}

// What a user reads of one state of the program, by place; every control whose text it cuts; and
// every text drawn over another one or in another colour than its own.
struct SView {
    // The key is the state, a colon, the path from Where() and a suffix such as "/tip" or
    // "/item3". A German text finds its English counterpart by this key, so nothing translated may
    // enter it. Collecting the same state twice overwrites the entry.
    std::map<QString, QString> texts;
    // Ready-made failure lines; an empty list means that nothing was found. The same holds for
    // misdrawn.
    QStringList clipped;
    QStringList misdrawn;
};

// Builds a path from the window down to the widget, for example "CExportDlg/QLabel#1005". A part
// takes the object name first, then the "id" property, and falls back to the position among the
// parent's children.
QString Where(const QWidget* pWidget) {
    QStringList parts;
    for (const QWidget* p = pWidget; p != nullptr; p = p->parentWidget()) {
        const QVariant id = p->property("id");
        QString part = QString::fromLatin1(p->metaObject()->className());
        if (!p->objectName().isEmpty()) {
            part += QLatin1Char('#') + p->objectName();
        } else if (id.isValid()) {
            part += QLatin1Char('#') + id.toString();
        } else if (p->parentWidget() != nullptr) {
            // The index counts all child objects, not just widgets. It matches between the
            // editions as long as both create their children in the same order. The const_cast is
            // there because children() holds non-const pointers; nothing is changed through it.
            part += QLatin1Char('@') +
                    QString::number(p->parentWidget()->children().indexOf(const_cast<QWidget*>(p)));
        }
        parts.prepend(part);
        // A dialog can have the frame as its parent. The path stops at the dialog itself, so its
        // keys do not depend on where its owner sits.
        if (p->isWindow()) {
            break;
        }
    }
    return parts.join(QLatin1Char('/'));
}

// Rich text is laid out as a document. Measuring the raw string would count the markup as visible
// characters.
bool IsRichText(const QLabel* pLabel) {
    return pLabel->textFormat() == Qt::RichText ||
           (pLabel->textFormat() == Qt::AutoText && Qt::mightBeRichText(pLabel->text()));
}

// The room a text needs in font f, one line per line break.
QSize Needed(const QFont& font, const QString& strText, int nFlags = 0) {
    const QFontMetrics fm(font);
    // The huge rectangle keeps the measurement free of limits from the control. With
    // Qt::TextShowMnemonic in the flags, the "&" before a shortcut letter takes no width.
    const QRect rc = fm.boundingRect(QRect(0, 0, 100000, 100000), nFlags, strText);
    const int nLines = static_cast<int>(strText.count(QLatin1Char('\n'))) + 1;
    // The last line counts with ascent and descent alone, so no leading is demanded below it. With
    // ascent 12, descent 3 and line spacing 16, two lines need 16 + 15 = 31 pixels.
    return {rc.width(), (nLines - 1) * fm.lineSpacing() + fm.ascent() + fm.descent()};
}

// Blank, wrapped, rich-text and picture labels are passed over, because the one-line-per-break
// measurement of Needed() does not describe how they are drawn.
bool LabelCutsItsText(const QLabel* pLabel) {
    if (pLabel->text().trimmed().isEmpty() || pLabel->wordWrap() || IsRichText(pLabel) ||
        !pLabel->pixmap().isNull()) {
        return false;
    }
    QRect rc = pLabel->contentsRect();
    const int nMargin = pLabel->margin();
    // contentsRect() leaves out the frame but not the label's margin, which takes its room on all
    // four sides.
    rc.adjust(nMargin, nMargin, -nMargin, -nMargin);
    // A label treats "&" as a shortcut mark when it has a buddy. Without one the character is
    // drawn and needs its width.
    const QSize need = Needed(pLabel->font(), pLabel->text(), pLabel->buddy() ? Qt::TextShowMnemonic : 0);
    return need.width() > rc.width() || need.height() > rc.height();
}

// Asks the style for the room it leaves beside frame or indicator, since that depends on the kind
// of button. Kinds other than check box, radio button and push button count as not cut.
bool ButtonCutsItsText(const QAbstractButton* pButton) {
    if (pButton->text().isEmpty()) {
        return false;
    }
    QStyleOptionButton opt;
    // initFrom() takes over rectangle, state and font metrics from the widget but knows nothing of
    // the text, which is therefore set by hand.
    opt.initFrom(pButton);
    opt.text = pButton->text();
    QStyle::SubElement element = QStyle::SE_PushButtonContents;
    if (qobject_cast<const QCheckBox*>(pButton) != nullptr) {
        element = QStyle::SE_CheckBoxContents;
    } else if (qobject_cast<const QRadioButton*>(pButton) != nullptr) {
        element = QStyle::SE_RadioButtonContents;
    } else if (qobject_cast<const QPushButton*>(pButton) == nullptr) {
        return false;
    }
    const QRect rc = pButton->style()->subElementRect(element, &opt, pButton);
    const QSize need = Needed(pButton->font(), pButton->text(), Qt::TextShowMnemonic);
    // The width is held against the contents rectangle, the height against the whole button. Text
    // that reaches into the upper or lower frame area is therefore not reported.
    return need.width() > rc.width() || need.height() > pButton->height();
}

// Every tab shows in full, without scroll arrows or shortened texts.
bool TabBarHidesTabs(const QTabBar* pBar) {
    for (int i = 0; i < pBar->count(); ++i) {
        const QRect rc = pBar->tabRect(i);
        // QRect::right() is the last pixel inside. In a bar 200 wide a tab may end at 199; one
        // that ends at 200 is already cut.
        if (rc.left() < 0 || rc.right() >= pBar->width()) {
            return true;
        }
    }
    // Tabs that were shortened to fit lie inside the bar and pass the loop. The size hint, which
    // asks for the width of the unshortened tabs, still gives them away.
    return pBar->count() > 0 && pBar->sizeHint().width() > pBar->width();
}

// A bit caption's lines each inside the caption and inside what shows of its parent, none over
// another.
QString CaptionFault(const CBitCaption* pCaption) {
    // The ink rectangles are in the caption's own coordinates. The first fault found is returned,
    // and an empty string means none.
    const std::vector<QRect> inks = pCaption->LineInk();
    // The parent's rectangle is moved into the caption's coordinates before the two are
    // intersected. For a caption 50 wide at x = 10 in a parent 40 wide, the parent spans -10 to
    // 29, so 0 to 29 remains visible.
    const QRect visible =
        pCaption->rect().intersected(pCaption->parentWidget()->rect().translated(-pCaption->pos()));
    for (std::size_t i = 0; i < inks.size(); ++i) {
        if (!visible.contains(inks[i])) {
            return QStringLiteral("line %1 cut").arg(i);
        }
        // A line is compared with the one before it, which is enough while LineInk() lists the
        // lines from top to bottom.
        if (i > 0 && inks[i - 1].intersects(inks[i])) {
            return QStringLiteral("line %1 over line %2").arg(i - 1).arg(i);
        }
    }
    return {};
}

// Where a one-line label draws the ink of its text, in its parent's coordinates.
QRect LabelInk(const QLabel* pLabel) {
    const QFontMetrics fm(pLabel->font());
    const int nMargin = pLabel->margin();
    const QRect rc = pLabel->contentsRect().adjusted(nMargin, nMargin, -nMargin, -nMargin);
    // Rebuilds the line box from the advance width and the font height, placed by the label's
    // alignment as the style would place it.
    const QRect line = QStyle::alignedRect(pLabel->layoutDirection(), pLabel->alignment(),
                                           QSize(fm.horizontalAdvance(pLabel->text()), fm.height()), rc);
    // tightBoundingRect() is relative to the baseline, so its top is usually negative. With the
    // line box at 4 and an ascent of 12 the baseline lies at 16, and a glyph that rises 9 above it
    // starts at 7.
    return fm.tightBoundingRect(pLabel->text())
        .translated(line.left(), line.top() + fm.ascent())
        .translated(pLabel->pos());
}

// The bit captions that share a parent: no ink of one over the ink of another, nor over a "|"
// that stands between two of them.
void CheckCaptionNeighbours(const QString& strState, const QWidget* pWindow, SView& view) {
    // Positions can be compared directly only between children of the same parent, hence the
    // grouping.
    std::map<const QWidget*, std::vector<const CBitCaption*>> byParent;
    for (const CBitCaption* pCaption : pWindow->findChildren<CBitCaption*>()) {
        // Hidden captions may share a place with visible ones and empty ones draw nothing, so
        // neither can collide.
        if (pCaption->isVisibleTo(pWindow) && !pCaption->text().isEmpty()) {
            byParent[pCaption->parentWidget()].push_back(pCaption);
        }
    }
    for (const auto& [pParent, captions] : byParent) {
        // Direct children only, because LabelInk() answers in the coordinates of the label's own
        // parent, and these must be the captions' parent coordinates too.
        for (const QLabel* pBar : pParent->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
            if (pBar->text() != QStringLiteral("|") || !pBar->isVisibleTo(pWindow)) {
                continue;
            }
            for (const CBitCaption* pCaption : captions) {
                for (const QRect& ink : pCaption->LineInk()) {
                    // The caption's ink still has to be moved by its position; LabelInk() has
                    // already done that for the bar.
                    if (ink.translated(pCaption->pos()).intersects(LabelInk(pBar))) {
                        view.misdrawn << strState + QLatin1Char(':') + Where(pCaption) +
                                             QStringLiteral(" \"") + pCaption->text() +
                                             QStringLiteral("\" over a \"|\"");
                    }
                }
            }
        }
        for (std::size_t a = 0; a < captions.size(); ++a) {
            // Starting at a + 1 takes a pair once and never compares a caption with itself. Two
            // captions can still give several entries, one for each pair of lines that meet.
            for (std::size_t b = a + 1; b < captions.size(); ++b) {
                for (const QRect& inkA : captions[a]->LineInk()) {
                    for (const QRect& inkB : captions[b]->LineInk()) {
                        if (inkA.translated(captions[a]->pos())
                                .intersects(inkB.translated(captions[b]->pos()))) {
                            view.misdrawn << strState + QLatin1Char(':') + Where(captions[a]) +
                                                 QStringLiteral(" \"") + captions[a]->text() +
                                                 QStringLiteral("\" over \"") + captions[b]->text() +
                                                 QLatin1Char('"');
                        }
                    }
                }
            }
        }
    }
}

// Without the focus the selected cell shows in the edit's own colours, whatever colour the owner
// gave the value.
bool EditHidesItsSelectionInItsColours(const CEditReplaceBase* pEdit) {
    // With the focus the selection is meant to be seen, so there is nothing to check.
    if (pEdit->hasFocus()) {
        return true;
    }
    const QPalette& pal = pEdit->palette();
    // The colour group follows the activation of the window, not the focus of the edit. An
    // unfocused edit in the active window is painted with the Active colours, so both groups must
    // hide the selection.
    for (const QPalette::ColorGroup eGroup : {QPalette::Active, QPalette::Inactive}) {
        if (pal.color(eGroup, QPalette::HighlightedText) != pal.color(eGroup, QPalette::Text) ||
            pal.color(eGroup, QPalette::Highlight) != pal.color(eGroup, QPalette::Base)) {
            return false;
        }
    }
    return true;
}

void CollectActions(const QString& strWhere, const QWidget* pWidget, SView& view) {
    int i = 0;
    for (const QAction* pAction : pWidget->actions()) {
        // The number is taken before separators are skipped, so a separator uses up an index and
        // the key stays the action's position in the list.
        const QString strKey = strWhere + QStringLiteral("/action") + QString::number(i++);
        if (pAction->isSeparator()) {
            continue;
        }
        view.texts[strKey] = pAction->text();
        // An action without a tooltip of its own reports one made from its text, so this entry is
        // usually filled.
        view.texts[strKey + QStringLiteral("/tip")] = pAction->toolTip();
        if (const QMenu* pMenu = pAction->menu()) {
            // Menus are closed while a window is read, so their items are reached through the
            // actions. Nested keys grow by level, such as "/action2/action0".
            CollectActions(strKey, pMenu, view);
        }
    }
}

// Files one widget into the view. The first checks apply side by side, as a caption or an edit
// also has a tooltip; the chain below them picks the one kind of text the control carries.
void CollectWidget(const QString& strState, const QWidget* pWidget, SView& view) {
    const QString strKey = strState + QLatin1Char(':') + Where(pWidget);
    if (pWidget->isWindow()) {
        view.texts[strKey + QStringLiteral("/title")] = pWidget->windowTitle();
    }
    if (!pWidget->toolTip().isEmpty()) {
        view.texts[strKey + QStringLiteral("/tip")] = pWidget->toolTip();
    }
    // This finds faults inside one caption. Collisions between captions are left to
    // CheckCaptionNeighbours(), which needs them all at once.
    if (const auto* pCaption = qobject_cast<const CBitCaption*>(pWidget)) {
        const QString strFault = CaptionFault(pCaption);
        if (!strFault.isEmpty()) {
            view.misdrawn << strKey + QStringLiteral(" \"") + pCaption->text() + QStringLiteral("\" ") +
                                 strFault;
        }
    }
    if (const auto* pEdit = qobject_cast<const CEditReplaceBase*>(pWidget)) {
        if (!EditHidesItsSelectionInItsColours(pEdit)) {
            view.misdrawn << strKey + QStringLiteral(" \"") + pEdit->text() +
                                 QStringLiteral("\" selected cell");
        }
    }
    if (const auto* pLabel = qobject_cast<const QLabel*>(pWidget)) {
        view.texts[strKey] = pLabel->text();
        if (LabelCutsItsText(pLabel)) {
            const QSize need = Needed(pLabel->font(), pLabel->text());
            view.clipped << strKey + QStringLiteral(" \"") + pLabel->text() +
                                QStringLiteral("\" %1x%2, needs %3x%4")
                                    .arg(pLabel->width())
                                    .arg(pLabel->height())
                                    .arg(need.width())
                                    .arg(need.height());
        }
    } else if (const auto* pButton = qobject_cast<const QAbstractButton*>(pWidget)) {
        view.texts[strKey] = pButton->text();
        if (ButtonCutsItsText(pButton)) {
            view.clipped << strKey + QStringLiteral(" \"") + pButton->text() + QLatin1Char('"');
        }
    } else if (const auto* pGroup = qobject_cast<const QGroupBox*>(pWidget)) {
        view.texts[strKey] = pGroup->title();
    } else if (const auto* pCombo = qobject_cast<const QComboBox*>(pWidget)) {
        // Takes the whole list, not just the current entry, so that an untranslated choice is
        // found without opening the combo box.
        for (int i = 0; i < pCombo->count(); ++i) {
            view.texts[strKey + QStringLiteral("/item") + QString::number(i)] = pCombo->itemText(i);
        }
    } else if (const auto* pBar = qobject_cast<const QTabBar*>(pWidget)) {
        for (int i = 0; i < pBar->count(); ++i) {
            view.texts[strKey + QStringLiteral("/tab") + QString::number(i)] = pBar->tabText(i);
            view.texts[strKey + QStringLiteral("/tabtip") + QString::number(i)] = pBar->tabToolTip(i);
        }
        if (TabBarHidesTabs(pBar)) {
            view.clipped << strKey + QStringLiteral(" (tabs hidden)");
        }
    } else if (const auto* pHeader = qobject_cast<const QHeaderView*>(pWidget)) {
        // A header without a model has no sections to read.
        if (const QAbstractItemModel* pModel = pHeader->model()) {
            for (int i = 0; i < pHeader->count(); ++i) {
                view.texts[strKey + QStringLiteral("/head") + QString::number(i)] =
                    pModel->headerData(i, pHeader->orientation()).toString();
            }
        }
    }
    CollectActions(strKey, pWidget, view);
}

// A window as it shows now: the window and every child a user can see.
void Collect(const QString& strState, const QWidget* pWindow, SView& view) {
    // An ASSERT leaves just this function, and the sweep goes on with the next window. It also
    // requires the function to return void.
    ASSERT_NE(pWindow, nullptr) << strState.toStdString();
    ASSERT_TRUE(pWindow->isVisible()) << strState.toStdString();
    // A window without a title shows the program's file name in its caption.
    EXPECT_FALSE(pWindow->windowTitle().isEmpty()) << strState.toStdString();
    CollectWidget(strState, pWindow, view);
    for (const QWidget* pChild : pWindow->findChildren<QWidget*>()) {
        // findChildren() also reaches into dialogs owned by this window. They are windows of their
        // own and are collected under their own state, so they are left out here.
        if (pChild->isVisibleTo(pWindow) && pChild->window() == pWindow) {
            CollectWidget(strState, pChild, view);
        }
    }
    CheckCaptionNeighbours(strState, pWindow, view);
}

// Layout requests are posted events. They have to be delivered before anything is measured, or the
// geometry would still be that of the previous page or text.
void Settle() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// Every page of a window in turn: each page of each stack and tab window a user can bring up, the
// pages inside a page included; fn gets the pages' indices.
void WalkPages(QWidget* pWindow, const QString& strPages, std::set<const QStackedWidget*>& walking,
               const std::function<void(const QString&)>& fn) {
    // The stacks are looked up again at each level, because turning a page changes which inner
    // stacks are visible.
    for (QStackedWidget* pStack : pWindow->findChildren<QStackedWidget*>()) {
        // A stack in the walking set is being turned by an outer call; taking it again would
        // recurse without end. One page offers nothing to turn, and a hidden stack gets its turn
        // when its page comes up.
        if (walking.contains(pStack) || pStack->count() < 2 || !pStack->isVisibleTo(pWindow)) {
            continue;
        }
        walking.insert(pStack);
        auto* pTabs = qobject_cast<QTabWidget*>(pStack->parentWidget());
        for (int i = 0; i < pStack->count(); ++i) {
            if (pTabs != nullptr) {
                // The page is changed through the tab window so that its tab bar follows. Setting
                // the stack directly would leave the wrong tab selected.
                pTabs->setCurrentIndex(i);
            } else {
                pStack->setCurrentIndex(i);
            }
            Settle();
            // The recursion turns the remaining stacks while this page is up. If page 0 of two
            // pages holds a stack of three, fn sees "/0/0", "/0/1", "/0/2" and "/1".
            WalkPages(pWindow, strPages + QLatin1Char('/') + QString::number(i), walking, fn);
        }
        // Once released, the stack can be walked again under the next page of an outer one.
        walking.erase(pStack);
        // The recursion has already covered the other visible stacks in combination with this one.
        // Going on with the loop would visit them a second time.
        return;
    }
    // Reached when no visible stack is left to turn, so fn sees one complete combination of pages.
    fn(strPages);
}

void CollectPages(const QString& strState, QWidget* pWindow, SView& view) {
    ASSERT_NE(pWindow, nullptr) << strState.toStdString();
    std::set<const QStackedWidget*> walking;
    WalkPages(pWindow, QString(), walking,
              [&](const QString& strPages) { Collect(strState + strPages, pWindow, view); });
}

// Runs the windows against a connected adapter with an IC and a scripted prompter. A test starts
// in English and switches with InstallGerman(); windows made after that take the German texts.
class EditionSweepTest : public MainWndFixture {
protected:
    void SetUp() override {
        MainWndFixture::SetUp();
        theApp.BuildValueLists();
        Connect(m_ic);
        // Connecting the adapter does not mark the IC as found. Without this state the IC commands
        // would stay disabled.
        theApp.m_iICState = 1;
        m_prompter.emplace();
    }
    void TearDown() override {
        // The prompter was made after the base's set-up and goes before its teardown. The
        // translations go last, so the teardown still runs in the language of the test.
        m_prompter.reset();
        MainWndFixture::TearDown();
        m_translations.reset();
    }

    void InstallGerman() {
        m_translations.emplace();
        // A count of 0 means that no translation was loaded. The test would then compare English
        // with English, so it must not get that far unnoticed.
        ASSERT_GT(m_translations->installFolder(QStringLiteral(NERIX_DE_QM_DIR)), 0);
        // The texts of Qt's own controls come from a separate file in Qt's translation folder.
        ASSERT_TRUE(m_translations->installFile(QStringLiteral("qtbase_de"),
                                                QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
            << "Qt's German texts are missing: install qt6-translations-l10n";
    }

    // Opens every window and page of one mode and reads them.
    SView Sweep(EMode mode) {
        SView view;
        // The flag has to be set before the frame is made and toggled, because the toggle enters
        // the maker or the adjust mode according to it.
        theApp.m_bAdjustMode = mode == EMode::Adjust ? 1 : 0;
        CMainFrame& frame = MakeFrame();
        // A fixed size gives both editions the same room.
        frame.resize(1200, 800);
        frame.show();
        if (mode != EMode::Normal) {
            frame.ToggleHovikMode();
        }
        Settle();
        const QString strMode = QString::fromLatin1(ModeName(mode));
        CollectPages(strMode + QStringLiteral("/frame"), &frame, view);

        frame.CommandAction(32865)->trigger();
        Settle();
        CollectPages(strMode + QStringLiteral("/config"), ConfigDlgOf(frame), view);
        // The expert page's bit lamps take the captions of the register chosen by its radios.
        EXPECT_TRUE(ConfigDlgOf(frame)->SelectTab(CConfigDlg::PAGE_EXPERT));
        auto* pExpert =
            dynamic_cast<CConfigPageExpertDlg*>(ConfigDlgOf(frame)->Page(CConfigDlg::PAGE_EXPERT));
        EXPECT_NE(pExpert, nullptr);
        // Sweep() returns a value, so a fatal ASSERT cannot be used in it. The null test in the
        // loop condition keeps a missing page from being dereferenced after the EXPECT has
        // reported it.
        for (int r = 0; pExpert != nullptr && r < CExpertFieldMap::REGISTER_COUNT; ++r) {
            pExpert->OnRegisterRadio(static_cast<CExpertFieldMap::ERegister>(r));
            Settle();
            // Collect() instead of CollectPages(), since walking the pages would turn the window
            // away from the expert page.
            Collect(strMode + QStringLiteral("/expert") + QString::number(r), ConfigDlgOf(frame), view);
        }
        ConfigDlgOf(frame)->hide();

        frame.CommandAction(32923)->trigger();
        Settle();
        CollectPages(strMode + QStringLiteral("/calibration"), frame.CalibrationDlg(), view);
        frame.CalibrationDlg()->hide();

        frame.CommandAction(32867)->trigger();
        COnlineMessungDlg* pScope = frame.OnlineMessungDlg();
        Settle();
        CollectPages(strMode + QStringLiteral("/scope-time"), pScope, view);
        // The window is read in its first state before the click and under another state name
        // after it, so both arrangements are kept.
        QTest::mouseClick(pScope->XYRadio(), Qt::LeftButton);
        Settle();
        CollectPages(strMode + QStringLiteral("/scope-xy"), pScope, view);
        pScope->hide();

        // The limit windows belong to the measurement panels and are read in this mode alone. All
        // of them share one state name.
        if (mode == EMode::Adjust) {
            for (CZyMeasurement2Dlg* pPanel : frame.findChildren<CZyMeasurement2Dlg*>()) {
                pPanel->OnBnClickedSettings();
                Settle();
                Collect(strMode + QStringLiteral("/limits"), pPanel->MeasSet(), view);
                pPanel->MeasSet()->hide();
            }
        }
        // Once per edition is enough. The keys start with "any/" and land in the view of the
        // normal mode in both editions, so they still find each other.
        if (mode == EMode::Normal) {
            SweepSmallWindows(frame, view);
        }
        // Ends the frame before the next mode makes its own. The reference above is dead from here
        // on.
        m_pFrame.reset();
        return view;
    }

    // The windows that do not change with the mode.
    void SweepSmallWindows(CMainFrame& frame, SView& view) {
        // Shows, reads and hides one window, so that the next one is read without it on the
        // screen.
        const auto collectShown = [&view](const QString& strName, QWidget& window) {
            window.show();
            Settle();
            CollectPages(QStringLiteral("any/") + strName, &window, view);
            window.hide();
        };
        CAboutDlg about;
        collectShown(QStringLiteral("about"), about);
        CExportDlg exportDlg;
        collectShown(QStringLiteral("export"), exportDlg);
        CSerialNoDlg serialNo(0x1234);
        collectShown(QStringLiteral("serialno"), serialNo);
        // This dialog is obtained from the frame, so the frame has to be alive while it is read.
        collectShown(QStringLiteral("select"), *frame.EnsureDeviceSelectDlg());
        // Declared before the debug window, which takes a reference to it and must be destroyed
        // first.
        COutputWin outputWin;
        CDebugWinDlg debugWin(outputWin);
        collectShown(QStringLiteral("debug"), debugWin);
        QWidget progressHost;
        // Collect() expects a title, and a plain host widget has none of its own.
        progressHost.setWindowTitle(QStringLiteral("EEPROM"));
        progressHost.resize(600, 400);
        progressHost.show();
        // The progress is shown inside its host, so the host is what gets read. Declared later, it
        // is destroyed before its parent.
        CEEPROMProgressDlg progress(&progressHost);
        progress.Start(100);
        Settle();
        Collect(QStringLiteral("any/progress"), &progressHost, view);
    }

    // An optional, so that its lifetime is set by SetUp() and TearDown() and not by the fixture's
    // construction.
    std::optional<winport::ScriptedPrompter> m_prompter;
    std::optional<winport::TranslationSet> m_translations;
};

// The English words of a German text that reads as the English text at its place: the words that
// are neither names nor abbreviations (all capitals, or capitals inside the word such as "mV").
QStringList EnglishWords(const QString& strEnglish, const QString& strGerman) {
    // Identifiers (with digits or underscores), addresses and links are no words of any language.
    static const QRegularExpression kNoWords(QStringLiteral("\\S+@\\S+|\\S+://\\S+"));
    static const QRegularExpression kToken(QStringLiteral("[A-Za-z0-9_]+"));
    // A text that differs from the English one counts as translated as a whole; an English word
    // inside it is not reported.
    if (strGerman != strEnglish) {
        return {};
    }
    QString strRest = strGerman;
    // Addresses and links go before the split into words, or their parts would be taken for
    // English words.
    strRest.remove(kNoWords);
    QStringList words;
    for (const QRegularExpressionMatch& m : kToken.globalMatch(strRest)) {
        const QString strWord = m.captured();
        const bool bIdentifier = strWord.contains(QRegularExpression(QStringLiteral("[0-9_]")));
        // A capital after the first letter marks a name or an abbreviation. "mV" and "OK" pass by
        // this and "CFG3" by its digit, while "Close" has a lower-case rest and is reported unless
        // it is in the list.
        const bool bName = strWord.mid(1) != strWord.mid(1).toLower();
        if (strWord.size() > 1 && !bIdentifier && !bName && !kSameInBothLanguages.contains(strWord)) {
            words << strWord;
        }
    }
    return words;
}

bool HasTextStartingWith(const SView& view, const QString& strStart) {
    return std::any_of(view.texts.begin(), view.texts.end(),
                       [&strStart](const auto& entry) { return entry.second.startsWith(strStart); });
}

TEST_F(EditionSweepTest, GermanShowsNoEnglishAndNoTextIsCut) {
    // The English views are gathered first, since the German texts stay installed for the rest of
    // the test once they are loaded.
    std::map<EMode, SView> english;
    for (const EMode mode : {EMode::Normal, EMode::Maker, EMode::Adjust}) {
        english[mode] = Sweep(mode);
        // The sweep has ended its frame, so a new template and an empty document are set up before
        // the next mode starts. The German loop does the same.
        theApp.CreateDocTemplate();
        theApp.GetDocTemplate()->OpenDocumentFile({});
    }
    InstallGerman();
    // The lists were built in SetUp() with English texts and are built again so that they take the
    // German ones.
    theApp.BuildValueLists();
    for (const EMode mode : {EMode::Normal, EMode::Maker, EMode::Adjust}) {
        SCOPED_TRACE(ModeName(mode));
        const SView german = Sweep(mode);
        theApp.CreateDocTemplate();
        theApp.GetDocTemplate()->OpenDocumentFile({});
        // Guards against an empty pass: with hardly any texts collected the loop below would find
        // nothing wrong.
        EXPECT_GT(german.texts.size(), 100u);
        for (const auto& [strKey, strGerman] : german.texts) {
            const auto it = english[mode].texts.find(strKey);
            // A German text without an English counterpart is compared with an empty string,
            // counts as different and gives no words.
            const QStringList words =
                EnglishWords(it != english[mode].texts.end() ? it->second : QString(), strGerman);
            EXPECT_TRUE(words.isEmpty()) << strKey.toStdString() << " \"" << strGerman.toStdString()
                                         << "\": " << words.join(' ').toStdString();
        }
        // Two expert tooltips exist in the German edition only.
        for (const QString& strTip : {QStringLiteral("CFG3 - PHRENA"), QStringLiteral("CFG3 - ABMX")}) {
            EXPECT_TRUE(HasTextStartingWith(german, strTip)) << strTip.toStdString();
            EXPECT_FALSE(HasTextStartingWith(english[mode], strTip)) << strTip.toStdString();
        }
        EXPECT_TRUE(german.misdrawn.isEmpty()) << "German:\n" << german.misdrawn.join('\n').toStdString();
        EXPECT_TRUE(english[mode].misdrawn.isEmpty()) << "English:\n"
                                                      << english[mode].misdrawn.join('\n').toStdString();
        EXPECT_TRUE(german.clipped.isEmpty()) << "German, cut:\n" << german.clipped.join('\n').toStdString();
        EXPECT_TRUE(english[mode].clipped.isEmpty()) << "English, cut:\n"
                                                     << english[mode].clipped.join('\n').toStdString();
    }
}

// Boxes the program raises carry the program's title, never the file name of the program.
TEST_F(EditionSweepTest, MessageBoxesCarryTheProgramsTitle) {
    InstallGerman();
    Document()->ReportSaveLoadException(QStringLiteral("/no/such/file.nrx"), nullptr, 1);
    // Without the flag the document has nothing to save and SaveModified() would not ask.
    Document()->SetModifiedFlag(1);
    // The first box has already been raised without a scripted answer, so this one serves the
    // question about saving. Cancel keeps the document from being written.
    m_prompter->addAnswer(winport::IDCANCEL);
    Document()->SaveModified();
    // The exact count keeps the loop from passing over an empty list.
    ASSERT_EQ(m_prompter->questions().size(), 2u);
    for (const winport::ScriptedPrompter::Question& question : m_prompter->questions()) {
        EXPECT_EQ(question.caption, winport::StringTable::load(57344)) << question.text.toStdString();
    }
}

// The title marks of the maker and adjust modes follow the edition's language too.
TEST_F(EditionSweepTest, GermanTitleMarksTheModesInGerman) {
    InstallGerman();
    // Both pairs deduce a const char* as their second type, although the literals differ in
    // length, so they fit into one list.
    for (const auto& [iAdjust, strMark] :
         {std::pair{0, " - *** Hovik-Modus aktiv ***"}, std::pair{1, " - *** Adjust-Modus aktiv ***"}}) {
        // The same toggle gives either mark; the flag set here decides which one.
        theApp.m_bAdjustMode = iAdjust;
        CMainFrame& frame = MakeFrame();
        frame.ToggleHovikMode();
        EXPECT_TRUE(frame.windowTitle().endsWith(QString::fromUtf8(strMark)))
            << frame.windowTitle().toStdString();
        // Leaves the mode again, so that the next round starts from the plain state.
        frame.ToggleHovikMode();
    }
}

} // namespace
