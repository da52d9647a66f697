// The form's file-open and file-save dialog components: they keep their filter, default
// extension, starting folder and the last file chosen, and show a modal file dialog on Execute.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class QWidget;

namespace harvix::shell {

class TFileDialog final : public QObject {
    Q_OBJECT
public:
    enum class TKind { Open, Save };

    TFileDialog(TKind Kind, QWidget* Owner, const QString& Name);

    // "Name|patterns|Name|patterns", patterns joined by ";", e.g. "Text Files|*.txt".
    QString Filter;
    // 1-based entry of Filter selected when the dialog opens.
    int FilterIndex = 1;
    // Added to a chosen name that has no extension, e.g. "txt"; empty adds nothing.
    QString DefaultExt;
    // The folder the dialog opens in.
    QString InitialDir;
    // The last file the user chose in this dialog; empty until then.
    QString FileName;
    // Every file chosen in the last Execute (an open dialog takes several); FileName is the first.
    QStringList FileNames;

    TKind Kind() const { return FKind; }

    // Where the dialog opens: an open dialog goes back to the folder of the file last chosen
    // in it during this run; otherwise InitialDir.
    QString StartFolder() const;

    // Shows the dialog; true when the user chose a file, which is then in FileName.
    bool Execute();

private:
    QString WithDefaultExt(const QString& Path) const;

    TKind FKind;
    QWidget* FOwner;
};

// "Text Files|*.txt" as Qt name filters: "Text Files (*.txt)".
QStringList NameFiltersOf(const QString& Filter);

} // namespace harvix::shell
