// Charts on the drawing layer: a chart exported to every hard-copy format,
// the rubber band, plot units, degenerate limits, printing through lpr and
// the error boxes of failed hard copies.
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <cstdlib>
#include <iterator>

#include <cairo.h>

#include "gui_fixture.hpp"
#include "kit/kit_drawing.hpp"
#include "png_image.hpp"

namespace {

using namespace winkit;

constexpr int green = 65280, magenta = 16711935, red = 255, blue = 16711680;

class ChartTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    WindowOpen(7, 20, 20, 1000, 680, 0, {0, 0, 0, 0}, "Korvan7-GUI Program");
    WindowSplit(2, {1024, 32}, {{0, 0, 0, 0}, {0, 0, 0, 0}}, {0, 0}, {"    ", "Plot"}, panes_);
    drain_messages();
    WindowSelect(panes_[1]);
    IGrColourModel(24);
    IGrArea(0.05f, 0.05f, 0.95f, 0.95f);
    IPgArea(0.2f, 0.15f, 1.0f, 0.85f);
    IPgClipRectangle("P");
    WGrTextOptions(3, 2);
    width_ = WInfoWindow(1);
    height_ = WInfoWindow(2);
  }
  static void drain_messages() {
    int kind = 0;
    win_message m;
    for (int i = 0; i < 50; ++i) WMessagePeek(kind, m);
  }
  // Pixel of a plot point in a hard copy of the pane's size.
  void pixel_of(float x, float y, float x1, float y1, float x2, float y2, int& px, int& py) const {
    double gx = 0.2 + (x - x1) / (x2 - x1) * 0.8, gy = 0.15 + (y - y1) / (y2 - y1) * 0.7;
    px = static_cast<int>((0.05 + gx * 0.9) * width_);
    py = static_cast<int>((1.0 - (0.05 + gy * 0.9)) * height_);
  }
  std::vector<int> panes_;
  int width_ = 0, height_ = 0;
};

// The chart the pages draw: red and blue bars, a dashed line, two groups
// with error bars and keys, scales, axis titles (one with "Å³") and a title.
// The scales' numbers and the axis titles are size text units high.
void draw_chart(float x1, float y1, float x2, float y2, const char* y_title = "Volume (\xC5\xB3)",
                float size = 5.0f) {
  IGrAreaClear();
  const float bars[] = {-1.5f, 1.0f, 2.0f};
  std::vector<float> negative(3, 1000.0f), positive(3, -1000.0f);
  for (int i = 0; i < 3; ++i) (bars[i] < 0 ? negative : positive)[i] = bars[i];
  IPgNewPlot(1, 1, 3, 512, 1);
  IPgUnits(x1, y1, x2, y2);
  IPgStyle(1, 4, 2, 0, red, red, 1);
  IPgStyleOutline(0);
  IPgMissingData(1000.0f);
  IPgDecimalPlaces(1);
  IPgHistogram(negative);
  IPgNewPlot(1, 1, 3, 512, 1);
  IPgStyle(1, 4, 2, 0, blue, blue, 1);
  IPgStyleOutline(0);
  IPgMissingData(-1000.0f);
  IPgHistogram(positive);
  IPgMissingData();

  const float lx[] = {0.0f, 10.0f}, ly[] = {3.5f, 1.5f};
  IPgNewPlot(6, 1, 2, 0, 1);
  IPgUnits(x1, y1, x2, y2);
  IPgStyle(1, 2, 0, 0, 0, 0, 1);
  IPgXYPairs(lx, ly, 2);

  struct group {
    int colour, marker;
    float x[3], y[3];
    const char* key;
  } groups[] = {{green, 14, {5, 6, 7}, {1, 2, 3}, "Group 1"},
                {magenta, 3, {5.5f, 6.5f, 7.5f}, {-1, -0.5f, 0}, "Group 2"}};
  float key_y = 0.82f;
  for (const group& g : groups) {
    IPgNewPlot(7, 1, 3, 0, 1);
    IPgUnits(x1, y1, x2, y2);
    IPgStyle(1, g.marker, 3, 0, 0, g.colour);
    WGrTextFont(0, -1, 0.0f, 3 * 0.008333325f);
    IPgScatterPlot(g.x, g.y, 3);
    float lo[3], hi[3], left[3], right[3];
    for (int i = 0; i < 3; ++i) {
      lo[i] = g.y[i] - 0.3f;
      hi[i] = g.y[i] + 0.3f;
      left[i] = g.x[i] - 0.2f;
      right[i] = g.x[i] + 0.2f;
    }
    IGrColourN(g.colour);
    IPgErrorBarsXY(g.x, lo, g.x, hi, 3);
    IPgErrorBarsXY(left, g.y, right, g.y, 3);
    WGrTextFont(0, -1, 0.0f, 4 * 0.004999995f);
    IPgKeySingle(1, 0.83f, key_y, g.key);
    key_y -= 0.01f * 5;
  }

  IGrColourN(0);
  IPgBorder();
  IPgXTickPos(1, y1);
  IPgXTickLength(1.0f);
  IPgDecimalPlaces(-1);
  WGrTextFont(101, 1, 0.0f, size * 0.008333325f);
  IPgXScalePos(0.38f);
  IPgXScale("IN");
  IPgYTickPos(1, x1);
  IPgYTickLength(1.0f);
  IPgYScalePos(1.5f);
  IPgYScaleLeft("IN");
  IGrColourN(blue);
  WGrTextFont(103, 1, 0.0f, size * 0.008333325f);
  IPgXLabelPos(0.7f);
  IPgXLabel("Pressure (GPa)", "C ");
  IPgYLabelPos(1.0f);
  IPgYLabelLeft(y_title, "C9");
  WGrTextFont(103, 3, 0.0f, 7 * 0.008333325f);
  IGrColourN(red);
  IPgTitlePos(0.5f);
  IPgTitle("Test chart", "C ");
  WGrTextFont(101, 0, 0.0133333f, 0.0333333f);
  IGrColourN(0);
}

