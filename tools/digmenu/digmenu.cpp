// digmenu: DIGIT's command menu as a chart to print and lay on the tablet,
// drawn from the table the program dispatches from (the cell codes of the
// registered menu and the command of each code), so the chart and the
// program cannot disagree.
//
//   digmenu svg FILE    the chart as an SVG picture at true size: 4 columns
//                       of 45 mm, 7 rows of 21 mm, row 1 at the bottom (200
//                       by 199 mm: it fits the dot-matrix printer's page)
//   digmenu pic NAME    the same chart as picture 1 of a picture file that
//                       RELBOW prints at true size (the stroke font is read
//                       from the DOS root, DOS_ROOT)
//   digmenu markdown    the same cells as a Markdown table, row 7 first
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>

#include "digit/menu.h"
#include "digit/run.h"
#include "graphics/kernel.h"
#include "graphics/pfdriver.h"
#include "graphics/picwriter.h"
#include "graphics/pipeline.h"
#include "graphics/stroketext.h"
#include "tools/svgtext/svgtext.h"

namespace {

constexpr int kColumns = 4, kRows = 7;
constexpr double kCellWidth = 45.0, kCellHeight = 21.0;   // millimetres
constexpr double kMargin = 10.0, kTitle = 12.0, kLegend = 20.0;

// The notes under the cells.
constexpr std::string_view kNotes[] = {
    "Row 1 lies along the lower edge. LOCATE MENU: digitize the corners lower left, lower right,",
    "upper right, upper left; puck button 1 starts again, button 2 aborts. Numbers keyed with the",
    "puck: buttons 0 to 9 are digits, button 10 the decimal point, any other button ends the number.",
};

// The command of the cell at row (from the lower edge) and column.
std::int16_t code_at(int row, int column) {
    return digit::MENUCM.cells[static_cast<std::size_t>((row - 1) * kColumns + column - 1)];
}

std::string_view name_of(std::int16_t code) {
    const digit::MenuEntry* entry = digit::menu_entry(code);
    return entry ? entry->name : std::string_view("?");
}

using svgtext::escaped;

// A name on one line, or on two split at the blank nearest its middle.
std::pair<std::string, std::string> lines_of(std::string_view name) {
    constexpr std::size_t kOneLine = 18;
    if (name.size() <= kOneLine) return {std::string(name), ""};
    std::size_t best = std::string_view::npos;
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (name[i] != ' ') continue;
        const auto off = [&](std::size_t at) { return at > name.size() / 2 ? at - name.size() / 2 : name.size() / 2 - at; };
        if (best == std::string_view::npos || off(i) < off(best)) best = i;
    }
    if (best == std::string_view::npos) return {std::string(name), ""};
    return {std::string(name.substr(0, best)), std::string(name.substr(best + 1))};
}

std::string number(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", v);
    return text;
}

std::string svg() {
    const double width = 2 * kMargin + kColumns * kCellWidth;
    const double height = 2 * kMargin + kTitle + kRows * kCellHeight + kLegend;
    const double top = kMargin + kTitle;
    std::ostringstream s;
    s << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << number(width) << "mm\" height=\"" << number(height)
      << "mm\" viewBox=\"0 0 " << number(width) << " " << number(height) << "\" font-family=\"sans-serif\">\n"
      << "<title>DIGIT command menu</title>\n"
      << "<rect x=\"0\" y=\"0\" width=\"" << number(width) << "\" height=\"" << number(height)
      << "\" fill=\"white\"/>\n"
      << "<text x=\"" << number(kMargin) << "\" y=\"" << number(kMargin + 6)
      << "\" font-size=\"6\" font-weight=\"bold\">DIGIT command menu</text>\n";
    for (int row = kRows; row >= 1; --row) {
        for (int column = 1; column <= kColumns; ++column) {
            const std::int16_t code = code_at(row, column);
            const double x = kMargin + (column - 1) * kCellWidth;
            const double y = top + (kRows - row) * kCellHeight;
            const auto [first, second] = lines_of(name_of(code));
            const double cx = x + kCellWidth / 2;
            s << "<g id=\"cell-" << row << "-" << column << "\" data-code=\"" << code << "\">\n"
              << "<rect x=\"" << number(x) << "\" y=\"" << number(y) << "\" width=\"" << number(kCellWidth)
              << "\" height=\"" << number(kCellHeight) << "\" fill=\"none\" stroke=\"black\" stroke-width=\"0.4\"/>\n"
              << "<text x=\"" << number(x + 2) << "\" y=\"" << number(y + 4.5) << "\" font-size=\"3\">" << code
              << "</text>\n";
            if (second.empty()) {
                s << "<text x=\"" << number(cx) << "\" y=\"" << number(y + 12) << "\" font-size=\"3.6\" "
                  << "text-anchor=\"middle\">" << escaped(first) << "</text>\n";
            } else {
                s << "<text x=\"" << number(cx) << "\" y=\"" << number(y + 10) << "\" font-size=\"3.6\" "
                  << "text-anchor=\"middle\">" << escaped(first) << "</text>\n"
                  << "<text x=\"" << number(cx) << "\" y=\"" << number(y + 15) << "\" font-size=\"3.6\" "
                  << "text-anchor=\"middle\">" << escaped(second) << "</text>\n";
            }
            s << "</g>\n";
        }
    }
    const double legend = top + kRows * kCellHeight + 6;
    for (std::size_t i = 0; i < std::size(kNotes); ++i)
        s << "<text x=\"" << number(kMargin) << "\" y=\"" << number(legend + 5.0 * static_cast<double>(i))
          << "\" font-size=\"3.2\">" << escaped(kNotes[i]) << "</text>\n";
    s << "</svg>\n";
    return s.str();
}

