// The page's files, read into memory when the server starts, so a request
// names an entry in a table and never a path on the disk: nothing outside
// the folder can be reached, whatever the request says.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace haybop::server {

struct WebAnswer {
  int status = 404;
  std::string type;                         // Content-Type
  std::string etag;                         // quoted, as sent
  std::string encoding;                     // Content-Encoding, or empty
  std::shared_ptr<const std::string> body;  // null for 304 and errors
  bool vary = false;                        // the answer depends on Accept-Encoding
};

class WebFiles {
 public:
  // Every regular file under folder, up to a few levels deep; names that
  // start with a dot are left out. Throws if the folder cannot be read.
  explicit WebFiles(const std::string& folder);
  WebFiles() = default;

  std::size_t Count() const { return files_.size(); }
  // target: the request's target; accept_encoding and if_none_match: those
  // headers, empty when absent.
  WebAnswer Find(std::string_view target, std::string_view accept_encoding,
                 std::string_view if_none_match) const;

  static std::string_view TypeOf(std::string_view name);

 private:
  struct Entry {
    std::shared_ptr<const std::string> body;
    std::string etag;
  };
  std::map<std::string, Entry, std::less<>> files_;
};

// Whether an Accept-Encoding header accepts a coding (by name, or "*"),
// with a q-value above zero.
bool AcceptsEncoding(std::string_view header, std::string_view coding);

}  // namespace haybop::server