std::string contents(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

std::uint32_t le32(const std::string& s, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(s.at(at + i));
  return v;
}

TEST_F(ChartTest, ChartExportsToEveryFormatWithItsSignature) {
  struct Case {
    const char* extension;
    int driver, option, value;  // option 0: not called
    void (*check)(const std::string& file, int width, int height);
  } cases[] = {
      {"bmp", 6, 26, 1,
       [](const std::string& f, int w, int h) {
         EXPECT_EQ(f.substr(0, 2), "BM");
         EXPECT_EQ(le32(f, 18), static_cast<std::uint32_t>(w));
         EXPECT_EQ(le32(f, 22), static_cast<std::uint32_t>(h));
         EXPECT_EQ(f.size(), 54u + static_cast<std::size_t>((3 * w + 3) / 4 * 4) * h);
       }},
      {"png", 6, 26, 3, [](const std::string& f, int, int) { EXPECT_EQ(f.substr(1, 3), "PNG"); }},
      {"jpg", 6, 26, 4,
       [](const std::string& f, int, int) { EXPECT_EQ(f.substr(0, 3), "\xFF\xD8\xFF"); }},
      {"ps", 2, 22, 0,
       [](const std::string& f, int, int) {
         EXPECT_EQ(f.substr(0, 4), "%!PS");
         EXPECT_EQ(f.substr(0, f.find('\n')).find("EPSF"), std::string::npos);
       }},
      {"eps", 2, 22, 1,
       [](const std::string& f, int, int) {
         EXPECT_EQ(f.substr(0, 4), "%!PS");
         EXPECT_NE(f.substr(0, f.find('\n')).find("EPSF"), std::string::npos);
       }},
      {"svg", 3, 0, 0,
       [](const std::string& f, int, int) { EXPECT_NE(f.find("<svg"), std::string::npos); }},
      {"emf", 11, 27, 2,
       [](const std::string& f, int, int) {
         ASSERT_GT(f.size(), 108u);
         EXPECT_EQ(le32(f, 0), 1u);  // EMR_HEADER
         EXPECT_EQ(f.substr(40, 4), " EMF");
         EXPECT_EQ(le32(f, 48), f.size());
         EXPECT_EQ(le32(f, f.size() - 20), 14u);  // EMR_EOF, 20 bytes
         EXPECT_EQ(le32(f, f.size() - 16), 20u);
       }},
  };
  script({});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.extension);
    std::filesystem::path file = scratch_ / (std::string("chart.") + c.extension);
    IGrHardCopySelect(1, c.driver);
    if (c.option != 0) IGrHardCopyOptions(c.option, c.value);
    IGrHardCopy(file.string());
    draw_chart(0.0f, -2.0f, 10.0f, 4.0f);
    IGrHardCopy("S");
    std::string f = contents(file);
    ASSERT_FALSE(f.empty());
    c.check(f, width_, height_);
    // Kept beside the screenshots for a look.
    std::filesystem::create_directories(KORVAN_GUI_SHOTS);
    std::filesystem::copy_file(file, std::string(KORVAN_GUI_SHOTS) + "/chart." + c.extension,
                               std::filesystem::copy_options::overwrite_existing);
  }
  EXPECT_EQ(log().find("box"), std::string::npos) << log();
  EXPECT_NE(log().find("text \"Volume (\xC5\xB3)\""), std::string::npos) << log();
  EXPECT_NE(log().find("text \"Test chart\""), std::string::npos);
  EXPECT_NE(log().find("text \"Group 2\""), std::string::npos);

  // The PNG has the pane's size; a point of each group and the bars have
  // their colours.
  png_image png = read_png(scratch_ / "chart.png");
  ASSERT_GT(width_, 100);
  EXPECT_EQ(png.width, width_);
  EXPECT_EQ(png.height, height_);
  struct spot {
    float x, y;
    int colour;
  } spots[] = {{7, 3, green}, {6.5f, -0.5f, magenta}, {1, -1.0f, red}, {3, 1.5f, blue}};
  for (const spot& s : spots) {
    int px = 0, py = 0;
    pixel_of(s.x, s.y, 0, -2, 10, 4, px, py);
    EXPECT_EQ(png.at(px, py), s.colour) << "at " << s.x << ", " << s.y;
  }
}

