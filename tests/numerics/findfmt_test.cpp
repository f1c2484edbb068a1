#include <gtest/gtest.h>

#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "numerics/channels.hpp"
#include "numerics/findfmt.hpp"
#include "numerics/fortran_format.hpp"
#include "numerics/text.hpp"

namespace su = tarn_string_utilities;

namespace {

// Runs the reader on a line given directly; the format text is returned
// without its trailing blanks after checking that it kept its size.
std::string format_of(std::string& line, const std::string& field_template, int fmt_len = 40) {
  std::string fmt(static_cast<std::size_t>(fmt_len), 'x');
  su::findfmt(0, line, field_template, fmt);
  EXPECT_EQ(static_cast<int>(fmt.size()), fmt_len);
  return tarn::trim(fmt);
}

std::string please_check(int line_number) {
  return " => Please check your input file at line: " + tarn::edit_i(line_number, 6) + " !";
}

class FindFmt : public ::testing::Test {
 protected:
  void SetUp() override {
    su::init_findfmt();
    su::ierr_fmt = 0;
  }
};

// A data file on an attached input stream.
class FindFmtChannel : public FindFmt {
 protected:
  static constexpr int unit = 31;
  std::istringstream file;
  std::string line;
  std::string fmt = std::string(40, ' ');

  void SetUp() override {
    FindFmt::SetUp();
    ASSERT_TRUE(tarn::connect_unit(unit, "findfmt_data.txt"));
  }
  void TearDown() override {
    tarn::disconnect_unit(unit);
    tarn::disconnect_unit(6);
  }
  void open(const std::string& text) {
    file.str(text);
    ASSERT_TRUE(tarn::attach_unit_stream(unit, &file, nullptr));
  }
};

}  // namespace


