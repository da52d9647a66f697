// Opening a local file into the source view, and the document reader's completion.
#include "FileDialog.h"
#include "FileExtensions.h"
#include "FileLock.h"
#include "HandlerGuard.h"
#include "IFilterThread.h"
#include "Language.h"
#include "MainWork.h"
#include "MessageBox.h"
#include "OSInfo.h"
#include "PlainText.h"
#include "StatusBar.h"

#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <filesystem>
#include <string>
#include <system_error>

namespace harvix::shell {
namespace {

constexpr const char* OpenFilter =
    "All Supported Formats|*.txt;*.html;*.htm;*.xml;*.php;*.js;*.pdf;*.doc;*.xls;*.ppt;*.pps;"
    "*.docx;*.xlsx;*.pptx;*.ppsx;*.eml;*.mbox;*.odt;*.ods;*.odp;*.rtf;*.epub"
    "|Text/HTML|*.txt;*.html;*.htm;*.xml;*.php;*.js"
    "|PDF|*.pdf"
    "|Office Files|*.doc;*.xls;*.ppt;*.pps;*.docx;*.xlsx;*.pptx;*.ppsx"
    "|Mail, OpenDocument, RTF, EPUB|*.eml;*.mbox;*.odt;*.ods;*.odp;*.rtf;*.epub";
// Always the last entry, after every list of formats.
constexpr const char* AllFilesEntry = "|All files|*";

// A folder is no file to open.
bool FileExists(const std::string& Path) {
    std::error_code Error;
    return std::filesystem::exists(Path, Error) && !std::filesystem::is_directory(Path, Error);
}

std::uintmax_t FileSize(const std::string& Path) {
    std::error_code Error;
    const std::uintmax_t Size = std::filesystem::file_size(Path, Error);
    return Error ? 0 : Size;
}

} // namespace

void TForm1::ToolButton2Click() {
    OpenDialog1->Filter = QString::fromLatin1(OpenFilter) + QLatin1String(AllFilesEntry);
    OpenDialog1->FilterIndex = 1;
    if (OpenDialog1->Execute())
        OpenFiles(OpenDialog1->FileNames);
}

void TForm1::OpenInputFile(const QString& Path, bool DeleteAfter) {
    if (LoadRunning()) {
        FWork->Queue.push_back({Path, DeleteAfter});
        return;
    }
    FWork->Queue.push_front({Path, DeleteAfter});
    FWork->AppendNext = false;
    OpenNextQueuedFile();
}

bool TForm1::OpenOneFile(const QString& Path, bool DeleteAfter) {
    // The file system's own bytes for the name, as the reader and the filters need them.
    const std::string FileName = QFile::encodeName(Path).toStdString();
    const std::string Extension = sources::ExtractFileExt(FileName);

    if (!FileExists(FileName)) {
        if (!DeleteAfter)
            platform::ErrorBox(MsgFileNotFound);
        return false;
    }
    if (sources::IsOfficeXExtension(Extension) && sources::TOSInfo::Is64BitOS()) {
        platform::ErrorBox(MsgOfficeX64);
        return false;
    }
    if (sources::IsFileLocked(FileName)) {
        platform::ErrorBox(MsgFileInUse);
        return false;
    }

    Edit1->clear();
    if (!FWork->AppendNext)
        Memo1->clear();
    ClearResults();
    StatusBar1->SetPanelText(0, TxtReading);

    if (sources::IsDocumentExtension(Extension)) {
        StartDocumentRead(FileName, DeleteAfter);
        return true;
    }
    if (FileSize(FileName) > InlineTextLimit) {
        if (!FWork->BatchBusy) {
            FWork->BatchBusy = true;
            BeginBusy();
        }
        ShowWork(true);
        FWork->Current = {Path, DeleteAfter};
        FWork->Load = sources::StartPlainFileLoad(platform::TWindowHandle(this), FileName);
        return true;
    }
    std::string Text;
    QString Failure;
    try {
        Text = sources::LoadPlainFile(FileName);
    } catch (const std::exception& Error) {
        // Unreadable, or no regular file: the cause goes to the box's details.
        Failure = QString::fromUtf8(Error.what());
    }
    if (!Failure.isEmpty()) {
        platform::ErrorBox(MsgOpenError, Failure);
        if (!FWork->AppendNext)
            Memo1->clear();
        StatusBar1->SetPanelText(0, TxtIdle);
        return false;
    }
    FWork->Current = {Path, DeleteAfter};
    AppendText(std::move(Text), false);
    return false;
}

void TForm1::StartDocumentRead(const std::string& FileName, bool DeleteAfter) {
    DocumentStream = std::make_unique<sources::TMemoryStream>();
    if (!FWork->BatchBusy) {
        FWork->BatchBusy = true;
        BeginBusy();
    }
    ShowWork(true);
    FWork->Current = {QFile::decodeName(QByteArray::fromStdString(FileName)), false};
    // The reader reports its failure through the link, which drops it once Stop has
    // abandoned the read.
    auto* Link = new TReaderLink(this);
    FWork->Reader = Link;
    auto* Reader =
        new sources::TIFilter(FileName, DocumentStream.get(), platform::TWindowHandle(Link));
    CurrentFilter = Reader;
    Reader->SetFreeOnTerminate(true);
    Reader->DeleteAfter = DeleteAfter;
    connect(Reader, &QObject::destroyed, Link, &QObject::deleteLater);
    // The window may be gone by the time the reader ends.
    Reader->OnTerminate = [Window = QPointer<TForm1>(this),
                           Link = QPointer<TReaderLink>(Link)](sources::TWorkerThread* Sender) {
        if (Window && Link && !Link->Abandoned)
            RunGuarded([&] { Window->DocumentReadDone(Sender); });
    };
    Reader->Resume();
}

void TForm1::DocumentReadDone(sources::TWorkerThread* Sender) {
    std::string Text;
    if (DocumentStream)
        Text.assign(DocumentStream->Remaining());
    DocumentStream.reset();
    // The reader frees itself once this returns; Stop must not reach it afterwards.
    if (CurrentFilter == Sender)
        CurrentFilter = nullptr;
    FWork->Reader = nullptr;
    // A document read holds the busy state until its text is in.
    FWork->BatchBusy = true;
    if (Text.size() > InlineTextLimit) {
        // Decoded off the window's thread, then into Memo1 piece by piece.
        FWork->Load = sources::StartTextDecode(platform::TWindowHandle(this), std::move(Text));
        return;
    }
    bool Loaded = false;
    QString Failure;
    try {
        sources::DecodeViewText(Text);
        Loaded = true;
    } catch (const std::exception& Error) {
        Failure = QString::fromUtf8(Error.what());
    }
    if (!Loaded) {
        platform::ErrorBox(MsgOpenError, Failure);
        if (!FWork->AppendNext)
            Memo1->clear();
        FileLoaded(QString(), false);
        return;
    }
    AppendText(std::move(Text), false);
}

void TForm1::WMFilterError(const QString& Detail) {
    platform::ErrorBox(MsgParseError, Detail);
    // The texts of other files of the batch stay.
    if (!FWork->AppendNext)
        Memo1->clear();
    // Arriving after the completion handler, it must leave Extract as the empty view wants.
    UpdateExtractButton();
}

} // namespace harvix::shell
