// A small reader of the project's C++ sources: where each function body
// starts and how many lines it takes, and which project headers a file
// includes.  It knows the shapes this code base uses (no raw strings, no
// macros that open braces), not the whole language.
#pragma once

#include <string>
#include <vector>

namespace structure {

struct FunctionSpan {
  int firstLine = 0;  // the line of the opening brace, from 1
  int lines = 0;      // from the opening to the closing brace, both counted
};

// Every function body, lambda or member defined in the text, outermost
// only (a lambda inside a function counts toward the function).
std::vector<FunctionSpan> FunctionSpans(const std::string& text);

// The quoted includes ("survey/program.h"), in order.
std::vector<std::string> ProjectIncludes(const std::string& text);

}  // namespace structure
