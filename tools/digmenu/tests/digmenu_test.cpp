// DIGIT's menu chart: every cell where the menu has it, row 1 along the
// lower edge, with its command; RELBOW prints its picture; the README's
// table is the tool's.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>

#include "tools/testkit/testkit.h"

namespace {

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The menu's cell codes, row 1 (the lower edge) first, each row from the left.
constexpr int kCells[7][4] = {{12, 19, 20, 21}, {5, 1, 2, 3},    {7, 8, 22, 23},   {4, 9, 24, 25},
                              {11, 10, 26, 27}, {28, 14, 6, 15}, {16, 17, 18, 13}};

struct Cell {
    int code = 0;
    double x = 0, y = 0;
    std::string text;   // the texts of the cell, blank-separated
};

// The cells of the chart by row and column.
std::map<std::pair<int, int>, Cell> cells_of(const std::string& svg) {
    std::map<std::pair<int, int>, Cell> cells;
    const std::regex group(R"re(<g id="cell-(\d)-(\d)" data-code="(\d+)">([\s\S]*?)</g>)re");
    const std::regex rect(R"re(<rect x="([\d.]+)" y="([\d.]+)")re");
    const std::regex text(R"re(<text[^>]*>([^<]*)</text>)re");
    for (auto g = std::sregex_iterator(svg.begin(), svg.end(), group); g != std::sregex_iterator(); ++g) {
        Cell c;
        c.code = std::stoi((*g)[3]);
        const std::string body = (*g)[4];
        std::smatch r;
        if (std::regex_search(body, r, rect)) {
            c.x = std::stod(r[1]);
            c.y = std::stod(r[2]);
        }
        for (auto t = std::sregex_iterator(body.begin(), body.end(), text); t != std::sregex_iterator(); ++t)
            c.text += (c.text.empty() ? "" : " ") + (*t)[1].str();
        cells[{std::stoi((*g)[1]), std::stoi((*g)[2])}] = c;
    }
    return cells;
}

TEST(MenuChart, EveryCellInItsPlaceWithItsCommand) {
    const auto cells = cells_of(read_file(std::string(SUITE_DOS_DIR) + "/DIGMENU.SVG"));
    ASSERT_EQ(cells.size(), 28u);
    for (int row = 1; row <= 7; ++row) {
        for (int column = 1; column <= 4; ++column) {
            const Cell& c = cells.at({row, column});
            EXPECT_EQ(c.code, kCells[row - 1][column - 1]) << row << ", " << column;
            // 45 by 21 mm cells, 10 mm from the left, row 7 at the top
            // (below a margin of 10 mm and the title's 12).
            EXPECT_DOUBLE_EQ(c.x, 10 + 45 * (column - 1)) << row << ", " << column;
            EXPECT_DOUBLE_EQ(c.y, 22 + 21 * (7 - row)) << row << ", " << column;
            EXPECT_EQ(c.text.substr(0, std::to_string(c.code).size() + 1), std::to_string(c.code) + " ")
                << c.text;
        }
    }
    // A few commands by name, where the menu has them.
    const struct {
        int row, column;
        std::string name;
    } named[] = {{2, 2, "SET_RANGE"},   {6, 4, "EXIT"},          {6, 1, "CANCEL"},
                 {7, 1, "LOCATE MENU"}, {3, 2, "PATH across contours"}, {1, 1, "CENTER"}};
    for (const auto& n : named) {
        const Cell& c = cells.at({n.row, n.column});
        EXPECT_EQ(c.text, std::to_string(c.code) + " " + n.name);
    }
}

TEST(MenuChart, RelbowPrintsThePictureAtTrueSize) {
    // 200 by 199 mm fits the printer's 254 by 203.2 mm: no question of
    // scaling, one page printed.
    testkit::RunSpec spec;
    spec.program = "relbow";
    spec.files["DIGMENU.PIC"] = read_file(std::string(SUITE_DOS_DIR) + "/DIGMENU.PIC");
    spec.input = "DIGMENU.PIC\nF\nQ\n";
    const auto r = testkit::run(spec);
    EXPECT_EQ(r.exit_status, 0) << r.output;
    EXPECT_EQ(r.output.find("Scale to fit"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("PLOTTING PICTURE"), std::string::npos) << r.output;
    ASSERT_EQ(r.files.count("PRN.OUT"), 1u);
    EXPECT_FALSE(r.files.at("PRN.OUT").empty());
}

TEST(MenuChart, TheReadmeHoldsTheToolsTable) {
    testkit::RunSpec spec;
    spec.program = DIGMENU;
    spec.args = {"markdown"};
    const auto r = testkit::run(spec);
    ASSERT_EQ(r.exit_status, 0);
    EXPECT_NE(read_file(std::string(SUITE_SOURCE_DIR) + "/README.md").find(r.output), std::string::npos)
        << r.output;
}

}  // namespace