TEST_F(FindFmt, BuildsTheFormatThatReadsTheLine) {
  struct Case {
    std::string line, field_template, fmt;
  };
  const std::vector<Case> cases = {
      {"12  3.5 abc", "IF3", "(i2,f5.0,tr1,a3)"},
      {"  7", "I", "(i3)"},  // leading blanks count in the width
      {"12  3.5 ab", "if2", "(i2,f5.0,tr1,a2)"},
      {"1.5E-3 -2", "FI", "(f6.0,i3)"},
      {"1-2", "II", "(i1,i2)"},  // a sign ends the number and opens the next
      {"1E2-3", "FI", "(f3.0,i2)"},  // an exponent sign only right after the letter
      {"-1.5e+03", "F", "(f8.0)"},
      {"a1", "1I", "(a1,i1)"},  // no separator after a field in column 1
      {"+-1", "I", "(i3)"},
      {"1E2E3", "F", "(f5.0)"},
      {"1ED2", "F", "(f4.0)"},
      {"5", "I2F", "(i1,tr1,a2,f1.0)"},  // fields past the line get width 1
      {"3 1.5 # note", "IF", "(i1,f4.0)"},  // text after the last field is not examined
      {"x   abc", "13", "(a1,tr3,a3)"},
      {"ab 12", "5I", "(a2,i3)"},
      {"abcdefghijk lm", "B2", "(a11,tr1,a2)"},
      {"5 -", "II", "(i1,i2)"},
      {"ab", "11", "(a1,a1)"},  // no separator after a word in column 1
      {"ab", "2I", "(a2,i1)"},  // a word that ends the line uses it up
      {std::string(104, ' ') + "7", "I", "(i105)"},
      {"1" + std::string(120, ' ') + "abc", "I3", "(i1,tr120,a3)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line + " / " + c.field_template);
    std::string line = c.line;
    EXPECT_EQ(format_of(line, c.field_template), c.fmt);
    EXPECT_EQ(su::ierr_fmt, 0);
    EXPECT_EQ(line, c.line);
    EXPECT_EQ(su::mess_findfmt.nlines, 0);
  }
}

TEST_F(FindFmt, TabOpeningANumericFieldBecomesABlank) {
  std::string line = "1\t2";
  EXPECT_EQ(format_of(line, "II"), "(i1,i2)");
  EXPECT_EQ(line, "1 2");
  // A tab in column 1 is no blank: the field is empty, code 8 without a report.
  line = "\t5";
  format_of(line, "I");
  EXPECT_EQ(su::ierr_fmt, 8);
  EXPECT_EQ(su::mess_findfmt.nlines, 0);
}

TEST_F(FindFmt, FieldErrorsReportTheLineAndPointAtTheColumn) {
  struct Case {
    std::string line, field_template;
    int code;
    int column;  // of the offending character; 0: no pointer line
    std::string fmt;  // built so far ("()" before the first item)
  };
  const std::vector<Case> cases = {
      {"1 2.5", "II", 3, 4, "(i1,"},
      {"abc12", "3I", 10, 4, "(a3,"},
      {"abcdef 12", "4I", 10, 5, "(a4,"},  // the rest of the word is not skipped
      {"abcd", "22", 10, 3, "(a2,"},
      {"12E5", "I", 5, 3, "()"},
      {"1..2", "F", 4, 3, "()"},
      {"1EE2", "F", 4, 3, "()"},
      {"- 5", "I", 12, 2, "()"},
      {"-\t5", "I", 12, 2, "()"},
      {"1E+E", "F", 11, 4, "()"},
      {"1E+ 2", "F", 12, 4, "()"},
      {"1E+-2", "F", 4, 4, "()"},
      {"E5", "F", 11, 1, "()"},
      {"1x", "I", 7, 2, "()"},
      {"3 1.5 # note", "IFF", 7, 7, "(i1,f4.0,"},
      {"1 2", "IG", 6, 1, "(i1,"},
      {"1  \tx", "I3", 8, 3, "(i1,"},  // a word field meets a tab
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line + " / " + c.field_template);
    su::init_findfmt(41);
    std::string line = c.line;
    EXPECT_EQ(format_of(line, c.field_template), c.fmt);
    EXPECT_EQ(su::ierr_fmt, c.code);
    const auto& m = su::mess_findfmt;
    ASSERT_EQ(m.nlines, 4);
    EXPECT_EQ(m.txt(2), " '" + c.line + "'");
    const std::string dashes(static_cast<std::size_t>(c.column), '-');
    if (c.column == 1) {
      // The first column has a pointer of its own, which stands one column
      // to the right.
      EXPECT_EQ(m.txt(3), "   ^----");
    } else {
      EXPECT_EQ(m.txt(3), " " + dashes + "^");
      // The caret stands under the offending column of the quoted line.
      EXPECT_EQ(m.txt(2)[m.txt(3).find('^')], c.line[static_cast<std::size_t>(c.column - 1)]);
    }
    EXPECT_EQ(m.txt(4), please_check(42));
  }
}

TEST_F(FindFmt, ReportMessageLines) {
  struct Case {
    std::string line, field_template, message;
  };
  const std::vector<Case> cases = {
      {"1 2.5", "II", " FindFMT: integer field found real !"},
      {"1..2", "F", " FindFMT: begged dot, sign or 'e' character !"},
      {"12E5", "I", " FindFMT: invalid character in an integer field !"},
      {"1 2", "IG", " FindFMT: invalid field in format descriptor !"},
      {"1 2", "I0", " FindFMT: invalid field in format descriptor !"},
      {"1x", "I", " FindFMT: invalid character in a numeric field !"},
      {"1  \tx", "I3", " FindFMT: 0 character in current field !"},
      {"abc12", "3I", " FindFMT: separator missing !"},
      {"E5", "F", " FindFMT: incomplete E or D format !"},
      {"- 5", "I", " FindFMT: incomplete number !"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line + " / " + c.field_template);
    std::string line = c.line;
    format_of(line, c.field_template);
    EXPECT_EQ(su::mess_findfmt.txt(1), c.message);
  }
}

TEST_F(FindFmt, InvalidTemplateCharacterAfterTheLineEnds) {
  std::string line = "5";
  EXPECT_EQ(format_of(line, "IG"), "(i1,");
  EXPECT_EQ(su::ierr_fmt, 6);
  ASSERT_EQ(su::mess_findfmt.nlines, 4);
  EXPECT_EQ(su::mess_findfmt.txt(3), " --^");  // the line is used up: column 2
}

