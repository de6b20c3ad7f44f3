#pragma once

// What every picture decoder shares: the error it throws and the limits it checks a declared
// size against, kept apart from the loader so that no decoder depends on it.

#include <QSize>
#include <QString>

#include <cstdint>
#include <stdexcept>

// A picture that cannot be made into a puzzle. reason() says which of the ways a player is told
// about; what() gives the details in plain English, for the logs and the tests.
class PictureError : public std::runtime_error {
public:
    enum class Reason {
        Missing,      // no file of that name
        CannotRead,   // the system refused to read it (permission, an input/output error)
        NotAFile,     // a folder, a pipe, a device
        Empty,        // no bytes at all
        UnknownKind,  // its content is no picture of a kind the game knows
        UnusableKind, // an icon or a metafile: known, but not made into a puzzle
        CutShort,     // damaged: the file ends before the picture does
        BadData,      // damaged: something in it is impossible or corrupt
        TooLarge,     // more pixels than the limit; size() tells how many
        TooSmall,     // fewer pixels than the grid has pieces; size() and minimum() tell
        TooDemanding, // decoding it would take far more memory or time than its size needs
        NoMemory,     // the system would not give the memory for it
        Cancelled,    // the caller gave up waiting: nothing to tell anyone
    };

    PictureError(Reason reason, const QString &details, QSize size = QSize(),
                 QSize minimum = QSize());
    // A refusal described in words only, as the decoders' own checks give it: the reason is read
    // from their phrases ("cut short", "would take", "not enough memory"), else bad data.
    explicit PictureError(const QString &details);

    Reason reason() const { return m_reason; }
    // The picture's declared size, where the reason is about it.
    QSize size() const { return m_size; }
    // The grid's counts, for TooSmall.
    QSize minimum() const { return m_minimum; }
    // The system's error number behind CannotRead, 0 when none is known.
    int systemError() const { return m_systemError; }
    PictureError &withSystemError(int number) {
        m_systemError = number;
        return *this;
    }

private:
    Reason m_reason;
    QSize m_size;
    QSize m_minimum;
    int m_systemError = 0;
};

// The reason the decoders' phrase names: a file cut short, a budget the file would break, or
// else data that is wrong.
PictureError::Reason reasonOfFault(const QString &fault);

// The largest picture we agree to decode, in pixels: 200 megapixels, about 800 MB once decoded
// at four bytes a pixel. That leaves room for any camera photo (100 megapixels and more) while a
// forged header cannot make us allocate gigabytes. Checked on the declared size, before any
// pixel buffer exists.
constexpr std::int64_t maxPicturePixels = 200'000'000;

// What a decoder may take besides the decoded picture: half the picture plus this. A file whose
// decoding would need more is refused before the memory is taken.
constexpr std::int64_t decoderMemorySlack = 64 * 1024 * 1024;

// The largest picture file opened: an uncompressed bitmap of the largest picture, four bytes a
// pixel, with room for its headers.
constexpr std::int64_t largestPictureFile = maxPicturePixels * 4 + decoderMemorySlack;

// Qt's reader guard for the kinds it decodes for us, in MB: the same 200 megapixels at four
// bytes a pixel.
constexpr int pictureAllocationLimitMb = int((maxPicturePixels * 4 + (1 << 20) - 1) >> 20);

// Whether a picture of that declared size passes the memory guard.
bool pictureSizeAllowed(std::int64_t width, std::int64_t height);

// The errors shared by the decoders.
PictureError tooLargeError(const QString &fileName, std::int64_t width, std::int64_t height);
PictureError tooSmallError(const QString &fileName, std::int64_t width, std::int64_t height,
                           QSize minimum);
