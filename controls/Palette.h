#pragma once

#include <QColor>

#include <cstdint>

namespace solvaren {

// The program's colours, each named once. They are numbered as the original forms stored them: red in the
// low byte, then green, then blue. The windows, the controls and the printed page all take them from here.
namespace palette {

constexpr QColor colorFromNumber(std::uint32_t number) {
    return QColor(static_cast<int>(number & 0xFFu), static_cast<int>((number >> 8) & 0xFFu),
                  static_cast<int>((number >> 16) & 0xFFu));
}

// The main window, its footer and the charts' background and title band: a dark olive grey, 77, 77, 57.
constexpr QColor windowColor = colorFromNumber(3755341);
// The formula sheet and the About window: a greyish khaki, 140, 132, 104.
constexpr QColor referenceWindowColor = colorFromNumber(6849676);
// The header bands, the page's top strip, headings and hovered links: 255, 209, 87.
constexpr QColor amber = colorFromNumber(5755391);
// 255, 255, 128.
constexpr QColor lightYellow = colorFromNumber(8454143);
// The footer's texts: 255, 255, 232.
constexpr QColor ivory = colorFromNumber(15269887);
// The faces of the lists and spin fields, the sheets' headings: 255, 248, 179.
constexpr QColor paleYellow = colorFromNumber(11794687);
// The header bands' end colour, which a flat band never shows: 128, 0, 0.
constexpr QColor maroon = colorFromNumber(128);
// The flat fields' 1-pixel border. The stored number 8623776 reads 160, 150, 131; the fields have always
// been drawn in 160, 149, 131, and they keep that look.
constexpr QColor borderColor(160, 149, 131);
// The box behind each bar's value: 255, 255, 183.
constexpr QColor marksBackColor = colorFromNumber(12058623);
// The bars of BLACK, HARRIS and ROZA: dark red 168, 0, 0; orange 255, 128, 0, also a series' own colour;
// salmon 255, 128, 128.
constexpr QColor darkRed = colorFromNumber(168);
constexpr QColor orange = colorFromNumber(33023);
constexpr QColor salmon = colorFromNumber(8421631);

// A focused list's item, and a selected text: white on 48, 140, 198, as Qt's Fusion style draws them.
constexpr QColor highlight(48, 140, 198);

} // namespace palette

} // namespace solvaren