// A key's text drawn into a hard copy is as wide as the key's extent
// measures it, in a bitmap and in the vector copies alike: a key placed to
// end inside the plot area ends there in every copy.
TEST_F(ChartTest, KeyTextsAreDrawnAsWideAsTheyAreMeasuredInEveryCopy) {
  struct Case {
    const char* extension;
    int driver, option, value;
  } cases[] = {{"png", 6, 26, 3}, {"eps", 2, 22, 1}, {"ps", 2, 22, 0}, {"svg", 3, 0, 0}};
  const std::string label = "EoS1: BM3 fit to the MgO data of 2011, all groups";
  script({});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.extension);
    const std::filesystem::path file = scratch_ / (std::string("keys.") + c.extension);
    IGrHardCopySelect(1, c.driver);
    if (c.option != 0) IGrHardCopyOptions(c.option, c.value);
    IGrHardCopy(file.string());
    detail::canvas* copy = detail::hardcopy_canvas();
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy->cairo, nullptr);
    for (const float size : {4.0f, 8.0f}) {
      WGrTextFont(0, -1, size * 0.005f, size * 0.005f);
      const detail::text_font f = detail::current_font(*copy);
      // The width cairo gives the text on the copy's own surface.
      auto* cr = static_cast<cairo_t*>(copy->cairo);
      cairo_select_font_face(cr, detail::font_family_name(f.family),
                             (f.style & 2) ? CAIRO_FONT_SLANT_ITALIC : CAIRO_FONT_SLANT_NORMAL,
                             (f.style & 1) ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
      cairo_set_font_size(cr, f.size);
      cairo_text_extents_t drawn;
      cairo_text_extents(cr, label.c_str(), &drawn);
      EXPECT_NEAR(drawn.x_advance, detail::text_width(label, f), 0.5) << "size " << size;
    }
    // The chart with the long key set to end at the plot area's right
    // frame, kept beside the screenshots for a look.
    draw_chart(0.0f, -2.0f, 10.0f, 4.0f);
    WGrTextFont(0, -1, 8 * 0.005f, 8 * 0.005f);
    float w = 0.0f, h = 0.0f;
    IPgKeyExtent(label, w, h);
    IPgKeySingle(1, 1.0f - w, 0.3f, label);
    IGrHardCopy("S");
    EXPECT_FALSE(contents(file).empty());
    std::filesystem::create_directories(KORVAN_GUI_SHOTS);
    std::filesystem::copy_file(file, std::string(KORVAN_GUI_SHOTS) + "/chart_long_key." + c.extension,
                               std::filesystem::copy_options::overwrite_existing);
  }
  WGrTextFont(101, 0, 0.0133333f, 0.0333333f);
}

