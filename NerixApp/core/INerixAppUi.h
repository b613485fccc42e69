#pragma once

#include <QString>

class COutputWin;

// What start-up and shutdown ask of the windows. The headless core never touches a widget: the
// program installs an implementation of this (tests install their own).
class INerixAppUi {
public:
    virtual ~INerixAppUi() = default;

    // Loads the theme state kept under `strSection`, or chooses one when none is kept.
    virtual void LoadTheme(const QString& strSection) = 0;
    virtual void SaveTheme(const QString& strSection) = 0;
    // Creates the hidden debug window over the log store; false when it cannot be created.
    virtual bool CreateDebugWindow(COutputWin& outputWin) = 0;
    virtual void DestroyDebugWindow() = 0;
    // Creates the main window (hidden) for the document at strDocumentPath (empty: a new one).
    virtual bool CreateMainWindow(const QString& strDocumentPath) = 0;
    virtual bool HasMainWindow() const = 0;
    virtual void ShowMainWindow() = 0;
    // Maker mode on or off, with everything the main window shows of it.
    virtual void ToggleHovikMode() = 0;

    // The document: its file (empty for a new, unsaved one), a new one, or one read from a file
    // (which also goes to the top of the recently-used list).
    virtual QString DocumentPath() const = 0;
    virtual void NewDocument() = 0;
    virtual bool OpenDocumentFile(const QString& strPath) = 0;
};
