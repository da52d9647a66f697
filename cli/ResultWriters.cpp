/*
 * Turns a batch result into the chosen output format and into the per-input report. List and
 * Outlook use the engine's joiners over the address strings. Csv, Domains and the report write a
 * header and then one row per entry; Json writes one line per address. Texts that come from inputs
 * pass through ValidUtf8 first, while addresses are written as they are.
 */
#include "ResultWriters.h"

#include "DomainSummary.h"
#include "FieldEncoding.h"
#include "ResultTexts.h"
#include "ShardLine.h"

namespace harvix::cli {

namespace {

std::string_view AddressOf(const TAddressRow& Row) {
    return Row.Address;
}

// A text of addresses as one output line or more: ends with a line break unless it is empty.
std::string AsLines(std::string Text) {
    // An empty result gives empty output rather than a lone line break. Count, by contrast, prints
    // "0\n" for no addresses.
    if (!Text.empty())
        Text += '\n';
    return Text;
}

std::string Csv(const TBatchResult& Result) {
    std::string Text = "address,occurrences,first_seen_in\n";
    for (const TAddressRow& Row : Result.Addresses) {
        AppendCsvField(Text, Row.Address);
        Text += ',';
        Text += std::to_string(Row.Occurrences);
        Text += ',';
        AppendCsvField(Text, ValidUtf8(Row.FirstSeenIn));
        Text += '\n';
    }
    return Text;
}

std::string Json(const TBatchResult& Result) {
    std::string Text;
    for (const TAddressRow& Row : Result.Addresses)
        AppendJsonLine(Text, Row);
    return Text;
}

std::string Domains(const TBatchResult& Result) {
    std::string Text = "domain,addresses,occurrences\n";
    // The rows come ordered as SummarizeDomains sorts them: most addresses first, ties by domain.
    for (const TDomainRow& Row : SummarizeDomains(Result.Addresses)) {
        AppendCsvField(Text, Row.Domain);
        Text += ',';
        Text += std::to_string(Row.Addresses);
        Text += ',';
        Text += std::to_string(Row.Occurrences);
        Text += '\n';
    }
    return Text;
}

} // namespace

std::string FormatResult(const TBatchResult& Result, TOutputFormat Format) {
    switch (Format) {
    case TOutputFormat::List:
        return AsLines(engine::JoinAddresses(Result.Addresses, AddressOf, "\n"));
    case TOutputFormat::Outlook:
        return AsLines(engine::OutlookText(Result.Addresses, AddressOf));
    case TOutputFormat::Count:
        return std::to_string(Result.Addresses.size()) + "\n";
    case TOutputFormat::Csv:
        return Csv(Result);
    case TOutputFormat::Json:
        return Json(Result);
    case TOutputFormat::Domains:
        return Domains(Result);
    }
    // Reached only for a value outside the enumeration, which gives empty output.
    return {};
}

const char* StatusName(TInputStatus Status) {
    switch (Status) {
    case TInputStatus::Ok:
        return "ok";
    case TInputStatus::Skipped:
        return "skipped";
    case TInputStatus::Missing:
        return "missing";
    case TInputStatus::Unreadable:
        return "unreadable";
    case TInputStatus::Damaged:
        return "damaged";
    case TInputStatus::Guarded:
        return "guarded";
    case TInputStatus::Failed:
        return "failed";
    }
    // A value outside the enumeration is reported as failed.
    return "failed";
}

std::string FormatReport(const TBatchResult& Result) {
    std::string Text = "input,status,addresses,new_addresses\n";
    // One row per input in Result.Inputs order; the addresses and new_addresses columns print the
    // row's counts unchanged.
    for (const TInputRow& Row : Result.Inputs) {
        AppendCsvField(Text, ValidUtf8(Row.Input));
        Text += ',';
        Text += StatusName(Row.Status);
        Text += ',';
        Text += std::to_string(Row.Addresses);
        Text += ',';
        Text += std::to_string(Row.NewAddresses);
        Text += '\n';
    }
    return Text;
}

} // namespace harvix::cli
