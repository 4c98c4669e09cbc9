// Random byte strings through the quoting and the submission body: whatever
// the bytes, each value must reach the engine as exactly one JSON string
// holding the value's UTF-8 conversion.
#include <duktape.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <random>
#include <vector>

#include "core/code_page.h"
#include "engine/add_uri_request.h"
#include "engine/json_string.h"

namespace zorvek {
namespace {

// Bytes that matter to the quoting (quote, backslash, controls, GBK lead
// bytes whose pair with 0x5C GBK does not map, stray UTF-8) come often;
// any byte may come.
std::string RandomBytes(std::mt19937& random) {
  static const unsigned char kFavoured[] = {'"',  '\\', '/',  '\r', '\n', '\t', 0x01, 0x1F, 0x7F, 0x80, 0xFF,
                                            0xA1, 0xA3, 0xA7, 0xFE, 0x81, 0xAD, 0xE4, 0xB8, 'a',  0x40, 0x00};
  std::uniform_int_distribution<int> length(0, 12), coin(0, 1), any(0, 255);
  std::uniform_int_distribution<std::size_t> favoured(0, sizeof kFavoured - 1);
  std::string out(static_cast<std::size_t>(length(random)), '\0');
  for (char& c : out) c = static_cast<char>(coin(random) ? kFavoured[favoured(random)] : any(random));
  return out;
}

std::size_t Utf8SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// Reads `text` as one strict JSON string token (RFC 8259, UTF-8) and
// nothing else; nullopt when it is not. Escapes \uXXXX are decoded only
// below 0x80, the only ones the quoting writes.
std::optional<std::string> ReadJsonStringToken(std::string_view text) {
  if (text.size() < 2 || text.front() != '"' || text.back() != '"') return std::nullopt;
  std::string value;
  for (std::size_t i = 1; i + 1 < text.size();) {
    auto c = static_cast<unsigned char>(text[i]);
    if (c == '"' || c < 0x20) return std::nullopt;
    if (c == '\\') {
      if (i + 2 >= text.size()) return std::nullopt;
      const char e = text[i + 1];
      static const std::string_view kSimple = "\"\\/bfnrt", kMeaning = "\"\\/\b\f\n\r\t";
      if (std::size_t at = kSimple.find(e); at != std::string_view::npos) {
        value += kMeaning[at];
        i += 2;
        continue;
      }
      if (e != 'u' || i + 6 >= text.size()) return std::nullopt;
      unsigned code = std::stoul(std::string(text.substr(i + 2, 4)), nullptr, 16);
      if (code >= 0x80) return std::nullopt;
      value += static_cast<char>(code);
      i += 6;
      continue;
    }
    std::size_t n = Utf8SequenceLength(c);
    if (n == 0 || i + n >= text.size()) return std::nullopt;
    for (std::size_t k = 1; k < n; ++k) {
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return std::nullopt;
    }
    value.append(text.substr(i, n));
    i += n;
  }
  return value;
}

TEST(JsonStringProperty, EveryByteStringBecomesOneStringOfItsConversion) {
  std::mt19937 random(20261212);
  for (int round = 0; round < 20000; ++round) {
    const std::string gbk = RandomBytes(random);
    std::string expected = ConvertGbkTextToUtf8(gbk);
    std::optional<std::string> plain = ReadJsonStringToken(QuoteJsonString(gbk));
    ASSERT_TRUE(plain.has_value()) << testing::PrintToString(gbk) << " gives " << QuoteJsonString(gbk);
    ASSERT_EQ(*plain, expected) << testing::PrintToString(gbk);
    std::replace(expected.begin(), expected.end(), '\\', '/');
    ASSERT_EQ(ReadJsonStringToken(QuoteJsonString(gbk, true)), expected) << testing::PrintToString(gbk);
  }
}

// The submission body read by a JSON parser of its own (Duktape's
// JSON.parse on the UTF-8 bytes), as the engine reads it.
class ParsedBody {
 public:
  explicit ParsedBody(const std::string& body) : heap_(duk_create_heap_default(), duk_destroy_heap) {
    duk_context* ctx = heap_.get();
    duk_push_lstring(ctx, body.data(), body.size());
    ok_ = duk_safe_call(ctx, [](duk_context* c, void*) -> duk_ret_t {
      duk_json_decode(c, -1);
      return 1;
    }, nullptr, 1, 1) == DUK_EXEC_SUCCESS;
  }
  bool ok() const { return ok_; }

