#pragma once

#include "CGdiPlusBitmapResource.h"
#include "winport/WinDefs.h"

#include <QMainWindow>
#include <QPixmap>
#include <QTimer>

#include <array>
#include <functional>
#include <map>
#include <memory>

class CFrameCommandHandler;
class CDeviceSelectDlg;
class CDialogEx;
class CNerixCalibration360SCDlg;
class CDocumentEx;
class CExtControlBarEx;
class CExtPanelControlBarEx;
class CExtToolControlBarEx;
class CNerixDialogBar;
class CNerixView;
class COnlineMessungDlg;
class CStaticPlus;
class CThemeSwitcher;
class QAction;
class QLabel;
class QMenu;
class QMimeData;

// The main window: menu 128, the toolbar, the panel bar with the dialog bar, the two measurement
// bars, the status bar with the adapter/IC text and the blinking activity icon, and the logo at
// the right end of the toolbar's row. It keeps its layout from one run to the next, shows the
// operating mode in its title and receives the status messages of the scan and the detection.
class CMainFrame : public QMainWindow {
    Q_OBJECT

public:
    // Control ids of the bars (and the view commands that show and hide them).
    enum : int {
        ID_VIEW_MENUBAR = 32829,
        ID_VIEW_TOOLBAR = 32831,
        ID_VIEW_DIALOGBAR = 32872,
        ID_VIEW_CONFIGBAR = 32873,
        ID_VIEW_MEASUREMENT1 = 32876,
        ID_VIEW_MEASUREMENT2 = 32877,
        ID_VIEW_RESET_LAYOUT = 32854,
        ID_THEME_PLACEHOLDER = 29999,
        ID_INDICATOR_STATUS = 1300,
        ID_INDICATOR_ACTIVITY = 1301,
        ID_INDICATOR_CAPS = 59137,
        ID_INDICATOR_NUM = 59138,
        ID_INDICATOR_SCRL = 59139,
    };
    static constexpr int kStatusIconCount = 4;
    static constexpr int kFirstStartSize = 690;

    explicit CMainFrame(QWidget* pParent = nullptr);
    ~CMainFrame() override;

    // Builds menu, bars, logo and status bar and loads the kept layout; 0, or -1 when a part
    // cannot be made.
    int OnCreate();
    // The view and the frame's dialog views, attached to the document.
    void OnCreateClient(CDocumentEx* pDocument);
    // Places the logo at the right end of the toolbar's row.
    void RecalcLayout();
    void ActivateFrame(int nCmdShow);
    void OnUpdateFrameTitle(bool bAddToTitle);
    // Saves the adapter's serial and the bar layout; runs once, at the first close or destruction.
    bool DestroyWindow();
    void OnResetWindowLayout();
    void ToggleHovikMode();

    winport::LRESULT OnShowStatus(winport::WPARAM wParam, winport::LPARAM lParam);
    winport::LRESULT OnShowIndicator(winport::WPARAM wParam, winport::LPARAM lParam);
    winport::LRESULT OnThemeSwitchBeforeChanging(winport::WPARAM wParam, winport::LPARAM lParam);
    winport::LRESULT OnThemeSwitchAfterChanging(winport::WPARAM wParam, winport::LPARAM lParam);
    winport::LRESULT OnCloseAboutDlg(winport::WPARAM wParam, winport::LPARAM lParam);

    // The debug window that the maker-mode switch shows or hides (not owned): the provider gives
    // it for a show (making it on first use) and, for a hide, only when it exists.
    using DebugWindowProvider = std::function<QObject*(bool bToShow)>;
    void SetDebugWindow(DebugWindowProvider provider) { m_debugWin = std::move(provider); }
    // The about box while it runs (not owned).
    void SetAboutDlg(QWidget* pAbout) { m_pAboutDlg = pAbout; }
    // The adapter selection once a scan or the command has needed it (nullptr before).
    CDeviceSelectDlg* DeviceSelectDlg() const { return m_pDeviceSelectDlg.get(); }
    CDeviceSelectDlg* EnsureDeviceSelectDlg();
    // Makes the configuration window. It hosts the pages and stands above the frame's folder, so
    // whoever makes the frame hands it in before OnCreateClient; without it the frame has none.
    using DialogViewFactory = std::function<std::unique_ptr<CDialogEx>()>;
    void SetConfigDlgFactory(DialogViewFactory factory) { m_configDlgFactory = std::move(factory); }
    CDialogEx* ConfigDlg() const { return m_pConfigDlg.get(); }
    // The calibration dialog once it has been shown (nullptr before).
    CNerixCalibration360SCDlg* CalibrationDlg() const { return m_pCalibrationDlg.get(); }
    // The oscilloscope; it is built the first time it is shown (nullptr until then).
    COnlineMessungDlg* OnlineMessungDlg() const { return m_pOnlineMessungDlg.get(); }
    COnlineMessungDlg* CreateOnlineMessungDlg();
    // The window's show command is kept for the next start (0 when it is hidden).
    void OnClose();
    // The owned modeless windows go (the adapter selection waits for its scan).
    void OnDestroy();
    // Ends the program as closing the frame does, without asking: the frame's shutdown steps run
    // (once), every other window is hidden and the event loop ends.
    void EndProgram();
    // Waits for the EEPROM job of a frame command (Reset EEPROM, serial number, coefficient import)
    // and takes its end now: the program's end, and tests.
    void FinishEepromJob();

