// The menu and the sheet: registering them from the tablet's picks, the
// menu cell under a position, map coordinates of a pick, and a number keyed
// in with the puck.
#include <cmath>
#include <numbers>
#include <vector>

#include "digit/tests/tablet_fixture.h"

namespace {

using digit::MAPXCM;
using digit::MENUCM;

// The codes of the printed menu, row 1 (along the lower edge) first.
const std::int16_t kCells[7][4] = {{12, 19, 20, 21}, {5, 1, 2, 3},    {7, 8, 22, 23},  {4, 9, 24, 25},
                                   {11, 10, 26, 27}, {28, 14, 6, 15}, {16, 17, 18, 13}};

// A menu with its lower-left corner at (ox, oy), its lower edge at angle a
// (radians) and 1000 counts a column and 500 a row.
struct Laid {
    double ox, oy, a;
    double x(double u, double v) const { return ox + u * std::cos(a) - v * std::sin(a); }
    double y(double u, double v) const { return oy + u * std::sin(a) + v * std::cos(a); }
};

class Menu : public OnTablet {
protected:
    void lay(const Laid& m) {
        pick(m.x(0, 0), m.y(0, 0));
        pick(m.x(4000, 0), m.y(4000, 0));
        pick(m.x(4000, 3500), m.y(4000, 3500));
        pick(m.x(0, 3500), m.y(0, 3500));
        bool abandoned = true;
        digit::LCMENU(abandoned);
        ASSERT_FALSE(abandoned);
    }
    static std::int16_t code_at(double x, double y) {
        std::int16_t code = -1;
        digit::GETCMD(static_cast<float>(x), static_cast<float>(y), code);
        return code;
    }
};

TEST_F(Menu, LocatingTheMenuKeepsItsBoxEdgesAndDirection) {
    lay({1000, 2000, 0});
    EXPECT_FLOAT_EQ(MENUCM.x_minimum, 1000);
    EXPECT_FLOAT_EQ(MENUCM.x_maximum, 5000);
    EXPECT_FLOAT_EQ(MENUCM.y_minimum, 2000);
    EXPECT_FLOAT_EQ(MENUCM.y_maximum, 5500);
    EXPECT_FLOAT_EQ(MENUCM.width, 4000);
    EXPECT_FLOAT_EQ(MENUCM.height, 3500);
    EXPECT_FLOAT_EQ(MENUCM.cosine, 1);
    EXPECT_FLOAT_EQ(MENUCM.sine, 0);
    EXPECT_FLOAT_EQ(MENUCM.origin_x, 1000);
    EXPECT_FLOAT_EQ(MENUCM.origin_y, 2000);
    EXPECT_NE(screen().find("MENU has been located"), std::string::npos);
}

TEST_F(Menu, EveryCellGivesItsCodeAsTheMenuLies) {
    const double pi = std::numbers::pi;
    for (const Laid& m : {Laid{1000, 2000, 0}, Laid{9000, 1000, pi / 2}, Laid{3000, 500, pi / 6},
                          Laid{9000, 9000, pi}}) {
        SetUp();
        lay(m);
        for (int row = 1; row <= 7; ++row)
            for (int column = 1; column <= 4; ++column) {
                const double u = (column - 0.5) * 1000, v = (row - 0.5) * 500;
                EXPECT_EQ(code_at(m.x(u, v), m.y(u, v)), kCells[row - 1][column - 1])
                    << "angle " << m.a << " row " << row << " column " << column;
            }
    }
}

TEST_F(Menu, TheEdgesBelongToTheBoxButNotPastTheLastColumn) {
    lay({1000, 2000, 0});
    const struct {
        double x, y;
        std::int16_t code;
    } cases[] = {
        {1000, 2000, 12},     // the lower-left corner
        {4999.9, 5499.9, 13}, // just inside the upper-right corner
        {5000, 2100, 0},      // u equal to the width: column 5
        {2500, 5500, 0},      // v equal to the height: row 8
        {999.9, 2100, 0},     {3000, 1999.9, 0}, {-3000, -4000, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(code_at(c.x, c.y), c.code) << c.x << " " << c.y;
}

TEST_F(Menu, APointInTheBoxOfATurnedMenuButBesideItHasNoCell) {
    const Laid m{3000, 500, std::numbers::pi / 6};
    lay(m);
    // Below the lower edge, inside the box round the turned menu.
    const double x = m.x(3500, -200), y = m.y(3500, -200);
    ASSERT_TRUE(x >= MENUCM.x_minimum && x <= MENUCM.x_maximum && y >= MENUCM.y_minimum && y <= MENUCM.y_maximum);
    EXPECT_EQ(code_at(x, y), 0);
}

TEST_F(Menu, ButtonOneStartsAgainAndButtonTwoLeavesTheOldMenu) {
    lay({1000, 2000, 0});
    // Two corners, then a start again, then a whole menu elsewhere.
    pick(0, 0);
    pick(10, 0, 1);
    for (const auto& [x, y] : std::vector<std::pair<double, double>>{{0, 0}, {800, 0}, {800, 1400}, {0, 1400}})
        pick(x, y);
    bool abandoned = true;
    digit::LCMENU(abandoned);
    EXPECT_FALSE(abandoned);
    EXPECT_FLOAT_EQ(MENUCM.width, 800);
    EXPECT_FLOAT_EQ(MENUCM.x_minimum, 0);
    // An abandoned location keeps the menu as it was.
    pick(5, 5);
    pick(7, 7, 2);
    digit::LCMENU(abandoned);
    EXPECT_TRUE(abandoned);
    EXPECT_FLOAT_EQ(MENUCM.width, 800);
    EXPECT_NE(screen().find("MENU position not changed"), std::string::npos);
}

TEST_F(Menu, AMenuWithoutWidthOrHeightIsRefusedAndAskedAgain) {
    // A menu 0.1 counts wide, then one 0.1 counts high; then a proper one.
    for (const auto& [x, y] : std::vector<std::pair<double, double>>{
             {0, 0}, {0.1, 0}, {0.1, 500}, {0, 500}, {0, 0}, {500, 0}, {500, 0.1}, {0, 0.1},
             {0, 0}, {0.11, 0}, {0.11, 0.11}, {0, 0.11}})
        pick(x, y);
    bool abandoned = true;
    digit::LCMENU(abandoned);
    EXPECT_FALSE(abandoned);
    EXPECT_NEAR(MENUCM.width, 0.11, 1e-6);
    EXPECT_NEAR(MENUCM.height, 0.11, 1e-6);
    const std::string s = screen();
    std::size_t refused = 0;
    for (std::size_t at = s.find("menu corners too close together"); at != std::string::npos;
         at = s.find("menu corners too close together", at + 1))
        ++refused;
    EXPECT_EQ(refused, 2u);
}

TEST_F(Menu, ABadReportIsAnnouncedAndTheCornerReadAgain) {
    port_.bring("garbage\r");
    lay({1000, 2000, 0});
    EXPECT_FLOAT_EQ(MENUCM.origin_x, 1000);
    EXPECT_NE(screen().find("Bad digitizer read - reenter points"), std::string::npos);
}

TEST_F(Menu, BeforeTheSheetIsOrientedMapCoordinatesAreTabletCounts) {
    lay({1000, 2000, 0});
    pick(-1234.5, 678.25, 3);
    float e = 0, n = 0;
    std::int16_t code = -1, button = -1;
    digit::MAPCRD(e, n, code, button);
    EXPECT_FLOAT_EQ(e, -1234.5f);
    EXPECT_FLOAT_EQ(n, 678.25f);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(button, 3);
}

// ORIENT SHEET with the coordinates keyed in with the puck.
class Sheet : public Menu {
protected:
    void SetUp() override {
        Menu::SetUp();
        lay({-20000, -20000, 0});
        screen();
        digit::DSETCM.keyboard_input = false;
    }
public:
    void menu_pick() { pick(-19500, -19750); }   // row 1, column 1
    void menu_pick_in_a_number() {
        pick(6000, 1000);
        pick(6000, 1000, 1);
        menu_pick();
    }

protected:
    void sheet_point(double x, double y, const std::string& easting, const std::string& northing) {
        pick(x, y);
        key_in(easting);
        key_in(northing);
    }
};

TEST_F(Sheet, TwoPointsGiveScaleRotationAndOrigin) {
    // Tablet (6000, 1000) and (9000, 5000), 5000 counts apart at atan(4/3);
    // map (1000, 2000) and (1000, 12000), 10000 apart due north: scale 2,
    // rotation 90 degrees less atan(4/3), whose cosine is 0.8 and sine 0.6.
    sheet_point(6000, 1000, "1000", "2000");
    sheet_point(9000, 5000, "1000", "12000");
    bool abandoned = true;
    digit::LCMAP(abandoned);
    ASSERT_FALSE(abandoned);
    EXPECT_NEAR(MAPXCM.scale, 2.0, 1e-6);
    EXPECT_NEAR(MAPXCM.cosine, 0.8, 1e-5);
    EXPECT_NEAR(MAPXCM.sine, 0.6, 1e-5);
    EXPECT_FLOAT_EQ(MAPXCM.tablet_x, 6000);
    EXPECT_FLOAT_EQ(MAPXCM.tablet_y, 1000);
    EXPECT_FLOAT_EQ(MAPXCM.easting, 1000);
    EXPECT_FLOAT_EQ(MAPXCM.northing, 2000);
    EXPECT_NE(screen().find("MAP has been located"), std::string::npos);
    // The second point comes back as its map coordinates; one halfway along
    // the tablet's X axis from the first lies 3000 * 2 counts away, turned.
    const struct {
        double x, y, e, n;
    } cases[] = {{9000, 5000, 1000, 12000}, {6000, 1000, 1000, 2000}, {9000, 1000, 1000 + 6000 * 0.8, 2000 + 6000 * 0.6}};
    for (const auto& c : cases) {
        pick(c.x, c.y);
        float e = 0, n = 0;
        std::int16_t code = -1, button = -1;
        digit::MAPCRD(e, n, code, button);
        EXPECT_NEAR(e, c.e, 0.01) << c.x << " " << c.y;
        EXPECT_NEAR(n, c.n, 0.01) << c.x << " " << c.y;
    }
}

TEST_F(Sheet, PointsMoreThanATenthOfACountApartAreTaken) {
    sheet_point(100, 100, "0", "0");
    sheet_point(100.11, 100, "5.5", "0");
    bool abandoned = true;
    digit::LCMAP(abandoned);
    ASSERT_FALSE(abandoned);
    EXPECT_NEAR(MAPXCM.scale, 50.0, 0.01);
}

TEST_F(Sheet, AMenuPickAbandonsAndKeepsTheOldSheet) {
    const struct {
        const char* what;
        void (Sheet::*feed)();
    } cases[] = {
        {"a menu pick for the first point", &Sheet::menu_pick},
        {"a menu pick while a coordinate is keyed in", &Sheet::menu_pick_in_a_number},
    };
    for (const auto& c : cases) {
        SetUp();
        (this->*c.feed)();
        bool abandoned = false;
        digit::LCMAP(abandoned);
        EXPECT_TRUE(abandoned) << c.what;
        EXPECT_FLOAT_EQ(MAPXCM.scale, 1) << c.what;
        EXPECT_FLOAT_EQ(MAPXCM.cosine, 1) << c.what;
        EXPECT_NE(screen().find("MAP position not changed"), std::string::npos) << c.what;
    }
}

// A number keyed in with the puck: digits, the point, DELETE and recall.
class KeyedNumber : public Menu {
protected:
    void SetUp() override {
        Menu::SetUp();
        lay({0, 0, 0});   // DELETE is row 6, column 2; recall row 1, column 4
        screen();
    }
    void delete_key() { pick(1500, 2750); }
    void recall_key() { pick(3500, 250); }
    float keyed(std::int16_t& code) {
        float value = -1, e = 0, n = 0;
        std::int16_t button = 0;
        digit::CRSELV(value, e, n, code, button);
        return value;
    }
};

TEST_F(KeyedNumber, DigitsAPointAndAnEndingButton) {
    key_in("12.5", 9000, 9000);
    std::int16_t code = -1;
    EXPECT_FLOAT_EQ(keyed(code), 12.5f);
    EXPECT_EQ(code, 0);
    EXPECT_FLOAT_EQ(digit::DSETCM.last_value, 12.5f);
    EXPECT_EQ(screen(), "12.5");   // echoed where the cursor stood
}

TEST_F(KeyedNumber, DeleteStartsAgainAtNought) {
    pick(9000, 9000, 1);
    pick(9000, 9000, 2);
    delete_key();
    key_in("7", 9000, 9000);
    std::int16_t code = -1;
    EXPECT_FLOAT_EQ(keyed(code), 7);
    EXPECT_EQ(code, 0);
}

TEST_F(KeyedNumber, RecallTakesTheLastValue) {
    digit::DSETCM.last_value = 12.5f;
    recall_key();
    std::int16_t code = -1;
    EXPECT_FLOAT_EQ(keyed(code), 12.5f);
    EXPECT_EQ(code, 0);
    // Shown in 10 columns with 2 decimals; the rest of the line cleared.
    EXPECT_EQ(screen().substr(0, 11), "     12.50 ");
}

TEST_F(KeyedNumber, AnotherMenuPickEndsTheEntryWithItsCode) {
    pick(9000, 9000, 4);
    pick(500, 2750);   // CANCEL: row 6, column 1
    std::int16_t code = -1;
    EXPECT_FLOAT_EQ(keyed(code), 4);
    EXPECT_EQ(code, 28);
    EXPECT_FLOAT_EQ(digit::DSETCM.last_value, 4);
}

// A complaint on line 23 that a case left standing (its number ended by a
// menu pick) is not the next case's: after the reset, the number taken next
// shows as in a fresh case, clearing no line it did not write.
TEST_F(KeyedNumber, TheResetForgetsAComplaintLeftOnLine23) {
    const digit::ValueLimits limits{-9.9e9f, 9.9e9f, "(F12.2)"};
    float value = 0, e = 0, n = 0;
    std::int16_t code = 0, button = 0;
    bool refused = false;
    const auto seven = [&] {
        key_in("7", 9000, 9000);
        digit::puck_value(value, limits, e, n, code, button, refused);
        EXPECT_FLOAT_EQ(value, 7);
        return screen();
    };
    const std::string fresh = seven();
    for (char c : std::string("5000000000")) pick(9000, 9000, c - '0');
    pick(500, 2750);  // CANCEL
    digit::puck_value(value, limits, e, n, code, button, refused);
    ASSERT_TRUE(refused);
    ASSERT_NE(screen().find("ANSWER TOO LARGE FOR THE DATA FILE"), std::string::npos);
    digit::reset_blocks();
    EXPECT_EQ(seven(), fresh);
}

}  // namespace
