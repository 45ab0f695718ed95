/*
 * Turns the bytes of one connection into one HTTP answer, however the network cuts them into
 * pieces. feed() gathers them in m_buffer and steps through m_phase: status line, header lines,
 * then the framing that startBody() picks from the headers. m_bufferStart marks the first unread
 * byte, so a line is taken without moving what follows it. finishAnswer() and fail() end the
 * reading by setting m_state; after that, feed() only notes surplus bytes. keepsConnection()
 * judges from the flags collected on the way, and closed() completes only a body that runs until
 * the connection ends.
 */
#include "engine/transport/SyncHTTPResponseReader.h"

#include "engine/transport/SyncHTTPSyntax.h"

#include <QtCore/QStringList>

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// Status line, headers and trailers together; a server that sends more is not one we talk to.
constexpr qint64 syncHTTPHeadLimit = 64 * 1024;
// Bounds a size line, extensions included, that has not ended yet, so that the buffer cannot grow
// while its line end is awaited.
constexpr qsizetype syncHTTPChunkLineLimit = 1024;

// Digits only, no sign and no spaces inside; -1 for anything else.
qint64 syncHTTPDecimal(QByteArrayView text)
{
    text = text.trimmed();
    // Eighteen digits stay below 10^18 and so within qint64, which lets the loop multiply without
    // an overflow check.
    if (text.isEmpty() || text.size() > 18)
        return -1;
    qint64 value = 0;
    for (const char digit : text) {
        if (digit < '0' || digit > '9')
            return -1;
        value = value * 10 + (digit - '0');
    }
    return value;
}

// Reads the hexadecimal size in front of a chunk, -1 when it is none. Anything from a semicolon on
// is an extension and is dropped: "1a;x=y" gives 1 * 16 + 10 = 26.
qint64 syncHTTPChunkSize(QByteArrayView line)
{
    if (const qsizetype extension = line.indexOf(';'); extension >= 0)
        line = line.first(extension);
    line = line.trimmed();
    // Fifteen hex digits stay below 2^60, so neither the loop nor the later sum with the body's
    // size overflows.
    if (line.isEmpty() || line.size() > 15)
        return -1;
    qint64 value = 0;
    for (const char digit : line) {
        const int nibble = digit >= '0' && digit <= '9' ? digit - '0'
            : digit >= 'a' && digit <= 'f'              ? digit - 'a' + 10
            : digit >= 'A' && digit <= 'F'              ? digit - 'A' + 10
                                                        : -1;
        if (nibble < 0)
            return -1;
        value = value * 16 + nibble;
    }
    return value;
}

} // namespace

SyncHTTPResponseReader::SyncHTTPResponseReader(qint64 maxBodyBytes, bool bodyless)
    : m_maxBodyBytes(maxBodyBytes), m_bodyless(bodyless)
{
}

// Ends the reading for good and drops the unread bytes. The response may be half filled then, so
// callers must go by the state.
SyncHTTPResponseReader::State SyncHTTPResponseReader::fail(State state)
{
    m_state = state;
    m_buffer.clear();
    m_bufferStart = 0;
    return state;
}

// A bare LF ends a line as well as CRLF. The line is a copy, so it stays valid when the buffer
// changes afterwards.
bool SyncHTTPResponseReader::takeLine(QByteArray &line)
{
    const qsizetype end = m_buffer.indexOf('\n', m_bufferStart);
    if (end < 0)
        return false;
    qsizetype lineEnd = end;
    // Without the first check, an empty line at the buffer's very start would look at index -1.
    if (lineEnd > m_bufferStart && m_buffer.at(lineEnd - 1) == '\r')
        --lineEnd;
    line = m_buffer.sliced(m_bufferStart, lineEnd - m_bufferStart);
    m_bufferStart = end + 1;
    return true;
}

bool SyncHTTPResponseReader::readStatusLine(const QByteArray &line)
{
    // "HTTP/1.1 200 OK": the reason may be empty or missing. A later 1.x speaks 1.1 to us.
    if (line.size() < 12 || !line.startsWith("HTTP/1.") || line.at(8) != ' '
        || line.at(7) < '0' || line.at(7) > '9' || (line.size() > 12 && line.at(12) != ' '))
        return false;
    // The decimal reader trims blanks, but what then has fewer than three digits is below 100 and
    // is refused by the range check.
    const qint64 status = syncHTTPDecimal(QByteArrayView(line).sliced(9, 3));
    if (status < 100 || status > 599)
        return false;
    m_http10 = line.at(7) == '0';
    // An interim answer may have come before this one; its headers must not mix with those of the
    // real answer.
    m_response = {};
    m_response.status = int(status);
    m_closeAnnounced = false;
    return true;
}

