#include "RegularFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

RegularFile::Status kindOf(const struct stat &info, std::int64_t maxBytes)
{
    if (!S_ISREG(info.st_mode))
        return RegularFile::Status::NotRegular;
    if (std::int64_t(info.st_size) > maxBytes)
        return RegularFile::Status::TooLarge;
    return RegularFile::Status::Opened;
}

} // namespace

RegularFile::~RegularFile()
{
    close();
}

RegularFile::Status RegularFile::open(const std::string &path, std::int64_t maxBytes)
{
    close();
    m_error = 0;
    struct stat info;
    // stat first, so a FIFO is refused before any open could wait for a writer.
    if (::stat(path.c_str(), &info) != 0) {
        m_error = errno;
        struct stat link;
        if (m_error == ENOENT && ::lstat(path.c_str(), &link) != 0)
            return Status::Missing;
        return Status::CannotRead; // a dangling link, a loop, a folder we may not enter
    }
    if (const Status kind = kindOf(info, maxBytes); kind != Status::Opened)
        return kind;
    // O_NONBLOCK still guards the moment between the stat and the open.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        m_error = errno;
        return Status::CannotRead;
    }
    if (::fstat(fd, &info) != 0) {
        m_error = errno;
        ::close(fd);
        return Status::CannotRead;
    }
    if (const Status kind = kindOf(info, maxBytes); kind != Status::Opened) {
        ::close(fd);
        return kind;
    }
    // Reads of a regular file never block anyway; clear the flag so they behave as usual.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags != -1)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    m_fd = fd;
    m_size = info.st_size;
    return Status::Opened;
}

void RegularFile::close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_size = 0;
}

std::int64_t RegularFile::read(char *to, std::int64_t n)
{
    if (m_fd < 0) {
        m_error = EBADF;
        return -1;
    }
    for (;;) {
        const ssize_t got = ::read(m_fd, to, size_t(n));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            m_error = errno;
        return got;
    }
}

std::int64_t RegularFile::readFully(char *to, std::int64_t n)
{
    std::int64_t total = 0;
    while (total < n) {
        const std::int64_t got = read(to + total, n - total);
        if (got < 0)
            return -1;
        if (got == 0)
            break;
        total += got;
    }
    return total;
}
