// The FTP client against a loopback server thread that plays the input as
// the control stream and as every data connection. "%PASV%" in the input
// becomes the address of the server's data listener, so that passive
// transfers reach it. The client runs the program's send sequence
// (list, delete the listed names, store, remove the partial file, quit) and
// every other call. It must never crash, hang or overrun.
//
// Run inside a network namespace of its own (unshare -n, loopback up), so
// that nothing the input says can reach another machine.
#include "network/FtpClient.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QTemporaryDir>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <thread>

namespace {

constexpr std::size_t kMaxInput = 16 * 1024;
// No input keeps the server, and so the run, longer than this.
constexpr auto kServerLife = std::chrono::milliseconds(800);
constexpr int kMaxListedDeletes = 8;

int listenOnLoopback(quint16& port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(addr);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 || ::listen(fd, 8) != 0
        || ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &length) != 0) {
        ::close(fd);
        return -1;
    }
    port = ntohs(addr.sin_port);
    return fd;
}

void sendAll(int fd, const QByteArray& bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.constData() + done, std::size_t(bytes.size() - done), MSG_NOSIGNAL);
        if (n <= 0)
            return;
        done += n;
    }
}

// The input as the server's replies, the data address filled in.
QByteArray controlStream(const QByteArray& input, quint16 dataPort)
{
    QByteArray stream = input;
    stream.replace("%PASV%", QByteArray("127,0,0,1,") + QByteArray::number(dataPort >> 8) + ','
                                 + QByteArray::number(dataPort & 0xFF));
    return stream;
}

// Plays the control stream to the one client, then half-closes so that the
// client meets the end once it has read every reply; serves the input on
// every data connection; drains whatever the client sends.
void serve(int control, int data, const QByteArray& replies, const QByteArray& payload)
{
    const auto end = std::chrono::steady_clock::now() + kServerLife;
    const auto left = [&] {
        return int(std::max<long long>(
            0, std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count()));
    };
    pollfd first{control, POLLIN, 0};
    if (::poll(&first, 1, left()) <= 0)
        return;
    const int client = ::accept4(control, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0)
        return;
    sendAll(client, replies);
    ::shutdown(client, SHUT_WR);
    char sink[4096];
    bool open = true;
    while (open && left() > 0) {
        pollfd fds[2] = {{client, POLLIN, 0}, {data, POLLIN, 0}};
        if (::poll(fds, 2, left()) <= 0)
            break;
        if (fds[0].revents & (POLLIN | POLLHUP | POLLERR))
            open = ::recv(client, sink, sizeof(sink), 0) > 0;
        if (fds[1].revents & POLLIN) {
            const int transfer = ::accept4(data, nullptr, nullptr, SOCK_CLOEXEC);
            if (transfer >= 0) {
                sendAll(transfer, payload);
                ::shutdown(transfer, SHUT_WR);
                while (::recv(transfer, sink, sizeof(sink), MSG_DONTWAIT) > 0) {
                }
                ::close(transfer);
            }
        }
    }
    ::close(client);
}

struct Files
{
    QTemporaryDir dir;
    QByteArray upload;
    QByteArray listing;
    QByteArray download;

    Files()
    {
        upload = QFile::encodeName(dir.filePath(QStringLiteral("job.oslr")));
        listing = QFile::encodeName(dir.filePath(QStringLiteral("filelist.txt")));
        download = QFile::encodeName(dir.filePath(QStringLiteral("got.bin")));
        QFile file(QString::fromLocal8Bit(upload));
        if (file.open(QIODevice::WriteOnly))
            file.write(QByteArray(20000, 'S'));
    }
};

// What the program sends a printer: list the root, delete what is listed,
// store the slice file, remove it when the store failed, quit.
void sendSequence(FtpClient& c, const Files& files)
{
    if (c.Nlst(files.listing.constData(), "/")) {
        QFile list(QString::fromLocal8Bit(files.listing));
        if (list.open(QIODevice::ReadOnly)) {
            for (int i = 0; i < kMaxListedDeletes && !list.atEnd(); ++i) {
                const QByteArray name = list.readLine(512).trimmed();
                if (!name.isEmpty() && !name.contains('\0'))
                    c.Delete(name.constData());
            }
        }
    }
    if (c.Put(files.upload.constData(), "/job.oslr", FtpClient::image, 0) != 1)
        c.Delete("/job.oslr");
}

void otherCalls(FtpClient& c, const Files& files)
{
    char text[FtpClient::kCommandBytes];
    int64_t size = 0;
    c.SysType(text, sizeof(text));
    c.Pwd(text, sizeof(text));
    c.ModDate("/job.oslr", text, sizeof(text));
    c.Size("/job.oslr", &size, FtpClient::image);
    c.Mkdir("/jobs");
    c.Chdir("/jobs");
    c.Cdup();
    c.Dir(files.listing.constData(), "/");
    c.Get(files.download.constData(), "/job.oslr", FtpClient::image, 0);
    c.Rename("/job.oslr", "/old.oslr");
    c.Rmdir("/jobs");
    c.Site("CHMOD 644 /old.oslr");
    c.Quit();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const Files files;
    if (size > kMaxInput)
        return 0;
    quint16 controlPort = 0;
    quint16 dataPort = 0;
    const int control = listenOnLoopback(controlPort);
    const int transfers = listenOnLoopback(dataPort);
    if (control < 0 || transfers < 0) {
        std::fprintf(stderr, "fuzz_ftp: no loopback (is lo up in this namespace?)\n");
        std::abort();
    }
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    std::thread server(serve, control, transfers, controlStream(input, dataPort), input);
    {
        FtpClient c;
        c.SetIdleLimit(200);
        c.SetTimeLimit(int(kServerLife.count()) + 500);
        const QByteArray host = "127.0.0.1:" + QByteArray::number(controlPort);
        if (c.Connect(host.constData()) && c.Login("oftp", "secret")) {
            sendSequence(c, files);
            otherCalls(c, files);
        }
    }
    server.join();
    ::close(control);
    ::close(transfers);
    return 0;
}
