// The export table against the boundary it describes, and the built library's
// dynamic symbol table against the export table.
#include <cxxabi.h>
#include <elf.h>
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// One row of the export table. The symbol is in demangled form, the form DynamicSymbols produces,
// and body is "-" where the entry shares no body with others.
struct Entry {
  int ordinal = 0;
  std::string name;
  std::string kind;
  std::string symbol;
  std::string body;
};

// Reads the tab-separated table and reports a bad row without giving up on the rest. getline
// yields no field after a final tab, so a row with an empty body counts four fields and is
// refused; that is why "-" stands there. An ordinal that is not a number becomes 0 and fails the
// range check later.
std::vector<Entry> ReadTable(const std::string& path) {
  std::ifstream in(path);
  EXPECT_TRUE(in) << "cannot open " << path;
  std::vector<Entry> entries;
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(line, "ordinal\tname\tkind\tsymbol\tbody");
  while (std::getline(in, line)) {
    std::vector<std::string> fields;
    std::istringstream split(line);
    for (std::string field; std::getline(split, field, '\t');) fields.push_back(field);
    if (fields.size() != 5) {
      ADD_FAILURE() << "not five fields: " << line;
      continue;
    }
    entries.push_back({std::atoi(fields[0].c_str()), fields[1], fields[2], fields[3], fields[4]});
  }
  return entries;
}

// Read once and shared by the tests. A failure found while reading is charged to whichever test
// asks for the table first.
const std::vector<Entry>& Table() {
  static const std::vector<Entry> table = ReadTable(TINTEX_EXPORT_TABLE);
  return table;
}

// "Class::Member(args) const" -> "Class::Member"; plain names stay as they are.
std::string QualifiedName(const std::string& symbol) { return symbol.substr(0, symbol.find('(')); }

// Ordinals that must stay empty: neither the table nor the module definition may bind them.
// Retiring another one also lowers the entry count of its block in kBlocks.
bool IsRetired(int ordinal) {
  static const std::set<int> retired = {1019, 1020, 1023, 1038, 1039, 1043, 1056, 1063, 1064,
                                        1073, 2003, 2006, 2007, 2008, 2009, 2010, 2024, 4043};
  return retired.count(ordinal) != 0;
}

// A range of ordinals, both ends included. entries is the number of ordinals actually used, so the
// retired ones are left out.
struct Block {
  int first;
  int last;
  size_t entries;
  bool classes;  // members and virtual-function tables rather than plain functions
};

// The counts follow from the ranges: 1000 to 1125 spans 126 ordinals, 10 of them retired, which
// leaves 116. Together the blocks hold 273 entries, the size the table is checked against, so an
// added export changes both figures.
const Block kBlocks[] = {
    {1, 1, 1, false},         {2, 62, 61, true},       {1000, 1125, 116, false}, {2000, 2040, 34, false},
    {3000, 3005, 6, false},   {4000, 4046, 46, false}, {4500, 4508, 9, false},
};

// Returns a pointer into kBlocks, which callers may compare or use as a key, or null for an
// ordinal in a gap such as 1500.
const Block* BlockOf(int ordinal) {
  for (const Block& block : kBlocks) {
    if (ordinal >= block.first && ordinal <= block.last) return &block;
  }
  return nullptr;
}

TEST(ExportTable, HasEveryEntryOnceWithinTheOrdinalRange) {
  const auto& table = Table();
  EXPECT_EQ(table.size(), 273u);
  std::set<int> ordinals;
  std::set<std::string> names;
  std::set<std::string> symbols;
  for (const Entry& entry : table) {
    EXPECT_TRUE(ordinals.insert(entry.ordinal).second) << "ordinal twice: " << entry.ordinal;
    EXPECT_TRUE(names.insert(entry.name).second) << "name twice: " << entry.name;
    EXPECT_TRUE(symbols.insert(entry.symbol).second) << "symbol twice: " << entry.symbol;
    EXPECT_GE(entry.ordinal, 1) << entry.name;
    EXPECT_LE(entry.ordinal, 4508) << entry.name;
    EXPECT_FALSE(IsRetired(entry.ordinal)) << entry.name << " at retired ordinal " << entry.ordinal;
  }
}

