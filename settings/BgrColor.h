#pragma once

#include <QRgb>

#include <cstdint>

// A colour as the settings store it, $00BBGGRR: red in the low byte, then green, then blue.
// Qt's QRgb keeps the other order, so the stored form has a type of its own that only converts
// on purpose, here and nowhere else. Whatever number was stored is kept as it is.
class BgrColor {
public:
    constexpr BgrColor() = default;
    constexpr explicit BgrColor(std::int32_t stored) : m_value(stored) {}

    static constexpr BgrColor fromRgb(QRgb rgb) {
        return BgrColor(std::int32_t(std::uint32_t(qRed(rgb)) | std::uint32_t(qGreen(rgb)) << 8 |
                                     std::uint32_t(qBlue(rgb)) << 16));
    }
    constexpr QRgb toRgb() const {
        const auto v = std::uint32_t(m_value);
        return qRgb(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
    }
    constexpr std::int32_t value() const { return m_value; }

    friend constexpr bool operator==(BgrColor a, BgrColor b) = default;

private:
    std::int32_t m_value = 0xFFFFFF;
};
