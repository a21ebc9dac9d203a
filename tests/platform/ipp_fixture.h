/*
 * Speaks just enough HTTP and IPP over a loopback socket for a test to drive a real client against
 * it. The constructor binds the socket and starts a thread in run(), which accepts one connection
 * at a time and hands it to serve(). serve() parses requests in a loop, records each one, then
 * sends what answer() builds, unless the mode calls for something else. The test thread and the
 * server thread share the atomic stop flag and the request list, which is guarded by a mutex. The
 * helpers in ipp_fixture do the socket reads and writes and encode the IPP fields.
 */
#pragma once

#include <atomic>
#include <mutex>
#include <thread>

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

/// A print server for the tests of the raw queue: listens on 127.0.0.1 and answers the IPP
/// operations a raw job takes (CUPS-Get-Default, CUPS-Get-Printers, Create-Job, Send-Document,
/// Cancel-Job), recording each request and the document bytes. It can be told to refuse the
/// job or the document, to ask for a password, or to take connections and never answer.
class FakeIppServer
{
public:
    // RefuseJob and RefuseDocument each change one operation inside answer(), while AskPassword
    // and Hangup apply to every operation and are handled in serve() after the request is
    // recorded. Silent starts no thread, so nothing is ever read or recorded.
    enum Mode { Accept, RefuseJob, RefuseDocument, AskPassword, Silent, Hangup };

    struct Request
    {
        int operation = 0;
        QString resource;                 ///< "/printers/NAME"
        QMap<QString, QByteArray> attrs;  ///< first value of each attribute
        QByteArray document;              ///< bytes after the attributes
    };

    explicit FakeIppServer(Mode mode = Accept);
    ~FakeIppServer();

    int port() const { return m_port; }
    QString address() const { return QStringLiteral("127.0.0.1:%1").arg(m_port); }
    QList<Request> requests() const;

private:
    void run();
    void serve(int fd);
    QByteArray answer(const Request &r, quint32 id);

    Mode m_mode;
    int m_listen = -1;
    // Written once in the constructor before the thread starts, so port() and address() read it
    // without the lock.
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
    // Mutable because requests() is const and still has to lock.
    mutable std::mutex m_mutex;
    QList<Request> m_requests;
};

namespace ipp_fixture {
/// Reads one byte with a short wait, so the server notices when it is told to stop.
inline bool ippReadByte(int fd, const std::atomic<bool> &stop, char &c)
{
    // Reading byte by byte takes nothing beyond the current message from the socket, so the next
    // request on the same connection needs no carried-over buffer. A closed peer makes recv return
    // 0, which counts as failure.
    while (!stop) {
        pollfd p{fd, POLLIN, 0};
        const int r = ::poll(&p, 1, 100);
        if (r < 0)
            return false;
        if (r == 0)
            continue;
        return ::recv(fd, &c, 1, 0) == 1;
    }
    return false;
}

inline bool ippReadLine(int fd, const std::atomic<bool> &stop, QByteArray &line)
{
    line.clear();
    char c;
    while (ippReadByte(fd, stop, c)) {
        if (c == '\n') {
            if (line.endsWith('\r'))
                line.chop(1);
            return true;
        }
        line += c;
    }
    return false;
}

// Appends to out without clearing it, which lets serve() gather several chunks into one body.
inline bool ippReadN(int fd, const std::atomic<bool> &stop, qsizetype n, QByteArray &out)
{
    char c;
    for (qsizetype i = 0; i < n; ++i) {
        if (!ippReadByte(fd, stop, c))
            return false;
        out += c;
    }
    return true;
}

inline void ippSendAll(int fd, const QByteArray &b)
{
    qsizetype at = 0;
    while (at < b.size()) {
        // send may take only part of the data, hence the loop. MSG_NOSIGNAL turns a write to a
        // closed connection into an error return instead of a SIGPIPE that would kill the test
        // process.
        const ssize_t n = ::send(fd, b.constData() + at, size_t(b.size() - at), MSG_NOSIGNAL);
        if (n <= 0)
            return;
        at += n;
    }
}

inline QByteArray ippBe16(int v) { return QByteArray(1, char((v >> 8) & 0xFF)) + char(v & 0xFF); }

// Layout is tag, name length, name, value length, value, with big-endian 16-bit lengths. For
// example job-id with ippInt(7) gives 21, 00 06, the six name bytes, 00 04, 00 00 00 07: 15 bytes
// in all.
inline QByteArray ippAttr(int tag, const QByteArray &name, const QByteArray &value)
{
    return QByteArray(1, char(tag)) + ippBe16(int(name.size())) + name + ippBe16(int(value.size())) + value;
}

inline QByteArray ippInt(int v) { return ippBe16((v >> 16) & 0xFFFF) + ippBe16(v & 0xFFFF); }
} // namespace ipp_fixture

