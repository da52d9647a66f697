// Opening local files into the source view, and the document reader's completion.
#include "FileDialog.h"
#include "FileExtensions.h"
#include "FileLock.h"
#include "HandlerGuard.h"
#include "IFilterThread.h"
#include "Language.h"
#include "Main.h"
#include "MessageBox.h"
#include "OSInfo.h"
#include "PlainText.h"
#include "StatusBar.h"

#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>

namespace harvix {
namespace {

constexpr const char* OpenFilter =
    "All Supported Formats|*.txt;*.html;*.htm;*.xml;*.php;*.js;*.pdf;*.doc;*.xls;*.ppt;*.pps;"
    "*.docx;*.xlsx;*.pptx;*.ppsx;*.eml;*.mbox;*.odt;*.ods;*.odp;*.rtf;*.epub"
    "|Text/HTML|*.txt;*.html;*.htm;*.xml;*.php;*.js"
    "|PDF|*.pdf"
    "|Office Files|*.doc;*.xls;*.ppt;*.pps;*.docx;*.xlsx;*.pptx;*.ppsx"
    "|Mail, OpenDocument, RTF, EPUB|*.eml;*.mbox;*.odt;*.ods;*.odp;*.rtf;*.epub";

// A folder is no file to open.
bool FileExists(const std::string& Path) {
    std::error_code Error;
    return std::filesystem::exists(Path, Error) && !std::filesystem::is_directory(Path, Error);
}

// Hands decoded text to the view, replacing what it held. Fed in pieces, so that no second
// copy of the whole text exists beside the view's own (a 50 MB file would need 100 MB more).
void ShowText(QPlainTextEdit* View, std::string Text) {
    constexpr std::size_t Piece = 1 << 20;
    View->clear();
    QTextDocument* Document = View->document();
    Document->setUndoRedoEnabled(false);
    QTextCursor Cursor(Document);
    Cursor.beginEditBlock();
    for (std::size_t Pos = 0; Pos < Text.size();) {
        std::size_t Count = std::min(Piece, Text.size() - Pos);
        // Never between the bytes of one character.
        while (Pos + Count < Text.size() && (Text[Pos + Count] & 0xC0) == 0x80)
            ++Count;
        Cursor.insertText(QString::fromUtf8(Text.data() + Pos, static_cast<qsizetype>(Count)));
        Pos += Count;
    }
    Cursor.endEditBlock();
    Document->setUndoRedoEnabled(true);
    View->moveCursor(QTextCursor::Start);
}

} // namespace

void TForm1::ToolButton2Click() {
    OpenDialog1->Filter = QString::fromLatin1(OpenFilter);
    OpenDialog1->FilterIndex = 1;
    if (OpenDialog1->Execute())
        OpenInputFile(OpenDialog1->FileName, false);
}

void TForm1::OpenInputFile(const QString& Path, bool DeleteAfter) {
    // The file system's own bytes for the name, as the reader and the filters need them.
    const std::string FileName = QFile::encodeName(Path).toStdString();
    const std::string Extension = ExtractFileExt(FileName);

    if (!FileExists(FileName)) {
        if (!DeleteAfter)
            ErrorBox(MsgFileNotFound);
        return;
    }
    if (IsOfficeXExtension(Extension) && TOSInfo::Is64BitOS()) {
        ErrorBox(MsgOfficeX64);
        return;
    }
    if (IsFileLocked(FileName)) {
        ErrorBox(MsgFileInUse);
        return;
    }

    Edit1->clear();
    Memo1->clear();
    ClearResults();
    StatusBar1->SetPanelText(0, TxtReading);

    if (IsDocumentExtension(Extension)) {
        DocumentStream = std::make_unique<TMemoryStream>();
        BeginBusy();
        auto* Reader = new TIFilter(FileName, DocumentStream.get(), TWindowHandle(this));
        CurrentFilter = Reader;
        Reader->SetFreeOnTerminate(true);
        Reader->DeleteAfter = DeleteAfter;
        // The window may be gone by the time the reader ends.
        Reader->OnTerminate = [Window = QPointer<TForm1>(this)](TWorkerThread* Sender) {
            if (Window)
                RunGuarded([&] { Window->DocumentReadDone(Sender); });
        };
        Reader->Resume();
    } else {
        bool Loaded = false;
        try {
            ShowText(Memo1, LoadPlainFile(FileName));
            Loaded = true;
        } catch (const std::exception&) {
            // Unreadable, or more text than the view can hold.
        }
        if (Loaded && DeleteAfter && FileExists(FileName)) {
            std::error_code Error;
            std::filesystem::remove(FileName, Error);
        }
        if (!Loaded) {
            ErrorBox(MsgOpenError);
            Memo1->clear();
        }
        StatusBar1->SetPanelText(0, TxtIdle);
    }
    UpdateExtractButton();
}

void TForm1::DocumentReadDone(TWorkerThread* Sender) {
    Memo1->clear();
    bool Loaded = false;
    try {
        if (DocumentStream) {
            std::string Text(DocumentStream->Remaining());
            DocumentStream.reset();
            DecodeViewText(Text);
            ShowText(Memo1, std::move(Text));
        }
        Loaded = true;
    } catch (const std::exception&) {
    }
    DocumentStream.reset();
    if (!Loaded) {
        ErrorBox(MsgOpenError);
        Memo1->clear();
    }
    // The reader frees itself once this returns; Stop must not reach it afterwards.
    if (CurrentFilter == Sender)
        CurrentFilter = nullptr;
    EndBusy();
    StatusBar1->SetPanelText(0, TxtIdle);
    UpdateExtractButton();
}

void TForm1::WMFilterError() {
    ErrorBox(MsgParseError);
    Memo1->clear();
    // Arriving after the completion handler, it must leave Extract as the empty view wants.
    UpdateExtractButton();
}

} // namespace harvix
