/*
 * Loads a folder into a name-to-bytes table once, then answers requests from that table alone. The
 * constructor has Load walk the folder, then gives each file a tag and a shared body. Find turns
 * the request's target into a table name, picks a plain or precompressed copy by what the client
 * accepts, and settles between a full body and a 304 by comparing tags. Nothing changes the table
 * after construction, so a file edited on disk is served in its old form until a new WebFiles is
 * built.
 */
#include "server/web_files.h"

#include <array>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <utility>
#include <vector>

namespace haybop::server {
namespace {

namespace fs = std::filesystem;

// The top folder is depth 0, so a/b/c/d/x.js is still loaded and anything one folder deeper is
// silently left out.
constexpr int kDepthMax = 4;
// 64 MiB, inclusive. A larger file is skipped without an error and is then answered as 404.
constexpr std::uintmax_t kFileMax = 64 << 20;

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// FNV-1a over the bytes: a validator, not a defence, so any good spread does.
std::string TagOf(const std::string& bytes) {
  std::uint64_t hash = 1469598103934665603ull;
  for (unsigned char c : bytes) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  std::ostringstream out;
  // std::hex stays in force for the size too, so a 255-byte file's tag ends in -ff. The quotes are
  // part of the tag, because TagMatches compares whole quoted items.
  out << '"' << std::hex << hash << '-' << bytes.size() << '"';
  return out.str();
}

// Names are joined with "/" whatever the platform's separator, so they compare equal to what
// NameOf builds from a request.
void Load(const fs::path& folder, const std::string& prefix, int depth,
          std::map<std::string, std::string>* out) {
  if (depth > kDepthMax) return;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name.empty() || name[0] == '.') continue;
    // Links are not followed: what is served is what lies in the folder.
    if (entry.is_symlink()) continue;
    if (entry.is_directory()) {
      Load(entry.path(), prefix + name + "/", depth + 1, out);
    } else if (entry.is_regular_file() && entry.file_size() <= kFileMax) {
      std::ifstream in(entry.path(), std::ios::binary);
      std::ostringstream bytes;
      bytes << in.rdbuf();
      (*out)[prefix + name] = bytes.str();
    }
  }
}

// The request's path as a name in the table, or nothing for a path that
// is malformed: an escape, an empty or dotted segment, a byte outside the
// plain set.
std::optional<std::string> NameOf(std::string_view target) {
  const auto query = target.find_first_of("?#");
  if (query != std::string_view::npos) target = target.substr(0, query);
  if (target.empty() || target[0] != '/') return std::nullopt;
  target.remove_prefix(1);
  if (target.empty()) return std::string("haybop.html");
  std::string name;
  std::size_t segment_start = 0;
  // Runs one step past the last character so that the final segment is checked as well: "/js/"
  // ends in an empty segment and is refused.
  for (std::size_t i = 0; i <= target.size(); ++i) {
    if (i == target.size() || target[i] == '/') {
      const std::string_view segment = target.substr(segment_start, i - segment_start);
      // The leading dot rules out "." and ".." as well as the hidden names Load skips; app.min.js
      // passes.
      if (segment.empty() || segment[0] == '.') return std::nullopt;
      segment_start = i + 1;
      if (i < target.size()) name += '/';
      continue;
    }
    const char c = target[i];
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.'))
      return std::nullopt;
    name += c;
  }
  return name;
}

bool TagMatches(std::string_view header, std::string_view etag) {
  std::size_t start = 0;
  while (start <= header.size()) {
    auto comma = header.find(',', start);
    if (comma == std::string_view::npos) comma = header.size();
    std::string_view item = Trim(header.substr(start, comma - start));
    if (item == "*") return true;
    // A weak tag counts as a match: W/"1f-3" equals "1f-3" here, since a 304 needs only an
    // equivalent copy.
    if (item.substr(0, 2) == "W/") item.remove_prefix(2);
    if (item == etag) return true;
    start = comma + 1;
  }
  return false;
}

}  // namespace

