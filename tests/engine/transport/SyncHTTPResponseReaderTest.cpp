/*
 * Feeds raw HTTP answers to SyncHTTPResponseReader and checks the state it ends in, the response
 * it hands out and whether the connection may be used again. The table runs each answer through
 * three ways of cutting the bytes, with a new reader for each, and then signals the close where
 * the row asks for it. The separate tests cover joined headers, an oversized head and answers to
 * HEAD requests.
 */
#include "engine/transport/SyncHTTPResponseReader.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using State = SyncHTTPResponseReader::State;

struct ReaderRow
{
    const char *what;
    QByteArray bytes;
    /** After the bytes, the server closes the connection. */
    bool closes;
    // The state once all bytes, and the close if there is one, are in. The fields below are
    // compared only when this is complete, so other rows leave them at their defaults.
    State state;
    int status = 0;
    QByteArray body = {};
    bool keepsConnection = false;
};

class SyncHTTPResponseReaderCase : public testing::TestWithParam<ReaderRow>
{
};

// Every answer is fed whole, one byte at a time, and as its head and then the rest, since TLS
// records cut it anywhere.
TEST_P(SyncHTTPResponseReaderCase, ReadsTheAnswerHoweverItIsCut)
{
    const ReaderRow &row = GetParam();
    enum class Cut { whole, byteByByte, afterTheHead };
    for (const Cut cut : {Cut::whole, Cut::byteByByte, Cut::afterTheHead}) {
        // The cap of 64 body bytes is what the rows about size count on; false means the answer is
        // not to a HEAD request.
        SyncHTTPResponseReader reader(64, false);
        if (cut == Cut::byteByByte) {
            // Feeding goes on after the reader has finished or failed, so a final state has to
            // withstand further bytes.
            for (qsizetype index = 0; index < row.bytes.size(); ++index)
                reader.feed(row.bytes.sliced(index, 1));
        } else if (const qsizetype head = row.bytes.indexOf("\r\n\r\n"); cut == Cut::afterTheHead && head >= 0) {
            // The cut follows the first blank line, which for the interim answer lies between the
            // two answers. When nothing follows the head, the second feed is empty and must change
            // nothing.
            reader.feed(row.bytes.first(head + 4));
            reader.feed(row.bytes.sliced(head + 4));
        } else {
            // Also taken by the head cut when the row has no CRLF blank line, as with bare line
            // feeds.
            reader.feed(row.bytes);
        }
        if (row.closes)
            reader.closed();

        // The printed cut is 0 for whole, 1 for byte by byte and 2 for after the head. A mismatch
        // ends the row, since the checks below need the right state.
        ASSERT_EQ(reader.state(), row.state) << row.what << " cut: " << int(cut);
        if (row.state != State::complete)
            continue;
        EXPECT_EQ(reader.keepsConnection(), row.keepsConnection) << row.what;
        const SyncHTTPResponse response = reader.takeResponse();
        EXPECT_EQ(response.status, row.status) << row.what;
        EXPECT_EQ(response.body, row.body) << row.what;
    }
}