TEST(ExportTable, BlocksHoldTheirEntriesAndKinds) {
  std::map<const Block*, size_t> counts;
  for (const Entry& entry : Table()) {
    const Block* block = BlockOf(entry.ordinal);
    if (block == nullptr) {
      ADD_FAILURE() << entry.name << " at " << entry.ordinal << " is outside every block";
      continue;
    }
    ++counts[block];
    if (block->classes) {
      EXPECT_TRUE(entry.kind == "member" || entry.kind == "vtable") << entry.ordinal << " " << entry.kind;
      // Compares two truths, so it fails both for a vtable entry without the prefix and for a
      // member that has it.
      EXPECT_EQ(entry.kind == "vtable", entry.symbol.rfind("vtable for ", 0) == 0) << entry.symbol;
    } else if (entry.ordinal != 1) {
      // Ordinal 1 is skipped because its kind is "entry"; the next test checks it by itself.
      EXPECT_EQ(entry.kind, "function") << entry.name;
      EXPECT_EQ(entry.symbol, entry.name);
    }
  }
  for (const Block& block : kBlocks) {
    // Indexing creates a zero for a block that no entry fell into, so an empty block is reported
    // as a wrong count.
    EXPECT_EQ(counts[&block], block.entries) << "block " << block.first << "-" << block.last;
  }
}

TEST(ExportTable, OrdinalOneIsTheEntryPoint) {
  const auto& table = Table();
  ASSERT_FALSE(table.empty());
  EXPECT_EQ(table.front().ordinal, 1);
  EXPECT_EQ(table.front().name, "DllMain");
  EXPECT_EQ(table.front().kind, "entry");
  EXPECT_EQ(table.front().symbol, "DllMain");
}

TEST(ExportTable, SharedBodiesBindExactlyTheirNames) {
  // The whole maps are compared, so a shared body bound to a name too many fails just as one that
  // is missing. Keys leave out the argument lists, which lets a changed signature pass here.
  const std::map<std::string, std::string> expected = {
      {"KaSeparator::GamutCheckAvailable", "answer-false"},
      {"KaSepColorSync2::GetBackwardIsDefault", "answer-false"},
      {"KaSepColorSync2::GetForwardIsDefault", "answer-false"},
      {"KaSepPhotoshop::IsProfile", "answer-false"},
      {"KaListGetHeader", "answer-false"},
      {"KaListSetHeader", "answer-false"},
      {"KaSepColorSync2::GamutCheckAvailable", "answer-true"},
      {"KaSeparator::GetBackwardIsDefault", "answer-true"},
      {"KaSeparator::GetForwardIsDefault", "answer-true"},
      {"KaSepColorSync2::ForwardPOCESeparation", "not-available"},
      {"KaSepColorSync2::BackwardPOCESeparation", "not-available"},
  };
  std::map<std::string, std::string> bound;
  for (const Entry& entry : Table()) {
    if (entry.body != "-") bound[QualifiedName(entry.symbol)] = entry.body;
  }
  EXPECT_EQ(bound, expected);
}

// The dynamic symbol table of an ELF64 little-endian shared object: the names
// it defines for others to bind to, demangled.
class DynamicSymbols {
 public:
  explicit DynamicSymbols(const std::string& path) {
    // Opened at the end so that tellg gives the size. If the file cannot be opened the buffer
    // stays empty, and the first Read in Exported then reports the object as unreadable.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    bytes_.resize(in ? static_cast<size_t>(in.tellg()) : 0);
    in.seekg(0);
    in.read(bytes_.data(), static_cast<std::streamsize>(bytes_.size()));
  }