TEST_F(ChartTest, ChartAndTitleScreenOnThePaneAreWhatTheScreenShows) {
  std::string chart = (scratch_ / "pane.png").string(), title = (scratch_ / "title.png").string();
  script({"shot main " + chart});
  WindowSelect(panes_[1]);
  draw_chart(0.0f, -2.0f, 10.0f, 4.0f);
  drain();
  // The title screen: the window cleared, two blue texts.
  script({"shot main " + title});
  WindowClear();
  WGrTextFont(103, 3, 0.04f, 0.10f);
  IGrColourN(blue);
  WGrTextString(0.5f, 0.6f, "Korvan7-GUI Program");
  drain();
  png_image shot = read_png(chart), blank = read_png(title);
  ASSERT_GT(shot.width, 0) << log();
  ASSERT_GT(blank.width, 0) << log();
  EXPECT_GT(shot.count(green), 20);
  EXPECT_GT(shot.count(red), 20);
  EXPECT_GT(shot.count(blue), 20);
  EXPECT_EQ(blank.count(green), 0);
  EXPECT_EQ(blank.count(red), 0);
  EXPECT_GT(blank.count(blue), 20);
  EXPECT_NE(log().find("text \"Korvan7-GUI Program\""), std::string::npos) << log();
  std::filesystem::create_directories(KORVAN_GUI_SHOTS);
  std::filesystem::copy_file(chart, std::string(KORVAN_GUI_SHOTS) + "/chart_pane.png",
                             std::filesystem::copy_options::overwrite_existing);
  std::filesystem::copy_file(title, std::string(KORVAN_GUI_SHOTS) + "/title_pane.png",
                             std::filesystem::copy_options::overwrite_existing);
}

TEST_F(ChartTest, RubberBandEndsWithStatus5AtTheReleasePoint) {
  // The release already come when WGrInput starts (with button-up messages
  // on or off), and the release that comes while it waits.
  struct Case {
    std::vector<std::string> steps;
    int button_up_messages;
  } cases[] = {{{"drag 2 1 100 100 200 150"}, 1},
               {{"drag 2 1 100 100 200 150"}, 0},
               {{"press 2 1 100 100", "release 2 1 200 150"}, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.steps[0] + (c.button_up_messages ? "" : ", no button-up messages"));
    WMessageEnable(MouseButUp, c.button_up_messages);
    script(c.steps);
    int kind = 0;
    win_message m;
    do WMessage(kind, m);
    while (kind != MouseButDown);
    EXPECT_EQ(m.x, 100);
    EXPECT_EQ(m.y, 100);
    float gx = m.gx, gy = m.gy;
    IGrColour("green");
    int status = 0;
    WGrInput(3, gx, gy, status);
    EXPECT_EQ(status, 5);
    const double ex = (200.0 / width_ - 0.05) / 0.9, ey = (1.0 - 150.0 / height_ - 0.05) / 0.9;
    EXPECT_NEAR(gx, ex, 1e-5);
    EXPECT_NEAR(gy, ey, 1e-5);
    // The release was the band's: no button-up message is left over.
    for (int i = 0; i < 20; ++i) {
      WMessagePeek(kind, m);
      EXPECT_NE(kind, MouseButUp);
    }
  }
  WMessageEnable(MouseButUp, 1);
}

