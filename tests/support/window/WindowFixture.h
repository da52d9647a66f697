// A real main window on the offscreen platform, with every outside effect recorded instead of
// shown: message boxes, file dialogs, opened addresses and the beep switch. Each test gets a
// fresh application folder of its own (config.ini lands there).
#pragma once

#include "Aboutbox.h"
#include "AppFolder.h"
#include "BeepSwitch.h"
#include "FileDialog.h"
#include "Main.h"
#include "MessageBoxRecorder.h"
#include "PlatformTestHooks.h"
#include "QtTestFolder.h"
#include "ShellTestHooks.h"
#include "StatusBar.h"
#include "TestFolder.h"
#include "UrlOpener.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStringList>
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace harvix::test {

struct TDialogCall {
    shell::TFileDialog::TKind Kind;
    QString Filter;
    QString DefaultExt;
    QString InitialDir;
};

class WindowFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(AppFolder.Path().empty());
        shell::SetApplicationFolder(test::QtPath(AppFolder));
        platform::SetUrlOpenerInterceptor([this](const QString& Url) { Urls << Url; });
        platform::SetBeepSwitchSeam({[this] { return Beep; },
                                     [this](bool On) {
                                         Beep = On;
                                         BeepCalls.push_back(On);
                                     }});
        shell::SetFileDialogAnswer([this](const shell::TFileDialog& Dialog) {
            Dialogs.push_back({Dialog.Kind(), Dialog.Filter, Dialog.DefaultExt, Dialog.InitialDir});
            return DialogAnswer;
        });
        QGuiApplication::clipboard()->clear();
        QApplication::processEvents();
    }

    void TearDown() override {
        CloseWindow();
        shell::SetFileDialogAnswer({});
        platform::SetBeepSwitchSeam({});
        platform::SetUrlOpenerInterceptor({});
        shell::SetApplicationFolder(QString());
        shell::SetExecutablePath(QString());
    }

    // Creates the window as start-up does: main window, then the about box.
    void OpenWindow() {
        Window = std::make_unique<shell::TForm1>();
        shell::Aboutform = new shell::TAboutform(Window.get());
    }

    void CloseWindow() {
        shell::Aboutform = nullptr;
        Window.reset();
    }

    shell::TForm1& W() { return *Window; }

    QString Panel(int Index) { return W().StatusBar1->PanelText(Index); }

    // The enabled state of every tool button, in the order AllButtons lists them (the toolbar
    // order: Open, Paste, Extract, Open Webpage, Stop, Language, About, Help, then the four
    // result buttons).
    std::vector<bool> ButtonStates() {
        std::vector<bool> States;
        for (QToolButton* Button : AllButtons())
            States.push_back(Button->isEnabled());
        return States;
    }

    std::vector<QToolButton*> AllButtons() {
        shell::TForm1& F = W();
        return {F.ToolButton2, F.ToolButton8,  F.ToolButton1,  F.ToolButton3,
                F.ToolButton9, F.ToolButton11, F.ToolButton10, F.ToolButton12,
                F.ToolButton4, F.ToolButton6,  F.ToolButton5,  F.ToolButton7};
    }

    QString Folder() const { return test::QtPath(AppFolder) + QLatin1Char('/'); }
    // Name inside the test's application folder.
    QString AppFile(const QString& Name) const { return test::QtPath(AppFolder, Name); }

    test::TTestFolder AppFolder;
    std::unique_ptr<shell::TForm1> Window;
    test::TMessageBoxRecorder Boxes;
    QStringList Urls;
    bool Beep = true;
    std::vector<bool> BeepCalls;
    std::vector<TDialogCall> Dialogs;
    QString DialogAnswer;
};

} // namespace harvix::test