  // Goes from the file header to the sections, from there to the dynamic symbols and their string
  // table, and filters the symbols down to those other objects can bind to. A structure that does
  // not fit the file gives no result at all rather than a shorter set, which could pass for
  // missing exports.
  std::optional<std::set<std::string>> Exported() const {
    const auto header = Read<Elf64_Ehdr>(0);
    // The entry size is checked too, because the loop below steps through the section headers by
    // sizeof(Elf64_Shdr).
    if (!header || std::memcmp(header->e_ident, ELFMAG, SELFMAG) != 0 ||
        header->e_ident[EI_CLASS] != ELFCLASS64 || header->e_ident[EI_DATA] != ELFDATA2LSB ||
        header->e_shentsize != sizeof(Elf64_Shdr)) {
      return std::nullopt;
    }
    std::vector<Elf64_Shdr> sections;
    // The empty section 0 is kept, so that sh_link values index the vector directly.
    for (size_t i = 0; i < header->e_shnum; ++i) {
      const auto section = Read<Elf64_Shdr>(header->e_shoff + i * sizeof(Elf64_Shdr));
      if (!section) return std::nullopt;
      sections.push_back(*section);
    }
    // These point into sections and are taken only after it is complete, since push_back may move
    // its elements.
    const Elf64_Shdr* dynsym = nullptr;
    const Elf64_Shdr* verdef = nullptr;
    for (const Elf64_Shdr& section : sections) {
      if (section.sh_type == SHT_DYNSYM) dynsym = &section;
      if (section.sh_type == SHT_GNU_verdef) verdef = &section;
    }
    if (dynsym == nullptr || dynsym->sh_link >= sections.size()) return std::nullopt;
    const Elf64_Shdr& strings = sections[dynsym->sh_link];

    std::set<std::string> versions;
    if (verdef != nullptr && !VersionNames(*verdef, sections, versions)) return std::nullopt;

    std::set<std::string> names;
    // Entry 0 of an ELF symbol table is a reserved null symbol.
    for (size_t i = 1; i < dynsym->sh_size / sizeof(Elf64_Sym); ++i) {
      const auto symbol = Read<Elf64_Sym>(dynsym->sh_offset + i * sizeof(Elf64_Sym));
      if (!symbol) return std::nullopt;
      const unsigned binding = ELF64_ST_BIND(symbol->st_info);
      const unsigned visibility = ELF64_ST_VISIBILITY(symbol->st_other);
      // An undefined symbol is one the library itself needs from elsewhere, not one it offers.
      if (symbol->st_shndx == SHN_UNDEF) continue;
      if (binding != STB_GLOBAL && binding != STB_WEAK && binding != STB_GNU_UNIQUE) continue;
      // Hidden and internal symbols cannot be bound from outside, whatever their binding says.
      if (visibility != STV_DEFAULT && visibility != STV_PROTECTED) continue;
      const auto name = String(strings, symbol->st_name);
      if (!name) return std::nullopt;
      // The linker defines one absolute symbol per version it names.
      if (symbol->st_shndx == SHN_ABS && versions.count(*name) != 0) continue;
      names.insert(Demangled(*name));
    }
    return names;
  }

 private:
  template <class T>
  std::optional<T> Read(uint64_t offset) const {
    // The offset is compared first so that the subtraction cannot wrap. In a file of 100 bytes a
    // 16-byte structure at offset 90 is refused, as only 10 bytes remain. The bytes are copied out
    // because an offset in the file promises no alignment.
    if (offset > bytes_.size() || bytes_.size() - offset < sizeof(T)) return std::nullopt;
    T value;
    std::memcpy(&value, bytes_.data() + offset, sizeof(T));
    return value;
  }

  // Looks a name up by its offset in a string table. The table must lie within the file and the
  // index within the table, and the search for the terminator stops at the table's end, so a name
  // that runs over it gives no result.
  std::optional<std::string> String(const Elf64_Shdr& table, uint64_t index) const {
    if (table.sh_type != SHT_STRTAB || index >= table.sh_size || table.sh_offset > bytes_.size() ||
        bytes_.size() - table.sh_offset < table.sh_size) {
      return std::nullopt;
    }
    const char* begin = bytes_.data() + table.sh_offset + index;
    const void* end = std::memchr(begin, '\0', table.sh_size - index);
    if (end == nullptr) return std::nullopt;
    return std::string(begin, static_cast<const char*>(end));
  }