TEST_F(ChartTest, PlotUnitsFromGraphicsUnitsInvertIPgUnits) {
  IPgUnits(200.0f, -3.0f, 600.0f, 12.0f);
  struct Case {
    float gx, gy, x, y;
  } cases[] = {{0.2f, 0.15f, 200.0f, -3.0f},
               {1.0f, 0.85f, 600.0f, 12.0f},
               {0.6f, 0.5f, 400.0f, 4.5f},
               {0.0f, 0.0f, 100.0f, -6.2142857f}};  // outside the plot area
  for (const Case& c : cases) {
    float x = 0, y = 0;
    IPgUnitsFromGrUnits(c.gx, c.gy, x, y);
    EXPECT_NEAR(x, c.x, 1e-3);
    EXPECT_NEAR(y, c.y, 1e-4);
  }
  // Equal limits (a click stored as a zoom) give the limit itself.
  IPgUnits(5.0f, 2.0f, 5.0f, 2.0f);
  float x = 0, y = 0;
  IPgUnitsFromGrUnits(0.7f, 0.3f, x, y);
  EXPECT_EQ(x, 5.0f);
  EXPECT_EQ(y, 2.0f);
}

TEST_F(ChartTest, EqualOrInvertedLimitsDrawAxesWithoutData) {
  struct Case {
    float x1, y1, x2, y2;
    bool data;
  } cases[] = {
      {0, -2, 10, 4, true},                        // sound limits: the data show
      {6, 1, 6, 1, false},                         // a click: both equal
      {0, 2, 10, 2, false},                        // equal Y
      {10, -2, 0, 4, false},                       // inverted X
      {0, 3.4028235e38f, 10, -3.4028235e38f, false},  // an empty range
  };
  script({});
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x1) + " " + std::to_string(c.x2) + " " + std::to_string(c.y1));
    std::filesystem::path file = scratch_ / "limits.png";
    IGrHardCopySelect(1, 6);
    IGrHardCopyOptions(26, 3);
    IGrHardCopy(file.string());
    draw_chart(c.x1, c.y1, c.x2, c.y2);
    IGrHardCopy("S");
    png_image png = read_png(file);
    ASSERT_EQ(png.width, width_);
    // The plot area left of the keys (which stand at 0.83 of its width).
    int left = 0, top = 0, right = 0, bottom = 0;
    pixel_of(0, 4, 0, -2, 10, 4, left, top);
    pixel_of(8, -2, 0, -2, 10, 4, right, bottom);
    EXPECT_EQ(png.count(green, left, top, right, bottom) > 0, c.data);
    EXPECT_EQ(png.count(magenta, left, top, right, bottom) > 0, c.data);
    // The border is there: the middle of its lower edge is dark.
    int px = 0, py = 0;
    pixel_of(5, -2, 0, -2, 10, 4, px, py);
    bool dark = false;
    for (int dy = -2; dy <= 2; ++dy) dark = dark || png.dark(px, py + dy);
    EXPECT_TRUE(dark);
  }
  EXPECT_NE(log().find("text \"Pressure (GPa)\""), std::string::npos);
}

// A stand-in lpr in a folder of its own, put first on PATH.
class PrintTest : public ChartTest {
 protected:
  void SetUp() override {
    ChartTest::SetUp();
    old_path_ = std::getenv("PATH") ? std::getenv("PATH") : "";
    bin_ = scratch_ / "bin";
    tmp_ = scratch_ / "tmp";
    std::filesystem::create_directories(bin_);
    std::filesystem::create_directories(tmp_);
    setenv("TMPDIR", tmp_.c_str(), 1);
  }
  void TearDown() override {
    setenv("PATH", old_path_.c_str(), 1);
    unsetenv("TMPDIR");
    ChartTest::TearDown();
  }
  void stand_in_lpr(const std::string& body) {
    std::filesystem::path lpr = bin_ / "lpr";
    std::ofstream(lpr) << "#!/bin/sh\n" << body;
    chmod(lpr.c_str(), 0755);
  }
  void print() {
    IGrHardCopySelect(1, 2);
    IGrHardCopyOptions(5, 1);
    IGrHardCopy("");
    draw_chart(0.0f, -2.0f, 10.0f, 4.0f);
    IGrHardCopy("S");
  }
  std::string old_path_;
  std::filesystem::path bin_, tmp_;
};

