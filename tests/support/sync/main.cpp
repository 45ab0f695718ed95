// Serves the sync test routes on 127.0.0.1 for trying the sync-test flavour by hand.
#include "support/sync/TestSalonServer.h"
#include "support/sync/TestSyncServer.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTextStream>

using namespace Qt::StringLiterals;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    bool portOk = true;
    const quint16 port = arguments.size() > 1 ? arguments[1].toUShort(&portOk) : quint16(8443);
    QTextStream out(stdout);
    if (!portOk) {
        out << "Usage: tandor-test-sync-server [port]\n";
        return 2;
    }

    const TestSyncCertificates certificates;
    TestSyncServer server(certificates);
    if (!server.listen(port)) {
        out << "Cannot listen on 127.0.0.1:" << port << '\n';
        return 1;
    }
    // The salon's answers: identity proof, session, push, changes and history.
    const TestSalonServer salon(server, certificates);

    const QString caPath = QDir::temp().filePath(u"tandor-test-sync-ca.pem"_s);
    QFile caFile(caPath);
    if (!caFile.open(QIODevice::WriteOnly | QIODevice::Truncate) || caFile.write(certificates.ca().toPem()) < 0) {
        out << "Cannot write " << caPath << '\n';
        return 1;
    }
    caFile.close();
    out << "URL:        " << server.url().toString() << '\n'
        << "CA SHA-256: " << TestSyncCertificates::sha256(certificates.ca()) << '\n'
        << "CA PEM:     " << caPath << '\n';
    out.flush();
    return QCoreApplication::exec();
}