  // Collects the names of the versions the library defines, which Exported needs to tell the
  // linker's version symbols from real exports. The records form a chain: sh_info gives their
  // number, and a vd_next of 0 ends the chain early.
  bool VersionNames(const Elf64_Shdr& verdef, const std::vector<Elf64_Shdr>& sections,
                    std::set<std::string>& names) const {
    if (verdef.sh_link >= sections.size()) return false;
    uint64_t offset = verdef.sh_offset;
    for (size_t i = 0; i < verdef.sh_info; ++i) {
      const auto definition = Read<Elf64_Verdef>(offset);
      if (!definition) return false;
      // The first auxiliary record carries the version's own name; later ones would name the
      // versions it inherits from and are not read.
      const auto aux = Read<Elf64_Verdaux>(offset + definition->vd_aux);
      if (!aux) return false;
      const auto name = String(sections[verdef.sh_link], aux->vda_name);
      if (!name) return false;
      names.insert(*name);
      if (definition->vd_next == 0) break;
      // vd_next counts from the start of the current record, not of the section.
      offset += definition->vd_next;
    }
    return true;
  }

  static std::string Demangled(const std::string& name) {
    int status = 0;
    char* text = abi::__cxa_demangle(name.c_str(), nullptr, nullptr, &status);
    // A plain C name such as DllMain is not a mangled name, so the demangler reports an error and
    // the name is used as it stands.
    if (status != 0 || text == nullptr) return name;
    std::string result(text);
    // The demangler allocates its result with malloc, so free is what releases it.
    std::free(text);
    return result;
  }

  std::vector<char> bytes_;
};

// The C++ names exported beyond the table: what a host catches the
// foundation's exceptions by and reads them with.
std::set<std::string> AbiNames() {
  std::ifstream in(TINTEX_EXPORT_ABI);
  EXPECT_TRUE(in) << "cannot open " << TINTEX_EXPORT_ABI;
  std::set<std::string> names;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line[0] != '#') names.insert(line);
  }
  return names;
}

// What the built library may export: every table entry, with each
// virtual-function table its class's type information, which a host class
// deriving from an exported class refers to, and the exception names.
std::set<std::string> Allowed() {
  std::set<std::string> allowed = AbiNames();
  for (const Entry& entry : Table()) {
    allowed.insert(entry.symbol);
    // A table entry "vtable for KaSeparator" also allows "typeinfo for KaSeparator", which has no
    // row of its own.
    if (entry.kind == "vtable") allowed.insert("typeinfo for " + entry.symbol.substr(std::strlen("vtable for ")));
  }
  return allowed;
}

// The file is parsed once. The result may hold nothing, so callers assert on it before they use
// the set.
const std::optional<std::set<std::string>>& LibraryExported() {
  static const auto exported = DynamicSymbols(TINTEX_LIBRARY_PATH).Exported();
  return exported;
}

TEST(LibraryExports, ExportsExactlyTheTableAndTheExceptionTypes) {
  const auto& exported = LibraryExported();
  ASSERT_TRUE(exported) << TINTEX_LIBRARY_PATH << " is not a readable ELF64 little-endian object";
  const std::set<std::string> allowed = Allowed();
  std::string unexpected;
  // The sets are compared in both directions and the differences gathered first, so that one run
  // names every stray and every missing export.
  for (const std::string& name : *exported) {
    if (allowed.count(name) == 0) unexpected += "\n  " + name;
  }
  EXPECT_TRUE(unexpected.empty()) << "exported but not in the table:" << unexpected;

  std::string missing;
  for (const std::string& name : allowed) {
    if (exported->count(name) == 0) missing += "\n  " + name;
  }
  EXPECT_TRUE(missing.empty()) << "in the table but not exported:" << missing;
}