bool SyncHTTPResponseReader::takeField()
{
    // Nothing is gathered yet when the first header line arrives.
    if (m_field.isEmpty())
        return true;
    const QByteArray line = std::exchange(m_field, {});
    const qsizetype colon = line.indexOf(':');
    // A missing colon, an empty name and a blank between name and colon all fail here.
    if (colon <= 0 || !syncHTTPIsToken(QByteArrayView(line).first(colon)))
        return false;
    const QString name = QString::fromLatin1(line.first(colon)).toLower();
    const QString value = QString::fromUtf8(QByteArrayView(line).sliced(colon + 1).trimmed());
    // A repeated header is joined in order of arrival: two lines "content-length: 5" become "5,
    // 5", which startBody() takes apart again.
    auto existing = m_response.headers.find(name);
    if (existing == m_response.headers.end())
        m_response.headers.insert(name, value);
    else
        *existing += u", "_s + value;
    return true;
}

// Picks the framing once the head is complete. The order of the checks counts: answers without a
// body first, then chunks, which outrank a length, then the length, and the connection's end when
// nothing else is announced. feed() goes on by m_state and m_phase, so the returned state is only
// a convenience.
SyncHTTPResponseReader::State SyncHTTPResponseReader::startBody()
{
    const QStringList connection = m_response.headers.value(u"connection"_s).toLower().split(u',');
    m_closeAnnounced = std::any_of(connection.cbegin(), connection.cend(),
                                   [](const QString &token) { return token.trimmed() == u"close"_s; });
    // These answers end with their head even when a Content-Length is present; waiting for that
    // many bytes would stall until the timeout.
    if (m_bodyless || m_response.status == 204 || m_response.status == 304)
        return finishAnswer();
    if (m_response.headers.contains(u"transfer-encoding"_s)) {
        // Only chunks: the request asked for no coding, so anything else cannot be read. An
        // HTTP/1.0 server cannot send chunks, so its framing is not to be trusted.
        const QString coding = m_response.headers.value(u"transfer-encoding"_s).trimmed().toLower();
        if (m_http10 || coding != u"chunked"_s)
            return fail(State::malformed);
        // The chunks frame the answer; a length beside them may be an attempt to split answers,
        // so nothing more is read from this connection.
        m_framingDoubtful = m_response.headers.contains(u"content-length"_s);
        m_phase = Phase::chunkSize;
        return State::reading;
    }
    if (m_response.headers.contains(u"content-length"_s)) {
        // Repeated lengths must agree; they arrive joined by commas.
        qint64 length = -1;
        // "5, 5" passes as 5, while "5, 6" and an empty value are malformed.
        for (const QString &part : m_response.headers.value(u"content-length"_s).split(u',')) {
            const qint64 value = syncHTTPDecimal(part.toLatin1());
            if (value < 0 || (length >= 0 && value != length))
                return fail(State::malformed);
            length = value;
        }
        // Checked before reserve(), so an announced length beyond the limit never causes an
        // allocation.
        if (length > m_maxBodyBytes)
            return fail(State::tooLarge);
        // No further byte would come to finish an empty body, so it is finished here.
        if (length == 0)
            return finishAnswer();
        m_response.body.reserve(length);
        m_remaining = length;
        m_phase = Phase::lengthBody;
        return State::reading;
    }
    // Without any framing only closed() can tell that the body is whole, and the connection is
    // used up by it.
    m_phase = Phase::untilClose;
    m_untilClose = true;
    return State::reading;
}

SyncHTTPResponseReader::State SyncHTTPResponseReader::finishAnswer()
{
    // Bytes behind the answer belong to no request, so they are remembered as a reason not to
    // reuse the connection.
    m_trailingBytes = m_trailingBytes || m_bufferStart < m_buffer.size();
    m_buffer.clear();
    m_bufferStart = 0;
    m_phase = Phase::done;
    m_state = State::complete;
    return m_state;
}

// Refuses a piece that would pass the limit as a whole instead of cutting it. The failure shows
// only in m_state, which callers have to look at.
void SyncHTTPResponseReader::appendBody(QByteArrayView bytes)
{
    if (m_response.body.size() + bytes.size() > m_maxBodyBytes) {
        fail(State::tooLarge);
        return;
    }
    m_response.body.append(bytes);
}

