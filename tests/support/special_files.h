#pragma once
// Things a file dialog or a command line can name that are no regular file, and a large file
// that is no database: what a user picks by mistake or another program leaves in a folder.
#include "platform/file_ops.h"
#include "support/temp_env.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <memory>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace morv::test {

struct SpecialFile {
    const char* name;
    QString path;
    int refusal; // what the file layer answers when asked to read it as a database
};

// Holds a listening socket's name in the file system for as long as it lives.
class SocketFile {
public:
    explicit SocketFile(const QString& path) {
        m_fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray name = QFile::encodeName(path);
        if (m_fd >= 0 && size_t(name.size()) < sizeof address.sun_path) {
            std::copy(name.begin(), name.end(), address.sun_path);
            ::bind(m_fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
        }
    }
    ~SocketFile() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    SocketFile(const SocketFile&) = delete;
    SocketFile& operator=(const SocketFile&) = delete;

private:
    int m_fd = -1;
};

// A file of `size` bytes that starts with a line of text and takes no room on disk.
inline void writeSparseFile(const QString& path, qint64 size) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("To nie jest plik świadectw.\n");
    ASSERT_TRUE(f.resize(size));
}

// A FIFO, a device, a folder, a link to the FIFO, a socket (when the folder's name is short
// enough for one) and a sparse 2 GB file of text, made in env's folder.
inline std::vector<SpecialFile> makeSpecialFiles(const TempEnv& env,
                                                 std::unique_ptr<SocketFile>& socket) {
    // Should a reader ever take /dev/zero again, its copy stops at a few gigabytes with a
    // failed write instead of filling the disk of the machine that runs the tests.
    ::signal(SIGXFSZ, SIG_IGN);
    rlimit bound{};
    ::getrlimit(RLIMIT_FSIZE, &bound);
    if (bound.rlim_cur == RLIM_INFINITY || bound.rlim_cur > (rlim_t(3) << 30)) {
        bound.rlim_cur = rlim_t(3) << 30;
        ::setrlimit(RLIMIT_FSIZE, &bound);
    }
    std::vector<SpecialFile> out;
    const QString fifo = env.path(QStringLiteral("potok.sqmorv"));
    EXPECT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    out.push_back({"a FIFO", fifo, fileops::kNotRegularFile});
    out.push_back({"a device", QStringLiteral("/dev/zero"), fileops::kNotRegularFile});
    const QString folder = env.path(QStringLiteral("folder.sqmorv"));
    EXPECT_TRUE(QDir().mkpath(folder));
    out.push_back({"a folder", folder, EISDIR});
    const QString link = env.path(QStringLiteral("dowiazanie.sqmorv"));
    EXPECT_TRUE(QFile::link(fifo, link));
    out.push_back({"a link to a FIFO", link, fileops::kNotRegularFile});
    const QString socketPath = env.path(QStringLiteral("g.sqmorv"));
    socket = std::make_unique<SocketFile>(socketPath);
    if (fileops::pathExists(socketPath))
        out.push_back({"a socket", socketPath, fileops::kNotRegularFile});
    const QString large = env.path(QStringLiteral("duzy.sqmorv"));
    writeSparseFile(large, qint64(2) << 30);
    out.push_back({"a 2 GB file of text", large, fileops::kNotDatabase});
    return out;
}

} // namespace morv::test
