// The window opening files over the fake filter plugin of tests/sources: a real window on the
// offscreen platform, a real registry hive and plugin folder, files on disk.
#pragma once

#include "Language.h"
#include "OSInfo.h"
#include "PlatformTestHooks.h"
#include "SourcesTestHooks.h"
#include "SystemFolder.h"
#include "TestFolder.h"
#include "WindowFixture.h"
#include "WindowMessages.h"

#include <QTest>
#include <filesystem>
#include <fstream>

namespace harvix::shell {

// Registers a persistent handler for .pdf, .ppsx and .docx that leads to fake.so under
// %SystemRoot%/filters; other extensions, such as .xls, stay unregistered.
inline constexpr const char* FilterHive =
    "[HKEY_LOCAL_MACHINE\\Software\\Classes\\.pdf\\PersistentHandler]\n@=\"{H}\"\n"
    "[HKEY_LOCAL_MACHINE\\Software\\Classes\\.ppsx\\PersistentHandler]\n@=\"{H}\"\n"
    "[HKEY_LOCAL_MACHINE\\Software\\Classes\\.docx\\PersistentHandler]\n@=\"{H}\"\n"
    "[HKEY_LOCAL_MACHINE\\Software\\Classes\\CLSID\\{H}\\PersistentAddinsRegistered\\"
    "{89BCB740-6119-101A-BCB7-00DD010655AF}]\n@=\"{22222222-0000-0000-0000-000000000002}\"\n"
    "[HKEY_LOCAL_MACHINE\\Software\\Classes\\CLSID\\{22222222-0000-0000-0000-000000000002}\\"
    "InprocServer32]\n@=\"%SystemRoot%/filters/fake.so\"\n";

// Each test gets fresh temporary folders: System is made the system folder holding the hive and
// plugin, and Files holds the documents that are opened.
class OpenFileFixture : public test::WindowFixture {
protected:
    test::TTestFolder System;
    test::TTestFolder Files;

    void SetUp() override {
        WindowFixture::SetUp();
        std::filesystem::create_directories(System.Path() / "registry");
        std::filesystem::create_directories(System.Path() / "filters");
        std::ofstream(System.Path() / "registry" / "fake.reg") << FilterHive;
        std::filesystem::copy_file(FAKE_FILTER_PATH, System.Path() / "filters" / "fake.so");
        platform::SetSystemFolder(System.Path().string());
        // Default script for the fake filter; tests that need other reader behaviour overwrite the
        // variable before opening, and TearDown unsets it.
        setenv("HARVIX_FAKE_FILTER", "chunks=T:Write to ann@example.org%000D%000Athanks", 1);
        OpenWindow();
    }
    void TearDown() override {
        // Lets any reader thread finish before the window is torn down, then resets the 64-bit
        // answer, the system folder and the filter script so the next test starts from defaults.
        WaitIdle();
        WindowFixture::TearDown();
        sources::SetIs64BitOSAnswerForTesting({});
        platform::SetSystemFolder("");
        unsetenv("HARVIX_FAKE_FILTER");
    }

    QString File(const std::string& Name, const std::string& Bytes) {
        const auto Path = Files.Path() / Name;
        // Binary mode writes Bytes unchanged, including NUL and CR bytes; an existing file of that
        // name is overwritten.
        std::ofstream(Path, std::ios::binary) << Bytes;
        return QString::fromStdString(Path.string());
    }
    static bool Exists(const QString& Path) { return std::filesystem::exists(Path.toStdString()); }

    // Until the document reader has ended and freed itself.
    bool WaitIdle() {
        return QTest::qWaitFor(
            [this] {
                // A closed window counts as idle; otherwise the reader's filter and stream must
                // both be gone and neither a load nor an extract may still run. Gives false after
                // 20 seconds.
                return !Window || (!CurrentFilter && !DocumentStream && !W().LoadRunning() &&
                                   !W().ExtractRunning());
            },
            20000);
    }

    // Some content in every place the guards must leave alone.
    void FillWindow() {
        W().Edit1->setText("http://example.org/");
        W().Memo1->setPlainText("old source");
        W().Memo2->setPlainText("old list");
        W().StatusBar1->SetPanelText(0, "old status");
    }
    void ExpectWindowUnchanged() {
        EXPECT_EQ(W().Edit1->text(), "http://example.org/");
        EXPECT_EQ(W().Memo1->toPlainText(), "old source");
        EXPECT_EQ(W().Memo2->toPlainText(), "old list");
        EXPECT_EQ(Panel(0), "old status");
    }
    std::vector<QString> BoxTexts() const {
        std::vector<QString> Texts;
        for (const auto& Box : Boxes) {
            // Every box must carry the caption Error; a box with another caption fails the test,
            // but its text is still returned.
            EXPECT_EQ(Box.Caption, "Error");
            Texts.push_back(Box.Text);
        }
        return Texts;
    }
    void ExpectIdleWith(const QString& Source) {
        EXPECT_EQ(W().Memo1->toPlainText(), Source);
        EXPECT_EQ(Panel(0), TxtIdle);
        EXPECT_TRUE(W().ToolButton2->isEnabled());
        EXPECT_TRUE(W().ToolButton3->isEnabled());
        // Extract is enabled just when there is source text; an open also empties the result list
        // and Edit1.
        EXPECT_EQ(W().ToolButton1->isEnabled(), !Source.isEmpty());
        EXPECT_TRUE(W().Memo2->toPlainText().isEmpty());
        EXPECT_TRUE(W().Edit1->text().isEmpty());
    }
};

} // namespace harvix::shell
