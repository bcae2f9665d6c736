// The shared library's dynamic symbol table is the host's whole view of the engine: it must
// hold the listed Zo* functions and nothing else.
#include <elf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Compares three views of the interface: the symbols in the built library, the names in the export
// lists and the declarations in the public header. ReadExports parses the library's ELF image into
// the fixture's vector before each fixture test, while ListedNames and DeclaredNames read the two
// text sources. The tests then require that listed names are declared and exported, that declared
// names of the flat form are exported, and that the exports are functions with flat names. The
// paths come from macros supplied by the build.
struct ExportedSymbol {
  std::string name;
  bool isFunction;
};

// A file that cannot be opened yields an empty vector, which the caller's size check turns into a
// failure message.
std::vector<char> ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::vector<char>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The defined global and weak symbols of the dynamic symbol table, with default or
// protected visibility: what a host's dynamic linker can bind to.
::testing::AssertionResult ReadExports(const std::string& path, std::vector<ExportedSymbol>& exports) {
  const std::vector<char> image = ReadFile(path);
  if (image.size() < sizeof(Elf64_Ehdr)) return ::testing::AssertionFailure() << "cannot read " << path;
  Elf64_Ehdr header;
  // Structures are copied out of the image because a char buffer promises no suitable alignment
  // for reading them in place.
  std::memcpy(&header, image.data(), sizeof header);
  if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64)
    return ::testing::AssertionFailure() << path << " is not a 64-bit ELF file";
  // The section lambda does no checking of its own; this test is what keeps reads of indices below
  // e_shnum inside the image.
  if (header.e_shoff + static_cast<uint64_t>(header.e_shnum) * sizeof(Elf64_Shdr) > image.size())
    return ::testing::AssertionFailure() << path << " has a truncated section table";

  auto section = [&](unsigned index) {
    Elf64_Shdr s;
    std::memcpy(&s, image.data() + header.e_shoff + index * sizeof(Elf64_Shdr), sizeof s);
    return s;
  };
  for (unsigned i = 0; i < header.e_shnum; ++i) {
    const Elf64_Shdr symbols = section(i);
    if (symbols.sh_type != SHT_DYNSYM) continue;
    // For a dynamic symbol section, sh_link is the index of the string table that holds its names.
    const Elf64_Shdr strings = section(symbols.sh_link);
    if (symbols.sh_offset + symbols.sh_size > image.size() || strings.sh_offset + strings.sh_size > image.size())
      return ::testing::AssertionFailure() << path << " has a truncated dynamic symbol table";
    // The bound requires a whole entry to fit, so a partial one at the end is left unread.
    for (uint64_t offset = 0; offset + sizeof(Elf64_Sym) <= symbols.sh_size; offset += sizeof(Elf64_Sym)) {
      Elf64_Sym symbol;
      std::memcpy(&symbol, image.data() + symbols.sh_offset + offset, sizeof symbol);
      const unsigned binding = ELF64_ST_BIND(symbol.st_info);
      const unsigned visibility = ELF64_ST_VISIBILITY(symbol.st_other);
      // Undefined entries are the library's own imports, and local ones cannot be bound from
      // outside.
      if (symbol.st_shndx == SHN_UNDEF || (binding != STB_GLOBAL && binding != STB_WEAK)) continue;
      if (visibility != STV_DEFAULT && visibility != STV_PROTECTED) continue;
      if (symbol.st_name >= strings.sh_size) return ::testing::AssertionFailure() << "bad symbol name offset";
      const char* name = image.data() + strings.sh_offset + symbol.st_name;
      // Exported data is kept with isFunction false instead of being dropped, so that the test can
      // report it.
      exports.push_back({name, ELF64_ST_TYPE(symbol.st_info) == STT_FUNC});
    }
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << path << " has no dynamic symbol table";
}

// Every name listed in the family lists, with the list it came from.
std::vector<std::pair<std::string, std::string>> ListedNames() {
  std::vector<std::pair<std::string, std::string>> names;
  for (const auto& entry : std::filesystem::directory_iterator(ZO_EXPORT_LISTS_DIR)) {
    if (entry.path().extension() != ".txt") continue;
    std::ifstream list(entry.path());
    std::string line;
    while (std::getline(list, line)) {
      // Whitespace goes first, including a carriage return left by getline, so an indented # line
      // still counts as a comment. The unsigned char parameter matters because isspace is
      // undefined for negative values.
      line.erase(std::remove_if(line.begin(), line.end(), [](unsigned char c) { return std::isspace(c); }), line.end());
      if (!line.empty() && line[0] != '#') names.emplace_back(line, entry.path().filename().string());
    }
  }
  return names;
}

