// The shared library's dynamic symbol table is the host's whole view of it: exactly the 29
// functions, with plain unmangled names.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <sstream>
#include <string>

// Checks the built library from outside: one test lists its dynamic symbols with nm and compares
// them with a fixed set of names, the other calls this C function and expects 1. The first needs
// nm to be installed and AUDIOSHIM_LIBRARY to hold the library's path.
extern "C" int AudioShimHeaderC99Check(void);

namespace {

const std::set<std::string> kExports = {
    "KlangStart", "KlangStop", "getSoundSource", "AddSound", "setDefault3DSoundMinDistance",
    "Play2D", "Play3D", "Play3DFile", "GetMasterSoundVolume", "SetMasterSoundVolume",
    "SoundCount", "ListenerPosition", "StopAllSounds",
    "SetPauseSND", "IsPausedSND", "SetStopSND", "SetVolumeSND", "GetVolumeSND", "SetPanSND",
    "GetPanSND", "IsLoopSND", "IsFinishedSND", "SetMinDistanceSND", "GetMinDistanceSND",
    "SetMaxDistanceSND", "GetMaxDistanceSND", "SetPositionSND", "GetPositionSND",
    "GetPlayPositionSND",
};

TEST(ExportsTest, LibraryExportsExactlyTheTwentyNineFunctions) {
  // Symbols the library merely imports are left out by --defined-only; they would otherwise count
  // as extra names.
  const std::string command = std::string("nm -D --defined-only '") + AUDIOSHIM_LIBRARY + "'";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string output;
  char chunk[4096];
  for (size_t read; (read = fread(chunk, 1, sizeof chunk, pipe)) > 0;) output.append(chunk, read);
  // A non-zero status means nm failed, so its output is not worth comparing.
  ASSERT_EQ(pclose(pipe), 0) << command;

  std::set<std::string> functions;
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream fields(line);
    std::string address, type, name;
    fields >> address >> type >> name;
    // T marks a global symbol in the code section, so exported data fails here.
    EXPECT_EQ(type, "T") << "not a function: " << line;
    functions.insert(name);
  }
  // Set equality catches both a missing name and an extra one.
  EXPECT_EQ(functions, kExports);
}

TEST(ExportsTest, HeaderCompilesAsStrictC99) { EXPECT_EQ(AudioShimHeaderC99Check(), 1); }

}  // namespace
