// Loading a P-V-T data file into the GUI state: data mode and reference
// temperature, distinct temperatures and pressures, whole cells, data
// group 1, and a file that cannot be read.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "numerics/text.hpp"
#include "shell/vexa_init.hpp"
#include "shell/vexa_parameters.hpp"
#include "shell/vexa_procedures.hpp"

using namespace vexa_parameters;
namespace fs = std::filesystem;

namespace {

struct DataLoading : ::testing::Test {
  fs::path folder;
  std::vector<std::string> messages;

  void SetUp() override {
    folder = fs::temp_directory_path() / ("gui_data_loading." + std::to_string(::getpid()));
    fs::create_directories(folder);
    vexa_init::kit_calls.error_message = [this](const std::string& text) {
      messages.push_back(text);
    };
    vexa_init::initialize_main_variables();
  }
  void TearDown() override {
    vexa_init::kit_calls.error_message = nullptr;
    fs::remove_all(folder);
  }
  // Writes a data file of a Format line and rows and loads it.
  void load(const std::string& format, const std::vector<std::string>& rows,
            const std::string& extra = "") {
    const fs::path file = folder / "data.dat";
    std::ofstream out(file);
    out << "Title test data\n" << extra << "Format " << format << "\n";
    for (const std::string& r : rows) out << r << "\n";
    out.close();
    vexa_procedures::load_datafile(file.string());
  }
};

TEST_F(DataLoading, DataModeAndReferenceTemperatureFromTheColumns) {
  struct mode_case {
    const char* what;
    std::string format;
    std::vector<std::string> rows;
    int datamode;
    float tref;
    int ntemps, npress;
  };
  const mode_case cases[] = {
      {"P and V only", "P V", {"0 100", "1 99", "2 98"}, 0, 298.0f, 0, 0},
      {"T and V only", "T V", {"300 100", "400 101"}, 1, 298.0f, 0, 0},
      {"one T, several P", "T P V", {"500 0 100", "500 1 99", "500 2 98"}, 0, 500.0f, 1, 3},
      {"one P, several T", "T P V", {"300 1 100", "400 1 101", "500 1 102"}, 1, 298.0f, 3, 1},
      {"a single point", "T P V", {"700 3 100"}, 1, 298.0f, 1, 1},
      {"P-T-V data", "T P V", {"600 1 100", "400 2 99", "600 3 98"}, 2, 400.0f, 2, 3},
  };
  for (const mode_case& c : cases) {
    SCOPED_TRACE(c.what);
    load(c.format, c.rows);
    EXPECT_EQ(exit_code, 0);
    EXPECT_EQ(datamode, c.datamode);
    EXPECT_EQ(dat_tref, c.tref);
    EXPECT_EQ(ntemps, c.ntemps);
    EXPECT_EQ(npress, c.npress);
    EXPECT_EQ(ncdat, static_cast<int>(std::count(c.format.begin(), c.format.end(), ' ')) + 1);
  }
}

// Values that agree to a thousandth are one value; temperatures need not
// be listed in file order.
TEST_F(DataLoading, DistinctValuesAreWholeThousandths) {
  load("T P V", {"298.001 2 99", "298.0004 1 100", "298.0009 3 98", "298.0004 1.0000004 97"});
  ASSERT_EQ(ntemps, 2);
  EXPECT_EQ(vtemp(1), 298.0f);
  EXPECT_EQ(vtemp(2), 298.001f);
  ASSERT_EQ(npress, 3);
  EXPECT_EQ(vpress(1), 1.0f);
  EXPECT_EQ(vpress(3), 3.0f);
  EXPECT_EQ(datamode, 2);
  EXPECT_EQ(dat_tref, 298.0f);
}

TEST_F(DataLoading, AtMostOneHundredDistinctPressuresTheLowest) {
  std::vector<std::string> rows;
  for (int i = 150; i >= 1; --i) rows.push_back("300 " + std::to_string(i) + " 100");
  load("T P V", rows);
  EXPECT_EQ(npress, 100);
  EXPECT_EQ(vpress(1), 1.0f);
  EXPECT_EQ(vpress(100), 100.0f);
  EXPECT_EQ(datamode, 0);
}

// Pressures in Pa have thousandths far beyond 32 bits: they neither wrap
// round nor fall together.
TEST_F(DataLoading, PressuresInPascalStayApart) {
  load("T P V", {"300 2.5e9 100", "300 5.0e9 99", "300 1.0e10 98", "300 1.001e10 97"},
       "PScale Pa\n");
  ASSERT_EQ(exit_code, 0);
  ASSERT_EQ(npress, 4);
  EXPECT_FLOAT_EQ(vpress(1), 2.5e9f);
  EXPECT_FLOAT_EQ(vpress(2), 5.0e9f);
  EXPECT_FLOAT_EQ(vpress(3), 1.0e10f);
  EXPECT_FLOAT_EQ(vpress(4), 1.001e10f);
  EXPECT_EQ(datamode, 0);
}

// Whole cells show group 1 on all five page kinds, also without a V
// column; one angle under 45 degrees takes the cells away.
TEST_F(DataLoading, WholeCellsShowGroupOneOnEveryPage) {
  struct cell_case {
    const char* angle;
    bool defined;
    std::array<int, 5> pages;
  };
  for (const cell_case& c : {cell_case{"90", true, {1, 1, 1, 1, 1}},
                             cell_case{"44.9", false, {0, 1, 1, 1, 0}}}) {
    SCOPED_TRACE(c.angle);
    load("P A B C ALPHA BETA GAMMA",
         {"0 4 5 6 90 90 90", std::string("1 3.9 4.9 5.9 90 ") + c.angle + " 90"});
    EXPECT_EQ(cell_defined, c.defined);
    for (int k = 1; k <= 5; ++k) EXPECT_EQ(dat_grp(k, 1), c.pages[k - 1]) << "page kind " << k;
    EXPECT_EQ(grp_active(1), 1);
    EXPECT_EQ(n_grp, 1);
    EXPECT_EQ(m_grp(1), "1");
    EXPECT_EQ(np_grp(1), 2);
    ASSERT_EQ(nsort.size(), 2);
    EXPECT_EQ(nsort(1), 1);
    EXPECT_EQ(nsort(2), 2);
    EXPECT_EQ(vec_t_d.extent(1), 2);
    EXPECT_EQ(vec_t_d.extent(3), 3);
  }
}

// A load starts the parameter sets afresh; a file that cannot be read
// leaves no points, the mode of no data and the reader's message.
TEST_F(DataLoading, AFailedReadLeavesNoData) {
  load("P V", {"0 100", "1 99"});
  ASSERT_EQ(dat.n, 2);
  iactive_eosv(1) = 1;
  load("P V", {"0 100", "1 99", "2"});
  EXPECT_EQ(exit_code, 1001);
  EXPECT_EQ(dat.n, 0);
  EXPECT_EQ(ncdat, 0);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("line"), std::string::npos) << messages[0];
  EXPECT_EQ(messages[0], tarn::trim(messages[0]));
  vexa_init::initialize_main_variables();
  load("P V", {"0 100"});
  EXPECT_EQ(exit_code, 0);
  EXPECT_EQ(dat.n, 1);
  EXPECT_EQ(iactive_eosv(1), 0);

  messages.clear();
  vexa_procedures::load_datafile("   ");
  EXPECT_EQ(exit_code, 0);
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(dat.n, 1);
}

}  // namespace