// The generated module-definition file: every plain entry under its ordinal,
// every member as a note for the Windows build, nothing at a retired ordinal
// and none of the names beyond the table.
TEST(LibraryExports, ModuleDefinitionBindsTheTableOrdinalsOnly) {
  std::ifstream in(TINTEX_EXPORT_DEF);
  ASSERT_TRUE(in) << "cannot open " << TINTEX_EXPORT_DEF;
  std::map<int, std::string> bound;
  std::string text;
  for (std::string line; std::getline(in, line);) {
    // The full text is kept, lines without an ordinal included, for the search for names beyond
    // the table at the end.
    text += line + "\n";
    const size_t at = line.rfind(" @");
    if (at == std::string::npos) continue;
    // atoi stops at the first character that is not a digit, so words after the ordinal do no
    // harm.
    const int ordinal = std::atoi(line.c_str() + at + 2);
    EXPECT_FALSE(IsRetired(ordinal)) << line;
    EXPECT_TRUE(bound.emplace(ordinal, line).second) << "ordinal bound twice: " << line;
  }
  for (const Entry& entry : Table()) {
    const auto line = bound.find(entry.ordinal);
    ASSERT_NE(line, bound.end()) << entry.name << " has no line in the module definition";
    const bool member = entry.kind == "member" || entry.kind == "vtable";
    // A member's line starts with ";", which makes it a comment in a module-definition file, yet
    // it carries its ordinal and is counted with the others. Only the start of the line is
    // compared.
    EXPECT_EQ(line->second.rfind(member ? "; member " + entry.symbol : "    " + entry.name, 0), 0u) << line->second;
  }
  // Every entry was found above, so an equal count means that no line binds an ordinal the table
  // does not have.
  EXPECT_EQ(bound.size(), Table().size());
  for (const std::string& name : AbiNames()) EXPECT_EQ(text.find(name), std::string::npos) << name;
}

TEST(LibraryExports, ExportsTheEntryPoint) {
  const auto& exported = LibraryExported();
  ASSERT_TRUE(exported);
  EXPECT_EQ(exported->count("DllMain"), 1u);
}

// ---------------------------------------------------------------- the reference in the headers

// The public headers, line by line.
std::map<std::string, std::vector<std::string>> PublicHeaders() {
  std::map<std::string, std::vector<std::string>> headers;
  // Looks at the directory itself and not below it; a header in a subdirectory would not count as
  // public here.
  for (const auto& file : std::filesystem::directory_iterator(TINTEX_PUBLIC_HEADERS)) {
    if (file.path().extension() != ".h") continue;
    std::ifstream in(file.path());
    std::vector<std::string>& lines = headers[file.path().filename().string()];
    for (std::string line; std::getline(in, line);) lines.push_back(line);
  }
  return headers;
}

std::string Trimmed(const std::string& line) {
  const size_t first = line.find_first_not_of(" \t");
  return first == std::string::npos ? "" : line.substr(first);
}

// '~' counts as part of a name so that a search for a constructor does not stop at the destructor.
// The cast matters because isalnum is undefined for negative values.
bool IsIdentifierChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '~'; }

// A declaration of name on this line: name, then blanks and "(", not inside a
// longer name and not in a comment or a macro.
bool Declares(const std::string& line, const std::string& name) {
  const std::string code = Trimmed(line);
  if (code.rfind("//", 0) == 0 || code.rfind("/*", 0) == 0 || code.rfind("*", 0) == 0 || code.rfind("#", 0) == 0)
    return false;
  // Tries each occurrence in turn, since an earlier one may belong to a longer name. For GetCms
  // the line "int16_t GetCms() const" matches, while in "GetCmsName(" the next character is "N"
  // and the search goes on. A name that itself begins with '~' is exempt from the check on the
  // character before it.
  for (size_t at = line.find(name); at != std::string::npos; at = line.find(name, at + 1)) {
    if (at > 0 && IsIdentifierChar(line[at - 1]) && name[0] != '~') continue;
    const size_t open = line.find_first_not_of(' ', at + name.size());
    if (open != std::string::npos && line[open] == '(') return true;
  }
  return false;
}