TEST_F(PrintTest, StandInLprGetsOnePostScriptFileThatIsRemovedAfterwards) {
  std::filesystem::path out = scratch_ / "printed";
  stand_in_lpr("echo $# > '" + out.string() + ".count'\necho \"$1\" > '" + out.string() +
               ".name'\ncp \"$1\" '" + out.string() + ".ps'\n");
  setenv("PATH", (bin_.string() + ":" + old_path_).c_str(), 1);
  script({});
  print();
  EXPECT_EQ(contents(out.string() + ".count"), "1\n");
  std::string name = contents(out.string() + ".name");
  EXPECT_EQ(name.rfind(tmp_.string(), 0), 0u) << name;
  EXPECT_EQ(contents(out.string() + ".ps").substr(0, 4), "%!PS");
  EXPECT_TRUE(std::filesystem::is_empty(tmp_));
  EXPECT_EQ(log().find("box"), std::string::npos) << log();
}

TEST_F(PrintTest, MissingOrFailingLprGetsAnErrorBoxAndLeavesNoFile) {
  struct Case {
    const char* lpr;  // nullptr: no lpr on PATH
    const char* message;
  } cases[] = {{nullptr, "Cannot print: the program lpr could not be started"},
               {"exit 3\n", "Cannot print: lpr ended with status 3"},
               // A machine with no printer queue: lpr's own words follow.
               {"echo 'lpr: Error - no default destination available.' >&2\nexit 1\n",
                "Cannot print: lpr ended with status 1: lpr: Error - no default destination "
                "available."}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    std::filesystem::remove_all(bin_);
    std::filesystem::create_directories(bin_);
    if (c.lpr) stand_in_lpr(c.lpr);
    setenv("PATH", c.lpr ? (bin_.string() + ":/usr/bin:/bin").c_str() : bin_.c_str(), 1);
    script({"answer 1"});
    print();
    setenv("PATH", old_path_.c_str(), 1);
    EXPECT_NE(log().find(std::string("box \"Hard Copy\": ") + c.message), std::string::npos)
        << log();
    EXPECT_TRUE(std::filesystem::is_empty(tmp_));
  }
}

TEST_F(ChartTest, HardCopyThatCannotBeCreatedOrWrittenGetsAnErrorBoxNamingTheFile) {
  struct Case {
    int driver, option, value;
    const char* name;
  } cases[] = {{6, 26, 3, "chart.png"}, {2, 22, 0, "chart.ps"}, {3, 0, 0, "chart.svg"},
               {11, 27, 2, "chart.emf"}, {6, 26, 1, "chart.bmp"}};
  for (const Case& c : cases) {
    std::string file = (scratch_ / "no such folder" / c.name).string();
    SCOPED_TRACE(file);
    IGrHardCopySelect(1, c.driver);
    if (c.option) IGrHardCopyOptions(c.option, c.value);
    script({"answer 1"});
    IGrHardCopy(file);
    draw_chart(0.0f, -2.0f, 10.0f, 4.0f);
    IGrHardCopy("S");
    EXPECT_NE(log().find("box \"Hard Copy\": Cannot create the file " + file), std::string::npos)
        << log();
  }
  // A file that takes no data: the write fails when the copy ends.
  const Case full[] = {{6, 26, 3, "png"}, {6, 26, 1, "bmp"}, {6, 26, 4, "jpg"}, {2, 22, 0, "ps"},
                       {3, 0, 0, "svg"}, {11, 0, 0, "emf"}};
  for (const Case& c : full) {
    SCOPED_TRACE(std::string("/dev/full as ") + c.name);
    IGrHardCopySelect(1, c.driver);
    if (c.option) IGrHardCopyOptions(c.option, c.value);
    script({"answer 1"});
    IGrHardCopy("/dev/full");
    draw_chart(0.0f, -2.0f, 10.0f, 4.0f);
    IGrHardCopy("S");
    EXPECT_NE(log().find("box \"Hard Copy\": Cannot write the file /dev/full"), std::string::npos)
        << log();
  }
  // "S" with no hard copy started does nothing: no box, and the pane is drawn.
  script({"answer 1"});
  IGrHardCopy("S");
  drain();
  EXPECT_EQ(log().find("box"), std::string::npos) << log();
}