// The cap rows sit right at the limit of 64. A Content-Length of 65 is refused from the head
// alone. The chunk size 40 is hexadecimal, so the first chunk fills the cap exactly, and the next
// size line of 1 makes 65 before its byte arrives. An answer cut short stays in reading even after
// the close, while one without a length is completed by it. A surplus byte leaves the body "a"
// intact but rules out keeping the connection.
INSTANTIATE_TEST_SUITE_P(
    Answers, SyncHTTPResponseReaderCase,
    testing::Values(
        ReaderRow{"by length", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello", false,
                  State::complete, 200, "hello", true},
        ReaderRow{"by chunks with an extension and a trailer",
                  "HTTP/1.1 409 Conflict\r\nTransfer-Encoding: chunked\r\n\r\n"
                  "3;x=y\r\nhel\r\n2\r\nlo\r\n0\r\nX-Trailer: 1\r\n\r\n",
                  false, State::complete, 409, "hello", true},
        ReaderRow{"until the close", "HTTP/1.1 500 Oops\r\n\r\nbroken", true, State::complete, 500,
                  "broken", false},
        ReaderRow{"announced close", "HTTP/1.1 200 OK\r\nConnection: Close\r\nContent-Length: 2\r\n\r\nok",
                  false, State::complete, 200, "ok", false},
        ReaderRow{"HTTP/1.0", "HTTP/1.0 200 OK\r\nContent-Length: 2\r\n\r\nok", false,
                  State::complete, 200, "ok", false},
        ReaderRow{"an interim answer first",
                  "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 204 No Content\r\n\r\n", false,
                  State::complete, 204, "", true},
        ReaderRow{"bytes past the answer", "HTTP/1.1 200 OK\r\nContent-Length: 1\r\n\r\nab", false,
                  State::complete, 200, "a", false},
        ReaderRow{"no reason, bare line feeds", "HTTP/1.1 404\nContent-Length: 0\n\n", false,
                  State::complete, 404, "", true},
        ReaderRow{"cut in the body", "HTTP/1.1 200 OK\r\nContent-Length: 9\r\n\r\nhel", true,
                  State::reading},
        ReaderRow{"cut in the chunks", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhel",
                  true, State::reading},
        ReaderRow{"not HTTP", "SSH-2.0-OpenSSH\r\n\r\n", false, State::malformed},
        ReaderRow{"a status out of range", "HTTP/1.1 999 Odd\r\n\r\n", false, State::malformed},
        ReaderRow{"lengths that disagree", "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nContent-Length: 3\r\n\r\n",
                  false, State::malformed},
        ReaderRow{"a coding not asked for", "HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip\r\n\r\n",
                  false, State::malformed},
        ReaderRow{"a bad chunk size", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n",
                  false, State::malformed},
        ReaderRow{"a folded header", "HTTP/1.1 200 OK\r\nX-A: 1\r\n  2\r\nContent-Length: 0\r\n\r\n", false,
                  State::complete, 200, "", true},
        ReaderRow{"an upgrade", "HTTP/1.1 101 Switching Protocols\r\n\r\n", false, State::malformed},
        ReaderRow{"a length over the cap", "HTTP/1.1 200 OK\r\nContent-Length: 65\r\n\r\n", false,
                  State::tooLarge},
        ReaderRow{"chunks over the cap",
                  "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n40\r\n" + QByteArray(64, 'x')
                      + "\r\n1\r\n",
                  false, State::tooLarge},
        ReaderRow{"a body until the close over the cap", "HTTP/1.1 200 OK\r\n\r\n" + QByteArray(65, 'x'),
                  true, State::tooLarge}));

// Values of a repeated header are joined with a comma and a space in order of arrival, though the
// two names differ in case. Lookups therefore use lower-case names.
TEST(SyncHTTPResponseReader, JoinsRepeatedHeadersAndLowerCasesTheirNames)
{
    SyncHTTPResponseReader reader(64);
    reader.feed("HTTP/1.1 200 OK\r\nX-Seen: a\r\nx-seen: b\r\nRetry-After: 7\r\nContent-Length: 0\r\n\r\n");

    const SyncHTTPResponse response = reader.takeResponse();
    EXPECT_EQ(response.headers.value(u"x-seen"_s), u"a, b"_s);
    EXPECT_EQ(response.headers.value(u"retry-after"_s), u"7"_s);
}

TEST(SyncHTTPResponseReader, RefusesAnEndlessHead)
{
    SyncHTTPResponseReader reader(64);
    reader.feed("HTTP/1.1 200 OK\r\n");
    const QByteArray header = "X-Filler: " + QByteArray(1000, 'x') + "\r\n";
    // Each line is 1012 bytes, so the reader has to give up within about 101 kB of head. The loop
    // stops at the first change of state, and the result is malformed, not tooLarge, which the
    // table expects for bodies over the cap.
    for (int line = 0; line < 100 && reader.state() == State::reading; ++line)
        reader.feed(header);

    EXPECT_EQ(reader.state(), State::malformed);
}

TEST(SyncHTTPResponseReader, ReadsNoBodyForHead)
{
    SyncHTTPResponseReader reader(64, true);

    // The announced 40 bytes never come after a HEAD request, so the answer is complete at the
    // blank line. Waiting for them would hang, and the connection stays usable.
    EXPECT_EQ(reader.feed("HTTP/1.1 200 OK\r\nContent-Length: 40\r\n\r\n"), State::complete);
    EXPECT_TRUE(reader.keepsConnection());
}

} // namespace
