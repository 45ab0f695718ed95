// Serves the sync test routes on 127.0.0.1 for trying the sync-test flavour by hand: it keeps
// what the devices it invites push and hands it to the others, until it ends.
#include "support/sync/TestSalonDataset.h"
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
        out << u"Aufruf: tandor-test-sync-server [Port]\n"_s;
        return 2;
    }

    const TestSyncCertificates certificates;
    TestSyncServer server(certificates);
    if (!server.listen(port)) {
        out << u"Port 127.0.0.1:"_s << port << u" ist nicht frei.\n"_s;
        return 1;
    }
    // The salon's answers: identity proof, pairing, session, push, changes and history.
    TestSalonDataset dataset;
    TestSalonServer salon(server, certificates);
    const QStringList devices{u"Gerät A"_s, u"Gerät B"_s};
    const QStringList codes = salon.openToDevices(dataset, devices);

    const QString caPath = QDir::temp().filePath(u"tandor-test-sync-ca.pem"_s);
    QFile caFile(caPath);
    if (!caFile.open(QIODevice::WriteOnly | QIODevice::Truncate) || caFile.write(certificates.ca().toPem()) < 0) {
        out << u"Kann nicht schreiben: "_s << caPath << '\n';
        return 1;
    }
    caFile.close();
    out << u"Adresse:    "_s << server.url().toString() << '\n'
        << u"CA SHA-256: "_s << TestSyncCertificates::sha256(certificates.ca()) << '\n'
        << u"CA PEM:     "_s << caPath << '\n';
    // Each code pairs one device once; its key and certificates last as long as this run.
    for (qsizetype index = 0; index < codes.size(); ++index)
        out << u"\nEinladung für „"_s << devices.at(index) << u"“ (7 Tage gültig, einmal einzulösen):\n"_s
            << codes.at(index) << '\n';
    out.flush();
    return QCoreApplication::exec();
}