WebFiles::WebFiles(const std::string& folder) {
  std::map<std::string, std::string> loaded;
  std::error_code error;
  if (!fs::is_directory(folder, error)) throw std::runtime_error("not a folder: " + folder);
  Load(folder, "", 0, &loaded);
  for (auto& [name, bytes] : loaded) {
    Entry entry;
    // The tag must be taken before the next line moves the bytes away.
    entry.etag = TagOf(bytes);
    entry.body = std::make_shared<const std::string>(std::move(bytes));
    files_.emplace(name, std::move(entry));
  }
}

std::string_view WebFiles::TypeOf(std::string_view name) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 16> kTypes = {{
      {".html", "text/html; charset=utf-8"},
      {".js", "text/javascript; charset=utf-8"},
      {".mjs", "text/javascript; charset=utf-8"},
      {".wasm", "application/wasm"},
      {".css", "text/css; charset=utf-8"},
      {".json", "application/json"},
      {".webmanifest", "application/manifest+json"},
      {".png", "image/png"},
      {".svg", "image/svg+xml"},
      {".ico", "image/x-icon"},
      {".webp", "image/webp"},
      {".txt", "text/plain; charset=utf-8"},
      {".map", "application/json"},
      {".woff2", "font/woff2"},
      {".wav", "audio/wav"},
      {".xml", "application/xml"},
  }};
  const auto dot = name.rfind('.');
  const auto slash = name.rfind('/');
  // A dot before the last slash belongs to a folder, so v1.2/readme has no extension.
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) {
    return "application/octet-stream";
  }
  const std::string extension = Lower(name.substr(dot));
  for (const auto& [ending, type] : kTypes) {
    if (extension == ending) return type;
  }
  return "application/octet-stream";
}

// The coding must be given in lower case, as only the header's side is lowered. An empty header
// accepts nothing, which leaves the plain file.
bool AcceptsEncoding(std::string_view header, std::string_view coding) {
  std::size_t start = 0;
  while (start < header.size()) {
    auto comma = header.find(',', start);
    if (comma == std::string_view::npos) comma = header.size();
    std::string_view item = Trim(header.substr(start, comma - start));
    start = comma + 1;
    std::string_view q = "1";
    const auto semicolon = item.find(';');
    if (semicolon != std::string_view::npos) {
      std::string_view parameter = Trim(item.substr(semicolon + 1));
      item = Trim(item.substr(0, semicolon));
      if (parameter.size() >= 2 && (parameter[0] == 'q' || parameter[0] == 'Q') &&
          parameter[1] == '=') {
        q = Trim(parameter.substr(2));
      }
    }
    const std::string name = Lower(item);
    if (name != coding && name != "*") continue;
    // A q-value of zero in any spelling (0, 0.0, 0.000) refuses the coding.
    const bool zero = !q.empty() && q.find_first_not_of("0.") == std::string_view::npos;
    return !zero;
  }
  return false;
}

WebAnswer WebFiles::Find(std::string_view target, std::string_view accept_encoding,
                         std::string_view if_none_match) const {
  WebAnswer answer;
  const auto name = NameOf(target);
  if (!name) {
    answer.status = 400;
    return answer;
  }
  const auto found = files_.find(*name);
  // A precompressed copy is never asked for by its own name.
  if (found == files_.end() || name->ends_with(".gz") || name->ends_with(".br")) return answer;
  // Typed by the plain name, so a packed app.js is still sent as JavaScript, with the packing told
  // by the encoding alone.
  answer.type = std::string(TypeOf(*name));
  const Entry* chosen = &found->second;
  // The order is the preference: br wins when both are accepted, and q-values above zero are not
  // ranked.
  for (const auto& [coding, suffix] : {std::pair{"br", ".br"}, std::pair{"gzip", ".gz"}}) {
    const auto packed = files_.find(*name + suffix);
    if (packed == files_.end()) continue;
    // Set even if this client refuses the packed copy, since a cache must not hand its plain
    // answer to everyone.
    answer.vary = true;
    if (answer.encoding.empty() && AcceptsEncoding(accept_encoding, coding)) {
      chosen = &packed->second;
      answer.encoding = coding;
    }
  }
  // Each copy has its own tag, so the comparison has to wait until the copy is chosen.
  answer.etag = chosen->etag;
  if (!if_none_match.empty() && TagMatches(if_none_match, answer.etag)) {
    answer.status = 304;
    return answer;
  }
  answer.status = 200;
  answer.body = chosen->body;
  return answer;
}

}  // namespace haybop::server
