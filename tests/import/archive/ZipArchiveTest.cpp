/*
 * Checks how ZipArchive lists and unpacks archives and how it refuses damaged or oversized ones,
 * and compares CRC32 with known checksums. ZipBuilder assembles the archives in memory, and its
 * File and End fields let a test put false values into an otherwise proper archive. Accepting
 * tests compare paths and unpacked bytes, while refusing tests compare the result of zipFailure,
 * which is nullopt when the archive is accepted. Most refusals are rows of one table run by the
 * ZipArchiveRefusal fixture, so another one needs a row and no new test body.
 */
#include "import/archive/ZipArchive.h"

#include "import/archive/CRC32.h"
#include "import/ZipBuilder.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <functional>

using namespace Qt::StringLiterals;
using ZipArchiveKind = ZipArchive::Failure::Kind;
using File = ZipBuilder::File;

namespace {

// Keeps the order of entries(), so comparing the result with a list also checks the order.
QStringList paths(const ZipArchive &archive)
{
    QStringList result;
    for (const ZipArchive::Entry &entry : archive.entries())
        result.append(entry.path());
    return result;
}

// Takes the name as raw bytes, so that a test can pass one that is not valid UTF-8. The other
// fields keep their defaults until the test changes them.
File fileNamed(const QByteArray &name, const QByteArray &data = "content")
{
    File file;
    file.name = name;
    file.data = data;
    return file;
}

/** A raw DEFLATE stream whose data is complete but which has no final block. */
QByteArray deflateWithoutEnd(const QByteArray &data)
{
    // Only the length of the finished stream is used, to size the output; the 64 spare bytes leave
    // room for the marker that a sync flush appends.
    const QByteArray finished = ZipBuilder::deflateRaw(data);
    // Re-deflating with a sync flush instead of finishing leaves the stream open.
    z_stream stream{};
    // Negative window bits select raw DEFLATE without the zlib header and trailer, which is the
    // form a ZIP entry holds.
    deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    QByteArray out(finished.size() + 64, Qt::Uninitialized);
    // zlib declares next_in without const, but deflate does not write to its input.
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.data()));
    stream.avail_in = uInt(data.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    // A sync flush writes out all pending data up to a byte boundary but marks no block as the
    // last one, so a reader gets every byte and still misses the end of the stream.
    deflate(&stream, Z_SYNC_FLUSH);
    out.truncate(qsizetype(stream.total_out));
    // Ending an unfinished stream returns an error code but still frees its memory, so the result
    // is not looked at.
    deflateEnd(&stream);
    return out;
}

// Longer than the buffer that entries are checked through, so that the check spans several fills.
QByteArray largeData()
{
    // Changing numbers keep the text from being one short repeated pattern. The loop stops after
    // about 21,400 numbers, so i * 7919 stays near 170 million and does not overflow an int.
    QByteArray data;
    for (int i = 0; data.size() < 200'000; ++i)
        data += QByteArray::number(i * 7919) + ' ';
    return data;
}

} // namespace

TEST(CRC32, MatchesTheZipChecksum)
{
    // Without input, the inversions at the start and the end of the CRC cancel out and leave 0.
    EXPECT_EQ(CRC32::checksum({}), 0u);
    // These nine digits are the customary check input for CRC variants; a wrong polynomial, bit
    // order or final inversion gives another value.
    EXPECT_EQ(CRC32::checksum("123456789"), 0xCBF43926u);
    EXPECT_EQ(CRC32::checksum("The quick brown fox jumps over the lazy dog"), 0x414FA339u);
}