    QAction* CommandAction(int nId) const;
    // Enables, checks and unchecks the commands by their update rules (menus as they open, the
    // toolbar on a short period).
    void UpdateCommandUi();
    QMenu* DebugMenu() const { return m_pDebugMenu; }
    CNerixView* GetView() const { return m_pView; }
    CNerixDialogBar* GetDialogBar() const { return m_pDialogBar; }
    CExtToolControlBarEx* ToolBar() const { return m_pToolBar; }
    CExtPanelControlBarEx* PanelBar() const { return m_pPanelBar; }
    CExtControlBarEx* MeasurementBar(int nIndex) const;
    CStaticPlus* Logo() const { return m_pLogo; }
    QLabel* StatusPane(int nId) const;
    // The activity icon shown in pane 2 (0: none).
    int StatusIcon() const { return m_nStatusIcon; }
    CThemeSwitcher* ThemeSwitcher() const { return m_pThemeSwitcher; }
    // The document the frame shows: the program's one document, or nullptr before there is one.
    static CDocumentEx* GetActiveDocument();

protected:
    bool event(QEvent* pEvent) override;
    void closeEvent(QCloseEvent* pEvent) override;
    void dragEnterEvent(QDragEnterEvent* pEvent) override;
    void dropEvent(QDropEvent* pEvent) override;
    void resizeEvent(QResizeEvent* pEvent) override;
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    int FirstStartWidth() const;
    static QStringList LocalFiles(const QMimeData* pMimeData);
    bool CreateMenuBar();
    void BuildMenu();
    QAction* AddCommand(QMenu* pMenu, int nId, const QString& strText);
    void AddViewCommand(QMenu* pMenu, int nId, const QString& strText);
    void BindViewCommand(int nId, QWidget* pBar);
    bool CreateToolBar();
    bool CreatePanelBar();
    bool CreateLogo();
    bool CreateMeasurementBars();
    bool CreateStatusBar();
    bool LoadBarState();
    void SaveBarState();
    void UpdateDebugMenu();
    // The 16 x 16 pictures of the menu commands, drawn when a menu first opens.
    void LoadMenuImages();
    void LogCreateError(const char* pszMessage) const;
    void OnInterfaceSpi();
    void OnChooseAdapter();
    void CreateDialogViews(CDocumentEx* pDocument);
    CNerixCalibration360SCDlg* EnsureCalibrationDlg();
    static void ShowDialogView(CDialogEx* pDlg);
    static int PlacementShowCmd(const QWidget* pWindow);
    void UpdateExtrasChecks();
    void ShowKeptOnlineMessungDlg();
    void WaitForEepromWriters();
    void ReleaseAdapter();
    void DispatchCommand(int nId);

    CExtToolControlBarEx* m_pToolBar = nullptr;
    CExtPanelControlBarEx* m_pPanelBar = nullptr;
    CNerixDialogBar* m_pDialogBar = nullptr;
    CExtControlBarEx* m_pMeasurementBar1 = nullptr;
    CExtControlBarEx* m_pMeasurementBar2 = nullptr;
    CNerixView* m_pView = nullptr;
    CThemeSwitcher* m_pThemeSwitcher = nullptr;
    QMenu* m_pDebugMenu = nullptr;
    QMenu* m_pDisplayMenu = nullptr;
    std::map<int, QAction*> m_commands;
    std::map<int, QLabel*> m_statusPanes;
    std::map<int, QWidget*> m_viewBars;
    CGdiPlusBitmapResource m_bmpLogo;
    CStaticPlus* m_pLogo = nullptr;
    unsigned m_nLogoWidth = 0;
    unsigned m_nLogoHeight = 0;
    std::array<QPixmap, kStatusIconCount> m_statusIcons;
    int m_nStatusIcon = 0;
    // The placement loaded with the bar state, applied by the first activation.
    int m_nPlacementShowCmd = winport::SW_HIDE;
    DebugWindowProvider m_debugWin;
    QWidget* m_pAboutDlg = nullptr;
    std::unique_ptr<CDeviceSelectDlg> m_pDeviceSelectDlg;
    DialogViewFactory m_configDlgFactory;
    std::unique_ptr<CDialogEx> m_pConfigDlg;
    std::unique_ptr<CNerixCalibration360SCDlg> m_pCalibrationDlg;
    std::unique_ptr<COnlineMessungDlg> m_pOnlineMessungDlg;
    std::unique_ptr<CFrameCommandHandler> m_pCommandHandler;
    CDocumentEx* m_pDialogDocument = nullptr;
    // The oscilloscope was open at the last exit: it is shown after the frame's first paint.
    bool m_bOnlineMessungPending = false;
    bool m_bDestroyed = false;
    bool m_bMenuImages = false;
    // The section of the bar state ("%s_v%s"), taken when the state is loaded.
    QString m_strStateSection;
    // Runs while an end asked inside a nested loop waits for the main loop.
    QTimer m_endLater;
};