// The chart into a picture file: world units are millimetres, the device
// 1660 mm square, so that the chart prints at its true size.
bool picture(const std::string& name) {
    constexpr float kDevice = 1660.0f;
    const float width = static_cast<float>(2 * kMargin + kColumns * kCellWidth);
    const float height = static_cast<float>(2 * kMargin + kTitle + kRows * kCellHeight + kLegend);
    gfx::use_device(gfx::picture_file_driver());
    gfx::G3INIT(20, name, 21);
    if (!gfx::MFSTCM.file_open) return false;
    gfx::SNDC2(width / kDevice, height / kDevice);
    gfx::SWINDO(0.0f, 0.0f, width, height);
    gfx::SVIEW(0.0f, 0.0f, width / kDevice, height / kDevice);
    gfx::NUVU3();
    gfx::NEWFRM();
    gfx::SETPEN(1);
    gfx::SCHPRC("STROKE");
    // Row 1 at the bottom, above the notes.
    const auto left = [](int column) { return static_cast<float>(kMargin + (column - 1) * kCellWidth); };
    const auto bottom = [](int row) { return static_cast<float>(kMargin + kLegend + (row - 1) * kCellHeight); };
    for (int row = 1; row <= kRows; ++row) {
        for (int column = 1; column <= kColumns; ++column) {
            const float x = left(column), y = bottom(row);
            const auto w = static_cast<float>(kCellWidth), h = static_cast<float>(kCellHeight);
            gfx::MOVAB2(x, y);
            gfx::LINAB2(x + w, y);
            gfx::LINAB2(x + w, y + h);
            gfx::LINAB2(x, y + h);
            gfx::LINAB2(x, y);
            const std::int16_t code = code_at(row, column);
            gfx::SCHJST("LEFT", "TOP");
            gfx::SCHSIZ(1.8f, 2.5f);
            gfx::MOVAB2(x + 2.0f, y + h - 2.0f);
            gfx::TEXT(std::to_string(code));
            const auto [first, second] = lines_of(name_of(code));
            gfx::SCHJST("CENTER", "CENTER");
            gfx::SCHSIZ(2.2f, 3.2f);
            gfx::MOVAB2(x + w / 2, second.empty() ? y + h / 2 : y + h / 2 + 2.5f);
            gfx::TEXT(first);
            if (!second.empty()) {
                gfx::MOVAB2(x + w / 2, y + h / 2 - 2.5f);
                gfx::TEXT(second);
            }
        }
    }
    gfx::SCHJST("LEFT", "BOTTOM");
    gfx::SCHSIZ(3.5f, 5.0f);
    gfx::MOVAB2(static_cast<float>(kMargin), height - static_cast<float>(kMargin) - 6.0f);
    gfx::TEXT("DIGIT command menu");
    gfx::SCHSIZ(1.6f, 2.6f);
    for (std::size_t i = 0; i < std::size(kNotes); ++i) {
        gfx::MOVAB2(static_cast<float>(kMargin), static_cast<float>(kMargin + kLegend - 6.0 - 5.0 * static_cast<double>(i)));
        gfx::TEXT(kNotes[i]);
    }
    gfx::G3END();
    return true;
}

std::string markdown() {
    std::ostringstream s;
    s << "| row | column 1 | column 2 | column 3 | column 4 |\n|---|---|---|---|---|\n";
    for (int row = kRows; row >= 1; --row) {
        s << "| " << row;
        for (int column = 1; column <= kColumns; ++column) {
            const std::int16_t code = code_at(row, column);
            s << " | " << name_of(code) << " (" << code << ")";
        }
        s << " |\n";
    }
    return s.str();
}

}  // namespace

int main(int argc, char** argv) {
    const std::string what = argc > 1 ? argv[1] : "";
    if (what == "markdown" && argc == 2) {
        std::cout << markdown();
        return std::cout.good() ? 0 : 1;
    }
    if (what == "svg" && argc == 3) {
        std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
        out << svg();
        out.close();
        if (out.good()) return 0;
        std::cerr << "digmenu: " << argv[2] << " cannot be written\n";
        return 1;
    }
    if (what == "pic" && argc == 3) {
        if (picture(argv[2])) return 0;
        std::cerr << "digmenu: " << argv[2] << " cannot be created\n";
        return 1;
    }
    std::cerr << "usage: digmenu svg FILE | digmenu pic NAME | digmenu markdown\n";
    return 2;
}
