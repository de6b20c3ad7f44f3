#pragma once

#include <cstdint>
#include <string>

// Every file the game reads is opened through this: only a regular file is opened (a symbolic
// link counts by what it points to), a FIFO or a device never blocks the caller, and the file is
// read with checked reads, so a file cut short while it is read gives a short read, never a signal.
// Free of Qt so the solver's tables use it too.
class RegularFile
{
public:
    enum class Status { Opened, Missing, NotRegular, TooLarge, CannotRead };

    RegularFile() = default;
    RegularFile(const RegularFile &) = delete;
    RegularFile &operator=(const RegularFile &) = delete;
    ~RegularFile();

    // Opens path for reading when it names a regular file of at most maxBytes bytes. The kind and
    // size are checked before the open and again on the open handle, so a file swapped in between
    // is caught.
    Status open(const std::string &path, std::int64_t maxBytes);
    void close();

    bool isOpen() const { return m_fd >= 0; }
    // The size seen when the file was opened.
    std::int64_t size() const { return m_size; }
    // The system's error number behind CannotRead, or behind a failed read.
    int errorNumber() const { return m_error; }
    // The open file's descriptor, still owned here: for a reader that wants one (QFile opens it
    // without taking it over). -1 when closed.
    int descriptor() const { return m_fd; }

    // Up to n bytes; 0 at the end, -1 on an error (see errorNumber()).
    std::int64_t read(char *to, std::int64_t n);
    // Fills up to n bytes, looping over short reads; returns what it got (less at the end of
    // a file that shrank), or -1 on an error.
    std::int64_t readFully(char *to, std::int64_t n);

private:
    int m_fd = -1;
    std::int64_t m_size = 0;
    int m_error = 0;
};
