/*
 * Builds benchmark text by appending blocks from one seeded TWriter until the requested size is
 * reached, then cuts the text to exactly that size. The kind picks the blocks. Mixed text draws
 * prose, mail headers or mark-up at random. Sparse text appends long prose and sometimes an
 * address. Other-scripts text mixes foreign words with framed addresses. All choices come from one
 * mt19937_64, so the same Kind and Seed give the same text within one build.
 */
#include "Corpus.h"

#include <array>
#include <random>
#include <string_view>

namespace harvix::bench {

namespace {

constexpr std::array<std::string_view, 40> Words = {
    "the",     "of",       "and",     "to",       "in",       "report",  "meeting", "please",
    "project", "schedule", "budget",  "attached", "review",   "team",    "office",  "customer",
    "order",   "shipping", "invoice", "question", "thanks",   "regards", "monday",  "friday",
    "update",  "version",  "release", "support",  "contact",  "account", "details", "website",
    "new",     "about",    "with",    "from",     "download", "price",   "service", "list"};
constexpr std::array<std::string_view, 8> Domains = {
    "example.com", "example.org",  "mail.example.net",  "example.co.uk",
    "example.de",  "example.info", "lists.example.edu", "example.biz"};

constexpr std::array<std::string_view, 16> ForeignWords = {
    "Grüße", "Müller", "straße", "größer", "Änderung", "привет", "письмо", "адрес",
    "почта", "Иванов", "邮件",   "地址",   "联系",     "我们",   "été",    "naïve"};
// Addresses as they stand in such text: set off by quotes, dashes and full stops of other
// scripts, or glued to a word (a fragment the engine must not report).
constexpr std::array<std::string_view, 6> ForeignFrames = {"«", "»", "—", "。", "“", "ü"};

class TWriter {
public:
    TWriter(unsigned Seed) : FRandom(Seed) {}
    // Returns a uniform value in 0..N-1. N must be at least 1, because N - 1 wraps around for 0.
    std::size_t Pick(std::size_t N) {
        return std::uniform_int_distribution<std::size_t>(0, N - 1)(FRandom);
    }
    std::string_view Word() { return Words[Pick(Words.size())]; }
    // People repeat: about one address in ten is new.
    std::string Address() {
        // One pick in ten draws from a million people and the rest from 2000, so most numbers
        // repeat. The domain follows from the number; for example, person 2003 always gets
        // Domains[3].
        const std::size_t Person = Pick(Pick(10) == 0 ? 1000000 : 2000);
        std::string A(Word());
        A += Pick(2) ? "." : "_";
        A += std::to_string(Person);
        A += "@";
        A += Domains[Person % Domains.size()];
        return A;
    }
    void Prose(std::string& Out, std::size_t Words) {
        for (std::size_t I = 0; I < Words; ++I) {
            Out += Word();
            // Ends a sentence with a full stop and CRLF after every 14th word (I = 13, 27, ...).
            Out += (I % 14 == 13) ? ".\r\n" : " ";
        }
        Out += "\r\n";
    }
    void ForeignProse(std::string& Out, std::size_t Words) {
        for (std::size_t I = 0; I < Words; ++I) {
            Out += ForeignWords[Pick(ForeignWords.size())];
            Out += (I % 14 == 13) ? "。\n" : " ";
            if (Pick(40) == 0) {
                Out += ForeignFrames[Pick(ForeignFrames.size())];
                Out += Address();
                Out += ForeignFrames[Pick(ForeignFrames.size())];
                Out += " ";
            }
        }
        Out += "\n";
    }
    void Headers(std::string& Out) {
        Out += "From: \"Sender\" <" + Address() + ">\r\n";
        Out += "To: " + Address() + ", " + Address() + "\r\n";
        Out += "Subject: " + std::string(Word()) + " " + std::string(Word()) + "\r\n";
        Out += "Message-ID: <" + std::to_string(Pick(1 << 30)) + "." +
               std::to_string(Pick(1 << 20)) + "@mx.example.com>\r\n";
        Out += "Date: Mon, 7 Dec 2026 10:00:00 +0100\r\n\r\n";
    }
    void Markup(std::string& Out) {
        Out += "<div class=\"contact\"><p>";
        Out += Word();
        Out += " <a href=\"mailto:" + Address() + "\">write to us</a> or ";
        Out += Address();
        Out += "</p></div>\n<ul><li>";
        Out += Word();
        Out += "</li><li>";
        Out += Word();
        Out += "</li></ul>\n";
    }

private:
    std::mt19937_64 FRandom;
};

} // namespace

std::string MakeCorpus(TCorpusKind Kind, std::size_t Bytes, unsigned Seed) {
    TWriter W(Seed);
    std::string Out;
    // The 4096 spare bytes leave room for part of the last block, which can run past Bytes before
    // the resize.
    Out.reserve(Bytes + 4096);
    while (Out.size() < Bytes) {
        // The two special kinds skip the switch below and repeat their own block until the text is
        // long enough.
        if (Kind == TCorpusKind::SparseAt) {
            W.Prose(Out, 2000);
            if (W.Pick(8) == 0)
                Out += "Reach " + W.Address() + " any time.\r\n";
            continue;
        }
        if (Kind == TCorpusKind::OtherScripts) {
            W.ForeignProse(Out, 200);
            continue;
        }
        switch (W.Pick(3)) {
        case 0:
            W.Prose(Out, 60 + W.Pick(120));
            break;
        case 1:
            W.Headers(Out);
            break;
        default:
            W.Markup(Out);
            break;
        }
    }
    // Cuts the last block wherever Bytes falls. This can split an address or a multi-byte UTF-8
    // character.
    Out.resize(Bytes);
    return Out;
}

} // namespace harvix::bench
