/*
 * Starts background tasks that produce text for the view. Each start makes one TLoadedText held by
 * two shared pointers: one captured by the body on the task's thread, and one returned with the
 * task. The result therefore stays alive for whichever side lets go last.
 */
#include "TextLoadTask.h"

#include "PlainText.h"

#include <exception>

namespace harvix::sources {

TTextLoad StartPlainFileLoad(platform::TWindowHandle Target, std::string Path) {
    auto Result = std::make_shared<TLoadedText>();
    auto Task = TBackgroundTask::Start(std::move(Target),
                                       [Result, Path = std::move(Path)](TBackgroundTask& Self) {
                                           try {
                                               std::string Text = LoadPlainFile(Path);
                                               // A read that completes after Stop leaves Text empty
                                               // and Loaded false, so a stopped task hands back
                                               // nothing even though the file was read.
                                               if (!Self.StopRequested()) {
                                                   Result->Text = std::move(Text);
                                                   Result->Loaded = true;
                                               }
                                           } catch (const std::exception& Failure) {
                                               // Unreadable: the window shows the open error with
                                               // this cause.
                                               Result->Loaded = false;
                                               // Only std::exception is caught here. Anything else
                                               // leaves the body, and TBackgroundTask records it as
                                               // a failed task with its own detail.
                                               Result->Error = Failure.what();
                                           }
                                       });
    return {std::move(Task), std::move(Result)};
}

TTextLoad StartTextDecode(platform::TWindowHandle Target, std::string Raw) {
    auto Result = std::make_shared<TLoadedText>();
    auto Task = TBackgroundTask::Start(
        std::move(Target), [Result, Raw = std::move(Raw)](TBackgroundTask& Self) mutable {
            DecodeViewText(Raw);
            if (!Self.StopRequested()) {
                Result->Text = std::move(Raw);
                Result->Loaded = true;
            }
        });
    return {std::move(Task), std::move(Result)};
}

} // namespace harvix::sources
