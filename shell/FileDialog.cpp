/*
 * Wraps a modal QFileDialog as an open or save component that keeps its settings between calls.
 * Execute first asks a test answer if one is set: a list answer for open dialogs, otherwise a
 * single answer. It shows the real dialog only when no answer applies. Whatever the source, the
 * chosen names go into FileNames and FileName, and a save dialog adds the default extension.
 */
#include "FileDialog.h"

#include "ShellTestHooks.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QStringList>

namespace harvix::shell {

namespace {
// Test answers set through SetFileDialogAnswer and SetFileDialogAnswers; an empty function means
// the real dialog is shown.
TFileDialogAnswer& Answer() {
    static TFileDialogAnswer Instance;
    return Instance;
}
TFileDialogAnswers& Answers() {
    static TFileDialogAnswers Instance;
    return Instance;
}
} // namespace

TFileDialog::TFileDialog(TKind Kind, QWidget* Owner, const QString& Name)
    : QObject(Owner), FKind(Kind), FOwner(Owner) {
    setObjectName(Name);
}

// After opening /data/a.txt, the next open starts in /data; a save dialog always starts in
// InitialDir.
QString TFileDialog::StartFolder() const {
    if (FKind == TKind::Open && !FileName.isEmpty())
        return QFileInfo(FileName).absolutePath();
    return InitialDir;
}

// "Text Files|*.txt;*.log|All|*" gives "Text Files (*.txt *.log)" and "All (*)"; a trailing name
// with no patterns after it is dropped.
QStringList NameFiltersOf(const QString& Filter) {
    const QStringList Parts = Filter.split(QLatin1Char('|'));
    QStringList Result;
    for (qsizetype I = 0; I + 1 < Parts.size(); I += 2) {
        QString Patterns = Parts[I + 1];
        Patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        Result << QStringLiteral("%1 (%2)").arg(Parts[I], Patterns);
    }
    return Result;
}

// Only a save dialog with a default extension changes the name: "report" becomes "report.txt",
// while "report.old" is kept.
QString TFileDialog::WithDefaultExt(const QString& Path) const {
    if (FKind != TKind::Save || DefaultExt.isEmpty() || Path.isEmpty())
        return Path;
    if (!QFileInfo(Path).suffix().isEmpty())
        return Path;
    QString Ext = DefaultExt;
    // A default extension given as "*.txt" or ".txt" still adds ".txt".
    while (Ext.startsWith(QLatin1Char('*')) || Ext.startsWith(QLatin1Char('.')))
        Ext.remove(0, 1);
    return Ext.isEmpty() ? Path : Path + QLatin1Char('.') + Ext;
}

bool TFileDialog::Execute() {
    QStringList Chosen;
    // A list answer applies to open dialogs only; a save dialog falls back to the single answer.
    if (Answers() && FKind == TKind::Open) {
        Chosen = Answers()(*this);
    } else if (Answer()) {
        if (const QString One = Answer()(*this); !One.isEmpty())
            Chosen << One;
    } else {
        QFileDialog Dialog(FOwner);
        Dialog.setAcceptMode(FKind == TKind::Open ? QFileDialog::AcceptOpen
                                                  : QFileDialog::AcceptSave);
        Dialog.setFileMode(FKind == TKind::Open ? QFileDialog::ExistingFiles
                                                : QFileDialog::AnyFile);
        // Replacing an existing file is not asked about: the save actions never did.
        Dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
        const QStringList Filters = NameFiltersOf(Filter);
        Dialog.setNameFilters(Filters);
        // An index outside 1 to the filter count leaves the filter Qt picks itself.
        if (FilterIndex >= 1 && FilterIndex <= Filters.size())
            Dialog.selectNameFilter(Filters[FilterIndex - 1]);
        Dialog.setDirectory(StartFolder());
        if (!FileName.isEmpty())
            Dialog.selectFile(QFileInfo(FileName).fileName());
        if (Dialog.exec() == QDialog::Accepted)
            Chosen = Dialog.selectedFiles();
    }
    // Empty names from an answer are dropped. If nothing is left, it counts as a cancel and keeps
    // the previous FileName and FileNames.
    Chosen.removeAll(QString());
    if (Chosen.isEmpty())
        return false;
    FileNames.clear();
    for (const QString& Path : Chosen)
        FileNames << WithDefaultExt(Path);
    FileName = FileNames.constFirst();
    return true;
}

void SetFileDialogAnswer(TFileDialogAnswer NewAnswer) {
    Answer() = std::move(NewAnswer);
}

void SetFileDialogAnswers(TFileDialogAnswers NewAnswers) {
    Answers() = std::move(NewAnswers);
}

} // namespace harvix::shell