TEST(ZipArchive, ReadsStoredDeflatedAndDescribedEntriesInCentralOrder)
{
    const QByteArray page = largeData();
    // With a data descriptor, the sizes and the checksum follow the entry's data.
    File described = fileNamed("b/described.csv", "Name,Tel\r\nBello,0171\r\n");
    described.dataDescriptor = true;
    File withLocalExtra = fileNamed("b/extra.txt", "extra");
    // An extra field in the local header moves the start of the data, so a reader that ignores its
    // length would return shifted bytes. The size 9 is passed because the zero byte would
    // otherwise end the literal early.
    withLocalExtra.localExtra = QByteArray("UT\x05\x00\x03\x01\x02\x03\x04", 9);
    File emptyDeflated = fileNamed("empty.html", {});

    // X.html and x.html differ only in case, and both must be kept: paths count as duplicates only
    // when their case agrees as well.
    const QByteArray bytes = ZipBuilder()
                                 .directory(u"a/"_s)
                                 .file(u"a/Seite ü.html"_s, page)
                                 .file(u"a/stored.html"_s, "<b>x</b>", ZipBuilder::stored)
                                 .add(described)
                                 .add(withLocalExtra)
                                 .add(emptyDeflated)
                                 .file(u"X.html"_s, "upper")
                                 .file(u"x.html"_s, "lower")
                                 .build();
    const ZipArchive archive(bytes);

    // Eight records give seven paths, because the directory "a/" is not listed as an entry.
    EXPECT_EQ(paths(archive), QStringList({u"a/Seite ü.html"_s, u"a/stored.html"_s, u"b/described.csv"_s,
                                           u"b/extra.txt"_s, u"empty.html"_s, u"X.html"_s, u"x.html"_s}));
    EXPECT_EQ(archive.entries()[0].data(), page);
    EXPECT_EQ(archive.entries()[1].data(), QByteArray("<b>x</b>"));
    EXPECT_EQ(archive.entries()[2].data(), described.data);
    EXPECT_EQ(archive.entries()[3].data(), QByteArray("extra"));
    EXPECT_EQ(archive.entries()[4].data(), QByteArray());

    // Read piece by piece, only the files asked for are listed, with the same bytes.
    const ZipArchive pages(bytes.size(), readerOf(bytes), {}, [](const QString &path) { return path.endsWith(u".html"); });
    // The filter drops the .csv and .txt files, and the five others keep their order.
    EXPECT_EQ(paths(pages), QStringList({u"a/Seite ü.html"_s, u"a/stored.html"_s, u"empty.html"_s, u"X.html"_s,
                                         u"x.html"_s}));
    EXPECT_EQ(pages.entries()[0], archive.entries()[0]);
    EXPECT_EQ(pages.entries()[1], archive.entries()[1]);
}

TEST(ZipArchive, ReadsAnEmptyCentralDirectory)
{
    // An archive without records is valid and gives an empty list, not a NotAZipArchive failure.
    EXPECT_TRUE(ZipArchive(ZipBuilder().build()).entries().isEmpty());
}

TEST(ZipArchive, DecodesNamesThatAreNotUtf8AsLatin1)
{
    // The byte E9 would open a three-byte UTF-8 sequence, but a "." follows, so the name is not
    // valid UTF-8. Read as Latin-1, the same byte is "é".
    const ZipArchive archive(ZipBuilder().add(fileNamed("caf\xE9.html")).build());
    EXPECT_EQ(paths(archive), QStringList{u"café.html"_s});
}