class ExportsTest : public ::testing::Test {
 protected:
  // A fatal failure here makes googletest skip the test body, so no test runs on a half-read
  // table.
  void SetUp() override { ASSERT_TRUE(ReadExports(ZO_PHYSICS_LIBRARY, exports)); }
  std::vector<ExportedSymbol> exports;
};

TEST_F(ExportsTest, OnlyUnmangledZoFunctionsAreExported) {
  // Zo + class + _ + operation; a mangled C++ name starts with _Z and never matches.
  const std::regex flatName("Zo[A-Za-z0-9]+_[A-Za-z0-9]+");
  ASSERT_FALSE(exports.empty());
  for (const ExportedSymbol& symbol : exports) {
    // regex_match must cover the whole name: ZoBody_SetMass would pass, ZoBody_Set_Mass would not.
    EXPECT_TRUE(std::regex_match(symbol.name, flatName)) << "exported by mistake: " << symbol.name;
    EXPECT_TRUE(symbol.isFunction) << "exported but not a function: " << symbol.name;
  }
}

TEST_F(ExportsTest, EveryListedFunctionIsExported) {
  std::set<std::string> exported;
  for (const ExportedSymbol& symbol : exports) exported.insert(symbol.name);
  const auto listed = ListedNames();
  // Without this check an empty directory would let the loop pass having tested nothing.
  ASSERT_FALSE(listed.empty()) << "no export lists in " << ZO_EXPORT_LISTS_DIR;
  for (const auto& [name, list] : listed) {
    EXPECT_TRUE(exported.count(name)) << name << " (listed in " << list << ") is not exported";
  }
}

// The names the public header declares with ZO_API: the identifier just before the
// opening parenthesis of each declaration.
std::set<std::string> DeclaredNames(const std::string& header) {
  std::set<std::string> names;
  const std::string marker = "ZO_API";
  for (size_t at = header.find(marker); at != std::string::npos; at = header.find(marker, at + marker.size())) {
    // Whichever comes first decides: a parenthesis means a function, a semicolon means the marker
    // belongs to something else and is skipped.
    const size_t open = header.find_first_of("(;", at);
    if (open == std::string::npos || header[open] != '(') continue;
    size_t end = open;
    while (end > at && std::isspace(static_cast<unsigned char>(header[end - 1]))) --end;
    // Spaces before the parenthesis are already skipped, so walking back over identifier
    // characters finds the name: "ZO_API int ZoBody_Get (" gives ZoBody_Get. Neither walk goes
    // back past the marker.
    size_t begin = end;
    while (begin > at && (std::isalnum(static_cast<unsigned char>(header[begin - 1])) || header[begin - 1] == '_')) --begin;
    names.insert(header.substr(begin, end - begin));
  }
  return names;
}

// This needs only the text files, so it does without the fixture and still runs when the library
// cannot be read.
TEST(ExportListsTest, EveryListedFunctionIsDeclaredForTheHost) {
  std::ifstream headerFile(ZO_PUBLIC_HEADER);
  std::stringstream text;
  text << headerFile.rdbuf();
  const std::set<std::string> declared = DeclaredNames(text.str());
  ASSERT_FALSE(declared.empty()) << "no declarations read from " << ZO_PUBLIC_HEADER;
  for (const auto& [name, list] : ListedNames()) {
    EXPECT_TRUE(declared.count(name)) << name << " (listed in " << list << ") has no ZO_API declaration in the header";
  }
}

TEST_F(ExportsTest, EveryFunctionTheHeaderDeclaresIsExported) {
  std::ifstream headerFile(ZO_PUBLIC_HEADER);
  std::stringstream text;
  text << headerFile.rdbuf();
  std::set<std::string> exported;
  for (const ExportedSymbol& symbol : exports) exported.insert(symbol.name);
  const std::regex flatName("Zo[A-Za-z0-9]+_[A-Za-z0-9]+");
  for (const std::string& name : DeclaredNames(text.str())) {
    // DeclaredNames takes any identifier before a parenthesis, so a macro definition such as
    // "ZO_API __attribute__((" would add __attribute__; the pattern drops such names.
    if (!std::regex_match(name, flatName)) continue;
    EXPECT_TRUE(exported.count(name)) << name << " is declared but not exported";
  }
}

}  // namespace