using namespace ipp_fixture;

inline FakeIppServer::FakeIppServer(Mode mode) : m_mode(mode)
{
    m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port, so servers can run side by side; getsockname then
    // reads back the number chosen.
    a.sin_port = 0;
    ::bind(m_listen, reinterpret_cast<sockaddr *>(&a), sizeof a);
    ::listen(m_listen, 8);
    socklen_t len = sizeof a;
    ::getsockname(m_listen, reinterpret_cast<sockaddr *>(&a), &len);
    m_port = ntohs(a.sin_port);
    // The thread starts in the constructor body, after the socket is ready and every member
    // exists. Starting it from the initializer list would let it run before m_mutex and
    // m_requests, declared after m_thread, are constructed.
    if (m_mode != Silent) // a silent server takes connections (the system does) and never answers
        m_thread = std::thread([this] { run(); });
}

inline FakeIppServer::~FakeIppServer()
{
    // The order matters: set the flag, wait for the thread, and only then close the socket the
    // thread polls. The waits in run() and ippReadByte() last at most 100 ms each, so the flag is
    // noticed soon. In Silent mode there is nothing to join.
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    ::close(m_listen);
}

inline QList<FakeIppServer::Request> FakeIppServer::requests() const
{
    std::lock_guard<std::mutex> l(m_mutex);
    return m_requests;
}

inline void FakeIppServer::run()
{
    while (!m_stop) {
        pollfd p{m_listen, POLLIN, 0};
        if (::poll(&p, 1, 100) <= 0)
            continue;
        const int fd = ::accept(m_listen, nullptr, nullptr);
        if (fd < 0)
            continue;
        // Serves the connection to its end before accepting another; further clients wait in the
        // listen backlog meanwhile.
        serve(fd);
        ::close(fd);
    }
}

inline void FakeIppServer::serve(int fd)
{
    QByteArray line;
    // One pass per request, so a client can send several operations over one connection. A failed
    // read or an empty request line ends it.
    while (!m_stop) {
        // Request line and headers.
        if (!ippReadLine(fd, m_stop, line) || line.isEmpty())
            return;
        Request r;
        r.resource = QString::fromLatin1(line.split(' ').value(1));
        qsizetype length = -1;
        bool chunked = false, expect = false;
        while (ippReadLine(fd, m_stop, line) && !line.isEmpty()) {
            const QByteArray h = line.toLower();
            if (h.startsWith("content-length:"))
                length = h.mid(15).trimmed().toLongLong();
            else if (h.startsWith("transfer-encoding:") && h.contains("chunked"))
                chunked = true;
            else if (h.startsWith("expect:") && h.contains("100-continue"))
                expect = true;
        }
        // A client that sent this header may hold back the body until it gets the interim reply.
        if (expect)
            ippSendAll(fd, "HTTP/1.1 100 Continue\r\n\r\n");
        QByteArray body;
        if (chunked) {
            for (;;) {
                if (!ippReadLine(fd, m_stop, line))
                    return;
                // The chunk size is hexadecimal and may be followed by an extension after a
                // semicolon: "1f4;x" gives 500. Size 0 ends the body, and the lines after it are
                // read up to the blank one so the next request starts cleanly.
                const qsizetype n = line.split(';').value(0).trimmed().toLongLong(nullptr, 16);
                if (n == 0) {
                    while (ippReadLine(fd, m_stop, line) && !line.isEmpty()) {
                    }
                    break;
                }
                // The extra line read consumes the line break that follows the chunk data.
                if (!ippReadN(fd, m_stop, n, body) || !ippReadLine(fd, m_stop, line))
                    return;
            }
        } else if (length > 0 && !ippReadN(fd, m_stop, length, body)) {
            return;
        }
        // The fixed IPP header is 8 bytes: version (2), operation (2), request id (4). A request
        // without a body also ends here.
        if (body.size() < 8)
            return;
        r.operation = (uchar(body[2]) << 8) | uchar(body[3]);
        const quint32 id = (quint32(uchar(body[4])) << 24) | (uchar(body[5]) << 16) | (uchar(body[6]) << 8) | uchar(body[7]);
        qsizetype at = 8;
        QString last;
        while (at < body.size()) {
            const int tag = uchar(body[at++]);
            if (tag == 0x03)
                break;
            // Tags below 0x10 open an attribute group and carry no name or value, so only the tag
            // byte is skipped.
            if (tag < 0x10)
                continue;
            const int nl = (uchar(body[at]) << 8) | uchar(body[at + 1]);
            at += 2;
            const QString name = QString::fromLatin1(body.mid(at, nl));
            at += nl;
            const int vl = (uchar(body[at]) << 8) | uchar(body[at + 1]);
            at += 2;
            // An empty name marks a further value of the preceding attribute; it is stepped over,
            // so the first value stays.
            if (nl > 0) {
                last = name;
                r.attrs.insert(name, body.mid(at, vl));
            }
            at += vl;
        }
        r.document = body.mid(at);
        {
            // Recorded before any reply goes out, so a test that has received its answer already
            // finds the request in requests().
            std::lock_guard<std::mutex> l(m_mutex);
            m_requests.append(r);
        }
        if (m_mode == Hangup)
            return; // reads the request and closes the connection without a word
        if (m_mode == AskPassword) {
            ippSendAll(fd, "HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: Basic realm=\"CUPS\"\r\nContent-Length: 0\r\n\r\n");
            // The connection stays open for a retry, and each attempt is recorded. No credentials
            // are looked at, so a retry gets the same 401.
            continue;
        }
        const QByteArray ipp = answer(r, id);
        ippSendAll(fd, "HTTP/1.1 200 OK\r\nContent-Type: application/ipp\r\nContent-Length: " + QByteArray::number(ipp.size())
                           + "\r\n\r\n" + ipp);
    }
}

