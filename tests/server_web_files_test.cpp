// The page's files as the server answers for them: types, validators,
// precompressed copies, and paths that stay inside the folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "server/web_files.h"

namespace haybop::server {
namespace {

namespace fs = std::filesystem;

// Calls WebFiles directly, without a server or a socket, and checks the WebAnswer that Find
// returns for a target, an Accept-Encoding value and an If-None-Match value. SetUp builds a small
// page folder with a secret file beside it, and TearDown removes both. The file contents are short
// texts that differ from each other, so a body shows which file was chosen. The tests depend on
// exactly which files exist: haybop.html has packed copies and haybop.js has none.
class WebFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/haybop-web-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
    // A secret beside the folder, which no path may reach.
    outside_ = root_ / "secret.txt";
    Write(outside_, "secret");
    page_ = root_ / "page";
    Write(page_ / "haybop.html", "<p>page</p>");
    Write(page_ / "haybop.html.gz", "gzipped page");
    Write(page_ / "haybop.html.br", "brotli page");
    Write(page_ / "haybop.js", "js");
    // Four bytes beginning with a NUL, so the length has to be given.
    Write(page_ / "haybop.wasm", std::string("\0asm", 4));
    Write(page_ / "manifest.webmanifest", "{}");
    Write(page_ / "icons" / "icon-192.png", "png");
    Write(page_ / ".hidden", "dot");
    // The link lies inside the folder under an ordinary name but leads to the secret, so checking
    // the text of the path alone would not catch it.
    fs::create_symlink(outside_, page_ / "link.txt");
    // Last, because the constructor throws if the folder does not exist yet.
    files_ = WebFiles(page_.string());
  }
  void TearDown() override { fs::remove_all(root_); }
  static void Write(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
  }

  fs::path root_, outside_, page_;
  WebFiles files_;
};

TEST_F(WebFilesTest, EachFileGoesOutWithItsType) {
  struct Case {
    const char* target;
    const char* type;
    const char* body;
  };
  const Case cases[] = {
      {"/", "text/html; charset=utf-8", "<p>page</p>"},
      {"/haybop.html?x=1", "text/html; charset=utf-8", "<p>page</p>"},
      {"/haybop.js", "text/javascript; charset=utf-8", "js"},
      {"/haybop.wasm", "application/wasm", nullptr},
      {"/manifest.webmanifest", "application/manifest+json", "{}"},
      {"/icons/icon-192.png", "image/png", "png"},
  };
  for (const Case& c : cases) {
    const WebAnswer answer = files_.Find(c.target, "", "");
    // Must stop the test on failure: the body is dereferenced below, and an answer that is not 200
    // may have none.
    ASSERT_EQ(answer.status, 200) << c.target;
    EXPECT_EQ(answer.type, c.type) << c.target;
    // The wasm row has no body here because a C string would end at its leading NUL; it is
    // compared after the loop with its length.
    if (c.body) {
      EXPECT_EQ(*answer.body, c.body) << c.target;
    }
  }
  EXPECT_EQ(*files_.Find("/haybop.wasm", "", "").body, std::string("\0asm", 4));
}

TEST_F(WebFilesTest, NoPathLeavesTheFolderOrReachesWhatIsHidden) {
  struct Case {
    const char* target;
    int status;
  };
  // 400 is for a target refused by its form, 404 for a well-formed one with nothing to serve.
  // "/%2e%2e/" is "/../" once decoded, so the check has to see through the escapes. The .gz file
  // exists but cannot be asked for by its own name.
  const Case cases[] = {
      {"/../secret.txt", 400},
      {"/icons/../../secret.txt", 400},
      {"/%2e%2e/secret.txt", 400},
      {"/icons/..%2fsecret", 400},
      {"//etc/passwd", 400},
      {"/.hidden", 400},
      {"relative.html", 400},
      {"/a\\..\\secret.txt", 400},
      {"/link.txt", 404},
      {"/secret.txt", 404},
      {"/icons", 404},
      {"/haybop.html.gz", 404},
      {"/nothing.html", 404},
      {"/haybop.html/", 400},
  };
  for (const Case& c : cases) {
    const WebAnswer answer = files_.Find(c.target, "", "");
    EXPECT_EQ(answer.status, c.status) << c.target;
    EXPECT_EQ(answer.body, nullptr) << c.target;
  }
}

TEST_F(WebFilesTest, APrecompressedCopyGoesToAClientThatAcceptsIt) {
  struct Case {
    const char* accept;
    const char* encoding;
    const char* body;
  };
  // br wins over gzip wherever both are accepted, whatever their order. A q of 0 rules a coding
  // out: "br;q=0, gzip;q=0.5" leaves gzip, and the row in capitals leaves only the plain file.
  const Case cases[] = {
      {"", "", "<p>page</p>"},
      {"gzip", "gzip", "gzipped page"},
      {"gzip, deflate, br", "br", "brotli page"},
      {"br;q=0, gzip;q=0.5", "gzip", "gzipped page"},
      {"BR;Q=0.000, GZIP;q=0", "", "<p>page</p>"},
      {"identity", "", "<p>page</p>"},
      {"*", "br", "brotli page"},
  };
  for (const Case& c : cases) {
    const WebAnswer answer = files_.Find("/haybop.html", c.accept, "");
    ASSERT_EQ(answer.status, 200) << c.accept;
    EXPECT_EQ(answer.encoding, c.encoding) << c.accept;
    EXPECT_EQ(*answer.body, c.body) << c.accept;
    EXPECT_EQ(answer.type, "text/html; charset=utf-8") << c.accept;
    // True even for the plain answer, since another client asking for the same path could get a
    // packed copy.
    EXPECT_TRUE(answer.vary) << c.accept;
  }
  // haybop.js has no packed copy, so its answer is the same for every client.
  EXPECT_FALSE(files_.Find("/haybop.js", "gzip", "").vary);
}

TEST_F(WebFilesTest, TheValidatorAnswersNotModifiedForItsOwnCopyOnly) {
  const WebAnswer plain = files_.Find("/haybop.html", "", "");
  const WebAnswer packed = files_.Find("/haybop.html", "gzip", "");
  ASSERT_FALSE(plain.etag.empty());
  // The two copies differ in their bytes, so they need different tags; with a shared one, a cache
  // could keep the wrong copy.
  EXPECT_NE(plain.etag, packed.etag);
  EXPECT_NE(plain.etag, files_.Find("/haybop.js", "", "").etag);
  EXPECT_EQ(files_.Find("/haybop.html", "", plain.etag).status, 304);
  EXPECT_EQ(files_.Find("/haybop.html", "", plain.etag).body, nullptr);
  // The header may list several tags, and the weak mark W/ is ignored when they are compared.
  EXPECT_EQ(files_.Find("/haybop.html", "", "\"other\", W/" + plain.etag).status, 304);
  // The star matches whatever copy the file has.
  EXPECT_EQ(files_.Find("/haybop.html", "", "*").status, 304);
  // The gzip copy's tag does not stand for the plain file.
  EXPECT_EQ(files_.Find("/haybop.html", "", packed.etag).status, 200);
  EXPECT_EQ(files_.Find("/haybop.html", "", "\"other\"").status, 200);
}

TEST_F(WebFilesTest, AFolderThatIsNotThereIsAClearError) {
  // The error comes from the constructor, so a wrong folder shows at once and not as a 404 for
  // each request.
  EXPECT_THROW(WebFiles((root_ / "missing").string()), std::runtime_error);
}

}  // namespace
}  // namespace haybop::server
