// Files into the window from everywhere: several chosen in Open, one failing among them, files
// dropped from a file manager, files arriving while the window is busy, and files handed over
// by a second start of the real executable over the real local socket.
#include "FileHandOver.h"
#include "HandOverMessage.h"
#include "OpenFileFixture.h"
#include "PlatformTestHooks.h"
#include "QtTestFolder.h"
#include "ShellTestHooks.h"
#include "SingleInstance.h"

#include <QDropEvent>
#include <QLocalSocket>
#include <QMimeData>
#include <QProcess>
#include <QUrl>

namespace harvix::shell {
namespace {

class FilesInTest : public OpenFileFixture {
protected:
    void TearDown() override {
        SetFileDialogAnswers({});
        OpenFileFixture::TearDown();
    }
    QString Text() const { return Window->Memo1->toPlainText(); }
    void Extract() {
        W().ToolButton1->click();
        ASSERT_TRUE(WaitIdle());
    }
};

TEST_F(FilesInTest, SeveralFilesStandOneAfterAnotherAndOneExtractCoversThem) {
    const QStringList Chosen = {
        File("first.txt", "one@example.org"),       // no final line break
        File("gone.txt", "x"),                      // removed before it is read
        File("second.html", "two@example.org\r\n"), // ends with a line break
        File("report.pdf", "%PDF"),                 // through the document reader
        File("sheet.xls", "xls"),                   // no filter registered: parse error
        File("empty.txt", ""),                      // adds nothing, not even a break
        File("last.txt", "three@example.org"),
    };
    std::filesystem::remove(Chosen[1].toStdString());
    SetFileDialogAnswers([&](const TFileDialog&) { return Chosen; });
    W().ToolButton2->click();
    ASSERT_TRUE(WaitIdle());
    QTest::qWait(50); // the reader's failure message, whenever it arrives
    EXPECT_EQ(BoxTexts(), (std::vector<QString>{MsgFileNotFound, MsgParseError}));
    EXPECT_EQ(Text(), "one@example.org\ntwo@example.org\nWrite to ann@example.org\nthanks\n"
                      "three@example.org");
    EXPECT_EQ(W().OpenDialog1->FileNames, Chosen);
    Extract();
    EXPECT_EQ(Panel(1), "4 " + TxtUniqueFound);
    EXPECT_EQ(W().Memo2->toPlainText(),
              "one@example.org\ntwo@example.org\nann@example.org\nthree@example.org");
}

TEST_F(FilesInTest, OpenOffersAllFilesLastAndReopensWhereTheLastFileWas) {
    const QString Chosen = File("list.txt", "a@b.de");
    DialogAnswer = Chosen;
    W().ToolButton2->click();
    ASSERT_EQ(Dialogs.size(), 1u);
    EXPECT_TRUE(Dialogs[0].Filter.endsWith("|All files|*"));
    EXPECT_EQ(NameFiltersOf(Dialogs[0].Filter).constLast(), "All files (*)");
    EXPECT_EQ(W().OpenDialog1->StartFolder(), QString::fromStdString(Files.Path().string()));
    // The save dialog keeps the folder it was given.
    EXPECT_EQ(W().SaveDialog1->StartFolder(), W().SaveDialog1->InitialDir);
}

TEST_F(FilesInTest, DroppedFileUrlsOpenAsIfChosenAndTextDropsStayText) {
    const QString A = File("a.txt", "a@example.org\n");
    const QString B = File("b.txt", "b@example.org");
    W().Memo1->setPlainText("old");
    const auto Drop = [&](QWidget* Target, QMimeData& Data) {
        QDragEnterEvent Enter(QPoint(5, 5), Qt::CopyAction, &Data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(Target, &Enter);
        QDropEvent Dropped(QPointF(5, 5), Qt::CopyAction, &Data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(Target, &Dropped);
        return Enter.isAccepted() && Dropped.isAccepted();
    };
    QMimeData Urls;
    Urls.setUrls({QUrl::fromLocalFile(A), QUrl::fromLocalFile(B)});
    Urls.setText(A + "\n" + B); // file managers send the paths as text too
    EXPECT_TRUE(Drop(W().Memo1->viewport(), Urls));
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(Text(), "a@example.org\nb@example.org");
    EXPECT_TRUE(Boxes.empty());

    // On the result views too, as on any part of the window.
    QMimeData One;
    One.setUrls({QUrl::fromLocalFile(B)});
    EXPECT_TRUE(Drop(W().Memo3->viewport(), One));
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(Text(), "b@example.org");

    // A web link is no file: the drop is left to the view.
    QMimeData Web;
    Web.setUrls({QUrl("http://example.org/page.txt")});
    QDragEnterEvent Enter(QPoint(5, 5), Qt::CopyAction, &Web, Qt::LeftButton, Qt::NoModifier);
    Enter.ignore();
    QApplication::sendEvent(&W(), &Enter);
    EXPECT_FALSE(Enter.isAccepted());
    EXPECT_EQ(Text(), "b@example.org");
}

TEST_F(FilesInTest, FilesArrivingWhileBusyWaitTheirTurnAndFollow) {
    setenv("HARVIX_FAKE_FILTER", "sleep=300;chunks=T:slow@example.org", 1);
    W().OpenInputFile(File("slow.pdf", "%PDF"), false);
    ASSERT_TRUE(W().LoadRunning());
    W().OpenFiles({File("later.txt", "later@example.org")});
    EXPECT_EQ(Text(), ""); // not before its turn
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(Text(), "slow@example.org\nlater@example.org");
    EXPECT_TRUE(W().ToolButton2->isEnabled());
    EXPECT_EQ(Panel(0), TxtIdle);
}

TEST_F(FilesInTest, CommandLineArgumentsBecomeAbsolutePaths) {
    const QString Here = QDir::currentPath();
    const std::pair<QString, QString> Cases[] = {
        {"notes.txt", Here + "/notes.txt"},
        {"/tmp/x/../y.pdf", "/tmp/y.pdf"},
        {"file:///tmp/with%20blank.txt", "/tmp/with blank.txt"},
    };
    for (const auto& [Argument, Path] : Cases)
        EXPECT_EQ(FilesFromArguments({Argument}), QStringList{Path}) << Argument.toStdString();
    EXPECT_TRUE(FilesFromArguments({}).isEmpty());
    EXPECT_EQ(FilesFromArguments({"--verbose", "a.txt", "--", "-b.txt"}),
              QStringList({Here + "/a.txt", Here + "/-b.txt"}));
}

// The window listens as the running copy does; a second start of the real executable hands
// its files over and ends without a box.
class HandOverTest : public FilesInTest {
protected:
    void SetUp() override {
        FilesInTest::SetUp();
        ASSERT_FALSE(Runtime.Path().empty());
        OldRuntime = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", Runtime.Path().c_str());
        // This process is the running copy: it holds the lock and listens.
        ASSERT_EQ(platform::AcquireInstanceLock("Harvix"), platform::TInstanceLock::Acquired);
        ASSERT_TRUE(W().ListenForFiles(FileHandOverSocket()));
    }
    void TearDown() override {
        qputenv("XDG_RUNTIME_DIR", OldRuntime);
        FilesInTest::TearDown();
    }
    // Runs the executable with Arguments in the files' folder; its exit code, or -1.
    int SecondStart(const QStringList& Arguments) {
        QProcess Second;
        auto Environment = QProcessEnvironment::systemEnvironment();
        Environment.insert("XDG_RUNTIME_DIR", test::QtPath(Runtime));
        Environment.insert("QT_QPA_PLATFORM", "offscreen");
        Environment.insert(QString::fromLatin1(platform::MessageLogVariable),
                           test::QtPath(Runtime, "boxes.log"));
        Second.setProcessEnvironment(Environment);
        Second.setWorkingDirectory(QString::fromStdString(Files.Path().string()));
        Second.start(HARVIX_EXECUTABLE, Arguments);
        if (!Second.waitForStarted(10000))
            return -1;
        // The window answers from its event loop, so the loop runs while we wait.
        if (!QTest::qWaitFor([&] { return Second.state() == QProcess::NotRunning; }, 30000))
            return -1;
        return Second.exitStatus() == QProcess::NormalExit ? Second.exitCode() : -1;
    }
    QByteArray BoxLog() const {
        QFile Log(test::QtPath(Runtime, "boxes.log"));
        return Log.open(QIODevice::ReadOnly) ? Log.readAll() : QByteArray();
    }
    test::TTestFolder Runtime;
    QByteArray OldRuntime;
};

TEST_F(HandOverTest, SecondStartHandsItsFilesToTheRunningWindow) {
    File("mail.txt", "handed@example.org\n");
    File("more.txt", "more@example.org");
    W().Memo1->setPlainText("old");
    EXPECT_EQ(SecondStart({"mail.txt", "more.txt"}), 0);
    EXPECT_EQ(BoxLog(), "");
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(Text(), "handed@example.org\nmore@example.org");
    EXPECT_TRUE(Boxes.empty());
}

TEST_F(HandOverTest, SecondStartWithoutFilesStillWarns) {
    EXPECT_EQ(SecondStart({}), 0);
    EXPECT_EQ(BoxLog(), "Warning|warning|Harvix is already running !\n");
}

TEST_F(HandOverTest, GarbageOnTheSocketOpensNothing) {
    W().Memo1->setPlainText("kept");
    for (const QByteArray& Garbage :
         {QByteArray("\xff\xff\xff\xff", 4), QByteArray("\0\0\0\1\0\0\0\3abc", 11),
          QByteArray("\0\0\0\1\0\0\0\0", 8)}) {
        QLocalSocket Socket;
        Socket.connectToServer(FileHandOverSocket());
        ASSERT_TRUE(Socket.waitForConnected(5000));
        Socket.write(Garbage);
        Socket.flush();
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return Socket.state() != QLocalSocket::ConnectedState; }, 5000));
        EXPECT_EQ(Socket.readAll(), "");
    }
    EXPECT_EQ(Text(), "kept");
    EXPECT_TRUE(Boxes.empty());
}

} // namespace
} // namespace harvix::shell
