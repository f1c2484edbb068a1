#pragma once
// A started kit, a scratch folder of this process, and scripted steps for the
// kit's message loops.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "kit/kit_script.hpp"
#include "kit/winteracter.hpp"

// Width and height of a PNG file, from its header; 0 when unreadable.
inline std::pair<int, int> png_size(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  unsigned char h[24] = {};
  if (!in.read(reinterpret_cast<char*>(h), 24)) return {0, 0};
  auto be = [&](int at) { return (h[at] << 24) | (h[at + 1] << 16) | (h[at + 2] << 8) | h[at + 3]; };
  return {be(16), be(20)};
}

class GuiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scratch_ = std::filesystem::path(::testing::TempDir()) /
               ("gui_" + std::to_string(getpid()));
    std::filesystem::create_directories(scratch_);
    start_dir_ = std::filesystem::current_path();
    winkit::WInitialise(" ");
  }
  void TearDown() override {
    if (HasFailure()) std::cerr << "script log:\n" << log();
    script({});
    winkit::WindowClose();
    // A chooser makes the folder of its file current: the next test starts
    // where this one did, not in a folder removed with the scratch.
    std::filesystem::current_path(start_dir_);
    std::filesystem::remove_all(scratch_);
  }
  // Loads the steps that the next message loops run.
  void script(const std::vector<std::string>& steps) {
    std::filesystem::path file = scratch_ / "steps.txt";
    std::ofstream out(file);
    for (const std::string& s : steps) out << s << "\n";
    out.close();
    winkit::script_load(file.string());
  }
  // Runs the remaining steps (as a message loop would while idle).
  static void drain() {
    int kind = 0;
    winkit::win_message m;
    for (int i = 0; i < 200; ++i) winkit::WMessagePeek(kind, m);
  }
  static std::string log() { return winkit::script_log(); }
  std::filesystem::path scratch_;
  std::filesystem::path start_dir_;
};
