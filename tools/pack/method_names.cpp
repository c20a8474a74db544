/*
 * Maps compression methods to their command-line names in both directions through one table,
 * naming custom in output but refusing it as a method to write.
 */
#include "tools/pack/method_names.h"

#include <utility>

#include "tools/pack/command_line.h"

namespace pack {
namespace {

using compress::TCompressionMethod;

constexpr std::pair<const char*, TCompressionMethod> kMethodNames[] = {
    {"none", TCompressionMethod::coNone},     {"rle", TCompressionMethod::coRLE},
    {"lzh", TCompressionMethod::coLZH},       {"custom", TCompressionMethod::coCustom},
    {"lh5", TCompressionMethod::coLZH5}};

}  // namespace

const char* MethodName(TCompressionMethod method) {
  for (const auto& [name, m] : kMethodNames)
    if (m == method) return name;
  return "unknown";
}

TCompressionMethod WritableMethodNamed(const std::string& name) {
  for (const auto& [n, method] : kMethodNames)
    if (name == n && method != TCompressionMethod::coCustom) return method;
  throw UsageError("unknown method " + name + " (none, rle, lzh or lh5)");
}

}  // namespace pack
