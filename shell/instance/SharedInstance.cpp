#include "shell/instance/SharedInstance.h"

#include "platform/Registry.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>

namespace {

constexpr int kConnectWaitMs = 1000;
constexpr char kRaiseRequest[] = "raise\n";

} // namespace

CSharedInstance::CSharedInstance() = default;

CSharedInstance::~CSharedInstance()
{
    Leave();
}

QString CSharedInstance::GetServerPath()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    // Socket paths are short (108 bytes): the settings file is named by a digest.
    const QByteArray store = QByteArray::fromStdString(GetSettingsFile());
    const QByteArray digest =
        QCryptographicHash::hash(store, QCryptographicHash::Sha1).toHex().left(16);
    return folder + "/zinfonia-" + QString::fromLatin1(digest);
}

bool CSharedInstance::AskFirstCopy(const QString& path)
{
    QLocalSocket socket;
    socket.connectToServer(path);
    if (!socket.waitForConnected(kConnectWaitMs))
        return false;
    socket.write(kRaiseRequest, sizeof kRaiseRequest - 1);
    socket.waitForBytesWritten(kConnectWaitMs);
    socket.disconnectFromServer();
    return true;
}

bool CSharedInstance::Enter()
{
    if (m_server)
        return true;
    const QString path = GetServerPath();
    QLockFile lock(path + ".lock");
    lock.setStaleLockTime(10000);
    const bool locked = lock.tryLock(5000);
    if (AskFirstCopy(path))
        return false;
    // No copy answers: a socket left behind by a copy that ended abnormally is removed.
    QLocalServer::removeServer(path);
    auto server = std::make_unique<QLocalServer>();
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(path)) {
        // Without the lock another copy may have just started listening.
        if (!locked && AskFirstCopy(path))
            return false;
        return true; // nothing to share the record with: this copy runs on its own
    }
    QObject::connect(server.get(), &QLocalServer::newConnection, [this] { OnConnection(); });
    m_server = std::move(server);
    return true;
}

void CSharedInstance::OnConnection()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        QObject::connect(socket, &QLocalSocket::readyRead, socket, [this, socket] {
            if (socket->readAll().contains('\n') && m_raise)
                m_raise();
        });
    }
}

void CSharedInstance::Leave()
{
    if (!m_server)
        return;
    m_server->close();
    m_server.reset();
}
