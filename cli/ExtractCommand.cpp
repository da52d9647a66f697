#include "ExtractCommand.h"

#include "CommandLine.h"
#include "Harvix.h"
#include "InputSources.h"
#include "Lines.h"

#include <deque>

namespace harvix::cli {

namespace {

void WriteResult(THarvix& Engine, TOutputMode Mode, std::FILE* Out) {
    std::string Text;
    if (Mode == TOutputMode::Count) {
        Text = std::to_string(Engine.Count()) + "\n";
    } else {
        const char* Separator = Mode == TOutputMode::Outlook ? "; " : "\n";
        for (std::string_view Address : Engine.Addresses()) {
            if (!Text.empty())
                Text += Separator;
            Text += Address;
        }
        if (!Text.empty())
            Text += "\n";
    }
    std::fwrite(Text.data(), 1, Text.size(), Out);
    std::fflush(Out);
}

} // namespace

int RunExtract(const std::vector<std::string>& Args, std::FILE* Out, std::FILE* Err) {
    std::string Error;
    const std::optional<TCommandLine> Command = ParseCommandLine(Args, Error);
    if (!Command) {
        std::fprintf(Err, "harvix-extract: %s\n%s", Error.c_str(), UsageText);
        return ExitUsage;
    }
    if (Command->Help) {
        std::fputs(UsageText, Out);
        return ExitOk;
    }

    // Every input stays in memory (mapped where it can be) until the one engine has read all
    // of them, so that a repeat across inputs counts once.
    std::deque<TInputText> Texts;
    std::deque<TTextLines> Lines;
    TChainedLines AllLines;
    bool AnyFailed = false;
    for (const std::string& Input : Command->Inputs) {
        TInputText& Text = Texts.emplace_back();
        const TInputResult Result = ReadInput(Input, Text);
        if (!Result.Ok) {
            std::fprintf(Err, "harvix-extract: %s: %s\n", Input.c_str(), Result.Message.c_str());
            AnyFailed = true;
            continue;
        }
        AllLines.Add(Lines.emplace_back(Text.Text()));
    }

    THarvix Engine(AllLines);
    WriteResult(Engine, Command->Mode, Out);
    return AnyFailed ? ExitInputFailed : ExitOk;
}

} // namespace harvix::cli
