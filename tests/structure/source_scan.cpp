// Reads function bodies and includes out of the project's sources.
#include "source_scan.h"

#include <cctype>
#include <regex>
#include <sstream>

namespace structure {
namespace {

// Skips a quoted literal starting at text[i] (the quote); returns the index
// after its closing quote.
size_t SkipLiteral(const std::string& text, size_t i) {
  const char quote = text[i];
  for (++i; i < text.size() && text[i] != quote && text[i] != '\n'; ++i) {
    if (text[i] == '\\') ++i;
  }
  return i + 1;
}

// The text with comments, literals and preprocessor lines blanked out,
// line breaks kept, so that only code's braces and words remain.
std::string CodeOnly(const std::string& text) {
  std::string out;
  bool lineStart = true;
  for (size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (c == '\n') lineStart = true;
    if (lineStart && c == '#') {
      while (i < text.size() && (text[i] != '\n' || text[i - 1] == '\\')) {
        if (text[i] == '\n') out += '\n';
        ++i;
      }
    } else if (text.compare(i, 2, "//") == 0) {
      while (i < text.size() && text[i] != '\n') ++i;
    } else if (text.compare(i, 2, "/*") == 0) {
      const size_t end = text.find("*/", i + 2);
      const size_t stop = end == std::string::npos ? text.size() : end + 2;
      for (; i < stop; ++i) {
        if (text[i] == '\n') out += '\n';
      }
    } else if (c == '"' || (c == '\'' && (i == 0 || !std::isxdigit(static_cast<unsigned char>(text[i - 1]))))) {
      i = SkipLiteral(text, i);
      out += "0";
    } else {
      if (!std::isspace(static_cast<unsigned char>(c))) lineStart = false;
      out += c;
      ++i;
    }
  }
  return out;
}

bool EndsWithWord(const std::string& s, const char* word) {
  static const std::regex trailing("[A-Za-z_][A-Za-z_0-9]*\\s*$");
  std::smatch m;
  if (!std::regex_search(s, m, trailing)) return false;
  std::string w = m.str();
  while (!w.empty() && std::isspace(static_cast<unsigned char>(w.back()))) w.pop_back();
  return w == word;
}

// Whether a brace that follows the statement text stmt opens a function
// body (rather than a namespace, a class or an initialiser).
bool OpensFunction(std::string stmt) {
  static const std::regex templateHead("^\\s*template\\s*<[^{;]*?>");
  static const std::regex scopeWord("\\b(namespace|class|struct|enum|union|extern)\\b");
  stmt = std::regex_replace(stmt, templateHead, "");
  if (std::regex_search(stmt, scopeWord) || stmt.find('(') == std::string::npos) return false;
  size_t end = stmt.find_last_not_of(" \t\n");
  if (end == std::string::npos) return false;
  stmt.resize(end + 1);
  if (stmt.back() == ')') return true;
  if (stmt.find("->", stmt.rfind(')')) != std::string::npos) return true;
  for (const char* q : {"const", "noexcept", "override", "final", "mutable"}) {
    if (EndsWithWord(stmt, q)) return true;
  }
  return false;
}

}  // namespace

std::vector<FunctionSpan> FunctionSpans(const std::string& text) {
  const std::string code = CodeOnly(text);
  std::vector<FunctionSpan> spans;
  std::string stmt;
  int line = 1, depth = 0, bodyDepth = -1;
  for (const char c : code) {
    if (c == '\n') ++line;
    if (bodyDepth >= 0) {  // inside a body: only its end matters
      depth += c == '{' ? 1 : c == '}' ? -1 : 0;
      if (c == '}' && depth == bodyDepth) {
        spans.back().lines = line - spans.back().firstLine + 1;
        bodyDepth = -1;
        stmt.clear();
      }
      continue;
    }
    if (c == '{' && OpensFunction(stmt)) {
      spans.push_back({line, 0});
      bodyDepth = depth++;
    } else if (c == '{' || c == '}' || c == ';') {
      depth += c == '{' ? 1 : c == '}' ? -1 : 0;
      stmt.clear();
    } else {
      stmt += c;
    }
  }
  return spans;
}

std::vector<std::string> ProjectIncludes(const std::string& text) {
  static const std::regex include("^\\s*#\\s*include\\s+\"([^\"]+)\"");
  std::vector<std::string> out;
  std::istringstream lines(text);
  std::smatch m;
  for (std::string line; std::getline(lines, line);) {
    if (std::regex_search(line, m, include)) out.push_back(m[1].str());
  }
  return out;
}

}  // namespace structure
