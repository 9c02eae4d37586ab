#pragma once
// Parsed documents for the tests and fuzz targets that drive the .x parser directly: one holding
// the standard templates, as a reader hands it to the parser, and a comparison of two.

#include <memory>
#include <string>

#include "Platform/D3DX9/XFile/XFileDocument.h"

namespace xfile_test {

// A document holding the three standard template sets and nothing else (throws
// std::runtime_error if they fail to parse).
std::unique_ptr<xfile::CXFileDocument> StandardDocument();

// The first difference between two parsed documents in words, empty when they are the same.
std::string DocumentDifference(const xfile::CXFileDocument& expected, const xfile::CXFileDocument& actual);

}  // namespace xfile_test
