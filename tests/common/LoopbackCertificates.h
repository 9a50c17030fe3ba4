#pragma once

#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

// A test certificate authority (ca.pem) and a server certificate for 127.0.0.1 that it signed
// (server.pem, server.key), made in `folder` by `openssl`. False when a step fails.
inline bool makeLoopbackCertificates(const QString& openssl, const QString& folder)
{
    const auto run = [&](const QStringList& arguments) {
        QProcess p;
        p.setWorkingDirectory(folder);
        p.start(openssl, arguments);
        return p.waitForFinished(60000) && p.exitCode() == 0;
    };
    QFile ext(folder + QStringLiteral("/ext.cnf"));
    if (!ext.open(QIODevice::WriteOnly))
        return false;
    ext.write("subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\n");
    ext.close();
    return run({"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", "ca.key", "-out", "ca.pem", "-days", "2",
                "-subj", "/CN=Tessara Test Authority"})
           && run({"req", "-newkey", "rsa:2048", "-nodes", "-keyout", "server.key", "-out", "server.csr", "-subj",
                   "/CN=127.0.0.1"})
           && run({"x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca.key", "-CAcreateserial", "-out",
                   "server.pem", "-days", "2", "-extfile", "ext.cnf"});
}
