// Every way a test reaches into the shell, in one place. Production code never calls these;
// each takes an empty function (or text) to restore the real facility.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace harvix::shell {

class TFileDialog;

// Answers every Execute of a file dialog instead of a user: return the chosen path, or an empty
// text to cancel.
using TFileDialogAnswer = std::function<QString(const TFileDialog&)>;
void SetFileDialogAnswer(TFileDialogAnswer Answer);
// The same for an open dialog choosing several files; takes precedence over SetFileDialogAnswer.
using TFileDialogAnswers = std::function<QStringList(const TFileDialog&)>;
void SetFileDialogAnswers(TFileDialogAnswers Answers);

// Points ApplicationFolder and ExecutablePath at another folder and executable.
void SetApplicationFolder(const QString& Folder);
void SetExecutablePath(const QString& Path);

} // namespace harvix::shell
