/*
 * Tests how source names are split into tag comments and stored in an output. The splitting is
 * checked on plain strings first; after that annotate() writes a real file and decodes its raw
 * bytes, so the tests compare what reached the disk and not what the library holds in memory. It
 * takes the header from a fixture source, annotates, commits and closes before it reads. The last
 * test makes the tags fail and counts the reports.
 */
#include "annotation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testsupport/abf_fixture.h"
#include "testsupport/fake_host.h"
#include "testsupport/scratch.h"

namespace {

// Splits a text into tag comments the way annotateOutput does.
std::vector<std::string> chunks(const std::string& text) {
    std::vector<std::string> out;
    std::string chunk;
    for (size_t pos = 0; pos < text.size();) {
        // The return value is how many characters were taken, so the loop ends only if each call
        // takes at least one.
        pos += nextCommentChunk(std::string_view(text).substr(pos), chunk, kCommentChunkLimit);
        out.push_back(chunk);
    }
    return out;
}

std::string withCommasAt(size_t length, std::vector<size_t> commas) {
    std::string s(length, 'n');
    for (size_t p : commas) s[p] = ',';
    return s;
}

// The expected lengths follow one rule: up to 55 characters stay whole; a longer text is cut after
// the last comma at positions 43 to 54, or after 43 characters when there is none. With commas at
// 44, 50 and 55 the cut follows the one at 50, giving 51 and 9.
TEST(CommentChunks, BreakAtACommaNearTheLimit) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<size_t> lengths;
    };
    const Case cases[] = {
        {"55 fit one tag", std::string(55, 'n'), {55}},
        {"56 without commas", std::string(56, 'n'), {43, 13}},
        {"70 with commas at 10 and 50", withCommasAt(70, {10, 50}), {51, 19}},
        {"70 without commas", std::string(70, 'n'), {43, 27}},
        {"comma at the limit", withCommasAt(60, {54}), {55, 5}},
        {"the lowest comma examined", withCommasAt(60, {43}), {44, 16}},
        {"a comma too early", withCommasAt(60, {42}), {43, 17}},
        {"the last of several commas", withCommasAt(60, {44, 50, 55}), {51, 9}},
        {"200 characters", std::string(200, 'n'), {43, 43, 43, 43, 28}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> parts = chunks(c.text);
        std::vector<size_t> lengths;
        std::string joined;
        for (const auto& p : parts) {
            lengths.push_back(p.size());
            joined += p;
        }
        EXPECT_EQ(lengths, c.lengths);
        // The chunks put together must give the text again: a comma stays at the end of its chunk
        // and is not swallowed as a separator.
        EXPECT_EQ(joined, c.text);
    }
}

// The blank inside "b 2" belongs to the name and stays; a single source gets no comma.
TEST(JoinSourceNames, CommasWithoutBlanks) {
    std::vector<SourceFile> sources(3);
    sources[0].baseName = "a1";
    sources[1].baseName = "b 2";
    sources[2].baseName = "c";
    EXPECT_EQ(joinSourceNames(sources), "a1,b 2,c");
    EXPECT_EQ(joinSourceNames(std::span(sources).first(1)), "a1");
}

struct WrittenTag {
    int32_t time;
    std::string comment;  // up to the first NUL
    int16_t kind, voice;
    // True when nothing but NULs follows the comment in its 56 bytes, so that no leftover memory
    // was written.
    bool nulPadded;
};

struct Annotated {
    std::string comment;  // all 128 bytes
    std::vector<WrittenTag> tags;
};

// Writes an output annotated with names and reads the comment and tags back from its bytes.
Annotated annotate(const std::string& names, int32_t time) {
    testsupport::ScratchDir dir;
    // The source carries a comment of its own, and its header is reused for the output, so the
    // tests can see that the old text is fully replaced.
    testsupport::AbfFixture().comment("old comment").writeTo(dir.file("src.abf"));
    int source = -1, output = -1;
    AbfHeader header{};
    EXPECT_TRUE(
        abfOpenForReading(dir.file("src.abf").c_str(), &source, 0, &header, nullptr, nullptr));
    EXPECT_TRUE(abfCloseFile(source));
    EXPECT_TRUE(abfOpenForWriting(dir.file("out.abf").c_str(), &output, 0, &header));
    testsupport::FakeHost host;
    annotateOutput(testsupport::FakeRun(host).get(), output, header, names, time);
    EXPECT_TRUE(host.messages().empty());
    // Has to come before the close: the comment, the tag count and the place of the tags are read
    // below from the header's fields.
    EXPECT_TRUE(abfCommitHeader(output, &header));
    EXPECT_TRUE(abfCloseFile(output));

    testsupport::ByteImage image;
    image.data() = testsupport::readFileBytes(dir.file("out.abf"));
    Annotated out;
    out.comment = image.text(testsupport::field::kFileComment, 128);
    // The header gives the tag section as a number of 512-byte blocks; block 4 would start at byte
    // 2048.
    const size_t tagBase =
        static_cast<size_t>(image.i32(testsupport::field::kTagSectionBlock)) * 512;
    for (int32_t t = 0; t < image.i32(testsupport::field::kTagTotal); ++t) {
        // Within a record the time is at byte 0, the comment at 4 to 59, the kind at 60 and the
        // voice at 62.
        size_t at = tagBase + static_cast<size_t>(t) * testsupport::kTagRecordBytes;
        std::string raw = image.text(at + 4, 56);
        std::string comment = raw.substr(0, raw.find('\0'));
        bool padded = raw.find_first_not_of('\0', comment.size()) == std::string::npos;
        out.tags.push_back(
            {image.i32(at), comment, image.i16(at + 60), image.i16(at + 62), padded});
    }
    return out;
}