TEST(ZipArchive, FindsTheEndRecordBehindTheLongestComment)
{
    ZipBuilder builder;
    builder.file(u"a.html"_s, "a");
    ZipBuilder::End end;
    // The comment length is a 16-bit field, so 65,535 bytes is the farthest a comment can push the
    // end record from the end of the archive.
    end.comment = QByteArray(65'535, 'c');
    EXPECT_EQ(ZipArchive(builder.build(end)).entries().size(), 1);

    end.comment.clear();
    // One byte more than any comment can have: the end record now lies outside the range in which
    // it may be found, and the archive counts as no ZIP at all.
    end.trailing = QByteArray(65'536, 't');
    EXPECT_EQ(zipFailure(builder.build(end), {}), ZipArchive::Failure(ZipArchiveKind::NotAZipArchive));
}

// The limits are inclusive. The refusal table holds the counterparts, where a limit lies just
// below what the archive needs.
TEST(ZipArchive, AcceptsEveryLimitExactlyReached)
{
    const QByteArray data(300, 'z');
    const QByteArray bytes = ZipBuilder().directory(u"d/"_s).file(u"d/a"_s, data).file(u"d/b"_s, data).build();
    ZipArchive::Limits limits;
    limits.maxArchiveBytes = bytes.size();
    // The directory counts as a record too, so two files and "d/" make three.
    limits.maxEntries = 3;
    limits.maxEntryBytes = 300;
    // Two files of 300 bytes each give exactly 600.
    limits.maxTotalBytes = 600;
    EXPECT_EQ(zipFailure(bytes, limits), std::nullopt);
}

TEST(ZipArchive, NeverChecksTheRatioOfAFileOfExactlyTheThreshold)
{
    // A run of zeros deflates to roughly a thousandth of its size, far beyond the ratio of 200
    // that the refusal table tests. The file is still read, because at exactly 1 MiB the ratio
    // does not count yet.
    const QByteArray zeros(1'048'576, '\0');
    const QByteArray bytes = ZipBuilder().file(u"zeros.bin"_s, zeros).build();
    ASSERT_LT(bytes.size(), 10'000);
    const ZipArchive archive(bytes);
    EXPECT_EQ(archive.entries().constFirst().data(), zeros);
}

TEST(ZipArchive, RefusesANameInEveryUnsafeForm)
{
    // Covers the empty name, absolute paths, "." and ".." segments, empty segments, backslashes,
    // control characters and a drive letter that stands alone or before a slash. The last two show
    // that an "Ö" counts as one letter before the colon, also when it is written as "O" with a
    // combining mark. "a\x7F" is split from "b" because the escape would otherwise take in the "b"
    // as a hex digit.
    const QList<QByteArray> unsafe = {"", "/a", "./a", "a/../b", "a/..", "a//b", "a\\b", "a\tb", "a\x7F" "b",
                                      "C:/x.html", "C:", "c:", "a/./b", "a/b/",
                                      "\xC3\x96:", "O\xCC\x88:/x"};
    for (const QByteArray &name : unsafe) {
        SCOPED_TRACE(name.toStdString());
        // The directory's trailing "/" is taken off before the check, so "a/b//" is "a/b/".
        File file = fileNamed(name + (name.endsWith('/') ? "/" : ""));
        // The failure must carry the decoded path as it was checked. The empty name ends in no
        // slash, so it stays empty here.
        QString expected = QString::fromUtf8(file.name);
        if (expected.endsWith(u'/'))
            expected.chop(1);
        EXPECT_EQ(zipFailure(ZipBuilder().add(file).build(), {}), ZipArchive::Failure(ZipArchiveKind::UnsafePath, expected));
    }
    // Near misses that must be accepted: a drive letter followed directly by a name or standing in
    // a later segment, and dots that are only part of a segment.
    const QList<QByteArray> safe = {"C:x.html", "x/C:", "a..b/c", ".hidden", "a/.b", "Ö:x"};
    for (const QByteArray &name : safe) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(zipFailure(ZipBuilder().add(fileNamed(name)).build(), {}), std::nullopt);
    }
}

TEST(ZipArchive, TreatsCanonicallyEquivalentNamesAsDuplicates)
{
    // The two strings differ in their code units, U+00E9 against "e" with U+0301, but are the same
    // text under Unicode normalization. The failure names the second one, in its own spelling.
    const QString composed = u"Tier-\u00E9.html"_s;
    const QString decomposed = u"Tier-e\u0301.html"_s;
    const QByteArray bytes = ZipBuilder().file(composed, "1").file(decomposed, "2").build();
    EXPECT_EQ(zipFailure(bytes, {}), ZipArchive::Failure(ZipArchiveKind::DuplicatePath, decomposed));
}

// One row of the refusal table. The archive is a function, so its bytes are built when the test
// runs and not while the table is initialised.
struct RefusalCase
{
    // Becomes part of the test's name, so it must be unique and may hold only letters, digits and
    // underscores.
    const char *name;
    std::function<QByteArray()> archive;
    ZipArchive::Failure expected;
    ZipArchive::Limits limits = {};
};

class ZipArchiveRefusal : public testing::TestWithParam<RefusalCase>
{
};

TEST_P(ZipArchiveRefusal, RefusesTheArchive)
{
    // Compares the whole Failure with its kind, path and method, so an archive refused for another
    // reason or entry fails the test too.
    EXPECT_EQ(zipFailure(GetParam().archive(), GetParam().limits), GetParam().expected);
}

namespace {

// ArchiveOneByteAboveTheLimit builds this twice, once to measure it and once to read it, so the
// bytes must have the same length each time.
QByteArray oneFile()
{
    return ZipBuilder().file(u"a.html"_s, "<p>a</p>").build();
}

// The archive holds one record; change gets the end record's settings before the build and
// falsifies only what it assigns.
QByteArray withEnd(std::function<void(ZipBuilder::End &)> change)
{
    ZipBuilder::End end;
    change(end);
    return ZipBuilder().file(u"a.html"_s, "<p>a</p>").build(end);
}

// The changed file comes second, behind "first.html" with 5 bytes. Its data is 13 * 50 = 650
// bytes, so the limits of 649 for an entry and 654 for the total are each one byte too small.
// Changing this data means changing those limits.
QByteArray withFile(std::function<void(File &)> change)
{
    File file = fileNamed("f.html", QByteArray("<p>record</p>").repeated(50));
    change(file);
    return ZipBuilder().file(u"first.html"_s, "first").add(file).build();
}

// Starts from the default limits, so the one that is changed is what refuses the archive.
ZipArchive::Limits limitsWith(std::function<void(ZipArchive::Limits &)> change)
{
    ZipArchive::Limits limits;
    change(limits);
    return limits;
}

// The defaults fit failures that name no entry; the method is given only for
// UnsupportedCompression.
ZipArchive::Failure failure(ZipArchiveKind kind, const QString &path = {}, quint16 method = 0)
{
    return ZipArchive::Failure(kind, path, method);
}

// Twice the 1 MiB up to which the ratio is not checked.
constexpr quint32 twoMiB = 2 * 1'048'576;

// In the ZIP format, a field filled with 0xFF bytes says that the real value is in a Zip64 record,
// hence the 0xFFFF and 0xFFFFFFFF rows. A total of 2 beside one record on this disk means a
// multi-disk archive, whereas 2 in both fields announces a record that is not there and counts as
// truncated. The sizes and offsets set here are false claims about an archive that is otherwise
// complete.
const RefusalCase refusalCases[] = {
    {"ArchiveOneByteAboveTheLimit", oneFile, failure(ZipArchiveKind::ArchiveTooLarge),
     limitsWith([](auto &l) { l.maxArchiveBytes = oneFile().size() - 1; })},
    {"FewerThan22Bytes", [] { return QByteArray("PK\x05\x06", 4); }, failure(ZipArchiveKind::NotAZipArchive)},
    {"NoEndRecord", [] { return QByteArray(500, 'x'); }, failure(ZipArchiveKind::NotAZipArchive)},
    {"Zip64DirectoryOffset", [] { return withEnd([](auto &e) { e.directoryOffset = 0xFFFFFFFF; }); },
     failure(ZipArchiveKind::UnsupportedZip64)},
    {"Zip64DirectorySize", [] { return withEnd([](auto &e) { e.directorySize = 0xFFFFFFFF; }); },
     failure(ZipArchiveKind::UnsupportedZip64)},
    {"Zip64RecordCount", [] { return withEnd([](auto &e) { e.totalRecords = e.recordsOnDisk = 0xFFFF; }); },
     failure(ZipArchiveKind::UnsupportedZip64)},
    {"Zip64CompressedSize", [] { return withFile([](File &f) { f.compressedSize = 0xFFFFFFFF; }); },
     failure(ZipArchiveKind::UnsupportedZip64)},
    {"Zip64UncompressedSize", [] { return withFile([](File &f) { f.uncompressedSize = 0xFFFFFFFF; }); },
     failure(ZipArchiveKind::UnsupportedZip64)},
    {"Zip64LocalHeaderOffset", [] { return withFile([](File &f) { f.localHeaderOffset = 0xFFFFFFFF; }); },
     failure(ZipArchiveKind::UnsupportedZip64)},
    {"SecondDisk", [] { return withEnd([](auto &e) { e.diskNumber = 1; }); }, failure(ZipArchiveKind::MultiDiskArchive)},
    {"DirectoryOnAnotherDisk", [] { return withEnd([](auto &e) { e.directoryDisk = 1; }); },
     failure(ZipArchiveKind::MultiDiskArchive)},
    {"RecordsOnDiskNotTheTotal", [] { return withEnd([](auto &e) { e.totalRecords = 2; }); },
     failure(ZipArchiveKind::MultiDiskArchive)},
    {"MoreRecordsThanAllowedEvenIfDirectories",
     [] { return ZipBuilder().directory(u"a/"_s).directory(u"b/"_s).file(u"c"_s, "c").build(); },
     failure(ZipArchiveKind::TooManyEntries), limitsWith([](auto &l) { l.maxEntries = 2; })},
    {"DirectoryBeyondTheEndRecord", [] { return withEnd([](auto &e) { e.directorySize = 1000; }); },
     failure(ZipArchiveKind::Truncated)},
    {"WrongCentralSignature", [] { return withEnd([](auto &e) { e.directoryOffset = 0; e.directorySize = 0; }); },
     failure(ZipArchiveKind::Truncated)},
    {"MoreRecordsAnnouncedThanPresent",
     [] { return withEnd([](auto &e) { e.totalRecords = e.recordsOnDisk = 2; }); }, failure(ZipArchiveKind::Truncated)},
    {"LocalHeaderBeyondTheData", [] { return withFile([](File &f) { f.localHeaderOffset = 0x7FFFFFF0; }); },
     failure(ZipArchiveKind::Truncated)},
    {"EntryDataBeyondTheArchive", [] { return withFile([](File &f) { f.compressedSize = 100'000; }); },
     failure(ZipArchiveKind::Truncated)},
    {"CutBeforeTheDirectory",
     [] {
         // The end record at the back survives the cut, but the directory offset it holds is now
         // ten bytes too large, so the directory would reach into the end record.
         const QByteArray whole = oneFile();
         return whole.sliced(10);
     },
     failure(ZipArchiveKind::Truncated)},
    {"SymbolicLinkFromUnix",
     [] {
         return withFile([](File &f) {
             // The high byte 3 stands for Unix, which makes the upper half of the external
             // attributes a file mode; 0xA1FF is a symbolic link with permissions 0777.
             f.versionMadeBy = 0x031E;
             f.externalAttributes = 0xA1FF'0000;
         });
     },
     failure(ZipArchiveKind::SymbolicLink, u"f.html"_s)},
    {"EncryptedFile", [] { return withFile([](File &f) { f.flags = 0x0001; }); },
     failure(ZipArchiveKind::EncryptedEntry, u"f.html"_s)},
    {"EncryptedDirectory",
     [] {
         // A directory gives no entry, yet its flags are checked all the same. The path is
         // reported without its trailing slash.
         File dir = fileNamed("secret/", {});
         dir.flags = 0x0001;
         return ZipBuilder().add(dir).build();
     },
     failure(ZipArchiveKind::EncryptedEntry, u"secret"_s)},
    {"DuplicateName", [] { return ZipBuilder().file(u"x.html"_s, "1").file(u"x.html"_s, "2").build(); },
     failure(ZipArchiveKind::DuplicatePath, u"x.html"_s)},
    {"EntryAboveTheLimit", [] { return withFile([](File &) {}); }, failure(ZipArchiveKind::EntryTooLarge, u"f.html"_s),
     limitsWith([](auto &l) { l.maxEntryBytes = 649; })},
    {"TotalAboveTheLimit", [] { return withFile([](File &) {}); }, failure(ZipArchiveKind::TotalSizeTooLarge),
     limitsWith([](auto &l) { l.maxTotalBytes = 654; })},
    {"RatioAbove200",
     [] {
         return withFile([](File &f) {
             // 2,097,152 / 10,000 is about 209.7, just above 200. Only the declared sizes are
             // raised while the real data stays small, so the ratio has to be judged before
             // anything is unpacked.
             f.uncompressedSize = twoMiB;
             f.compressedSize = 10'000;
         });
     },
     failure(ZipArchiveKind::SuspiciousCompressionRatio, u"f.html"_s)},
    {"RatioWithCompressedSizeOne",
     [] {
         return withFile([](File &f) {
             f.uncompressedSize = twoMiB;
             // The smallest divisor other than zero, giving a ratio of about two million.
             f.compressedSize = 1;
         });
     },
     failure(ZipArchiveKind::SuspiciousCompressionRatio, u"f.html"_s)},
    {"LimitsBeforeUnsupportedMethod",
     [] {
         // The unsupported method comes first in the archive, but the 700 bytes of the second file
         // exceed the limit of 600. Expecting the second failure fixes that the limits are checked
         // for the whole archive before any method is.
         File odd = fileNamed("odd.bin", "odd");
         odd.method = 12;
         return ZipBuilder().add(odd).file(u"big.html"_s, QByteArray(700, 'b')).build();
     },
     failure(ZipArchiveKind::EntryTooLarge, u"big.html"_s), limitsWith([](auto &l) { l.maxEntryBytes = 600; })},
    {"UnsupportedMethod", [] { return withFile([](File &f) { f.method = 12; }); },
     failure(ZipArchiveKind::UnsupportedCompression, u"f.html"_s, 12)},
    {"WrongLocalSignature", [] { return withFile([](File &f) { f.localHeaderOffset = 2; }); },
     failure(ZipArchiveKind::CorruptEntry, u"f.html"_s)},
    {"StoredSizesDiffer",
     [] {
         // Stored data is not compressed, so its two sizes must be equal; here they differ by one.
         return withFile([](File &f) {
             f.method = ZipBuilder::stored;
             f.uncompressedSize = quint32(f.data.size() + 1);
         });
     },
     failure(ZipArchiveKind::CorruptEntry, u"f.html"_s)},
    {"DeflateOutputShort", [] { return withFile([](File &f) { f.uncompressedSize = quint32(f.data.size() + 1); }); },
     failure(ZipArchiveKind::CorruptEntry, u"f.html"_s)},
    {"DeflateOutputLonger", [] { return withFile([](File &f) { f.uncompressedSize = quint32(f.data.size() - 1); }); },
     failure(ZipArchiveKind::CorruptEntry, u"f.html"_s)},
    {"LargeDeflateOutputLonger",
     [] {
         return withFile([](File &f) {
             // The data must be replaced before its size is read in the next line. The surplus
             // byte shows only at the end of the stream, after the check's buffer has been filled
             // several times.
             f.data = largeData();
             f.uncompressedSize = quint32(f.data.size() - 1);
         });
     },
     failure(ZipArchiveKind::CorruptEntry, u"f.html"_s)},
    {"LargeFileWithWrongChecksum",
     [] {
         return withFile([](File &f) {
             f.data = largeData();
             // Flipping one bit guarantees a value other than the right checksum, whatever the
             // data is.
             f.crc32 = CRC32::checksum(f.data) ^ 1;
         });
     },
     failure(ZipArchiveKind::ChecksumMismatch, u"f.html"_s)},
    {"DeflateStreamWithoutItsEnd", [] { return withFile([](File &f) { f.payload = deflateWithoutEnd(f.data); }); },
     failure(ZipArchiveKind::CorruptEntry, u"f.html"_s)},
    {"DeflateGarbage", [] { return withFile([](File &f) { f.payload = QByteArray(40, '\xFF'); }); },
     failure(ZipArchiveKind::CorruptEntry, u"f.html"_s)},
    {"WrongChecksum", [] { return withFile([](File &f) { f.crc32 = 0x12345678; }); },
     failure(ZipArchiveKind::ChecksumMismatch, u"f.html"_s)},
    {"EmptyDeflateWithChecksum", [] { return withFile([](File &f) { f.data.clear(); f.crc32 = 1; }); },
     failure(ZipArchiveKind::ChecksumMismatch, u"f.html"_s)},
    // Entries are checked several at once; the report still names the first in archive order.
    {"FirstOfSeveralFaultyEntries",
     [] {
         ZipBuilder zip;
         for (int i = 0; i < 40; ++i) {
             File file = fileNamed("p" + QByteArray::number(i) + ".html", QByteArray("<p>x</p>").repeated(i + 1));
             // Marks p7, p17, p27 and p37. The later ones are also wrong and may be found earlier,
             // but p7 has to be reported.
             if (i % 10 == 7)
                 file.crc32 = CRC32::checksum(file.data) ^ 1;
             zip.add(file);
         }
         return zip.build();
     },
     failure(ZipArchiveKind::ChecksumMismatch, u"p7.html"_s)},
    {"StoredWithWrongChecksum",
     [] {
         return withFile([](File &f) {
             // The sizes agree, so only the checksum can give the entry away.
             f.method = ZipBuilder::stored;
             f.crc32 = 7;
         });
     },
     failure(ZipArchiveKind::ChecksumMismatch, u"f.html"_s)},
};

} // namespace

// The lambda replaces the default numbering with the row's name, so a failing test shows which
// case it was.
INSTANTIATE_TEST_SUITE_P(Cases, ZipArchiveRefusal, testing::ValuesIn(refusalCases),
                         [](const auto &row) { return std::string(row.param.name); });