// Only the line directly above counts: a blank line between the comment and the declaration makes
// it undocumented.
bool DocumentedAt(const std::vector<std::string>& lines, size_t index) {
  return index > 0 && Trimmed(lines[index - 1]).rfind("///", 0) == 0;
}

// The lines from "class Name" to its closing "};", or none.
std::pair<size_t, size_t> ClassBody(const std::vector<std::string>& lines, const std::string& name) {
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    // "class " is six characters long, so 6 + name.size() is the position just after the name. The
    // length is tested before that position is read. A line ending in ";" is a forward declaration
    // and has no body.
    if (line.rfind("class " + name, 0) != 0 || line.size() == 6 + name.size() ||
        IsIdentifierChar(line[6 + name.size()]) || line.back() == ';')
      continue;
    for (size_t end = i + 1; end < lines.size(); ++end) {
      // Only a "};" at the very start of a line closes the class; an indented one belongs to
      // something nested.
      if (lines[end].rfind("};", 0) == 0) return {i, end};
    }
  }
  // A found class ends at least one line after it begins, so a second value of 0 can stand for
  // none.
  return {0, 0};
}

// What a name lacks: "" when every declaration of it carries a /// comment.
std::string MissingReference(const Entry& entry, const std::map<std::string, std::vector<std::string>>& headers) {
  // Both flags run over all the headers: one declaration without a comment is enough to fail the
  // name, even if another has one. Overloads share a name, so each of them needs its own comment.
  bool declared = false;
  bool documented = true;
  for (const auto& [file, lines] : headers) {
    if (entry.kind == "function") {
      for (size_t i = 0; i < lines.size(); ++i) {
        if (!Declares(lines[i], entry.name)) continue;
        declared = true;
        documented = documented && DocumentedAt(lines, i);
      }
      continue;
    }
    const std::string qualified = entry.kind == "vtable" ? entry.name.substr(std::strlen("vtable for "))
                                                         : QualifiedName(entry.symbol);
    // A vtable's name has no "::", so find gives npos and the whole name is the owner.
    // "KaSeparator::GetCms" gives KaSeparator, and the member name starts two characters after it.
    const std::string owner = qualified.substr(0, qualified.find("::"));
    const auto [first, last] = ClassBody(lines, owner);
    if (last == 0) continue;
    if (entry.kind == "vtable") {
      declared = true;
      // A virtual-function table has no declaration of its own, so the comment above its class
      // stands for it.
      documented = documented && DocumentedAt(lines, first);
      continue;
    }
    const std::string member = qualified.substr(owner.size() + 2);
    for (size_t i = first + 1; i < last; ++i) {
      if (!Declares(lines[i], member)) continue;
      declared = true;
      documented = documented && DocumentedAt(lines, i);
    }
  }
  if (!declared) return "declared in no public header";
  return documented ? "" : "a declaration without a /// comment";
}

// The function reference is the headers' /// comments: every exported function,
// member and class has one. The entry point is the loader's, never a host's call.
TEST(ExportTable, EveryExportIsDocumentedInThePublicHeaders) {
  const auto headers = PublicHeaders();
  // Without headers every export would be listed as undeclared; stopping here names the directory
  // instead.
  ASSERT_FALSE(headers.empty()) << TINTEX_PUBLIC_HEADERS;
  std::string missing;
  for (const Entry& entry : Table()) {
    if (entry.kind == "entry") continue;
    const std::string lack = MissingReference(entry, headers);
    if (!lack.empty()) missing += "\n  " + entry.name + ": " + lack;
  }
  EXPECT_EQ(missing, "") << "exports without a reference comment:" << missing;
}

}  // namespace