  // The string at a path of member names and indices; nullopt when the
  // path leads elsewhere or to another type.
  std::optional<std::string> StringAt(std::initializer_list<const char*> path) {
    return Visit(path, [](duk_context* ctx) -> std::optional<std::string> {
      if (!duk_is_string(ctx, -1)) return std::nullopt;
      duk_size_t length = 0;
      const char* s = duk_get_lstring(ctx, -1, &length);
      return std::string(s, length);
    });
  }

  // The own member names or element count of the object or array at a path.
  std::optional<std::vector<std::string>> KeysAt(std::initializer_list<const char*> path) {
    return Visit(path, [](duk_context* ctx) -> std::optional<std::vector<std::string>> {
      if (!duk_is_object(ctx, -1)) return std::nullopt;
      std::vector<std::string> keys;
      duk_enum(ctx, -1, DUK_ENUM_OWN_PROPERTIES_ONLY);
      while (duk_next(ctx, -1, 0)) {
        keys.emplace_back(duk_get_string(ctx, -1));
        duk_pop(ctx);
      }
      duk_pop(ctx);
      return keys;
    });
  }

 private:
  template <typename Read>
  auto Visit(std::initializer_list<const char*> path, Read read) -> decltype(read(nullptr)) {
    duk_context* ctx = heap_.get();
    duk_dup_top(ctx);
    int pushed = 1;
    bool found = true;
    for (const char* key : path) {
      if (!duk_is_object(ctx, -1)) {
        found = false;
        break;
      }
      found = duk_get_prop_string(ctx, -1, key);
      ++pushed;
      if (!found) break;
    }
    auto result = found ? read(ctx) : decltype(read(nullptr))();
    duk_pop_n(ctx, pushed);
    return result;
  }

  std::unique_ptr<duk_context, void (*)(duk_context*)> heap_;
  bool ok_ = false;
};

TEST(JsonStringProperty, SubmissionBodyKeepsItsShapeWhateverTheValues) {
  std::mt19937 random(1213);
  for (int round = 0; round < 2000; ++round) {
    AddUriRequest request;
    request.uri = RandomBytes(random);
    request.out = "o" + RandomBytes(random);
    request.dir = RandomBytes(random);
    request.referer = RandomBytes(random);
    request.header = RandomBytes(random);
    request.userAgent = RandomBytes(random);
    const std::string body = BuildAddUriBody(request);
    SCOPED_TRACE(testing::PrintToString(body));
    ParsedBody parsed(body);
    ASSERT_TRUE(parsed.ok());
    ASSERT_EQ(parsed.KeysAt({"params"})->size(), 3u);
    ASSERT_EQ(parsed.KeysAt({"params", "1"})->size(), 1u);
    EXPECT_EQ(parsed.StringAt({"params", "1", "0"}), ConvertGbkTextToUtf8(request.uri));
    EXPECT_EQ(parsed.KeysAt({"params", "2"}),
              (std::vector<std::string>{"out", "dir", "referer", "header", "user-agent", "split", "continue",
                                        "file-allocation", "max-tries"}));
    EXPECT_EQ(parsed.StringAt({"params", "2", "out"}), ConvertGbkTextToUtf8(request.out));
    std::string dir = ConvertGbkTextToUtf8(request.dir);
    std::replace(dir.begin(), dir.end(), '\\', '/');
    EXPECT_EQ(parsed.StringAt({"params", "2", "dir"}), dir);
    EXPECT_EQ(parsed.StringAt({"params", "2", "referer"}), ConvertGbkTextToUtf8(request.referer));
    EXPECT_EQ(parsed.StringAt({"params", "2", "user-agent"}), ConvertGbkTextToUtf8(request.userAgent));
    EXPECT_EQ(parsed.StringAt({"params", "2", "max-tries"}), "0");
    if (HasFailure()) return;
  }
}

}  // namespace
}  // namespace zorvek