TEST_F(FindFmt, BlankTemplateIsReportedWithoutPointer) {
  std::string line = "12 3";
  EXPECT_EQ(format_of(line, "   "), "()");
  EXPECT_EQ(su::ierr_fmt, 1);
  const auto& m = su::mess_findfmt;
  ASSERT_EQ(m.nlines, 3);
  EXPECT_EQ(m.txt(1), " FindFMT: empty format descriptor (0 field) !");
  EXPECT_EQ(m.txt(2), " '12 3'");
  EXPECT_EQ(m.txt(3), please_check(1));
}

TEST_F(FindFmt, EmptyNumericFieldGivesCode8WithoutReport) {
  std::string line;
  format_of(line, "I");
  EXPECT_EQ(su::ierr_fmt, 8);
  EXPECT_EQ(su::mess_findfmt.nlines, 0);
}

TEST_F(FindFmt, FullFormatTextGivesCode9) {
  std::string line = "12  3.5 abc";
  EXPECT_EQ(format_of(line, "IF3", 16), "(i2,f5.0,tr1,a3)");  // exactly fits
  EXPECT_EQ(format_of(line, "IF3", 15), "(i2,f5.0,");
  EXPECT_EQ(su::ierr_fmt, 9);
  EXPECT_EQ(su::mess_findfmt.txt(1), " FindFMT: format string length exceeded !");
  EXPECT_EQ(su::mess_findfmt.txt(3), " " + std::string(11, '-') + "^");
  // The items for fields past the end of the line are checked the same way.
  line = "5";
  EXPECT_EQ(format_of(line, "I2F", 10), "(i1,");
  EXPECT_EQ(su::ierr_fmt, 9);
  EXPECT_EQ(format_of(line, "I", 1), "(");  // "()" cut to the declared length
  EXPECT_EQ(su::ierr_fmt, 9);
}

TEST_F(FindFmt, LongLinesFitTheReportWidth) {
  struct Case {
    int line_len, column;
    std::string line2, line3;  // line3 empty: no pointer line
  };
  const std::string long_line = std::string(129, '1') + std::string(71, 'x');
  const std::vector<Case> cases = {
      {129, 129, " '" + long_line.substr(0, 128) + "x'", " " + std::string(129, '-') + "^"},
      {130, 130, " " + long_line.substr(0, 129) + "x", " " + std::string(129, '-') + "^"},
      {200, 131, " " + long_line.substr(0, 129) + "xx", " " + std::string(130, '-') + "^"},
      {200, 132, " " + long_line.substr(0, 129) + "xx", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.column);
    std::string line = long_line.substr(0, static_cast<std::size_t>(c.line_len - 1)) + "x";
    su::ierr_fmt = 7;
    su::findfmt_err(line, c.column);
    const auto& m = su::mess_findfmt;
    EXPECT_EQ(m.txt(2), c.line2);
    EXPECT_LE(m.txt(2).size(), 132U);
    if (c.line3.empty()) {
      EXPECT_EQ(m.nlines, 2);
    } else {
      ASSERT_EQ(m.nlines, 3);
      EXPECT_EQ(m.txt(3), c.line3);
      EXPECT_EQ(m.txt(2)[m.txt(3).size() - 1], 'x');
    }
  }
  // A pointer at column 1 of a long line, and none at column 0.
  su::findfmt_err(long_line, 1);
  EXPECT_EQ(su::mess_findfmt.txt(3), " ^");
  su::findfmt_err(long_line, 0);
  EXPECT_EQ(su::mess_findfmt.nlines, 2);
  // Nor at the largest position (no overflow of the caret column).
  su::findfmt_err("abc", std::numeric_limits<int>::max());
  EXPECT_EQ(su::mess_findfmt.nlines, 2);
}

