/*
 * Builds the PictureError that every decoder throws and checks a declared size against the pixel
 * limit. An error given only in words gets its reason from reasonOfFault, and the size errors
 * clamp 64-bit sides into a QSize, so a forged header cannot wrap an int.
 */
#include "PictureLimits.h"

#include <algorithm>
#include <limits>

PictureError::PictureError(Reason reason, const QString &details, QSize size, QSize minimum)
    : std::runtime_error(details.toStdString()), m_reason(reason), m_size(size),
      m_minimum(minimum) {}

// size() and minimum() stay as invalid default QSizes here.
PictureError::PictureError(const QString &details)
    : PictureError(reasonOfFault(details), details) {}

// The order of the tests decides ties. A fault holding both "corrupt" and "cut short" is BadData,
// because libjpeg's bracketed words are tested first.
PictureError::Reason reasonOfFault(const QString &fault) {
    // libjpeg's own words come last, in brackets: they tell a cut from a corruption.
    if (fault.contains(QLatin1String("premature end")))
        return PictureError::Reason::CutShort;
    if (fault.contains(QLatin1String("corrupt")))
        return PictureError::Reason::BadData;
    if (fault.contains(QLatin1String("cut short")))
        return PictureError::Reason::CutShort;
    if (fault.contains(QLatin1String("would take")))
        return PictureError::Reason::TooDemanding;
    if (fault.contains(QLatin1String("not enough memory")))
        return PictureError::Reason::NoMemory;
    return PictureError::Reason::BadData;
}

bool pictureSizeAllowed(std::int64_t width, std::int64_t height) {
    // A side of zero or below is refused. For example, 20000 x 10000 = 200,000,000 passes, while
    // 20001 x 10000 is refused.
    return width > 0 && height > 0 && width * height <= maxPicturePixels;
}

namespace {

// A declared size as a QSize, whose sides are ints: a forged header may declare more.
QSize sizeOf(std::int64_t width, std::int64_t height) {
    // For example, a declared width of 5,000,000,000 becomes INT_MAX, and a negative side becomes
    // 0.
    constexpr std::int64_t most = std::numeric_limits<int>::max();
    return QSize(int(std::clamp<std::int64_t>(width, 0, most)),
                 int(std::clamp<std::int64_t>(height, 0, most)));
}

} // namespace

PictureError tooLargeError(const QString &fileName, std::int64_t width, std::int64_t height) {
    // The message prints the declared sides unclamped, while size() holds the clamped ones. The
    // limit is printed as whole megapixels (200).
    return PictureError(PictureError::Reason::TooLarge,
                        QStringLiteral("The picture \"%1\" is too large (%2 x %3 pixels); the "
                                       "limit is %4 megapixels.")
                            .arg(fileName)
                            .arg(width)
                            .arg(height)
                            .arg(maxPicturePixels / 1'000'000),
                        sizeOf(width, height));
}

PictureError tooSmallError(const QString &fileName, std::int64_t width, std::int64_t height,
                           QSize minimum) {
    // minimum is kept so that minimum() can report the grid's counts.
    return PictureError(PictureError::Reason::TooSmall,
                        QStringLiteral("The picture \"%1\" (%2 x %3 pixels) is too small to be "
                                       "cut into %4 x %5 pieces.")
                            .arg(fileName)
                            .arg(width)
                            .arg(height)
                            .arg(minimum.width())
                            .arg(minimum.height()),
                        sizeOf(width, height), minimum);
}
