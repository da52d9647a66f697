// Mail through the mail plugin: messages and mailboxes written here with the encodings mail
// programs use. Each gives exactly the addresses a reader of the mail sees: address headers
// with decoded names, decoded text parts, HTML as mark-up, attached documents, nested messages;
// never the identifiers of messages and parts.
#include "FormatTestSupport.h"
#include "MailWriter.h"
#include "PluginHarness.h"

#include <gtest/gtest.h>
#include <set>
#include <string>

namespace harvix::filters::test {
namespace {

using namespace platform;

// Addresses of the letter fixtures; letter.docx inside FullMessage and letter-rtf.doc sent as an
// attachment must give exactly these.
const std::set<std::string> LetterAddresses = {
    "body@example.com",       "editor@example.org",  "captain@example.org",
    "table.cell@example.org", "textbox@example.com", "page.two@example.com",
    "footnote@example.org",   "header@example.net",  "footer@example.net"};

// A is taken by value, so the caller's set is untouched. The result is the union, with repeats
// kept once.
std::set<std::string> Joined(std::set<std::string> A, const std::set<std::string>& B) {
    A.insert(B.begin(), B.end());
    return A;
}

class MailMessages : public ::testing::Test {
protected:
    // Loads the plugin anew for each read and writes Bytes into the test's folder under Name
    // before reading it. Loaded is checked only with EXPECT, so a failed load is reported and the
    // read still runs.
    ReadResult Read(const std::string& Name, const std::string& Bytes) {
        LoadedPlugin Plugin(MailPlugin);
        EXPECT_TRUE(Plugin.Loaded());
        return ReadDocument(Plugin, Folder.Write(Name, Bytes));
    }
    // Each test object gets a folder of its own.
    ScratchFolder Folder;
};

// One message with every kind of part: a multipart/alternative of quoted-printable Latin-1 text
// and base64 HTML, an 8-bit windows-1251 part with a Content-ID, letter.docx as a base64
// attachment, a nested message/rfc822, and a PNG image whose bytes hold an address.
std::string FullMessage() {
    // Raw windows-1251 bytes with no transfer encoding; the test expects them back as the UTF-8
    // line checked below.
    std::string Cyrillic = "\xcf\xf0\xe8\xe2\xe5\xf2 cyrillic@example.ru\n"; // windows-1251
    return "Return-Path: <bounce@example.net>\n"
           "From: " +
           EncodedWord("Jürgen Müller") +
           " <from@example.com>\n"
           "Sender: sender@example.com\n"
           "Reply-To: \"Replies\" <reply@example.org>\n"
           "To: First <to.one@example.com>, to.two@example.com\n"
           "Cc: =?ISO-8859-1?Q?Ren=E9e?= <cc@example.org>\n"
           "Bcc: bcc@example.org\n"
           "Subject: =?UTF-8?Q?Minutes_from_subject=40example.org?=\n"
           "Message-ID: <msgid.123@mail.example.com>\n"
           "In-Reply-To: <reply.456@mail.example.com>\n"
           "References: <ref.1@mail.example.com>\n <ref.2@mail.example.com>\n"
           "X-Contact: xheader@example.com\n"
           "MIME-Version: 1.0\n"
           "Content-Type: multipart/mixed; boundary=\"outer\"\n\n" +
           Multipart(
               "outer",
               {{"Content-Type: multipart/alternative; boundary=\"alt\"\n",
                 Multipart("alt",
                           {{"Content-Type: text/plain; charset=iso-8859-1\n"
                             "Content-Transfer-Encoding: quoted-printable\n",
                             QuotedPrintable("Gr\xfc\xdf"
                                             "e, write to the long address "
                                             "long.address@example.com or plain@example.org.\n")},
                            {"Content-Type: text/html; charset=utf-8\n"
                             "Content-Transfer-Encoding: base64\n",
                             Base64("<p>HTML <a href=\"mailto:html.link@example.com\">link</a> "
                                    "&amp; more</p>\n")}})},
                {"Content-Type: text/plain; charset=windows-1251\n"
                 "Content-Transfer-Encoding: 8bit\n"
                 "Content-ID: <part.1@content.example.com>\n",
                 Cyrillic},
                {"Content-Type: application/octet-stream; name=\"letter.docx\"\n"
                 "Content-Disposition: attachment; filename=\"letter.docx\"\n"
                 "Content-Transfer-Encoding: base64\n",
                 Base64(harvix::test::ReadWhole(FixturePath("letter.docx")))},
                {"Content-Type: message/rfc822\n",
                 "From: inner@example.net\nMessage-ID: <inner.id@mail.example.com>\n"
                 "Subject: inner\n\nInner body inner.body@example.net\n"},
                {"Content-Type: image/png; name=\"pixel.png\"\n"
                 "Content-Transfer-Encoding: base64\n",
                 Base64("\x89PNG png@example.com")}});
}

TEST_F(MailMessages, AMessageGivesExactlyTheAddressesItsReaderSees) {
    const ReadResult Result = Read("full.eml", FullMessage());
    ASSERT_EQ(Result.InitResult, S_OK);
    EXPECT_TRUE(Result.EndedCleanly);
    // Set equality also proves what is absent: X-Contact, the message identifiers and the image's
    // bytes give no address, while Return-Path and Bcc do.
    EXPECT_EQ(AddressesIn(Result.Utf8),
              Joined(LetterAddresses,
                     {"bounce@example.net", "from@example.com", "sender@example.com",
                      "reply@example.org", "to.one@example.com", "to.two@example.com",
                      "cc@example.org", "bcc@example.org", "subject@example.org",
                      "long.address@example.com", "plain@example.org", "html.link@example.com",
                      "cyrillic@example.ru", "inner@example.net", "inner.body@example.net"}))
        << Result.Utf8;
    // Each line must appear as a reader sees it: names and subject decoded from encoded words, the
    // quoted-printable Latin-1 body, the HTML kept as mark-up with its entity, and the
    // windows-1251 text in UTF-8.
    for (const char* Line :
         {"From: Jürgen Müller <from@example.com>\n", "Cc: Renée <cc@example.org>\n",
          "Subject: Minutes from subject@example.org\n",
          "Grüße, write to the long address long.address@example.com",
          "<a href=\"mailto:html.link@example.com\">link</a> &amp; more",
          "Привет cyrillic@example.ru\n"})
        EXPECT_NE(Result.Utf8.find(Line), std::string::npos) << Line << "\nin:\n" << Result.Utf8;
    // Substrings that must be absent: the identifiers of messages and parts, the Message-ID header
    // name itself, the X-Contact address and the text inside the PNG.
    for (const char* Never : {"msgid.123", "reply.456", "ref.1", "ref.2", "part.1", "inner.id",
                              "Message-ID", "xheader", "png@"})
        EXPECT_EQ(Result.Utf8.find(Never), std::string::npos) << Never;
}

// One attachment: the fixture file, the MIME headers it is sent with, and the addresses expected
// from it besides the sender's.
struct AttachmentCase {
    const char* Fixture;
    const char* Headers;
    std::set<std::string> Addresses;
};

// googletest finds PrintTo by argument-dependent lookup when it prints a parameter; here only the
// fixture name is printed.
void PrintTo(const AttachmentCase& Case, std::ostream* Out) {
    *Out << Case.Fixture;
}

class MailAttachments : public ::testing::TestWithParam<AttachmentCase> {};

TEST_P(MailAttachments, AttachedDocumentsAreReadByTheirReaders) {
    const AttachmentCase& Case = GetParam();
    // The plain part holds no address, so the expected set is the attachment's addresses plus the
    // sender from the From header.
    const std::string Message =
        "From: sender@example.com\nSubject: see attached\nMIME-Version: 1.0\n"
        "Content-Type: multipart/mixed; boundary=\"b\"\n\n" +
        Multipart("b", {{"Content-Type: text/plain\n", "Attached.\n"},
                        {std::string(Case.Headers) + "Content-Transfer-Encoding: base64\n",
                         Base64(harvix::test::ReadWhole(FixturePath(Case.Fixture)))}});
    ScratchFolder Folder;
    LoadedPlugin Plugin(MailPlugin);
    ASSERT_TRUE(Plugin.Loaded());
    const ReadResult Result = ReadDocument(Plugin, Folder.Write("attached.eml", Message));
    // InitResult is S_OK even in the damaged last case; a bad attachment only removes its own
    // addresses.
    ASSERT_EQ(Result.InitResult, S_OK);
    EXPECT_EQ(AddressesIn(Result.Utf8), Joined(Case.Addresses, {"sender@example.com"}))
        << Result.Utf8;
}

// letter.pdf is declared octet-stream, and crew.ods is named only in Content-Disposition.
// talk.pptx, letter-rtf.doc, letter.epub and crew.xls carry no file name, so only the type can
// choose their reader.
INSTANTIATE_TEST_SUITE_P(
    EveryReader, MailAttachments,
    ::testing::Values(
        // By the file name's extension, whatever the declared type. The PDF shows the link's
        // text, not its target.
        AttachmentCase{"letter.pdf",
                       "Content-Type: application/octet-stream; name=\"letter.pdf\"\n",
                       {"body@example.com", "captain@example.org", "table.cell@example.org",
                        "textbox@example.com", "page.two@example.com", "footnote@example.org",
                        "header@example.net", "footer@example.net"}},
        AttachmentCase{"crew.ods",
                       "Content-Type: application/octet-stream\n"
                       "Content-Disposition: attachment; filename=\"crew.ods\"\n",
                       {"alice@example.com", "bob@example.org", "sponsor@example.net"}},
        // By the declared type when the name says nothing.
        AttachmentCase{"talk.pptx",
                       "Content-Type: application/vnd.openxmlformats-officedocument."
                       "presentationml.presentation\n",
                       {"slide.one@example.com", "notes@example.org", "speaker@example.net",
                        "results@example.org"}},
        AttachmentCase{"letter-rtf.doc", "Content-Type: text/rtf\n", LetterAddresses},
        AttachmentCase{"letter.epub",
                       "Content-Type: application/epub+zip\n",
                       {"body@example.com", "editor@example.org", "captain@example.org",
                        "table.cell@example.org", "textbox@example.com", "page.two@example.com",
                        "footnote@example.org"}},
        AttachmentCase{"crew.xls",
                       "Content-Type: application/vnd.ms-excel\n",
                       {"alice@example.com", "bob@example.org", "sponsor@example.net"}},
        // A damaged attachment costs only its own text.
        AttachmentCase{"letter.docx", "Content-Type: application/pdf\n", {}}));

TEST_F(MailMessages, AMailboxIsReadMessageByMessageWithItsEscapesUndone) {
    // Entries begin at lines starting "From ". One leading > is removed from each quoted From
    // line, so ">>From" becomes ">From". The third entry's ">From" exists only after base64
    // decoding and stays as it is.
    const std::string Mailbox = "From sender@example.com Mon Jan  1 00:00:00 2024\n"
                                "From: one@example.com\nSubject: first\n\n"
                                "Body one.\n"
                                ">From the archive: quoted@example.org\n"
                                ">>From kept@example.org\n"
                                "\n"
                                "From sender@example.com Mon Jan  1 00:00:01 2024\n"
                                "From: two@example.com\nMessage-ID: <two@mail.example.com>\n"
                                "Subject: second\n\nBody two two.body@example.org\n"
                                "\n"
                                "From sender@example.com Mon Jan  1 00:00:02 2024\n"
                                "From: three@example.com\nSubject: third\n"
                                "Content-Type: text/plain; charset=utf-8\n"
                                "Content-Transfer-Encoding: base64\n\n" +
                                Base64(">From stays@example.org\n") + "\n";
    const ReadResult Result = Read("inbox.mbox", Mailbox);
    ASSERT_EQ(Result.InitResult, S_OK);
    // There is at least one chunk per entry; only a lower bound is checked.
    EXPECT_GE(Result.Chunks.size(), 3u);
    EXPECT_EQ(AddressesIn(Result.Utf8),
              (std::set<std::string>{"one@example.com", "quoted@example.org", "kept@example.org",
                                     "two@example.com", "two.body@example.org", "three@example.com",
                                     "stays@example.org"}))
        << Result.Utf8;
    // The leading newlines pin each line's start: exactly one > is removed from the first line,
    // and one of the two is kept on the second.
    for (const char* Line : {"\nFrom the archive: quoted@example.org\n",
                             "\n>From kept@example.org\n", ">From stays@example.org"})
        EXPECT_NE(Result.Utf8.find(Line), std::string::npos) << Line << "\nin:\n" << Result.Utf8;
}

TEST_F(MailMessages, AnEmptyMailboxEntryDoesNotEndTheMailbox) {
    const ReadResult Result = Read("gaps.mbox", "From x Mon Jan  1 00:00:00 2024\n"
                                                "From: before@example.com\n\nOne.\n\n"
                                                "From x Mon Jan  1 00:00:01 2024\n\n"
                                                "From x Mon Jan  1 00:00:02 2024\n"
                                                "From: after@example.com\n\nTwo.\n");
    ASSERT_EQ(Result.InitResult, S_OK);
    EXPECT_EQ(AddressesIn(Result.Utf8),
              (std::set<std::string>{"before@example.com", "after@example.com"}))
        << Result.Utf8;
}

TEST_F(MailMessages, UndeclaredEightBitTextReadsAsUtf8OrWindows1252) {
    // No charset is declared. The second line's bytes are windows-1252 and not valid UTF-8; the
    // literal is split after \xdf for the same hex-escape reason as above.
    const ReadResult Result = Read("plain.eml", "From: a@example.com\nSubject: x\n\n"
                                                "Utf-8 line: Grüße utf@example.com\n"
                                                "Latin line: Gr\xfc\xdf"
                                                "e latin@example.com\n");
    ASSERT_EQ(Result.InitResult, S_OK);
    // Both lines of one body must come out as UTF-8, so a single choice of charset for the whole
    // body would garble one of them.
    EXPECT_NE(Result.Utf8.find("Utf-8 line: Grüße utf@example.com\n"), std::string::npos);
    EXPECT_NE(Result.Utf8.find("Latin line: Grüße latin@example.com\n"), std::string::npos)
        << Result.Utf8;
}

} // namespace
} // namespace harvix::filters::test