TEST_F(FindFmt, ReportOfOtherCodes) {
  su::ierr_fmt = 15;
  su::findfmt_err("", 0);
  ASSERT_EQ(su::mess_findfmt.nlines, 2);
  EXPECT_EQ(su::mess_findfmt.txt(1), " FMT decode error number:15");
  EXPECT_EQ(su::mess_findfmt.txt(2), " ' '");
  // The smallest read-error code.
  su::ierr_fmt = -2;
  su::findfmt_err("", 0);
  EXPECT_EQ(su::mess_findfmt.txt(1), " FindFMT: reading the data line failed, status: -98");
  for (int code : {0, -1}) {
    su::init_findfmt();
    su::ierr_fmt = code;
    su::findfmt_err("12", 1);
    EXPECT_EQ(su::mess_findfmt.nlines, 0);
  }
}

TEST_F(FindFmtChannel, SkipsCommentAndBlankLinesAndCountsThem) {
  open("! header\r\n\n   \r\n# more\n  3 1.5\r\n7 2.25");
  su::init_findfmt(10);
  su::findfmt(unit, line, "IF", fmt);
  EXPECT_EQ(su::ierr_fmt, 0);
  EXPECT_EQ(tarn::trim(fmt), "(i1,f4.0)");
  EXPECT_EQ(tarn::trim(line), "3 1.5");  // left-adjusted, '\r' dropped
  EXPECT_EQ(line.size(), 7U);
  EXPECT_EQ(su::line_nb, 15);
  su::findfmt(unit, line, "IF", fmt);
  EXPECT_EQ(tarn::trim(fmt), "(i1,f5.0)");
  EXPECT_EQ(su::line_nb, 16);
  // End of file: one message line, no report.
  su::findfmt(unit, line, "IF", fmt);
  EXPECT_EQ(su::ierr_fmt, -1);
  EXPECT_EQ(su::line_nb, 17);
  ASSERT_EQ(su::mess_findfmt.nlines, 1);
  EXPECT_EQ(su::mess_findfmt.txt(1), " => Non FATAL End of file !,  logical unit:   31");
}

TEST_F(FindFmtChannel, EndOfFileLinesNeverOverflowTheReport) {
  open("");
  for (int call = 1; call <= 7; ++call) su::findfmt(unit, line, "I", fmt);
  EXPECT_EQ(su::ierr_fmt, -1);
  EXPECT_EQ(su::mess_findfmt.nlines, 5);
  EXPECT_EQ(su::mess_findfmt.txt(5), " => Non FATAL End of file !,  logical unit:   31");
  // A sixth line takes the place of the fifth.
  std::istringstream other;
  ASSERT_TRUE(tarn::attach_unit_stream(6, &other, nullptr));
  su::findfmt(6, line, "I", fmt);
  EXPECT_EQ(su::mess_findfmt.nlines, 5);
  EXPECT_EQ(su::mess_findfmt.txt(4), " => Non FATAL End of file !,  logical unit:   31");
  EXPECT_EQ(su::mess_findfmt.txt(5), " => Non FATAL End of file !,  logical unit:    6");
}

TEST_F(FindFmtChannel, ChannelOneIsReadLikeAnyOther) {
  std::istringstream in("  7\n");
  ASSERT_TRUE(tarn::attach_unit_stream(1, &in, nullptr));
  su::findfmt(1, line, "I", fmt);
  tarn::disconnect_unit(1);
  EXPECT_EQ(su::ierr_fmt, 0);
  EXPECT_EQ(tarn::trim(fmt), "(i1)");
}

TEST_F(FindFmtChannel, FieldErrorAfterSkippedLinesReportsTheDataLine) {
  open("#\n\n 1 2.5\n");
  su::findfmt(unit, line, "II", fmt);
  EXPECT_EQ(su::ierr_fmt, 3);
  ASSERT_EQ(su::mess_findfmt.nlines, 4);
  EXPECT_EQ(su::mess_findfmt.txt(2), " '1 2.5'");
  EXPECT_EQ(su::mess_findfmt.txt(3), " ----^");
  EXPECT_EQ(su::mess_findfmt.txt(4), please_check(3));
}

TEST_F(FindFmtChannel, LinesFromAChannelAreLeftAdjusted) {
  open("  7\n");
  su::findfmt(unit, line, "I", fmt);
  EXPECT_EQ(tarn::trim(fmt), "(i1)");
}