// A hard copy that fails part way (here: the file-size limit of the
// process) keeps the earlier file as it was and leaves nothing beside it; a
// good one takes its place.
TEST_F(ChartTest, FailedHardCopyKeepsTheEarlierFile) {
  struct Case {
    int driver, option, value;
    const char* name;
  } cases[] = {{6, 26, 3, "chart.png"}, {6, 26, 1, "chart.bmp"}, {2, 22, 0, "chart.ps"},
               {3, 0, 0, "chart.svg"}};
  std::signal(SIGXFSZ, SIG_IGN);
  for (const Case& c : cases) {
    const std::filesystem::path file = scratch_ / c.name;
    SCOPED_TRACE(file.string());
    std::ofstream(file) << "the earlier copy\n";
    IGrHardCopySelect(1, c.driver);
    if (c.option) IGrHardCopyOptions(c.option, c.value);
    script({"answer 1"});
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    rlimit small = old;
    small.rlim_cur = 256;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    IGrHardCopy(file.string());
    draw_chart(0.0f, -2.0f, 10.0f, 4.0f);
    IGrHardCopy("S");
    setrlimit(RLIMIT_FSIZE, &old);
    EXPECT_NE(log().find("box \"Hard Copy\": Cannot write the file " + file.string()),
              std::string::npos)
        << log();
    std::ifstream in(file);
    const std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(kept, "the earlier copy\n");
    for (const auto& entry : std::filesystem::directory_iterator(scratch_))
      EXPECT_NE(entry.path().filename().string().rfind(std::string(".") + c.name, 0), 0u)
          << "left behind: " << entry.path();

    script({});
    IGrHardCopy(file.string());
    draw_chart(0.0f, -2.0f, 10.0f, 4.0f);
    IGrHardCopy("S");
    EXPECT_GT(std::filesystem::file_size(file), 256u);
  }
  std::signal(SIGXFSZ, SIG_DFL);
}

}  // namespace

// Scale numbers that would run into each other are shown on every second
// (fifth, tenth) tick only; numbers that fit all show.
TEST_F(ChartTest, XScaleNumbersThatWouldTouchAreThinned) {
  struct Case {
    float x1, x2;
    std::vector<std::string> shown, left_out;
  } cases[] = {
      {0.0f, 10.0f, {"\"0\"", "\"2\"", "\"4\"", "\"6\"", "\"8\"", "\"10\""}, {}},
      {99.98f, 100.02f, {"\"99.990\"", "\"100.000\"", "\"100.010\""},
       {"\"99.985\"", "\"99.995\"", "\"100.005\"", "\"100.015\""}},
  };
  script({});
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x1));
    const std::size_t from = log().size();
    draw_chart(c.x1, -2.0f, c.x2, 4.0f);
    const std::string drawn = log().substr(from);
    for (const std::string& t : c.shown) EXPECT_NE(drawn.find("text " + t), std::string::npos) << t;
    for (const std::string& t : c.left_out) EXPECT_EQ(drawn.find("text " + t), std::string::npos) << t;
  }
}

// Where the Y title and the Y numbers stand in a picture of the chart: the
// rightmost pixel of the title's blue letters and the leftmost of the
// numbers' dark ones, between the plot area's left frame (the column of the
// left half with the most dark pixels; the ticks point inwards) and the pane's
// edge, "room" pixels to its left.
struct title_and_numbers {
  int title_right = -1, numbers_left = -1;
};

