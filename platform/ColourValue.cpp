#include "platform/ColourValue.h"

#include <QGuiApplication>
#include <QPalette>

namespace colourvalue {
namespace {

QPalette::ColorRole roleOfSystemColour(std::uint32_t index) {
    switch (index) {
        case 5:
            return QPalette::Base;  // window background
        case 7:
        case 8:
            return QPalette::WindowText;  // menu text, window text
        case 9:
        case 14:
            return QPalette::HighlightedText;
        case 13:
            return QPalette::Highlight;
        case 16:
        case 12:
            return QPalette::Dark;
        case 17:
            return QPalette::PlaceholderText;
        case 18:
            return QPalette::ButtonText;
        case 20:
            return QPalette::Light;
        case 21:
            return QPalette::Shadow;
        case 22:
            return QPalette::Midlight;
        case 23:
            return QPalette::ToolTipText;
        case 24:
            return QPalette::ToolTipBase;
        case 26:
            return QPalette::Link;
        case 15:
            return QPalette::Button;
        default:
            return QPalette::Window;
    }
}

}  // namespace

QColor toColor(std::int32_t value) {
    const auto bits = static_cast<std::uint32_t>(value);
    if (bits & 0x80000000u)
        return QGuiApplication::palette().color(roleOfSystemColour(bits & 0xFFu));
    return QColor(int(bits & 0xFF), int((bits >> 8) & 0xFF), int((bits >> 16) & 0xFF));
}

std::int32_t fromColor(const QColor& color) {
    return static_cast<std::int32_t>(std::uint32_t(color.red()) |
                                     (std::uint32_t(color.green()) << 8) |
                                     (std::uint32_t(color.blue()) << 16));
}

}  // namespace colourvalue