// A refusal is still an HTTP 200; it shows only in the IPP status. Status 0 means success, which
// is all Cancel-Job returns.
inline QByteArray FakeIppServer::answer(const Request &r, quint32 id)
{
    int status = 0;
    QByteArray groups;
    switch (r.operation) {
    case 0x4001: // CUPS-Get-Default
        groups = QByteArray(1, 0x04) + ippAttr(0x42, "printer-name", "fila_padrao")
                 + ippAttr(0x45, "printer-uri-supported", "ipp://localhost/printers/fila_padrao");
        break;
    case 0x4002: // CUPS-Get-Printers
        // Each printer opens its own group with tag 0x04, which is how the client tells where one
        // printer ends and the next begins.
        for (const char *n : {"fila_a", "fila_b"})
            groups += QByteArray(1, 0x04) + ippAttr(0x42, "printer-name", n)
                      + ippAttr(0x45, "printer-uri-supported", QByteArray("ipp://localhost/printers/") + n);
        break;
    case 0x0005: // Create-Job
        if (m_mode == RefuseJob)
            status = 0x0406; // client-error-not-found
        else
            groups = QByteArray(1, 0x02) + ippAttr(0x21, "job-id", ippInt(7)) + ippAttr(0x23, "job-state", ippInt(3));
        break;
    case 0x0006: // Send-Document
        if (m_mode == RefuseDocument)
            status = 0x040A; // client-error-document-format-not-supported
        else
            groups = QByteArray(1, 0x02) + ippAttr(0x21, "job-id", ippInt(7)) + ippAttr(0x23, "job-state", ippInt(3));
        break;
    case 0x0008: // Cancel-Job
        break;
    default:
        status = 0x0501; // server-error-operation-not-supported
    }
    QByteArray out;
    out += char(2);
    out += char(0);
    out += ippBe16(status);
    // Echoes the request's id so the client can match the reply to it.
    out += ippInt(int(id));
    out += char(0x01);
    // IPP requires the charset and then the natural language as the first operation attributes, so
    // anything added must come after them.
    out += ippAttr(0x47, "attributes-charset", "utf-8");
    out += ippAttr(0x48, "attributes-natural-language", "en");
    if (status)
        out += ippAttr(0x41, "status-message", status == 0x0406 ? "The printer or class does not exist." : "Refused.");
    out += groups;
    out += char(0x03);
    return out;
}
