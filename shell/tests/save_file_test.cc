/*
 * Tests the save_file command in two steps: read_save_file_args checks the JSON arguments by name
 * and type with exact error texts, and finish_save writes or refuses to write the content at the
 * path chosen in the save dialog. The write cases run in a temporary folder and check both the
 * returned error and the file left on disk.
 */
#include "save_file.h"

#include <gtest/gtest.h>

#include "temp_dir.h"

namespace tankora {
namespace {

using testing::read_bytes;
using testing::temp_dir;
using testing::write_bytes;

// as_object throws unless the parsed JSON is an object; every input here is one.
boost::json::object args_of(const char* json) { return boost::json::parse(json).as_object(); }

TEST(SaveFile, ReadsItsThreeArgumentsByName) {
  const auto ok = read_save_file_args(
      args_of(R"({"filename":"shifts.csv","content":"a,b\n1,2\n","isBinary":false,"extra":1})"));
  ASSERT_TRUE(ok.ok()) << ok.error();
  EXPECT_EQ(ok.value().filename, "shifts.csv");
  EXPECT_EQ(ok.value().content, "a,b\n1,2\n");
  EXPECT_FALSE(ok.value().is_binary);

  struct test_case {
    const char* args;
    const char* error;
  };
  // Each message names the key and the command; keys are matched exactly, so snake_case
  // "is_binary" counts as missing, and null is reported as a wrong type, not as a missing key.
  const test_case cases[] = {
      {R"({"content":"x","isBinary":false})",
       "invalid args `filename` for command `save_file`: missing required key filename"},
      {R"({"filename":"a","isBinary":false})",
       "invalid args `content` for command `save_file`: missing required key content"},
      {R"({"filename":"a","content":"x"})",
       "invalid args `isBinary` for command `save_file`: missing required key isBinary"},
      {R"({"filename":7,"content":"x","isBinary":false})",
       "invalid args `filename` for command `save_file`: expected a string, got a number"},
      {R"({"filename":"a","content":null,"isBinary":false})",
       "invalid args `content` for command `save_file`: expected a string, got null"},
      {R"({"filename":"a","content":"x","isBinary":"true"})",
       "invalid args `isBinary` for command `save_file`: expected a boolean, got a string"},
      {R"({"filename":"a","content":"x","is_binary":true})",
       "invalid args `isBinary` for command `save_file`: missing required key isBinary"},
  };
  for (const auto& c : cases) {
    const auto parsed = read_save_file_args(args_of(c.args));
    ASSERT_FALSE(parsed.ok()) << c.args;
    EXPECT_EQ(parsed.error(), c.error) << c.args;
  }
}

TEST(SaveFile, WritesExactlyTheBytesOrSaysWhyNot) {
  temp_dir dir;
  const std::string csv = "Date,Station,Montant (FCFA)\n2024-05-01,Dakar Plateau,125000\n";
  struct test_case {
    const char* name;
    save_file_args args;
    bool cancelled;
    // When empty, no local path is given to finish_save and the file checks are skipped.
    std::string file;      // "" for no local path
    std::string existing;  // content before the call, if any
    std::string error;     // "" for success
    std::string written;   // file content afterwards
  };
  // The binary case gives its length explicitly so the embedded NUL byte stays in the expected
  // content. The refused-decode cases expect an existing file to be left intact, so decoding must
  // fail before the file is touched.
  const test_case cases[] = {
      {"UTF-8 text as is, no byte-order mark",
       {"r.csv", csv, false},
       false,
       "text.csv",
       "",
       "",
       csv},
      {"non-ASCII text stays UTF-8",
       {"r.csv", "Opération,Dépôt\n", false},
       false,
       "accents.csv",
       "",
       "",
       "Opération,Dépôt\n"},
      {"binary from Base64",
       {"r.pdf", "JVBERi0xLjQKAP8=", true},
       false,
       "doc.pdf",
       "",
       "",
       std::string("%PDF-1.4\n\x00\xff", 11)},
      {"empty content gives an empty file", {"e.csv", "", false}, false, "empty.csv", "", "", ""},
      {"an existing file is replaced whole",
       {"r.csv", "new\n", false},
       false,
       "old.csv",
       std::string(1000, 'o'),
       "",
       "new\n"},
      {"cancel writes nothing", {"r.csv", csv, false}, true, "cancelled.csv", "", "", ""},
      {"cancel leaves an existing file alone",
       {"r.csv", csv, false},
       true,
       "kept.csv",
       "kept",
       "",
       "kept"},
      {"unpadded Base64 is refused",
       {"r.pdf", "Zm9vYg", true},
       false,
       "unpadded.pdf",
       "",
       "base64 decode failed: invalid length 6 (not a multiple of 4)",
       ""},
      {"a refused decode leaves an existing file alone",
       {"r.pdf", "!!!!", true},
       false,
       "intact.pdf",
       "intact",
       "base64 decode failed: invalid symbol '!' at offset 0",
       "intact"},
      {"no local path", {"r.csv", csv, false}, false, "", "", "invalid file path", ""},
      {"a missing folder",
       {"r.csv", csv, false},
       false,
       "missing/r.csv",
       "",
       "write failed: No such file or directory",
       ""},
  };
  for (const auto& c : cases) {
    // An empty name still needs some path to build; it is never written or passed on.
    const auto path = dir / (c.file.empty() ? "unused" : c.file);
    // Any prior content is written first so the replace and leave-alone cases have something to
    // check.
    if (!c.existing.empty()) write_bytes(path, c.existing);
    save_choice choice{.cancelled = c.cancelled, .local_path = std::nullopt};
    if (!c.file.empty()) choice.local_path = path;
    const auto error = finish_save(c.args, choice);
    EXPECT_EQ(error.value_or(""), c.error) << c.name;
    if (c.file.empty()) continue;
    const bool exists = std::filesystem::exists(path);
    // A file should exist if content is expected, or if the save succeeded uncancelled; so "empty
    // content" must leave an empty file, while "cancel writes nothing" and "a missing folder" must
    // leave none.
    EXPECT_EQ(exists, !c.written.empty() || (c.error.empty() && !c.cancelled)) << c.name;
    if (exists) {
      EXPECT_EQ(read_bytes(path), c.written) << c.name;
    }
  }

  // A folder as the target is checked apart from the table; its error text carries the system's
  // message for writing onto a directory.
  std::filesystem::create_directory(dir / "a-folder");
  const auto onto_folder =
      finish_save({"r.csv", csv, false}, {.cancelled = false, .local_path = dir / "a-folder"});
  EXPECT_EQ(onto_folder.value_or(""), "write failed: Is a directory");
}

}  // namespace
}  // namespace tankora
