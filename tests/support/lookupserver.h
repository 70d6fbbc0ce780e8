#ifndef QUILLMERE_LOOKUPSERVER_H
#define QUILLMERE_LOOKUPSERVER_H

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

// An HTTP server on 127.0.0.1 in the test's own process, standing in for the online
// services: each path (or path and query) gets the answer set for it, 404 otherwise, and
// every request is kept.
class LookupServer : public QTcpServer
{
public:
    enum class Kind {
        Normal, // status, headers, body
        Silent, // reads the request and says nothing
        Stall,  // sends the headers and the first bytes of the body, then nothing
        Streamed // the body without a length, ended by closing the connection
    };
    struct Answer
    {
        int status = 200;
        QByteArray body;
        Kind kind = Kind::Normal;
        QByteArray location; // a Location header, for redirects
    };
    struct Seen
    {
        QByteArray target; // path and query
        QHash<QByteArray, QByteArray> headers; // names in lower case
    };

    LookupServer()
    {
        listen(QHostAddress(QHostAddress::LocalHost));
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = nextPendingConnection()) {
                m_sockets << socket;
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
            }
        });
    }

    // The base address of a service served under /<name>/.
    QUrl base(const QString &name) const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1/%2/").arg(serverPort()).arg(name));
    }

    void answer(const QByteArray &target, const Answer &answer) { m_answers.insert(target, answer); }

    QList<Seen> seen;

    // Requests whose target starts with the prefix.
    int count(const QByteArray &prefix) const
    {
        int n = 0;
        for (const Seen &one : seen)
            n += one.target.startsWith(prefix);
        return n;
    }

private:
    void read(QTcpSocket *socket)
    {
        QByteArray &buffer = m_buffers[socket];
        buffer += socket->readAll();
        const int end = buffer.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        const QList<QByteArray> lines = buffer.left(end).split('\n');
        buffer.remove(0, end + 4);
        Seen request;
        request.target = lines.value(0).split(' ').value(1);
        for (int i = 1; i < lines.size(); ++i) {
            const int colon = lines.at(i).indexOf(':');
            if (colon > 0)
                request.headers.insert(lines.at(i).left(colon).trimmed().toLower(), lines.at(i).mid(colon + 1).trimmed());
        }
        seen << request;
        const QByteArray path = request.target.left(request.target.indexOf('?') < 0 ? request.target.size()
                                                                                   : request.target.indexOf('?'));
        const Answer chosen = m_answers.value(request.target, m_answers.value(path, Answer{404, "{}"}));
        if (chosen.kind == Kind::Silent)
            return;
        QByteArray head = "HTTP/1.1 " + QByteArray::number(chosen.status) + ' ' + reason(chosen.status) + "\r\n";
        head += "Content-Type: application/json; charset=utf-8\r\n";
        if (!chosen.location.isEmpty())
            head += "Location: " + chosen.location + "\r\n";
        if (chosen.kind == Kind::Streamed)
            head += "Connection: close\r\n\r\n";
        else
            head += "Content-Length: " + QByteArray::number(chosen.body.size()) + "\r\n\r\n";
        socket->write(head);
        if (chosen.kind == Kind::Stall) {
            socket->write(chosen.body.left(10));
            return;
        }
        socket->write(chosen.body);
        if (chosen.kind == Kind::Streamed)
            socket->disconnectFromHost();
    }

    static QByteArray reason(int status)
    {
        switch (status) {
        case 200: return "OK";
        case 301: return "Moved Permanently";
        case 302: return "Found";
        case 404: return "Not Found";
        case 500: return "Internal Server Error";
        default: return "Status";
        }
    }

    QHash<QByteArray, Answer> m_answers;
    QHash<QTcpSocket *, QByteArray> m_buffers;
    QList<QPointer<QTcpSocket>> m_sockets;
};

#endif