TEST(AnnotateOutput, NamesGoIntoTheCommentAndCommentTags) {
    Annotated a = annotate("a1,b2", 777);
    // 5 characters and 123 NULs make up the 128 bytes, with nothing of "old comment" behind the
    // names.
    EXPECT_EQ(a.comment, std::string("a1,b2") + std::string(123, '\0'));
    ASSERT_EQ(a.tags.size(), 1u);
    EXPECT_EQ(a.tags[0].time, 777);
    EXPECT_EQ(a.tags[0].comment, "a1,b2");
    EXPECT_EQ(a.tags[0].kind, 1);
    EXPECT_EQ(a.tags[0].voice, 0);
    EXPECT_TRUE(a.tags[0].nulPadded);
}

TEST(AnnotateOutput, ALongListFillsTheCommentAndSeveralTags) {
    // The list grows to 205 characters, cell_0 to cell_26. That is more than the 128-byte comment
    // holds, and at no more than 55 characters a tag it takes at least 4 tags. The negative time
    // shows that the sign is kept.
    std::string names;
    for (int i = 0; names.size() < 200; ++i)
        names += (i ? "," : "") + std::string("cell_") + std::to_string(i);
    Annotated a = annotate(names, -5);
    // The comment is cut at 128 bytes wherever that falls; the full list survives only in the
    // tags.
    EXPECT_EQ(a.comment, names.substr(0, 128));
    std::string joined;
    for (const WrittenTag& t : a.tags) {
        EXPECT_EQ(t.time, -5);
        EXPECT_LE(t.comment.size(), 55u);
        EXPECT_TRUE(t.nulPadded) << t.comment;
        joined += t.comment;
    }
    EXPECT_GT(a.tags.size(), 3u);
    EXPECT_EQ(joined, names);
}

// Names are UTF-8; the file holds code page 1252 bytes, and its widths count those bytes.
TEST(AnnotateOutput, NamesAreWrittenInTheFilesCodePage) {
    std::string umlauts;  // 50 a-umlauts: 100 bytes of UTF-8, 50 in the file
    for (int i = 0; i < 50; ++i) umlauts += "\xC3\xA4";
    // Some literals are split after a hex escape because the escape would otherwise take in the
    // digit 5 that follows. In the last case the names are 102 bytes of UTF-8 but 52 in the file,
    // so they still fit one tag; counting before the conversion would have split them.
    struct Case {
        const char* name;
        std::string names;
        std::vector<std::string> tags;
    } cases[] = {
        {"a umlaut", "Zelle_\xC3\xA4_07,Zelle \xC3\xA4 08", {"Zelle_\xE4_07,Zelle \xE4 08"}},
        {"euro sign and a character the code page lacks",
         "\xE2\x82\xAC"
         "5,\xCE\xB1-cell",
         {"\x80"
          "5,?-cell"}},
        {"one tag of 50 bytes", umlauts, {std::string(50, '\xE4')}},
        {"chunks at a comma counted in bytes", umlauts + ",b", {std::string(50, '\xE4') + ",b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Annotated a = annotate(c.names, 0);
        std::string joined;
        std::vector<std::string> comments;
        for (const WrittenTag& t : a.tags) {
            comments.push_back(t.comment);
            joined += t.comment;
        }
        EXPECT_EQ(comments, c.tags);
        EXPECT_EQ(a.comment, (joined + std::string(128, '\0')).substr(0, 128));
    }
    // 130 a-umlauts fill the comment's 128 bytes with 128 of them.
    Annotated a = annotate(umlauts + umlauts + umlauts.substr(0, 60), 0);
    // substr(0, 60) takes bytes, which is 30 a-umlauts, hence 50 + 50 + 30 = 130.
    EXPECT_EQ(a.comment, std::string(128, '\xE4'));
}

// 70 characters without a comma split into 43 and 27, so there are two tags to write. Two error
// messages show that the second was tried after the first had failed.
TEST(AnnotateOutput, AFailedTagIsReportedAndTheNextIsTried) {
    testsupport::ScratchDir dir;
    testsupport::AbfFixture().writeTo(dir.file("src.abf"));
    int source = -1, output = -1;
    AbfHeader header{};
    ASSERT_TRUE(
        abfOpenForReading(dir.file("src.abf").c_str(), &source, 0, &header, nullptr, nullptr));
    ASSERT_TRUE(abfCloseFile(source));
    ASSERT_TRUE(abfOpenForWriting(dir.file("out.abf").c_str(), &output, NoSweeps, &header));
    testsupport::FakeHost host;
    annotateOutput(testsupport::FakeRun(host).get(), output, header, std::string(70, 'n'), 0);
    EXPECT_EQ(host.messages().size(), 2u);
    for (const auto& m : host.messages()) EXPECT_EQ(m.kind, MessageError);
    EXPECT_TRUE(abfCloseFile(output));
}

}  // namespace