title_and_numbers left_of_frame(const png_image& png, int room) {
  std::vector<int> dark(static_cast<std::size_t>(png.width), 0);
  for (int x = 0; x < png.width; ++x)
    for (int y = 0; y < png.height; ++y) dark[static_cast<std::size_t>(x)] += png.dark(x, y);
  // The frame is looked for in the left half, clear of the window's edge.
  const auto from = dark.begin() + png.width / 10, to = dark.begin() + png.width / 2;
  const int most = *std::max_element(from, to);
  int frame = png.width / 10;
  while (dark[static_cast<std::size_t>(frame)] < most / 2) ++frame;
  // The frame's rows: the longest run of dark pixels in its column.
  int top = 0, bottom = -1;
  for (int y = 0, run = 0; y < png.height; ++y) {
    run = png.dark(frame, y) ? run + 1 : 0;
    if (run > bottom - top + 1) {
      top = y - run + 1;
      bottom = y;
    }
  }
  title_and_numbers out;
  out.numbers_left = frame;
  for (int y = top; y <= bottom; ++y)
    for (int x = std::max(frame - room, 0); x < frame - 2; ++x) {
      const int p = png.at(x, y);
      const int r = p & 255, g = (p >> 8) & 255, b = (p >> 16) & 255;
      if (b > 160 && r < 140 && g < 140) out.title_right = std::max(out.title_right, x);
      if (png.dark(x, y)) out.numbers_left = std::min(out.numbers_left, x);
    }
  if (out.numbers_left >= frame - 2) out.numbers_left = -1;
  return out;
}

// The Y title, read upwards, stands clear of the longest scale numbers, on
// the screen and in a hard copy: its letters below the line ("p", "y") face
// the numbers.
TEST_F(ChartTest, YTitleClearsTheLongestScaleNumbers) {
  // Sizes of 2 text units give the texts of the main window's pane, about
  // 10 pixels high.
  struct Case {
    float y1, y2;
    const char* title;
    float size;
  } cases[] = {{-2.0f, 4.0f, "Volume (\xC5\xB3)", 5.0f},
               {2.9e-5f, 3.1e-5f, "Alpha (K^-1)", 5.0f},
               {2.9e-5f, 3.1e-5f, "Alpha (K^-1)", 2.0f},
               {2.9e-5f, 3.1e-5f, "Alpha (K^-1)", 2.1f},
               {2.9e-5f, 3.1e-5f, "Alpha (K^-1)", 2.17f},
               {2.9e-5f, 3.1e-5f, "Alpha (K^-1)", 2.2f},
               {2.9e-5f, 3.1e-5f, "Alpha (K^-1)", 2.4f},
               {-1234.5f, 98765.0f, "Kpp (GPa^-1)", 2.0f}};
  for (const Case& c : cases) {
    for (const bool screen : {true, false}) {
      SCOPED_TRACE(std::string(c.title) + " size " + std::to_string(c.size) + (screen ? " on the screen" : " in a hard copy"));
      const std::filesystem::path file = scratch_ / "y_title.png";
      std::filesystem::remove(file);
      if (screen) {
        script({"shot main " + file.string()});
        WindowSelect(panes_[1]);
        draw_chart(0.0f, c.y1, 10.0f, c.y2, c.title, c.size);
        drain();
      } else {
        script({});
        IGrHardCopySelect(1, 6);
        IGrHardCopyOptions(26, 3);
        IGrHardCopy(file.string());
        draw_chart(0.0f, c.y1, 10.0f, c.y2, c.title, c.size);
        IGrHardCopy("S");
      }
      const title_and_numbers at = left_of_frame(read_png(file), static_cast<int>(0.2 * width_));
      ASSERT_GE(at.title_right, 0) << "no title drawn";
      ASSERT_GE(at.numbers_left, 0) << "no numbers drawn";
      EXPECT_LT(at.title_right + 2, at.numbers_left);
    }
  }
}