TEST_F(FindFmtChannel, CommentRequestCutsTheLineForNumericTemplates) {
  struct Case {
    std::string data, field_template;
    bool request;
    int code;
    std::string fmt;
  };
  const std::vector<Case> cases = {
      {"3 1.5 # note", "IFF", true, 0, "(i1,f4.0,f1.0)"},
      {"3 1.5 # note", "IFF", false, 7, "(i1,f4.0,"},
      {"3 1.5 ! note", "IFF", true, 0, "(i1,f4.0,f1.0)"},
      {"3 1.5 # note", "IF", true, 0, "(i1,f4.0)"},
      {"3 1.5 # note", "IF", false, 0, "(i1,f4.0)"},
      {"3 1.5 # note", "IF3", true, 0, "(i1,f4.0,tr1,a1)"},  // ends in a word: no cut
      {"3 # note", "II", true, 0, "(i1,i1)"},
      {"3 # note", "II", false, 7, "(i1,"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.data + " / " + c.field_template + (c.request ? " / request" : ""));
    open(c.data + "\n");
    file.clear();
    su::findfmt(unit, line, c.field_template, fmt, 0, c.request);
    EXPECT_EQ(su::ierr_fmt, c.code);
    EXPECT_EQ(tarn::trim(fmt), c.fmt);
  }
}

TEST_F(FindFmtChannel, DebugChannelEchoesEveryLineRead) {
  std::ostringstream echo;
  ASSERT_TRUE(tarn::attach_unit_stream(6, nullptr, &echo));
  open("! c   \n\n  4 5.5 # x\n9 9\n");
  su::findfmt(unit, line, "IF", fmt, 6, true);
  EXPECT_EQ(tarn::trim(fmt), "(i1,f4.0)");
  EXPECT_EQ(echo.str(), "! c\n\n4 5.5\n");
  // A debug channel without an output stream is ignored.
  su::findfmt(unit, line, "II", fmt, 12);
  EXPECT_EQ(su::ierr_fmt, 0);
  EXPECT_EQ(echo.str(), "! c\n\n4 5.5\n");
}

TEST_F(FindFmtChannel, ReadErrorsGiveMinusStatusMinus100) {
  line = "old";
  // Connected, but no stream attached.
  su::findfmt(unit, line, "I", fmt);
  EXPECT_EQ(su::ierr_fmt, -su::findfmt_status_no_stream - 100);
  EXPECT_EQ(su::ierr_fmt, -5107);
  const auto& m = su::mess_findfmt;
  ASSERT_EQ(m.nlines, 3);
  EXPECT_EQ(m.txt(1), " FindFMT: reading the data line failed, status:5007");
  EXPECT_EQ(m.txt(2), " 'old'");
  EXPECT_EQ(m.txt(3), please_check(1));
  // A stream that has failed.
  open("1\n");
  file.setstate(std::ios::badbit);
  su::findfmt(unit, line, "I", fmt);
  EXPECT_EQ(su::ierr_fmt, -5100);
  EXPECT_EQ(m.txt(1), " FindFMT: reading the data line failed, status:5000");
}

TEST(FindFmtChannels, AttachedStreamsFollowTheUnitRegistry) {
  std::istringstream in("x");
  std::ostringstream out;
  EXPECT_FALSE(tarn::attach_unit_stream(20, &in, nullptr));  // not connected
  EXPECT_FALSE(tarn::attach_unit_stream(0, &in, nullptr));
  ASSERT_TRUE(tarn::connect_unit(20, "a.txt"));
  EXPECT_TRUE(tarn::attach_unit_stream(20, &in, &out));
  EXPECT_EQ(tarn::unit_istream(20), &in);
  EXPECT_EQ(tarn::unit_ostream(20), &out);
  tarn::disconnect_unit(20);
  EXPECT_EQ(tarn::unit_istream(20), nullptr);
  EXPECT_EQ(tarn::unit_ostream(20), nullptr);
  // The standard units need no connection; detaching both streams clears them.
  EXPECT_TRUE(tarn::attach_unit_stream(5, &in, nullptr));
  EXPECT_EQ(tarn::unit_istream(5), &in);
  EXPECT_TRUE(tarn::attach_unit_stream(5, nullptr, nullptr));
  EXPECT_EQ(tarn::unit_istream(5), nullptr);
}