SyncHTTPResponseReader::State SyncHTTPResponseReader::feed(QByteArrayView bytes)
{
    if (m_state != State::reading) {
        m_trailingBytes = m_trailingBytes || !bytes.isEmpty();
        return m_state;
    }
    // An empty piece must not count as the start of an answer, since hasStarted() reports arrived
    // bytes.
    if (bytes.isEmpty())
        return m_state;
    m_started = true;
    // The bytes already read are removed once per call rather than after each line, which saves
    // moving the rest every time.
    if (m_bufferStart > 0) {
        m_buffer.remove(0, m_bufferStart);
        m_bufferStart = 0;
    }
    if (m_phase == Phase::untilClose) {
        appendBody(bytes);
        return m_state;
    }
    if (m_phase == Phase::lengthBody && m_bufferStart == m_buffer.size()) {
        // The body goes to the answer at once, not through the buffer of lines first.
        const qsizetype count = qsizetype(std::min<qint64>(m_remaining, bytes.size()));
        appendBody(bytes.first(count));
        if (m_state != State::reading)
            return m_state;
        m_remaining -= count;
        if (m_remaining > 0)
            return m_state;
        // With 10 bytes remaining and 12 arriving, 10 went to the body; the other 2 are put in the
        // buffer so that finishAnswer() counts them as surplus.
        m_buffer = bytes.sliced(count).toByteArray();
        m_bufferStart = 0;
        return finishAnswer();
    }
    m_buffer.append(bytes);

    while (m_state == State::reading) {
        const QByteArrayView available = QByteArrayView(m_buffer).sliced(m_bufferStart);
        QByteArray line;
        switch (m_phase) {
        case Phase::statusLine:
        case Phase::headers:
        case Phase::trailers: {
            const qsizetype before = m_bufferStart;
            if (!takeLine(line)) {
                // The unfinished line counts too, otherwise a line without an end could fill the
                // memory.
                if (m_headBytes + available.size() > syncHTTPHeadLimit)
                    return fail(State::malformed);
                return m_state;
            }
            // The count is never reset, so interim answers and trailers draw on the same limit as
            // the head.
            m_headBytes += m_bufferStart - before;
            // A NUL or a CR that ends no line could end a field for someone else on the way.
            if (m_headBytes > syncHTTPHeadLimit || line.contains('\0') || line.contains('\r'))
                return fail(State::malformed);
            if (m_phase == Phase::statusLine) {
                // After 101 the connection would speak another protocol, which this reader cannot
                // follow.
                if (!readStatusLine(line) || m_response.status == 101)
                    return fail(State::malformed);
                m_phase = Phase::headers;
            } else if (m_phase == Phase::trailers) {
                // Trailer lines are checked and counted like headers but not stored; the empty
                // line ends the answer.
                if (line.isEmpty())
                    return finishAnswer();
            } else if (!line.isEmpty() && (line.front() == ' ' || line.front() == '\t')) {
                // A folded line continues the field before it, joined by a blank.
                if (m_field.isEmpty())
                    return fail(State::malformed);
                m_field += ' ' + line.trimmed();
            } else if (!takeField()) {
                return fail(State::malformed);
            } else if (!line.isEmpty()) {
                // Held back until the next line shows whether it continues this one; the empty
                // line after the headers releases the last field.
                m_field = line;
            } else if (m_response.status < 200) {
                // An interim answer ("100 Continue") is followed by the real one.
                m_phase = Phase::statusLine;
                continue;
            } else {
                startBody();
            }
            break;
        }
        case Phase::chunkSize:
        case Phase::chunkEnd:
            if (!takeLine(line)) {
                if (available.size() > syncHTTPChunkLineLimit)
                    return fail(State::malformed);
                return m_state;
            }
            if (m_phase == Phase::chunkEnd) {
                // Chunk data must be followed directly by a line end; anything else means that the
                // announced size was wrong.
                if (!line.isEmpty())
                    return fail(State::malformed);
                m_phase = Phase::chunkSize;
                break;
            }
            m_remaining = syncHTTPChunkSize(line);
            if (m_remaining < 0)
                return fail(State::malformed);
            // The sum is checked before the chunk's data is read, so the body cannot pass the
            // limit through many small chunks.
            if (m_response.body.size() + m_remaining > m_maxBodyBytes)
                return fail(State::tooLarge);
            // "5", "hello", an empty line, "0" and an empty line run through chunkSize, chunkData,
            // chunkEnd, chunkSize and trailers, and leave the body "hello".
            m_phase = m_remaining == 0 ? Phase::trailers : Phase::chunkData;
            break;
        case Phase::lengthBody:
        case Phase::chunkData: {
            if (available.isEmpty()) {
                m_buffer.clear();
                m_bufferStart = 0;
                return m_state;
            }
            const qsizetype count = qsizetype(std::min<qint64>(m_remaining, available.size()));
            // Length and chunk size were compared with the limit beforehand, so this append cannot
            // fail.
            appendBody(available.first(count));
            m_bufferStart += count;
            m_remaining -= count;
            if (m_remaining == 0) {
                if (m_phase == Phase::lengthBody)
                    return finishAnswer();
                m_phase = Phase::chunkEnd;
            }
            break;
        }
        case Phase::untilClose:
            // Reached only by body bytes that came together with the end of the head; later ones
            // are appended at the top of feed().
            appendBody(available);
            m_buffer.clear();
            m_bufferStart = 0;
            return m_state;
        case Phase::done:
            return m_state;
        }
    }
    return m_state;
}

SyncHTTPResponseReader::State SyncHTTPResponseReader::closed()
{
    // In any other phase the state stays reading, which tells the caller that the answer was cut.
    if (m_state == State::reading && m_phase == Phase::untilClose)
        return finishAnswer();
    return m_state;
}

bool SyncHTTPResponseReader::keepsConnection() const
{
    // HTTP/1.0 is left out altogether, even if its server offers to keep the connection.
    return m_state == State::complete && !m_http10 && !m_closeAnnounced && !m_trailingBytes
        && !m_untilClose && !m_framingDoubtful;
}
