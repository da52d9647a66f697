// Work off the window's thread: big files load piece by piece with the progress bar and Stop
// showing, Stop leaves the window idle at once even while a filter is stuck in one call, and a
// big Extract runs in the background, cancelled by an edit of the source.
#include "OpenFileFixture.h"

#include <QProgressBar>
#include <QTextCursor>
#include <string>

namespace harvix::shell {
namespace {

class BackgroundWorkTest : public OpenFileFixture {
protected:
    // Some megabytes of lines, every tenth with an address; Unique of them different.
    static std::string BigText(std::size_t Bytes, int Unique) {
        std::string Text;
        for (int I = 0; Text.size() < Bytes; ++I) {
            if (I % 10 == 0)
                Text += "write to user" + std::to_string(I / 10 % Unique) + "@example.org today\n";
            else
                Text += "a line of plain words without any address in it at all\n";
        }
        return Text;
    }
    bool WorkShown() { return !W().ProgressBar1->isHidden() && !W().StopButton1->isHidden(); }
    void ExpectStoppedIdle() {
        EXPECT_TRUE(W().Memo1->toPlainText().isEmpty());
        EXPECT_TRUE(W().Memo2->toPlainText().isEmpty());
        EXPECT_TRUE(Panel(1).isEmpty());
        EXPECT_EQ(Panel(0), TxtIdle);
        EXPECT_TRUE(W().ToolButton2->isEnabled());
        EXPECT_TRUE(W().ToolButton3->isEnabled());
        EXPECT_FALSE(W().ToolButton1->isEnabled());
        EXPECT_FALSE(W().LoadRunning());
        EXPECT_FALSE(WorkShown());
    }
};

TEST_F(BackgroundWorkTest, ProgressAndStopShowOnlyWhileWorkRuns) {
    W().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&W()));
    EXPECT_FALSE(WorkShown());
    const std::string Text = BigText(4 << 20, 1000);
    W().OpenInputFile(File("big.txt", Text), false);
    EXPECT_TRUE(WorkShown());
    EXPECT_FALSE(W().ToolButton2->isEnabled()); // loading keeps the busy state
    EXPECT_FALSE(W().ToolButton9->isVisible());
    EXPECT_EQ(W().Edit1->width(), W().width() - 186);
    ASSERT_TRUE(WaitIdle());
    EXPECT_FALSE(WorkShown());
    EXPECT_EQ(W().Memo1->toPlainText().toStdString(), Text);
    EXPECT_TRUE(W().ToolButton1->isEnabled());
    EXPECT_TRUE(Boxes.empty());
}

TEST_F(BackgroundWorkTest, StopWhileAFilterIsStuckInOneCallDropsItsResult) {
    for (const char* Script :
         {"sleep=1500;chunks=T:late@example.org", "sleep=1500;init=80004005"}) {
        SCOPED_TRACE(Script);
        setenv("HARVIX_FAKE_FILTER", Script, 1);
        W().Memo2->setPlainText("old list");
        const QString Pdf = File("slow.pdf", "%PDF");
        W().OpenInputFile(Pdf, true);
        ASSERT_TRUE(W().LoadRunning());
        EXPECT_TRUE(WorkShown());
        W().StopButton1->click();
        // Idle as soon as Stop returns, while the filter still sleeps.
        ExpectStoppedIdle();
        // The abandoned reader ends on its own, removes the downloaded file, and nothing of
        // it, text or failure box, reaches the window.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !Exists(Pdf); }, 10000));
        QTest::qWait(100);
        ExpectStoppedIdle();
        EXPECT_TRUE(Boxes.empty());
    }
}

TEST_F(BackgroundWorkTest, StopDuringABigLoadEmptiesTheSourceAndDropsWaitingFiles) {
    W().OpenFiles({File("big.txt", BigText(24 << 20, 1000)), File("next.txt", "n@example.org")});
    ASSERT_TRUE(W().LoadRunning());
    // Let some pieces in, then stop in the middle.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !W().Memo1->document()->isEmpty(); }, 20000));
    W().StopWork();
    ExpectStoppedIdle();
    QTest::qWait(300);
    ExpectStoppedIdle();
    EXPECT_TRUE(Boxes.empty());
    W().StopWork(); // with nothing running, nothing changes
    W().Memo1->setPlainText("typed");
    W().StopWork();
    EXPECT_EQ(W().Memo1->toPlainText(), "typed");
}

TEST_F(BackgroundWorkTest, BigExtractRunsInTheBackgroundWithOnlyExtractDisabled) {
    W().OpenInputFile(File("big.txt", BigText(6 << 20, 5000)), false);
    ASSERT_TRUE(WaitIdle());
    W().ToolButton1->click();
    ASSERT_TRUE(W().ExtractRunning());
    EXPECT_FALSE(W().ToolButton1->isEnabled());
    EXPECT_TRUE(W().ToolButton2->isEnabled());
    EXPECT_TRUE(W().ToolButton3->isEnabled());
    EXPECT_TRUE(WorkShown());
    EXPECT_EQ(Panel(0), TxtExtracting);
    W().UpdateExtractButton(); // a click in Memo1 meanwhile
    EXPECT_FALSE(W().ToolButton1->isEnabled());
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(Panel(1), "5000 " + TxtUniqueFound);
    EXPECT_EQ(W().Memo2->document()->blockCount(), 5000);
    EXPECT_TRUE(W().Memo2->toPlainText().startsWith("user0@example.org\nuser1@example.org\n"));
    EXPECT_TRUE(W().ToolButton1->isEnabled());
    EXPECT_TRUE(W().ToolButton4->isEnabled());
    EXPECT_FALSE(WorkShown());
}

TEST_F(BackgroundWorkTest, AnEditCancelsABackgroundExtractAndStopKeepsTheSource) {
    W().OpenInputFile(File("big.txt", BigText(6 << 20, 5000)), false);
    ASSERT_TRUE(WaitIdle());
    W().ToolButton1->click();
    ASSERT_TRUE(W().ExtractRunning());
    QTextCursor Cursor(W().Memo1->document());
    Cursor.insertText("new@example.org ");
    EXPECT_FALSE(W().ExtractRunning());
    EXPECT_TRUE(W().ToolButton1->isEnabled());
    EXPECT_EQ(Panel(0), TxtIdle);
    QTest::qWait(500);
    EXPECT_TRUE(Panel(1).isEmpty());
    EXPECT_TRUE(W().Memo2->toPlainText().isEmpty());

    // Stop ends an Extract too, but the source the user had stays.
    W().ToolButton1->click();
    ASSERT_TRUE(W().ExtractRunning());
    W().StopWork();
    EXPECT_FALSE(W().ExtractRunning());
    EXPECT_TRUE(W().Memo1->toPlainText().startsWith("new@example.org write to user0"));
    EXPECT_TRUE(Panel(1).isEmpty());
    EXPECT_EQ(Panel(0), TxtIdle);
    EXPECT_FALSE(WorkShown());
}

} // namespace
} // namespace harvix::shell
