#include "Aboutbox.h"

#include "AppFolder.h"
#include "Glyphs.h"
#include "HandlerGuard.h"
#include "UrlOpener.h"
#include "VersionInfo.h"

#include <QFile>
#include <QFont>
#include <QLabel>
#include <QMouseEvent>
#include <cstdint>
#include <cstring>
#include <vector>

namespace harvix::shell {

TAboutform* Aboutform = nullptr;

// Paragraphs are separated by LF CR LF CR.
QString AboutText = QStringLiteral("Harvix Version [version]\n\r\n\r"
                                   "Written by the Harvix developers.\n\r\n\r"
                                   "(C) The Harvix project.");

namespace {

QFont LabelFont() {
    QFont Font(QStringLiteral("Sans Serif"));
    Font.setStyleHint(QFont::SansSerif);
    Font.setPixelSize(12);
    return Font;
}

QLabel* MakeLabel(QWidget* Parent, const char* Name, const QRect& Place) {
    auto* Label = new QLabel(Parent);
    Label->setObjectName(QLatin1String(Name));
    Label->setGeometry(Place);
    Label->setFont(LabelFont());
    Label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Label->setAttribute(Qt::WA_TranslucentBackground);
    return Label;
}

} // namespace

TAboutform::TAboutform(QWidget* Parent) : QDialog(Parent) {
    setObjectName(QStringLiteral("Aboutform"));
    setWindowTitle(QStringLiteral("About"));
    // A tool window: small caption, no minimise or maximise box, not resizable.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(330, 141);
    setModal(true);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(8, 8, 128, 128);
    Image1->setScaledContents(true);
    Image1->setPixmap(ProductPicture(128, devicePixelRatioF()));
    Image1->setAttribute(Qt::WA_TranslucentBackground);

    Label1 = MakeLabel(this, "Label1", QRect(144, 20, 177, 89));
    Label1->setWordWrap(true);
    Label1->setTextFormat(Qt::PlainText);

    Label2 = MakeLabel(this, "Label2", QRect(144, 108, 177, 17));
    QFont LinkFont = LabelFont();
    LinkFont.setUnderline(true);
    Label2->setFont(LinkFont);
    // The palette's link colour: blue on a light theme, readable on a dark one.
    Label2->setForegroundRole(QPalette::Link);
    Label2->setText(QString::fromLatin1(SupportAddress));
    Label2->setCursor(Qt::PointingHandCursor);
    Label2->installEventFilter(this);
}

TAboutform::~TAboutform() {
    // Goes with the main window that owns it; the global must not outlive it.
    if (Aboutform == this)
        Aboutform = nullptr;
}

QString TAboutform::ReadFileVersion() {
    const std::string Path = QFile::encodeName(ExecutablePath()).toStdString();
    std::uint32_t Handle = 0;
    const std::uint32_t Size = platform::GetFileVersionInfoSize(Path, Handle);
    if (Size == 0)
        return QString();
    std::vector<std::uint8_t> Buffer(Size);
    if (!platform::GetFileVersionInfo(Path, Handle, Size, Buffer.data()))
        return QString();

    const void* Value = nullptr;
    std::uint32_t Length = 0;
    if (!platform::VerQueryValue(Buffer.data(), "\\VarFileInfo\\Translation", &Value, &Length) ||
        Length < 4)
        return QString();
    // The first translation only: a 16-bit language, then a 16-bit code page.
    std::uint16_t Translation[2];
    std::memcpy(Translation, Value, sizeof Translation);
    // Upper-case hexadecimal, four digits each: 040904E4 for US English, code page 1252.
    const QString Key = QString::asprintf("StringFileInfo\\%04X%04X\\FileVersion",
                                          static_cast<unsigned>(Translation[0]),
                                          static_cast<unsigned>(Translation[1]));
    if (!platform::VerQueryValue(Buffer.data(), Key.toStdString(), &Value, &Length))
        return QString();
    // The text ends at its terminating zero, or at the value's end when it has none.
    const auto* Text = static_cast<const char*>(Value);
    const void* Zero = std::memchr(Text, 0, Length);
    const auto TextLength = Zero ? static_cast<const char*>(Zero) - Text : Length;
    return QString::fromUtf8(Text, TextLength);
}

void TAboutform::FormShow() {
    // For the screen the box is shown on, which may differ from the one it was made on.
    Image1->setPixmap(ProductPicture(128, devicePixelRatioF()));
    QString Text = AboutText;
    Text.replace(QLatin1String("[version]"), ReadFileVersion());
    Label1->setText(Text);
}

void TAboutform::Label2Click() {
    platform::OpenUrl(QStringLiteral("mailto:") + QString::fromLatin1(SupportAddress));
}

void TAboutform::showEvent(QShowEvent* Event) {
    RunGuarded([this] { FormShow(); });
    QDialog::showEvent(Event);
}

bool TAboutform::eventFilter(QObject* Watched, QEvent* Event) {
    if (Watched == Label2 && Event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(Event)->button() == Qt::LeftButton) {
        RunGuarded([this] { Label2Click(); });
        return true;
    }
    return QDialog::eventFilter(Watched, Event);
}

} // namespace harvix::shell
