#include "FileNameFromUrl.h"
#include "NormalizeUrl.h"
#include "SanitizeFileName.h"

#include <gtest/gtest.h>
#include <string>

namespace harvix::sources {
namespace {

struct TCase {
    std::string Input;
    std::string Expected;
};

void PrintTo(const TCase& Case, std::ostream* Out) {
    *Out << "'" << Case.Input << "'";
}

class NormalizeUrlTest : public testing::TestWithParam<TCase> {};

TEST_P(NormalizeUrlTest, GivesTheFetchedAddress) {
    EXPECT_EQ(NormalizeUrl(GetParam().Input), GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, NormalizeUrlTest,
    testing::Values(TCase{"example.org", "http://example.org"},
                    TCase{"  HTTPS://Example.org/a  ", "HTTPS://Example.org/a"},
                    TCase{"http://example.org/x?u=https://y", "http://example.org/x?u=https://y"},
                    TCase{"\t\r\nhttp://a.example\x01", "http://a.example"},
                    TCase{"ftp://example.org/x", "http://example.org/x"},
                    TCase{"ftp:/x", "http://x"}, TCase{"ftp:// x", "http://x"},
                    TCase{"news:abc", "http://abc"}, TCase{"ab:c", "http://ab:c"},
                    TCase{"localhost:8080/x", "http://localhost:8080/x"},
                    TCase{"//example.org", "http://example.org"},
                    TCase{"/example.org", "http://example.org"},
                    // A colon too close to the end keeps everything.
                    TCase{"ftp:", "http://ftp:"}, TCase{"", "http://"}, TCase{"   ", "http://"},
                    TCase{"//", "http://"}, TCase{"/", "http://"}));

// The rows where the plain walk would drop letters or digits of the address itself.
INSTANTIATE_TEST_SUITE_P(NoAlphanumericDropped, NormalizeUrlTest,
                         testing::Values(TCase{"a.example.org", "http://a.example.org"},
                                         TCase{"x", "http://x"}, TCase{"ftp:x/y", "http://x/y"},
                                         TCase{"host:80", "http://host:80"},
                                         TCase{"host:80/page", "http://host:80/page"},
                                         TCase{"abcd:8080", "http://abcd:8080"},
                                         // Not all digits: a scheme after all.
                                         TCase{"news:8a", "http://8a"}, TCase{":80", "http://80"}));

class SanitizeFileNameTest : public testing::TestWithParam<TCase> {};

TEST_P(SanitizeFileNameTest, KeepsOnlyTheAlphabet) {
    EXPECT_EQ(SanitizeFileName(GetParam().Input), GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SanitizeFileNameTest,
    testing::Values(TCase{"index.html", "index.html"},
                    TCase{"page.php?id=3&x=y", "page.php_id_3_x_y"}, TCase{"a b%20c", "a_b%20c"},
                    TCase{"host:8080", "host_8080"}, TCase{"caf\xE9", "caf_"},
                    // UTF-8: each byte of a multi-byte character is outside the alphabet.
                    TCase{"caf\xC3\xA9.txt", "caf__.txt"}, TCase{"  \t name.txt \r\n", "name.txt"},
                    TCase{"a\\b/c~d#e\"f'g*h", "a_b_c_d_e_f_g_h"},
                    // Every occurrence of a repeated outside character goes, not just the first.
                    TCase{"a?b?c?d", "a_b_c_d"}, TCase{"AZaz09%+-._", "AZaz09%+-._"}, TCase{"", ""},
                    TCase{" \x01 ", ""}));

TEST(SanitizeFileName, EveryByteOutsideTheAlphabetBecomesUnderscore) {
    const std::string Alphabet =
        "%+-.0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ_abcdefghijklmnopqrstuvwxyz";
    ASSERT_EQ(Alphabet.size(), 67u);
    for (int Code = 33; Code < 256; ++Code) {
        // Not "a" + std::string(...): GCC 12 at -O3 warns falsely (-Wrestrict) on that.
        std::string In = "a";
        In.append(1, static_cast<char>(Code)).append("b");
        const bool Inside = Alphabet.find(static_cast<char>(Code)) != std::string::npos;
        EXPECT_EQ(SanitizeFileName(In), Inside ? In : "a_b") << "code " << Code;
    }
}

class FileNameFromUrlTest : public testing::TestWithParam<TCase> {};

TEST_P(FileNameFromUrlTest, NamesTheSavedPage) {
    EXPECT_EQ(FileNameFromUrl(GetParam().Input), GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, FileNameFromUrlTest,
    testing::Values(TCase{"http://example.org", "example.org"},
                    TCase{"http://example.org/page.php?id=3&x=y", "page.php_id_3_x_y"},
                    TCase{"http://example.org/files/report.pdf", "report.pdf"},
                    TCase{"http://example.org/a/%20%20b.txt", "%20%20b.txt"},
                    TCase{"http://example.org/a/  b c.txt", "b_c.txt"},
                    TCase{"http://example.org/caf\xC3\xA9.html", "caf__.html"},
                    TCase{"http://example.org/x?next=/y/z.htm", "z.htm"},
                    TCase{"no-slash-at-all", "no-slash-at-all"},
                    // Nothing left to name a file: the usual name of a folder's page.
                    TCase{"http://example.org/", "index.html"},
                    TCase{"http://example.org/   ", "index.html"},
                    TCase{"http://example.org/a/.", "index.html"},
                    TCase{"http://example.org/a/..", "index.html"}, TCase{"", "index.html"},
                    TCase{"http://example.org/...", "..."}));

// A user name and password in the address never reach the saved file's name.
INSTANTIATE_TEST_SUITE_P(
    Credentials, FileNameFromUrlTest,
    testing::Values(TCase{"http://user:secret@example.org", "example.org"},
                    TCase{"http://user:secret@example.org:8080", "example.org_8080"},
                    TCase{"http://user@example.org", "example.org"},
                    TCase{"https://a@b:c@d@example.org?q=1", "example.org_q_1"},
                    TCase{"http://user:secret@example.org/", "index.html"},
                    TCase{"http://user:secret@example.org/page.html", "page.html"},
                    TCase{"http://user:secret@example.org#top", "example.org_top"},
                    // An "@" after the host is part of the page's name, as any other byte.
                    TCase{"http://example.org/mail@x.html", "mail_x.html"},
                    TCase{"http://example.org?to=a@b", "example.org_to_a_b"}));

struct TSavedCase {
    std::string Url;
    std::string MediaType;
    std::string Expected;
};

void PrintTo(const TSavedCase& Case, std::ostream* Out) {
    *Out << "'" << Case.Url << "' as '" << Case.MediaType << "'";
}

class SavedPageNameTest : public testing::TestWithParam<TSavedCase> {};

TEST_P(SavedPageNameTest, CarriesTheDocumentExtension) {
    EXPECT_EQ(SavedPageName(GetParam().Url, GetParam().MediaType), GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SavedPageNameTest,
    testing::Values(
        // The path names a document: its extension follows the cleaned name.
        TSavedCase{"http://x/report.docx?download=1", "", "report.docx_download_1.docx"},
        TSavedCase{"http://x/report.docx?download=1", "text/html", "report.docx_download_1.docx"},
        TSavedCase{"http://x/a/report.pdf#page=2", "application/octet-stream",
                   "report.pdf_page_2.pdf"},
        TSavedCase{"http://x/report.pdf", "text/html", "report.pdf"},
        TSavedCase{"http://x/deck.ppsx?v=3", "", "deck.ppsx_v_3.ppsx"},
        TSavedCase{"http://x/notes.odt?x", "", "notes.odt_x.odt"},
        TSavedCase{"http://x/letter.rtf?x", "", "letter.rtf_x.rtf"},
        TSavedCase{"http://x/book.epub?x", "", "book.epub_x.epub"},
        TSavedCase{"http://x/mail.eml?x", "", "mail.eml_x.eml"},
        TSavedCase{"http://x/box.mbox?x", "", "box.mbox_x.mbox"},
        // Else the server's media type names it.
        TSavedCase{"http://x/download.php", "application/pdf", "download.php.pdf"},
        TSavedCase{"http://x/get?id=7", "application/msword", "get_id_7.doc"},
        TSavedCase{"http://x/f",
                   "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet", "f.xlsx"},
        TSavedCase{"http://x/f",
                   "application/vnd.openxmlformats-officedocument.presentationml.presentation",
                   "f.pptx"},
        TSavedCase{"http://x/f", "application/vnd.ms-excel", "f.xls"},
        TSavedCase{"http://x/f", "application/vnd.ms-powerpoint", "f.ppt"},
        TSavedCase{"http://x/f", "application/vnd.oasis.opendocument.spreadsheet", "f.ods"},
        TSavedCase{"http://x/f", "text/rtf", "f.rtf"},
        TSavedCase{"http://x/f", "application/epub+zip", "f.epub"},
        TSavedCase{"http://x/f", "message/rfc822", "f.eml"},
        TSavedCase{"http://x/f", "application/mbox", "f.mbox"},
        TSavedCase{"http://x/", "application/pdf", "index.html.pdf"},
        // The loader's extensions are exact: ".PDF" is none, the media type decides.
        TSavedCase{"http://x/REPORT.PDF", "application/pdf", "REPORT.PDF.pdf"},
        TSavedCase{"http://x/report.pdf?", "application/pdf", "report.pdf_.pdf"},
        TSavedCase{"http://x/file.pdf", "application/pdf", "file.pdf"},
        // Pages keep their names exactly.
        TSavedCase{"http://x/page.php?id=3&x=y", "text/html", "page.php_id_3_x_y"},
        TSavedCase{"http://x/page.php?f=a.pdf", "text/html", "page.php_f_a.pdf"},
        TSavedCase{"http://x/", "text/html", "index.html"},
        TSavedCase{"http://x/data.json", "application/json", "data.json"},
        TSavedCase{"http://x/report.PDF?x", "", "report.PDF_x"},
        TSavedCase{"http://x.pdf", "", "x.pdf"},
        TSavedCase{"http://u:p@x/get", "application/pdf", "get.pdf"}));

TEST(SavedPageName, LongNamesKeepTheAppendedExtension) {
    const std::string Url = "http://x/report.docx?q=" + std::string(400, 'a');
    const std::string Name = SavedPageName(Url, "");
    EXPECT_EQ(Name.size(), MaxFileNameLength);
    EXPECT_EQ(Name.substr(Name.size() - 5), ".docx");
    EXPECT_EQ(Name.substr(0, 16), "report.docx_q_aa");
}

TEST(FileNameFromUrl, ShortensLongNamesInFrontOfTheExtension) {
    const std::string Stem(400, 'a');
    const std::string Name = FileNameFromUrl("http://example.org/" + Stem + ".pdf");
    EXPECT_EQ(Name.size(), MaxFileNameLength);
    EXPECT_EQ(Name, std::string(MaxFileNameLength - 4, 'a') + ".pdf");

    // A query string is no extension to keep: the name is just cut.
    const std::string Query = FileNameFromUrl("http://example.org/p.php?q=" + Stem);
    EXPECT_EQ(Query.size(), MaxFileNameLength);
    EXPECT_EQ(Query.substr(0, 8), "p.php_q_");

    const std::string Exact(MaxFileNameLength, 'b');
    EXPECT_EQ(FileNameFromUrl("http://x/" + Exact), Exact);
}

} // namespace
} // namespace harvix::sources
