#pragma once
// A file descriptor owned: closed when its owner goes, unless released.
#include <cerrno>
#include <utility>

#include <unistd.h>

namespace morv {

class Fd {
public:
    explicit Fd(int fd = -1) : m_fd(fd) {}
    ~Fd() { reset(); }
    Fd(Fd&& other) noexcept : m_fd(other.release()) {}
    Fd& operator=(Fd&& other) noexcept {
        if (this != &other)
            reset(other.release());
        return *this;
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;

    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }
    // Closes the descriptor; 0 or why the close failed.
    int close() {
        int rc = 0;
        if (m_fd >= 0)
            rc = ::close(m_fd) == 0 ? 0 : errno;
        m_fd = -1;
        return rc;
    }
    void reset(int fd = -1) {
        close();
        m_fd = fd;
    }
    int release() { return std::exchange(m_fd, -1); }

private:
    int m_fd;
};

} // namespace morv
