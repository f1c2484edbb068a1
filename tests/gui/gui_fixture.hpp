#pragma once
// A started kit, a scratch folder of this process, and scripted steps for the
// kit's message loops.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "kit/kit_script.hpp"
#include "kit/winteracter.hpp"

class GuiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scratch_ = std::filesystem::path(::testing::TempDir()) /
               ("gui_" + std::to_string(getpid()));
    std::filesystem::create_directories(scratch_);
    winkit::WInitialise(" ");
  }
  void TearDown() override {
    if (HasFailure()) std::cerr << "script log:\n" << log();
    script({});
    winkit::WindowClose();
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
};
